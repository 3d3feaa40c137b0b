#ifndef QUORVANE_THREADWAKE_H
#define QUORVANE_THREADWAKE_H

#include <QObject>

class QSocketNotifier;

// Tells an object on the window's thread, from one of our worker threads, that there is
// something to take; what is to be taken stays under the two sides' own lock. woken() is sent on
// the thread the ThreadWake lives in, from its event loop, once for any number of wake() calls
// made meanwhile.
//
// On Linux the news travels through an eventfd that a socket notifier watches, not through the
// toolkit's queue of posted events: that queue is grown and shifted under a lock inside the
// uninstrumented toolkit, by the window's thread as well as by ours, so ThreadSanitizer would see
// every post as a race with the window's own. A write and a read of the eventfd are a hand-over
// it sees. Elsewhere the news is a posted event.
class ThreadWake : public QObject
{
    Q_OBJECT
public:
    explicit ThreadWake(QObject* p_Parent = nullptr);
    ~ThreadWake() override;

    // Any thread, while the ThreadWake is there: callers keep it from going under their lock.
    void wake();

signals:
    void woken();

protected:
    bool event(QEvent* p_Event) override;
    bool eventFilter(QObject* p_Watched, QEvent* p_Event) override;

private:
    void drain();

    int m_Descriptor = -1;
    QSocketNotifier* m_Notifier = nullptr;
};

#endif // QUORVANE_THREADWAKE_H
