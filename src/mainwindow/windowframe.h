#ifndef QUORVANE_WINDOWFRAME_H
#define QUORVANE_WINDOWFRAME_H

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QVector>
#include <future>

class QLabel;
class QMouseEvent;
class QPixmap;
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
    // The book for a window of p_Width on a screen of scale p_Ratio: the one prepared beside the
    // loading when it was prepared for these, else made now.
    QPixmap bookPicture(int p_Width, qreal p_Ratio);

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
    // The picture made on a worker as the window is built, and what it was made for; taken by
    // the first drawing.
    std::future<QImage> m_Prepared;
    int m_PreparedWidth = 0;
    qreal m_PreparedRatio = 1.0;
};

#endif // QUORVANE_WINDOWFRAME_H
