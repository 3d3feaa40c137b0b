#ifndef QUORVANE_KEYSGUIDE_H
#define QUORVANE_KEYSGUIDE_H

#include <QDialog>
#include <QObject>
#include <QPointer>

class QListWidget;
class QMenu;
class QWidget;

// The keys window: every command of the window with its keys, grouped, read from the window's
// named actions and its buttons each time it opens, so that it cannot fall behind them; and the
// keys that are no command of their own (Return in the search field, the page's keys). One small
// modeless window, opened by keys_action (Ctrl+/) and from every context menu.
class KeysGuide : public QObject
{
    Q_OBJECT

public:
    explicit KeysGuide(QWidget* p_Window);

    // "Keyboard Shortcuts" at the end of p_Menu, a menu of p_Window: every context menu calls
    // this.
    static void addTo(QMenu* p_Menu, QWidget* p_Window);

    // Opens the keys window, or brings it forward with its list made anew.
    void open();
    // The window while it is open, else none.
    QDialog* dialog() const { return m_Dialog; }

private:
    void fill(QListWidget* p_List) const;

    QPointer<QWidget> m_Window;
    QPointer<QDialog> m_Dialog;
};

#endif // QUORVANE_KEYSGUIDE_H
