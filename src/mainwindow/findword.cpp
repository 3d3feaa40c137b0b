#include "mainwindow.h"
#include "missingplace.h"
#include "resultrows.h"
#include "resulttree.h"
#include "scripturereference.h"
#include "searchscope.h"
#include "ui_mainwindow.h"
#include "versesearch.h"

#include <QTreeWidgetItem>

// Lists every verse whose text matches p_Word, a case-insensitive regular expression, grouped
// by book and chapter; only books and chapters with hits appear, and nothing is expanded.
// When the text also reads as a reference ("John 3:16", "Ps 23", a book named alone: "Genesis"),
// the places it names come first, above the hits. When it would, but for a slip in a book's name
// ("Isiah 53:5"), the places it may have meant are offered last, below the hits, as a question.
// "love in:John" lists the hits of "love" in John alone, in the same order.
// A plain word's tree is complete on return; the rest of the tree follows from the event
// loop, and the next change of the text abandons it.
void MainWindow::findWord(QString p_Word)
{
    // A scope at the end ("love in:John") limits the search to its books; the rest is read as
    // the whole text would be.
    const SearchScope scope = readSearchScope(p_Word, m_Books);
    const QString pattern = scope.pattern;
    QList<QTreeWidgetItem*> places;
    const QVector<Passage> passages = findPassages(pattern, m_Books);
    QString translation;
    for (const Passage& passage : passages) {
        places.append(ResultRows::placeRow(passage));
        if (translation.isEmpty())
            translation = passage.translation;
    }
    m_Results->setTranslationNote(translation.isEmpty() ? QString()
                                                        : ResultRows::translationNote(translation));
    QList<QTreeWidgetItem*> guesses;
    if (passages.isEmpty())
        for (const Passage& passage : findSlipPassages(pattern, m_Books))
            guesses.append(ResultRows::guessRow(passage));
    // A reference to a place the text lacks: the tree says what the text has, should the text
    // find nothing as a pattern either.
    m_Results->setMissingPlace(passages.isEmpty() ? missingPlace(pattern, m_Books) : QString());
    m_Results->setScope(scope);
    if (scope.isLimited())
        m_Search->start(pattern, m_Books, places, guesses, scope.books);
    else
        m_Search->start(pattern, m_Books, places, guesses);
}
