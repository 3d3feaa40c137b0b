#include "mainwindow.h"
#include "ui_mainwindow.h"

#include <QTreeWidgetItem>

// The arrow buttons only move the chapter tree's current item, or the current book at a book's
// edge; the verse display follows through the connections.

void MainWindow::goNext()
{
    QTreeWidgetItem* current = ui->contents_list->currentItem();
    if (!current || !current->parent())
        return;
    QTreeWidgetItem* chapter = current->parent();
    const int verseIndex = chapter->indexOfChild(current);
    if (verseIndex != chapter->childCount() - 1) {
        ui->contents_list->setCurrentItem(chapter->child(verseIndex + 1), 0);
        return;
    }

    const int chapterIndex = ui->contents_list->indexOfTopLevelItem(chapter);
    if (chapterIndex != ui->contents_list->topLevelItemCount() - 1) {
        ui->contents_list->collapseItem(ui->contents_list->topLevelItem(chapterIndex));
        QTreeWidgetItem* next = ui->contents_list->topLevelItem(chapterIndex + 1);
        ui->contents_list->setCurrentItem(next->childCount() > 0 ? next->child(0) : nullptr, 0);
        return;
    }

    const int row = ui->book_box->currentRow();
    ui->book_box->setCurrentRow(row == ui->book_box->count() - 1 ? 0 : row + 1);
}

void MainWindow::goPrev()
{
    QTreeWidgetItem* current = ui->contents_list->currentItem();
    if (!current || !current->parent())
        return;
    QTreeWidgetItem* chapter = current->parent();
    const int verseIndex = chapter->indexOfChild(current);
    if (verseIndex != 0) {
        ui->contents_list->setCurrentItem(chapter->child(verseIndex - 1), 0);
        return;
    }

    const int chapterIndex = ui->contents_list->indexOfTopLevelItem(chapter);
    if (chapterIndex != 0) {
        ui->contents_list->collapseItem(ui->contents_list->topLevelItem(chapterIndex));
        QTreeWidgetItem* previous = ui->contents_list->topLevelItem(chapterIndex - 1);
        const int count = previous->childCount();
        ui->contents_list->setCurrentItem(count > 0 ? previous->child(count - 1) : nullptr, 0);
        return;
    }

    // The fill that the row change starts opens the book at its last verse and clears the flag.
    m_SelectLastVerse = true;
    const int row = ui->book_box->currentRow();
    ui->book_box->setCurrentRow(row == 0 ? ui->book_box->count() - 1 : row - 1);
}
