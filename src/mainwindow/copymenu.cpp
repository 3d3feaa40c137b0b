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

} // namespace

CopyMenu::Choice CopyMenu::verse(const BibleElement* p_Verse)
{
    return {tr("Copy Verse"), VerseCopy::verse(p_Verse), p_Verse->getName(), p_Verse};
}

CopyMenu::Choice CopyMenu::chapter(const BibleElement* p_Chapter)
{
    const QList<BibleElement*>& verses = p_Chapter->getChildren();
    return {tr("Copy Chapter"), VerseCopy::chapter(p_Chapter), p_Chapter->getName(),
            verses.isEmpty() ? nullptr : verses.constFirst()};
}

CopyMenu::Choice CopyMenu::passage(const QString& p_Text, const QString& p_Reference,
                                   const BibleElement* p_From, const BibleElement* p_To)
{
    return {tr("Copy Passage"), p_Text, p_Reference, p_From, p_To};
}

CopyMenu::Commands::Commands(QWidget* p_Window) : QObject(p_Window)
{
    m_Copy = new QAction(tr("Copy"), p_Window);
    m_Copy->setObjectName(QStringLiteral("copy_action"));
    m_Copy->setShortcuts(QKeySequence::Copy);
    connect(m_Copy, &QAction::triggered, this, [this]() { copy(false); });
    p_Window->addAction(m_Copy);
    m_CopyReference = new QAction(tr("Copy Reference"), p_Window);
    m_CopyReference->setObjectName(QStringLiteral("copy_reference_action"));
    connect(m_CopyReference, &QAction::triggered, this, [this]() { copy(true); });
    p_Window->addAction(m_CopyReference);
}

void CopyMenu::Commands::addPlace(QAbstractScrollArea* p_Area, std::function<Choice()> p_Choice)
{
    m_Places.append({p_Area, std::move(p_Choice)});
}

CopyMenu::Choice CopyMenu::Commands::focusedChoice() const
{
    for (const Place& place : m_Places) {
        if (place.area->hasFocus() || place.area->viewport()->hasFocus())
            return place.choice();
    }
    return {};
}

void CopyMenu::Commands::copy(bool p_Reference)
{
    const Choice choice = m_MenuChoice ? *m_MenuChoice : focusedChoice();
    if (!choice.isValid())
        return;
    QApplication::clipboard()->setText(p_Reference ? choice.reference : choice.text);
}

bool CopyMenu::Commands::showMenu(QAbstractScrollArea* p_Area, const QContextMenuEvent& p_Event)
{
    QPoint at = p_Event.globalPos();
    if (auto* tree = qobject_cast<QTreeWidget*>(p_Area)) {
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
        at = p_Area->mapToGlobal(QPoint(p_Area->width() / 4, p_Area->height() / 4));
    }

    // What Ctrl+C would copy is the menu's first entry.
    Choice choice;
    for (const Place& place : qAsConst(m_Places)) {
        if (place.area == p_Area)
            choice = place.choice();
    }
    if (!choice.isValid())
        return false;

    QMenu menu(p_Area->window());
    menu.setObjectName(QStringLiteral("copy_menu"));
    m_Copy->setText(choice.label);
    menu.addAction(m_Copy);
    menu.addAction(m_CopyReference);
    if (m_Extension)
        m_Extension(&menu, choice);
    m_MenuChoice = &choice;
    menu.exec(at);
    m_MenuChoice = nullptr;
    m_Copy->setText(tr("Copy"));
    return true;
}

bool CopyMenu::Commands::handle(QAbstractScrollArea* p_Area, QEvent* p_Event, bool p_MouseMenu)
{
    switch (p_Event->type()) {
    case QEvent::KeyPress: {
#ifndef Q_OS_WIN
        // Windows turns Shift+F10 into a context menu by itself; elsewhere only the menu key is.
        const auto* key = static_cast<QKeyEvent*>(p_Event);
        if (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier) {
            QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(), QCursor::pos());
            return showMenu(p_Area, menu);
        }
#endif
        return false;
    }
    case QEvent::ContextMenu: {
        const auto* menu = static_cast<QContextMenuEvent*>(p_Event);
        if (!p_MouseMenu && menu->reason() == QContextMenuEvent::Mouse)
            return false;
        return showMenu(p_Area, *menu);
    }
    default:
        return false;
    }
}
