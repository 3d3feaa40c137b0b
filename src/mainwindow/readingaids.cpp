#include "bibleelement.h"
#include "mainwindow.h"
#include "matchfinder.h"
#include "readingaloud.h"
#include "resultrows.h"
#include "ui_mainwindow.h"
#include "versecopy.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QShortcut>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QWheelEvent>
#include <iterator>

namespace {

// The sizes the reading area's type takes, as a share of its usual size, from half to three
// times; the name and the text keep their proportion.
constexpr int TextSizes[] = {50, 67, 75, 90, 100, 110, 125, 150, 175, 200, 250, 300};
constexpr int UsualTextSize = 4;
constexpr int TextSizeCount = int(std::size(TextSizes));
// The usual sizes in pixels, as the window's style sheet gives them.
constexpr int NamePixels = 24;
constexpr int TextPixels = 16;

// What Return in the search field walks through: the rows of a typed reference, then the hits.
// The verses beneath a range's row belong to that row.
bool opensFromSearchField(const QTreeWidgetItem* p_Row)
{
    if (!p_Row->parent())
        return p_Row->data(0, ResultRows::PassageNameRole).isValid();
    return p_Row->childCount() == 0 && !p_Row->data(0, ResultRows::BookRole).isValid() &&
           p_Row->data(0, Qt::UserRole).isValid();
}

BibleElement* verseOf(const QTreeWidgetItem* p_Row)
{
    const QVariant data = p_Row->data(0, Qt::UserRole);
    return data.canConvert<BibleElement*>() ? qvariant_cast<BibleElement*>(data) : nullptr;
}

// The chapter that holds p_Verse, or none.
BibleElement* chapterHolding(const QList<BibleElement*>& p_Books, const BibleElement* p_Verse)
{
    for (const BibleElement* book : p_Books) {
        for (BibleElement* chapter : book->getChildren()) {
            if (chapter->getChildren().contains(const_cast<BibleElement*>(p_Verse)))
                return chapter;
        }
    }
    return nullptr;
}

// What copying offers for one place: the menu's words for it, the text and the reference alone;
// and the verse that reading it aloud starts at.
struct CopyChoice
{
    QString label;
    QString text;
    QString reference;
    const BibleElement* from = nullptr;
    bool isValid() const { return !text.isEmpty(); }
};

CopyChoice verseChoice(const BibleElement* p_Verse)
{
    return {MainWindow::tr("Copy Verse"), VerseCopy::verse(p_Verse), p_Verse->getName(), p_Verse};
}

CopyChoice chapterChoice(const BibleElement* p_Chapter)
{
    const QList<BibleElement*>& verses = p_Chapter->getChildren();
    return {MainWindow::tr("Copy Chapter"), VerseCopy::chapter(p_Chapter), p_Chapter->getName(),
            verses.isEmpty() ? nullptr : verses.constFirst()};
}

// A row of either tree: a verse, a chapter (the whole of it, not only the verses a search
// found in it), a typed reference's chapter or range. A book's row offers nothing.
CopyChoice rowChoice(const QTreeWidgetItem* p_Row, BibleElement* p_ChapterOfRow,
                     const QList<BibleElement*>& p_Books)
{
    if (!p_Row)
        return {};
    const QVariant chapter = p_Row->data(0, ResultRows::ChapterRole);
    if (chapter.isValid())
        return chapterChoice(qvariant_cast<BibleElement*>(chapter));
    const QString passage = p_Row->data(0, ResultRows::PassageNameRole).toString();
    if (!passage.isEmpty() && p_Row->childCount() > 0) {
        QList<BibleElement*> verses;
        for (int v = 0; v < p_Row->childCount(); ++v) {
            if (BibleElement* verse = verseOf(p_Row->child(v)))
                verses.append(verse);
        }
        return {MainWindow::tr("Copy Passage"), VerseCopy::passage(verses, passage), passage,
                verses.isEmpty() ? nullptr : verses.constFirst()};
    }
    if (const BibleElement* verse = verseOf(p_Row))
        return verseChoice(verse);
    if (p_ChapterOfRow)
        return chapterChoice(p_ChapterOfRow);
    // A chapter of hits: its verses say which chapter it is.
    if (p_Row->parent() && p_Row->childCount() > 0) {
        if (const BibleElement* verse = verseOf(p_Row->child(0))) {
            if (const BibleElement* chapter = chapterHolding(p_Books, verse))
                return chapterChoice(chapter);
        }
    }
    return {};
}

// What Ctrl+C copies in p_Widget: the verse shown in the reading area, or the current row of a
// tree.
CopyChoice copyChoice(QWidget* p_Widget, Ui::MainWindow* p_Ui, const QList<BibleElement*>& p_Books,
                      const BibleElement* p_Shown)
{
    if (p_Widget == p_Ui->scrollArea) {
        if (p_Ui->name_edit->text().isEmpty() || !p_Shown)
            return {};
        return verseChoice(p_Shown);
    }
    auto* tree = qobject_cast<QTreeWidget*>(p_Widget);
    if (!tree)
        return {};
    QTreeWidgetItem* row = tree->currentItem();
    // A chapter's row of the chapter tree stands for the chapter at its place in the book.
    BibleElement* chapter = nullptr;
    if (tree == p_Ui->contents_list && row && !row->parent()) {
        const int book = p_Ui->book_box->currentRow();
        const int index = tree->indexOfTopLevelItem(row);
        if (book >= 0 && book < p_Books.size() && index >= 0 &&
            index < p_Books.at(book)->getChildren().size())
            chapter = p_Books.at(book)->getChildren().at(index);
    }
    return rowChoice(row, chapter, p_Books);
}

// Where Ctrl+C and the copy menu work, and where the wheel sizes the type: the two trees and the
// reading area, with their viewports (which get the mouse).
QList<QAbstractScrollArea*> copyAreas(Ui::MainWindow* p_Ui)
{
    return {p_Ui->contents_list, p_Ui->found_tree, p_Ui->scrollArea};
}

} // namespace

void MainWindow::setUpReadingAids()
{
    m_TextSize = UsualTextSize;
    ui->text_label->setTextFormat(Qt::PlainText);
    m_Marks = new MatchFinder(this);
    connect(m_Marks, &MatchFinder::found, this, &MainWindow::showMarks, Qt::QueuedConnection);

    auto* find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, this, &MainWindow::focusSearch);
    // Ctrl+plus comes as Ctrl+= on keyboards where plus needs Shift; the keypad's keys are taken
    // by the same shortcuts.
    const QList<QPair<QKeySequence, int>> sizeKeys = {
        {QKeySequence(Qt::CTRL | Qt::Key_Plus), 1},
        {QKeySequence(Qt::CTRL | Qt::Key_Equal), 1},
        {QKeySequence(Qt::CTRL | Qt::Key_Minus), -1},
        {QKeySequence(Qt::CTRL | Qt::Key_0), 0},
    };
    for (const auto& key : sizeKeys) {
        auto* shortcut = new QShortcut(key.first, this);
        const int steps = key.second;
        connect(shortcut, &QShortcut::activated, this, [this, steps]() {
            if (steps == 0)
                setTextSize(UsualTextSize);
            else
                zoomText(steps);
        });
    }

    ui->search_edit->installEventFilter(this);
    for (QAbstractScrollArea* area : copyAreas(ui)) {
        area->installEventFilter(this);
        area->viewport()->installEventFilter(this);
    }
}

bool MainWindow::eventFilter(QObject* p_Watched, QEvent* p_Event)
{
    QWidget* const reading = ui->scrollArea;
    QWidget* area = nullptr;
    for (QAbstractScrollArea* candidate : copyAreas(ui)) {
        if (p_Watched == candidate || p_Watched == candidate->viewport())
            area = candidate;
    }

    switch (p_Event->type()) {
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(p_Event);
        if (p_Watched == ui->search_edit) {
            const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier)) {
                openAdjacentResult(modifiers == Qt::NoModifier);
                return true;
            }
            return false;
        }
        if (!area)
            return false;
        if (key->matches(QKeySequence::Copy))
            return copyFrom(area);
#ifndef Q_OS_WIN
        // Windows turns Shift+F10 into a context menu by itself; elsewhere only the menu key is.
        if (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier) {
            QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(), QCursor::pos());
            return showCopyMenu(area, menu);
        }
#endif
        return false;
    }
    case QEvent::ContextMenu: {
        const auto* menu = static_cast<QContextMenuEvent*>(p_Event);
        // A press on the reading area with any button drags the window: there the menu comes
        // from the keyboard only.
        if (!area || (area == reading && menu->reason() == QContextMenuEvent::Mouse))
            return false;
        return showCopyMenu(area, *menu);
    }
    case QEvent::Wheel: {
        const auto* wheel = static_cast<QWheelEvent*>(p_Event);
        if (area != reading || !(wheel->modifiers() & Qt::ControlModifier))
            return false;
        // Whole notches of the wheel, and the fine steps of a touchpad added up into them.
        m_WheelTurn += wheel->angleDelta().y();
        const int steps = m_WheelTurn / QWheelEvent::DefaultDeltasPerStep;
        m_WheelTurn -= steps * QWheelEvent::DefaultDeltasPerStep;
        if (steps != 0)
            zoomText(steps);
        return true;
    }
    default:
        return false;
    }
}

void MainWindow::focusSearch()
{
    ui->search_edit->setFocus(Qt::ShortcutFocusReason);
    ui->search_edit->selectAll();
}

// Return in the search field: the reference, or the first hit, then the next; Shift+Return the
// one before. The result tree's current row keeps the place; the focus stays in the field, so
// that the next reference can be typed at once.
void MainWindow::openAdjacentResult(bool p_Forward)
{
    QTreeWidget* tree = ui->found_tree;
    QTreeWidgetItem* current = tree->currentItem();
    if (!current && !p_Forward)
        return;
    QTreeWidgetItemIterator it =
        current ? QTreeWidgetItemIterator(current) : QTreeWidgetItemIterator(tree);
    if (current) {
        if (p_Forward)
            ++it;
        else
            --it;
    }
    while (*it && !opensFromSearchField(*it)) {
        if (p_Forward)
            ++it;
        else
            --it;
    }
    QTreeWidgetItem* row = *it;
    if (!row)
        return;
    // The verse is what the reader wants to hear now, not the count of the search before it.
    m_CountToSpeak = false;
    m_TypingPause->stop();
    tree->setCurrentItem(row, 0);
    itemClicked(row, 0);
}

// Unlike a hit, a typed reference is a place to read on from: its book becomes current in the
// book list and its verse in the chapter tree, so that the arrows step on from there.
void MainWindow::goToPassage(QTreeWidgetItem* p_Row)
{
    bool ok = false;
    const int book = p_Row->data(0, ResultRows::BookRole).toInt(&ok);
    BibleElement* verse = verseOf(p_Row);
    if (ok && verse)
        goToVerse(book, verse);
}

void MainWindow::goToVerse(int p_Book, BibleElement* p_Verse)
{
    if (p_Book < 0 || p_Book >= m_Books.size())
        return;
    const QList<BibleElement*>& chapters = m_Books.at(p_Book)->getChildren();
    int chapterIndex = -1;
    int verseIndex = -1;
    for (int c = 0; c < chapters.size() && verseIndex < 0; ++c) {
        verseIndex = chapters.at(c)->getChildren().indexOf(p_Verse);
        chapterIndex = c;
    }
    if (verseIndex < 0)
        return;

    // The chapter tree of another book is built anew, and opens at that book's first verse on
    // the way.
    if (ui->book_box->currentRow() != p_Book)
        ui->book_box->setCurrentRow(p_Book);
    QTreeWidget* tree = ui->contents_list;
    QTreeWidgetItem* chapter = tree->topLevelItem(chapterIndex);
    if (!chapter || verseIndex >= chapter->childCount())
        return;
    QTreeWidgetItem* target = chapter->child(verseIndex);
    // As a step does, the chapter left behind is closed.
    QTreeWidgetItem* before = tree->currentItem();
    if (before && before->parent() && before->parent() != chapter)
        tree->collapseItem(before->parent());
    if (before == target) {
        // Already current there, but perhaps not what the reading area shows (a hit may be).
        showItem(target);
        announceVerse();
    } else {
        tree->setCurrentItem(target, 0);
    }
}

bool MainWindow::copyFrom(QWidget* p_Widget)
{
    const CopyChoice choice = copyChoice(p_Widget, ui, m_Books, m_CurrentVerse);
    if (!choice.isValid())
        return false;
    QApplication::clipboard()->setText(choice.text);
    return true;
}

// The same copies from a menu, and the reference alone. On a row of a tree the menu is for the
// row clicked (or, from the keyboard, the current one), which becomes current.
bool MainWindow::showCopyMenu(QWidget* p_Widget, const QContextMenuEvent& p_Event)
{
    QPoint at = p_Event.globalPos();
    if (auto* tree = qobject_cast<QTreeWidget*>(p_Widget)) {
        QTreeWidgetItem* row = tree->currentItem();
        if (p_Event.reason() == QContextMenuEvent::Mouse) {
            row = tree->itemAt(tree->viewport()->mapFromGlobal(p_Event.globalPos()));
            if (row)
                tree->setCurrentItem(row, 0);
        } else if (row) {
            const QRect rect = tree->visualItemRect(row);
            at = tree->viewport()->mapToGlobal(rect.isValid() ? rect.bottomLeft() : QPoint());
        }
        if (!row)
            return false;
    } else if (p_Event.reason() != QContextMenuEvent::Mouse) {
        at = p_Widget->mapToGlobal(QPoint(p_Widget->width() / 4, p_Widget->height() / 4));
    }

    // What Ctrl+C would copy is the menu's first entry.
    const CopyChoice choice = copyChoice(p_Widget, ui, m_Books, m_CurrentVerse);
    if (!choice.isValid())
        return false;

    QMenu menu(this);
    menu.setObjectName(QStringLiteral("copy_menu"));
    QAction* copyText = menu.addAction(choice.label);
    copyText->setShortcut(QKeySequence::Copy);
    QAction* copyReference = menu.addAction(tr("Copy Reference"));
    // Reading aloud from the verse or chapter the menu is for.
    m_ReadingAloud->addTo(&menu, choice.from);
    QAction* chosen = menu.exec(at);
    if (chosen == copyText)
        QApplication::clipboard()->setText(choice.text);
    else if (chosen == copyReference)
        QApplication::clipboard()->setText(choice.reference);
    return true;
}

void MainWindow::zoomText(int p_Steps)
{
    setTextSize(qBound(0, m_TextSize + p_Steps, TextSizeCount - 1));
}

// The window's style sheet gives the type its size in pixels, so the size changes there, on the
// two labels, where it wins over the window's own rules.
void MainWindow::setTextSize(int p_Step)
{
    m_TextSize = qBound(0, p_Step, TextSizeCount - 1);
    const int percent = TextSizes[m_TextSize];
    if (m_TextSize == UsualTextSize) {
        ui->name_edit->setStyleSheet(QString());
        ui->text_label->setStyleSheet(QString());
        return;
    }
    ui->name_edit->setStyleSheet(QStringLiteral("font-size: %1px; font-weight: bold;")
                                     .arg(qRound(NamePixels * percent / 100.0)));
    ui->text_label->setStyleSheet(
        QStringLiteral("font-size: %1px;").arg(qRound(TextPixels * percent / 100.0)));
}
