/*
 * Lets the reading area and the trees offer text to copy through two shared window actions and one
 * menu. Places are registered with a callback that builds a Choice on demand: the shortcut asks
 * the place with the focus, the menu asks the place it opens on, and both end in copy(), which
 * fills the clipboard. While a menu is open its Choice overrides the focus. A place must be added
 * before watch() or setPlaceExtension(), which only change entries already there.
 */
#include "copymenu.h"

#include "bibleelement.h"
#include "keysguide.h"
#include "versecopy.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

namespace {

// The free functions below have no class to translate in, so their labels use the MainWindow
// context; inside Commands, tr means that class's own static member.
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
    // A chapter without verses still gets a Choice, but with no verse to start reading from.
    return {tr("Copy Chapter"), VerseCopy::chapter(p_Chapter), p_Chapter->getName(),
            verses.isEmpty() ? nullptr : verses.constFirst()};
}

CopyMenu::Choice CopyMenu::book(const BibleElement* p_Book)
{
    // The default Choice has empty text, so isValid() is false and neither the shortcut nor the
    // menu acts on it.
    if (!p_Book)
        return {};
    const QList<BibleElement*>& chapters = p_Book->getChildren();
    const BibleElement* first = nullptr;
    // constFirst() must not be called on an empty list, so both levels are checked. Only the first
    // chapter counts: if it is empty, the start stays null.
    if (!chapters.isEmpty() && !chapters.constFirst()->getChildren().isEmpty())
        first = chapters.constFirst()->getChildren().constFirst();
    return {tr("Copy Book Name"), p_Book->getName(), QString(), first};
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
    // A shortcut works only once its action is added to a widget; on the window it answers
    // wherever the focus is inside it.
    p_Window->addAction(m_Copy);
    m_CopyReference = new QAction(tr("Copy Reference"), p_Window);
    m_CopyReference->setObjectName(QStringLiteral("copy_reference_action"));
    connect(m_CopyReference, &QAction::triggered, this, [this]() { copy(true); });
    p_Window->addAction(m_CopyReference);
}

void CopyMenu::Commands::addPlace(QAbstractScrollArea* p_Area, std::function<Choice()> p_Choice)
{
    // An empty rowChoice marks a place without rows, and choice is called only then. The area is
    // kept as a plain pointer, so it must outlive its use here.
    m_Places.append({p_Area, std::move(p_Choice), {}, {}});
}

void CopyMenu::Commands::addRows(QAbstractItemView* p_View,
                                 std::function<Choice(const QModelIndex&)> p_Choice)
{
    Place place{p_View, {}, std::move(p_Choice), {}, false};
    m_Places.append(place);
    p_View->viewport()->installEventFilter(this);
}

void CopyMenu::Commands::watch(QAbstractScrollArea* p_Area)
{
    for (Place& place : m_Places) {
        if (place.area == p_Area)
            place.watched = true;
    }
    p_Area->installEventFilter(this);
    // Keys reach the area and mouse events its viewport, so both are filtered. Installing the
    // filter again on a viewport that addRows() already covered does not make it run twice.
    p_Area->viewport()->installEventFilter(this);
}

void CopyMenu::Commands::setPlaceExtension(QAbstractScrollArea* p_Area,
                                           const Extension& p_Extension)
{
    for (Place& place : m_Places) {
        if (place.area == p_Area)
            place.extension = p_Extension;
    }
}

const CopyMenu::Commands::Place* CopyMenu::Commands::placeOf(const QObject* p_Widget) const
{
    for (const Place& place : m_Places) {
        if (p_Widget == place.area || p_Widget == place.area->viewport())
            return &place;
    }
    return nullptr;
}

bool CopyMenu::Commands::eventFilter(QObject* p_Watched, QEvent* p_Event)
{
    const Place* place = placeOf(p_Watched);
    if (!place)
        return false;
    const QEvent::Type type = p_Event->type();
    // The second press of a quick pair arrives as a double click, so both types are held back for
    // the right button; other buttons pass through to the view.
    if ((type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) &&
        place->rowChoice && p_Watched == place->area->viewport()) {
        // The view would make the row under a right press current, and so go there: the press
        // is the menu's alone (which comes on the press or the release, as the platform has it).
        return static_cast<QMouseEvent*>(p_Event)->button() == Qt::RightButton;
    }
    if (place->watched && (type == QEvent::KeyPress || type == QEvent::ContextMenu))
        return handle(place->area, p_Event, true);
    return false;
}

CopyMenu::Choice CopyMenu::Commands::focusedChoice() const
{
    for (const Place& place : m_Places) {
        if (!place.area->hasFocus() && !place.area->viewport()->hasFocus())
            continue;
        if (place.rowChoice) {
            const auto* view = static_cast<const QAbstractItemView*>(place.area);
            // With no current row the index is invalid and still goes to the callback, which has
            // to cope with it.
            return place.rowChoice(view->currentIndex());
        }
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
    const Place* place = placeOf(p_Area);
    if (!place)
        return false;
    QPoint at = p_Event.globalPos();
    // What Ctrl+C would copy is the menu's first entry: on a list or tree, for the row the menu
    // is opened on, the current one from the keyboard.
    Choice choice;
    if (place->rowChoice) {
        auto* view = static_cast<QAbstractItemView*>(p_Area);
        QModelIndex row = view->currentIndex();
        if (p_Event.reason() == QContextMenuEvent::Mouse) {
            // Mapped from the global position because the event may come from the area or its
            // viewport. Empty space below the rows gives an invalid index, and so no menu.
            row = view->indexAt(view->viewport()->mapFromGlobal(p_Event.globalPos()));
        } else if (row.isValid()) {
            const QRect rect = view->visualRect(row);
            // A row with no visible rectangle puts the menu at the viewport's top left corner.
            at = view->viewport()->mapToGlobal(rect.isValid() ? rect.bottomLeft() : QPoint());
        }
        if (!row.isValid())
            return false;
        choice = place->rowChoice(row);
    } else {
        // Without a row to point at, a keyboard menu opens a quarter of the way in: at (200, 150)
        // for an area of 800 by 600.
        if (p_Event.reason() != QContextMenuEvent::Mouse)
            at = p_Area->mapToGlobal(QPoint(p_Area->width() / 4, p_Area->height() / 4));
        choice = place->choice();
    }
    if (!choice.isValid())
        return false;
    // Copied so that nothing below reads through place, which points into m_Places and may dangle
    // once that list grows.
    const Extension extension = place->extension;

    QMenu menu(p_Area->window());
    menu.setObjectName(QStringLiteral("copy_menu"));
    m_Copy->setText(choice.label);
    menu.addAction(m_Copy);
    // A place that is its own reference (a book's name) has nothing more to copy.
    if (!choice.reference.isEmpty())
        menu.addAction(m_CopyReference);
    if (m_Extension)
        m_Extension(&menu, choice);
    if (extension)
        extension(&menu, choice);
    KeysGuide::addTo(&menu, p_Area->window());
    // The chosen action runs copy() inside exec(), so the pointer to this local is needed just
    // that long and is cleared before choice goes away.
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
            // The cursor position only fills the argument: showMenu() works out its own point for
            // a keyboard request.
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
