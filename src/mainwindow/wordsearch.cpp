#include "mainwindow.h"
#include "ui_mainwindow.h"
#include "versesearch.h"

// Lists every verse whose text matches p_Word, a case-insensitive regular expression, grouped
// by book and chapter; only books and chapters with hits appear, and nothing is expanded.
// A plain word's tree is complete on return; the rest of the tree follows from the event
// loop, and the next change of the text abandons it.
void MainWindow::findWord(QString p_Word)
{
    m_Search->start(p_Word, m_Books);
}
