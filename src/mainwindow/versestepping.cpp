#include "bibleelement.h"
#include "mainwindow.h"
#include "readingpage.h"
#include "resultrows.h"
#include "ui_mainwindow.h"

#include <QSignalBlocker>
#include <QTreeWidgetItem>

// The arrow buttons step from the verse on the page: they move the chapter tree's current item,
// or the current book at a book's edge, and the verse display follows through the connections.
// Where a step goes is the reading order's to say.

void MainWindow::goNext()
{
    step(true);
}

void MainWindow::goPrev()
{
    step(false);
}

void MainWindow::stepFromVerseShown()
{
    const BibleElement* shown = m_Page->shownVerse();
    QTreeWidgetItem* current = ui->contents_list->currentItem();
    if (!shown || (current && ResultRows::verseOf(current) == shown))
        return;
    const ReadingPlace place = m_Order.placeOf(shown);
    if (!place.hasVerse())
        return;
    // Nothing is shown or announced on the way: the page shows this verse already.
    const QSignalBlocker treeQuiet(ui->contents_list);
    if (ui->book_box->currentRow() != place.book) {
        const QSignalBlocker listQuiet(ui->book_box);
        ui->book_box->setCurrentRow(place.book);
        fillBookContent(place.book);
    }
    QTreeWidgetItem* chapter = ui->contents_list->topLevelItem(place.chapter);
    if (!chapter || place.verse >= chapter->childCount())
        return;
    // The chapter left is closed, as a step closes it.
    current = ui->contents_list->currentItem();
    if (current && current->parent() && current->parent() != chapter)
        ui->contents_list->collapseItem(current->parent());
    ui->contents_list->setCurrentItem(chapter->child(place.verse), 0);
}

void MainWindow::step(bool p_Forward)
{
    stepFromVerseShown();
    QTreeWidgetItem* current = ui->contents_list->currentItem();
    if (!current || !current->parent())
        return;
    const QVariant data = current->data(0, Qt::UserRole);
    const ReadingPlace from = m_Order.placeOf(
        data.canConvert<BibleElement*>() ? qvariant_cast<BibleElement*>(data) : nullptr);
    if (!from.hasVerse())
        return;
    const ReadingPlace to = p_Forward ? m_Order.next(from, ReadingOrder::Ends::GoRound)
                                      : m_Order.previous(from, ReadingOrder::Ends::GoRound);
    if (!to.isValid())
        return;

    if (to.book != ui->book_box->currentRow()) {
        // The fill that the row change starts opens the book at its first verse, or at its last
        // one on the way back, and clears the flag.
        m_SelectLastVerse = !p_Forward;
        ui->book_box->setCurrentRow(to.book);
        return;
    }
    // Within the book, and round it when the list holds that one book alone: the chapter left
    // is closed.
    QTreeWidgetItem* chapter = ui->contents_list->topLevelItem(to.chapter);
    if (current->parent() != chapter)
        ui->contents_list->collapseItem(current->parent());
    QTreeWidgetItem* target = chapter && to.hasVerse() ? chapter->child(to.verse) : nullptr;
    ui->contents_list->setCurrentItem(target, 0);
}
