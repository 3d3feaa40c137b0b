#include "threadwake.h"

#include "threadhandover.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <cstdint>
#include <sys/eventfd.h>
#include <unistd.h>
#endif

namespace {
struct WakeTag
{
};
using WakeNews = NewsEvent<WakeTag>;
} // namespace

ThreadWake::ThreadWake(QObject* p_Parent) : QObject(p_Parent)
{
#ifdef Q_OS_LINUX
    m_Descriptor = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_Descriptor >= 0) {
        m_Notifier = new QSocketNotifier(m_Descriptor, QSocketNotifier::Read, this);
        // Its activated signal differs between Qt 5 and 6; the event it acts on does not.
        m_Notifier->installEventFilter(this);
    }
#endif
}

ThreadWake::~ThreadWake()
{
    delete m_Notifier;
#ifdef Q_OS_LINUX
    if (m_Descriptor >= 0)
        ::close(m_Descriptor);
#endif
}

void ThreadWake::wake()
{
#ifdef Q_OS_LINUX
    if (m_Descriptor >= 0) {
        const std::uint64_t one = 1;
        // Only a full counter refuses a write, and a full one will wake the reader anyway.
        while (::write(m_Descriptor, &one, sizeof one) < 0 && errno == EINTR) {
        }
        return;
    }
#endif
    QUORVANE_HANDOVER_RELEASE(this);
    QCoreApplication::postEvent(this, new WakeNews);
}

void ThreadWake::drain()
{
#ifdef Q_OS_LINUX
    std::uint64_t count = 0;
    while (::read(m_Descriptor, &count, sizeof count) < 0 && errno == EINTR) {
    }
#endif
    emit woken();
}

bool ThreadWake::eventFilter(QObject* p_Watched, QEvent* p_Event)
{
    if (p_Watched == m_Notifier && p_Event->type() == QEvent::SockAct) {
        drain();
        return true;
    }
    return QObject::eventFilter(p_Watched, p_Event);
}

bool ThreadWake::event(QEvent* p_Event)
{
    // Before anything of the event is read: a worker made it.
    QUORVANE_HANDOVER_ACQUIRE(this);
    if (p_Event->type() != WakeNews::kind())
        return QObject::event(p_Event);
    emit woken();
    return true;
}
