#include "mainwindow.h"
#include "ui_mainwindow.h"
#include "versesearch.h"

// Lists every verse whose text matches p_Word, a case-insensitive regular expression, grouped
// by book and chapter; only books and chapters with hits appear, and nothing is expanded.
// The tree is complete on return unless the search outgrows a short budget; it then goes on in
// slices from the event loop, and the next change of the text abandons it.
void MainWindow::findWord(QString p_Word)
{
    if (!m_Search)
        m_Search = new VerseSearch(ui->found_tree, this);
    m_Search->start(p_Word, m_Books);
}
