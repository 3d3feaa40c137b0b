#ifndef QUORVANE_KEYBOARDAID_H
#define QUORVANE_KEYBOARDAID_H

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

class FocusRing;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

// Keyboard help that the standard widgets do not give by themselves, the same for every reader
// with or without assistive technology: Escape empties the search field, Return or Enter on a
// row of the result tree opens it, and a picture button or the footer gets a frame around it
// while it has the focus. The window's style sheet takes the tool buttons' border away, and with
// it the only sign of their focus; a label shows none of its own. (Enter on the footer's link is
// the label's own business: it opens links from the keyboard.)
class KeyboardAid : public QObject
{
public:
    // p_Open shows a verse row of the result tree; p_Framed get the ring, drawn on p_Layer.
    KeyboardAid(QLineEdit* p_Search, QTreeWidget* p_Results,
                std::function<void(QTreeWidgetItem*)> p_Open, const QList<QWidget*>& p_Framed,
                QWidget* p_Layer, QObject* p_Parent);

    bool eventFilter(QObject* p_Watched, QEvent* p_Event) override;

private:
    void followFocus(QWidget* p_Now);

    QPointer<QLineEdit> m_Search;
    QPointer<QTreeWidget> m_Results;
    std::function<void(QTreeWidgetItem*)> m_Open;
    QList<QPointer<QWidget>> m_Framed;
    QPointer<QWidget> m_Layer;
    QPointer<FocusRing> m_Ring;
};

#endif // QUORVANE_KEYBOARDAID_H
