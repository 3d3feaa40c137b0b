#include "mainwindow.h"
#include "ui_mainwindow.h"

#include <QDir>
#include <QFileInfo>

// Loads every data file of the resource folder, the smallest first, then opens the first book.
void MainWindow::fillBooks()
{
    QDir directory(QStringLiteral("://data/"));
    directory.setFilter(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    directory.setSorting(QDir::Size | QDir::Reversed);
    directory.setNameFilters(QStringList() << QStringLiteral("*.dat"));

    const QFileInfoList entries = directory.entryInfoList();
    for (const QFileInfo& entry : entries)
        readBookFromFile(entry.absoluteFilePath());

    ui->book_box->setCurrentRow(0);
}
