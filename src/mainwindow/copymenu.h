#ifndef QUORVANE_COPYMENU_H
#define QUORVANE_COPYMENU_H

#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class BibleElement;
class QAbstractItemView;
class QAbstractScrollArea;
class QAction;
class QContextMenuEvent;
class QEvent;
class QMenu;
class QModelIndex;
class QWidget;

// Copying from the reading area and from the two trees, the same way in each: Ctrl+C copies what
// the place under the focus stands for, and a menu (the menu key, Shift+F10 or the right button)
// offers that copy and the reference alone.
namespace CopyMenu {

// What copying offers for one place: the menu's words for it, the text and the reference alone;
// and the verse that reading the place aloud starts at.
struct Choice
{
    QString label;
    QString text;
    QString reference;
    const BibleElement* from = nullptr;
    // A passage's last verse, where that reading ends; none for a verse or a chapter, from which
    // it reads on.
    const BibleElement* to = nullptr;
    bool isValid() const { return !text.isEmpty(); }
};

// Entries that another part adds at the end of the menu for a place (reading aloud, say).
using Extension = std::function<void(QMenu*, const Choice&)>;

Choice verse(const BibleElement* p_Verse);
Choice chapter(const BibleElement* p_Chapter);
// A book: its name, and reading it aloud from its first verse; nothing for none.
Choice book(const BibleElement* p_Book);
Choice passage(const QString& p_Text, const QString& p_Reference, const BibleElement* p_From,
               const BibleElement* p_To);

// The window's two copy commands, made once as its actions: copy_action (Ctrl+C) copies what the
// place with the focus offers, copy_reference_action its reference alone; in a place's menu both
// are for the menu's place, and copy_action takes the menu's words for it ("Copy Verse"). The
// places are the reading area and the two trees, each telling what it offers. A field of text
// keeps its own Ctrl+C.
class Commands : public QObject
{
    Q_OBJECT

public:
    explicit Commands(QWidget* p_Window);

    // p_Area, or its viewport, with the focus offers p_Choice.
    void addPlace(QAbstractScrollArea* p_Area, std::function<Choice()> p_Choice);
    // A list or tree whose rows offer p_Choice each: Ctrl+C the current row, the menu the row
    // it is opened on. A right press there opens that row's menu and leaves the current row as
    // it was, so that it never moves the place.
    void addRows(QAbstractItemView* p_View, std::function<Choice(const QModelIndex&)> p_Choice);
    // The menu of p_Area, once added, is opened here, by key or mouse, with no other part
    // watching it for that.
    void watch(QAbstractScrollArea* p_Area);
    // Entries of p_Area's own, after the extension's.
    void setPlaceExtension(QAbstractScrollArea* p_Area, const Extension& p_Extension);
    // Entries added at the end of every place's menu (reading aloud from the place).
    void setExtension(const Extension& p_Extension) { m_Extension = p_Extension; }

    // The menu for p_Area when p_Event asks for it there or on its viewport: the menu key,
    // Shift+F10, or with p_MouseMenu the right button. False for every other event, and when
    // there is nothing to copy. On a tree the menu is for the row clicked (or, from the keyboard,
    // the current one), which becomes current before the place is asked what it offers.
    bool handle(QAbstractScrollArea* p_Area, QEvent* p_Event, bool p_MouseMenu);

    bool eventFilter(QObject* p_Watched, QEvent* p_Event) override;

private:
    struct Place
    {
        QAbstractScrollArea* area;
        std::function<Choice()> choice;
        std::function<Choice(const QModelIndex&)> rowChoice;
        Extension extension;
        bool watched = false;
    };
    const Place* placeOf(const QObject* p_Widget) const;
    Choice focusedChoice() const;
    void copy(bool p_Reference);
    bool showMenu(QAbstractScrollArea* p_Area, const QContextMenuEvent& p_Event);

    QAction* m_Copy = nullptr;
    QAction* m_CopyReference = nullptr;
    QList<Place> m_Places;
    Extension m_Extension;
    // What the menu open is for, while it is open.
    const Choice* m_MenuChoice = nullptr;
};

} // namespace CopyMenu

#endif // QUORVANE_COPYMENU_H
