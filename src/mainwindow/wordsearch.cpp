#include "bibleelement.h"
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include <QRegExp>
#include <QTreeWidgetItem>

// Lists every verse whose text matches p_Word, a case-insensitive regular expression, grouped
// by book and chapter; only books and chapters with hits appear, and nothing is expanded.
void MainWindow::findWord(QString p_Word)
{
    ui->found_tree->clear();
    const QRegExp pattern(p_Word, Qt::CaseInsensitive, QRegExp::RegExp);

    QList<QTreeWidgetItem*> bookItems;
    for (const BibleElement* book : qAsConst(m_Books)) {
        QTreeWidgetItem* bookItem = nullptr;
        for (const BibleElement* chapter : book->getChildren()) {
            QTreeWidgetItem* chapterItem = nullptr;
            for (BibleElement* verse : chapter->getChildren()) {
                if (verse->textCount() == 0 || verse->getText(0).indexOf(pattern, 0) < 0)
                    continue;
                if (!chapterItem) {
                    if (!bookItem) {
                        bookItem = new QTreeWidgetItem(QStringList(book->getName()));
                        bookItems.append(bookItem);
                    }
                    chapterItem = new QTreeWidgetItem(bookItem, QStringList(chapter->getName()));
                }
                auto* verseItem = new QTreeWidgetItem(chapterItem, QStringList(verse->getName()));
                verseItem->setData(0, Qt::UserRole, QVariant::fromValue(verse));
            }
        }
    }
    ui->found_tree->addTopLevelItems(bookItems);
}
