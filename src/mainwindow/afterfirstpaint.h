#ifndef QUORVANE_AFTERFIRSTPAINT_H
#define QUORVANE_AFTERFIRSTPAINT_H

#include <QObject>
#include <QTimer>

class QWidget;

// Tells once when a window has been painted for the first time, on the turn of the event loop
// after that painting, so that work the window does not need to be seen is started only then and
// does not hold up its first picture. A window shown and never painted (minimized at once, or on a
// platform that paints nothing) is told as well, a little after it was shown.
class AfterFirstPaint : public QObject
{
    Q_OBJECT

public:
    explicit AfterFirstPaint(QWidget* p_Window);

    bool eventFilter(QObject* p_Watched, QEvent* p_Event) override;

    // How long after the window is shown it is told, painted or not.
    static constexpr int LatestMs = 250;

signals:
    void painted();

private:
    void tell();

    QWidget* m_Window;
    QTimer m_Latest;
    bool m_Told = false;
};

#endif // QUORVANE_AFTERFIRSTPAINT_H
