#ifndef QUORVANE_WINDOWFRAME_H
#define QUORVANE_WINDOWFRAME_H

#include <QObject>
#include <QPointer>
#include <QVector>

class QLabel;
class QMouseEvent;
class QWidget;

// The frameless window's own frame: its one size (smaller on a screen it would not fit on), where
// it is first placed on its screen, the open book drawn as its background at the screen's density
// (again after a move to a screen of another scale), the outline it takes as its shape where
// nothing blends it with the desktop, and whether a drag moves the window itself or is left to the
// window system. The window keeps the point where the drag started; this only says whether the
// window follows the pointer.
class WindowFrame : public QObject
{
    Q_OBJECT

public:
    // p_Background shows the book over the whole window; p_Tabs hang over the pages' edge and
    // belong to the shape; p_KeepMouse are widgets where a press starts no drag.
    WindowFrame(QWidget* p_Window, QLabel* p_Background, const QVector<QWidget*>& p_Tabs,
                const QVector<QWidget*>& p_KeepMouse);

    // Wholly inside the area the taskbar and panels leave, drawn smaller where it would not fit
    // there; called before the window is first shown, so that the window system maps it there.
    void placeOnScreen();
    // A button was pressed over the window: a new drag may start.
    void pressed();
    // Whether the window should follow the pointer itself for this move of a held button.
    bool windowFollowsPointer(const QMouseEvent& p_Event);

    bool eventFilter(QObject* p_Watched, QEvent* p_Event) override;

signals:
    // The window is drawn p_Scale times its own size (below 1) to fit its screen.
    void scaled(qreal p_Scale);

private:
    void drawBackground();

    QWidget* m_Window;
    QPointer<QLabel> m_Background;
    QVector<QWidget*> m_Tabs;
    QVector<QPointer<QWidget>> m_KeepMouse;
    // Whether the drag of the button now held has been offered to the window system, and
    // whether the window system took it.
    bool m_DragOffered = false;
    bool m_SystemMoves = false;
    // Whether the window has been shown once: the background then follows its screen.
    bool m_FollowsScreen = false;
};

#endif // QUORVANE_WINDOWFRAME_H
