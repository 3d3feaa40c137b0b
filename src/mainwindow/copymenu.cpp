/*
 * Turns key presses and context menu events on a scroll area into text on the clipboard. handle()
 * sorts the event: the copy key copies at once, while a menu request goes to showMenu(), which
 * settles the row and the position before it asks p_Choice for the text. verse(), chapter() and
 * passage() build such choices. Nothing is kept between events, so the choice is asked for anew
 * each time.
 */
#include "copymenu.h"

#include "bibleelement.h"
#include "versecopy.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QTreeWidget>

namespace {

QString tr(const char* p_Text)
{
    return QCoreApplication::translate("MainWindow", p_Text);
}

// The menu for p_Widget. On a row of a tree it is for the row clicked (or, from the keyboard, the
// current one), which becomes current.
bool showMenu(QWidget* p_Widget, const QContextMenuEvent& p_Event,
              const std::function<CopyMenu::Choice()>& p_Choice,
              const CopyMenu::Extension& p_Extension)
{
    QPoint at = p_Event.globalPos();
    if (auto* tree = qobject_cast<QTreeWidget*>(p_Widget)) {
        QTreeWidgetItem* row = tree->currentItem();
        if (p_Event.reason() == QContextMenuEvent::Mouse) {
            // itemAt() expects viewport coordinates. A click below the last row finds none, and no
            // menu opens.
            row = tree->itemAt(tree->viewport()->mapFromGlobal(p_Event.globalPos()));
            if (row)
                tree->setCurrentItem(row, 0);
        } else if (row) {
            const QRect rect = tree->visualItemRect(row);
            // A row inside a collapsed chapter has no valid rectangle; the menu then opens at the
            // viewport's top left corner.
            at = tree->viewport()->mapToGlobal(rect.isValid() ? rect.bottomLeft() : QPoint());
        }
        if (!row)
            return false;
    } else if (p_Event.reason() != QContextMenuEvent::Mouse) {
        // A quarter of the way in: a widget of 400 by 200 gets its menu at (100, 50).
        at = p_Widget->mapToGlobal(QPoint(p_Widget->width() / 4, p_Widget->height() / 4));
    }

    // What Ctrl+C would copy is the menu's first entry.
    const CopyMenu::Choice choice = p_Choice();
    if (!choice.isValid())
        return false;

    QMenu menu(p_Widget->window());
    menu.setObjectName(QStringLiteral("copy_menu"));
    QAction* copyText = menu.addAction(choice.label);
    copyText->setShortcut(QKeySequence::Copy);
    QAction* copyReference = menu.addAction(tr("Copy Reference"));
    // An added entry must act through its own connections, since the comparisons below know only
    // the two copy actions.
    if (p_Extension)
        p_Extension(&menu, choice);
    QAction* chosen = menu.exec(at);
    if (chosen == copyText)
        QApplication::clipboard()->setText(choice.text);
    else if (chosen == copyReference)
        QApplication::clipboard()->setText(choice.reference);
    // Also true when the menu was dismissed: exec() then returned null and the clipboard stays as
    // it was.
    return true;
}

} // namespace

CopyMenu::Choice CopyMenu::verse(const BibleElement* p_Verse)
{
    return {tr("Copy Verse"), VerseCopy::verse(p_Verse), p_Verse->getName(), p_Verse};
}

CopyMenu::Choice CopyMenu::chapter(const BibleElement* p_Chapter)
{
    const QList<BibleElement*>& verses = p_Chapter->getChildren();
    // A chapter without verses has no place to start from, so an extension must expect a null
    // here.
    return {tr("Copy Chapter"), VerseCopy::chapter(p_Chapter), p_Chapter->getName(),
            verses.isEmpty() ? nullptr : verses.constFirst()};
}

CopyMenu::Choice CopyMenu::passage(const QString& p_Text, const QString& p_Reference,
                                   const BibleElement* p_From)
{
    return {tr("Copy Passage"), p_Text, p_Reference, p_From};
}

bool CopyMenu::handle(QAbstractScrollArea* p_Area, QEvent* p_Event, bool p_MouseMenu,
                      const std::function<Choice()>& p_Choice, const Extension& p_Extension)
{
    switch (p_Event->type()) {
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(p_Event);
        if (key->matches(QKeySequence::Copy)) {
            const Choice choice = p_Choice();
            if (!choice.isValid())
                return false;
            QApplication::clipboard()->setText(choice.text);
            return true;
        }
#ifndef Q_OS_WIN
        // Windows turns Shift+F10 into a context menu by itself; elsewhere only the menu key is.
        if (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier) {
            // The keyboard reason makes showMenu() take the current row and work out its own
            // position, so the pointer's place given here is not used.
            QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(), QCursor::pos());
            return showMenu(p_Area, menu, p_Choice, p_Extension);
        }
#endif
        return false;
    }
    case QEvent::ContextMenu: {
        const auto* menu = static_cast<QContextMenuEvent*>(p_Event);
        // Refused before showMenu() runs, so the click does not change a tree's current row.
        if (!p_MouseMenu && menu->reason() == QContextMenuEvent::Mouse)
            return false;
        return showMenu(p_Area, *menu, p_Choice, p_Extension);
    }
    default:
        return false;
    }
}
