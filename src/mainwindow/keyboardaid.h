#ifndef QUORVANE_KEYBOARDAID_H
#define QUORVANE_KEYBOARDAID_H

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

class FocusRing;
class QLineEdit;

// Keyboard help that the standard widgets do not give by themselves, the same for every reader
// with or without assistive technology: Ctrl+F goes to the search field, Escape empties it, and
// the part with the focus (a list, the field, the page, a picture button, the footer) gets a
// frame around it in the book's ink: the lists draw none of their own over the book. (Return in the
// search field and on the result tree's rows is ResultTree's.) The window's style sheet takes the
// tool buttons' border away, and with it the only sign of their focus; a label shows none of its
// own. (Enter on the footer's link is the label's own business: it opens links from the keyboard.)
class KeyboardAid : public QObject
{
    Q_OBJECT

public:
    // p_Framed get the ring, drawn on p_Layer; find_action (Ctrl+F), an action of p_Search's
    // window, works anywhere in it.
    KeyboardAid(QLineEdit* p_Search, const QList<QWidget*>& p_Framed, QWidget* p_Layer,
                QObject* p_Parent);

    bool eventFilter(QObject* p_Watched, QEvent* p_Event) override;

private:
    void followFocus(QWidget* p_Now);
    void focusSearch();

    QPointer<QLineEdit> m_Search;
    QList<QPointer<QWidget>> m_Framed;
    QPointer<QWidget> m_Layer;
    QPointer<FocusRing> m_Ring;
};

#endif // QUORVANE_KEYBOARDAID_H
