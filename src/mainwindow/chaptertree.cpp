#include "bibleelement.h"
#include "mainwindow.h"
#include "placehistory.h"
#include "readingaloud.h"
#include "readingpage.h"
#include "resultrows.h"
#include "searchscope.h"
#include "ui_mainwindow.h"

#include <QTreeWidgetItem>

// Rebuilds the chapter tree for book p_Id and makes its first verse current, or its last one
// when a backward step asked for it. The display follows through currentItemChanged.
void MainWindow::fillBookContent(int p_Id)
{
    ui->contents_list->clear();
    if (p_Id < 0 || p_Id >= m_Books.size())
        return;

    const BibleElement* book = m_Books.at(p_Id);
    const QList<BibleElement*>& chapters = book->getChildren();

    // Build the items detached and hand them over in one call: the view then lays out once.
    QList<QTreeWidgetItem*> chapterItems;
    chapterItems.reserve(chapters.size());
    for (const BibleElement* chapter : chapters) {
        auto* chapterItem = new QTreeWidgetItem(QStringList(chapter->getName()));
        const QList<BibleElement*>& verses = chapter->getChildren();
        QList<QTreeWidgetItem*> verseItems;
        verseItems.reserve(verses.size());
        for (BibleElement* verse : verses) {
            auto* verseItem = new QTreeWidgetItem(QStringList(verse->getName()));
            verseItem->setData(0, Qt::UserRole, QVariant::fromValue(verse));
            // A screen reader reads the verse's text with its row.
            if (verse->textCount() > 0)
                verseItem->setData(0, Qt::AccessibleDescriptionRole, verse->getText(0));
            verseItems.append(verseItem);
        }
        chapterItem->addChildren(verseItems);
        chapterItems.append(chapterItem);
    }
    ui->contents_list->addTopLevelItems(chapterItems);

    QTreeWidgetItem* choice = nullptr;
    if (m_SelectLastVerse) {
        if (!chapterItems.isEmpty()) {
            QTreeWidgetItem* lastChapter = chapterItems.last();
            if (lastChapter->childCount() > 0)
                choice = lastChapter->child(lastChapter->childCount() - 1);
        }
        m_SelectLastVerse = false;
    } else if (!chapterItems.isEmpty() && chapterItems.first()->childCount() > 0) {
        choice = chapterItems.first()->child(0);
    }
    ui->contents_list->setCurrentItem(choice, 0);
}

// The chapter tree follows every change of its current item, by mouse, keyboard or program.
void MainWindow::itemClicked(QTreeWidgetItem* p_Item, QTreeWidgetItem* p_Id)
{
    Q_UNUSED(p_Id)
    showItem(p_Item);
}

// The result tree follows mouse clicks only (and Return on a row). A hit is shown with what the
// search matched in it marked; the row of a typed reference goes to that place instead.
void MainWindow::itemClicked(QTreeWidgetItem* p_Item, int p_Id)
{
    Q_UNUSED(p_Id)
    if (ResultRows::goesToPlace(ResultRows::rowKind(p_Item))) {
        goToPassage(p_Item);
        return;
    }
    showItem(p_Item);
    m_Page->markMatches(readSearchScope(ui->search_edit->text(), m_Books).pattern);
}

// The page shows the item's verse, or nothing for an item that has none. m_CurrentVerse is the
// verse last shown, and is set only here, as the page is given it.
void MainWindow::showItem(QTreeWidgetItem* p_Item)
{
    const QVariant data = p_Item ? p_Item->data(0, Qt::UserRole) : QVariant();
    if (!data.canConvert<BibleElement*>()) {
        m_Page->show(nullptr);
        // A chapter's row: its verses say which chapter it is, which the reading key reads.
        const BibleElement* first =
            p_Item && p_Item->childCount() > 0 ? ResultRows::verseOf(p_Item->child(0)) : nullptr;
        m_ReadingAloud->setShownChapter(first ? first->getParent() : nullptr);
        return;
    }
    m_CurrentVerse = qvariant_cast<BibleElement*>(data);
    m_Page->show(m_CurrentVerse);
}

// Unlike a hit, a typed reference is a place to read on from: its book becomes current in the
// book list and its verse in the chapter tree, so that the arrows step on from there.
void MainWindow::goToPassage(QTreeWidgetItem* p_Row)
{
    bool ok = false;
    const int book = p_Row->data(0, ResultRows::BookRole).toInt(&ok);
    if (ok)
        goToVerse(book, ResultRows::verseOf(p_Row));
}

void MainWindow::goToVerse(int p_Book, BibleElement* p_Verse)
{
    if (!p_Verse || p_Book < 0 || p_Book >= m_Books.size())
        return;
    // The verse's own place in the text says where its row is in the chapter tree.
    const BibleElement* chapter = p_Verse->getParent();
    if (!chapter || chapter->getParent() != m_Books.at(p_Book))
        return;

    // One move, however many verses are shown on the way.
    m_History->moveStarted();
    // The chapter tree of another book is built anew, and opens at that book's first verse on
    // the way.
    if (ui->book_box->currentRow() != p_Book)
        ui->book_box->setCurrentRow(p_Book);
    QTreeWidget* tree = ui->contents_list;
    QTreeWidgetItem* chapterRow = tree->topLevelItem(chapter->getIndex());
    if (chapterRow && p_Verse->getIndex() < chapterRow->childCount()) {
        QTreeWidgetItem* target = chapterRow->child(p_Verse->getIndex());
        // As a step does, the chapter left behind is closed.
        QTreeWidgetItem* before = tree->currentItem();
        if (before && before->parent() && before->parent() != chapterRow)
            tree->collapseItem(before->parent());
        if (before == target) {
            // Already current there, but perhaps not what the reading area shows (a hit may be).
            showItem(target);
        } else {
            tree->setCurrentItem(target, 0);
        }
    }
    m_History->moveDone();
}
