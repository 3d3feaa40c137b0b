#ifndef QUORVANE_COPYMENU_H
#define QUORVANE_COPYMENU_H

#include <QString>
#include <functional>

class BibleElement;
class QAbstractScrollArea;
class QEvent;
class QMenu;

// Copying from the reading area and from the two trees, the same way in each: Ctrl+C copies what
// the place under the focus stands for, and a menu (the menu key, Shift+F10 or, except on the
// reading area, the right button) offers that copy and the reference alone.
namespace CopyMenu {

// What copying offers for one place: the menu's words for it, the text and the reference alone;
// and the verse that reading the place aloud starts at.
struct Choice
{
    QString label;
    QString text;
    QString reference;
    const BibleElement* from = nullptr;
    bool isValid() const { return !text.isEmpty(); }
};

// Entries that another part adds at the end of the menu for a place (reading aloud, say).
using Extension = std::function<void(QMenu*, const Choice&)>;

Choice verse(const BibleElement* p_Verse);
Choice chapter(const BibleElement* p_Chapter);
Choice passage(const QString& p_Text, const QString& p_Reference, const BibleElement* p_From);

// Handles Ctrl+C and the menu for p_Area when p_Event came to it or its viewport; false for every
// other event, and when there is nothing to copy. p_Choice says what is copied; on a tree it is
// asked after the row a menu is for has become current. p_MouseMenu: whether the right button
// opens the menu too.
bool handle(QAbstractScrollArea* p_Area, QEvent* p_Event, bool p_MouseMenu,
            const std::function<Choice()>& p_Choice, const Extension& p_Extension = {});

} // namespace CopyMenu

#endif // QUORVANE_COPYMENU_H
