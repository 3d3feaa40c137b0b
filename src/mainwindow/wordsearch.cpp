#include "bibleelement.h"
#include "mainwindow.h"
#include "resultrows.h"
#include "scripturereference.h"
#include "ui_mainwindow.h"
#include "versesearch.h"

#include <QTreeWidgetItem>

namespace {

QString verseCount(int p_Count)
{
    return p_Count == 1 ? MainWindow::tr("1 verse") : MainWindow::tr("%1 verses").arg(p_Count);
}

QTreeWidgetItem* verseRow(const QString& p_Text, BibleElement* p_Verse, int p_Book)
{
    auto* row = new QTreeWidgetItem(QStringList(p_Text));
    row->setData(0, Qt::UserRole, QVariant::fromValue(p_Verse));
    row->setData(0, ResultRows::BookRole, p_Book);
    return row;
}

// A row that goes to the place a reference names. It carries the place's first verse like any
// verse row; a range lists its verses beneath it, each going to itself.
QTreeWidgetItem* passageRow(const Passage& p_Passage)
{
    QTreeWidgetItem* row = verseRow(MainWindow::tr("Go to %1").arg(p_Passage.name),
                                    p_Passage.verses.constFirst(), p_Passage.book);
    row->setData(0, ResultRows::PassageNameRole, p_Passage.name);
    if (p_Passage.chapters.size() == 1) {
        row->setData(0, ResultRows::ChapterRole, QVariant::fromValue(p_Passage.chapters.first()));
        row->setData(0, Qt::AccessibleDescriptionRole, verseCount(p_Passage.verses.size()));
    } else if (p_Passage.verses.size() == 1) {
        const BibleElement* verse = p_Passage.verses.constFirst();
        if (verse->textCount() > 0)
            row->setData(0, Qt::AccessibleDescriptionRole, verse->getText(0));
    } else {
        QList<QTreeWidgetItem*> verses;
        verses.reserve(p_Passage.verses.size());
        for (BibleElement* verse : p_Passage.verses) {
            QTreeWidgetItem* child = verseRow(verse->getName(), verse, p_Passage.book);
            if (verse->textCount() > 0)
                child->setData(0, Qt::AccessibleDescriptionRole, verse->getText(0));
            verses.append(child);
        }
        row->addChildren(verses);
        row->setData(0, Qt::AccessibleDescriptionRole, verseCount(p_Passage.verses.size()));
    }
    return row;
}

} // namespace

// Lists every verse whose text matches p_Word, a case-insensitive regular expression, grouped
// by book and chapter; only books and chapters with hits appear, and nothing is expanded.
// When the text also reads as a reference ("John 3:16", "Ps 23"), the places it names come
// first, above the hits.
// A plain word's tree is complete on return; the rest of the tree follows from the event
// loop, and the next change of the text abandons it.
void MainWindow::findWord(QString p_Word)
{
    QList<QTreeWidgetItem*> places;
    const QVector<Passage> passages = findPassages(p_Word, m_Books);
    for (const Passage& passage : passages)
        places.append(passageRow(passage));
    m_Search->start(p_Word, m_Books, places);
}
