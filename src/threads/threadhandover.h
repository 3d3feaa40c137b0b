#ifndef QUORVANE_THREADHANDOVER_H
#define QUORVANE_THREADHANDOVER_H

#include <QEvent>

// Marks, for ThreadSanitizer, a hand-over between threads whose ordering it cannot see: one
// that travels through the toolkit rather than through the program's own locks. Qt Core's
// mutexes and wait conditions are futexes inside the uninstrumented library, so what a worker
// makes before posting an event to the window's thread, and what the window's thread then reads
// or frees, look unordered to it. QUORVANE_HANDOVER_RELEASE(p) on the sending side, before the
// hand-over, and QUORVANE_HANDOVER_ACQUIRE(p) on the receiving side, after it, state the order
// that the toolkit keeps. Everything else stays checked. Outside a ThreadSanitizer build both
// compile to nothing.
#if defined(__SANITIZE_THREAD__)
#define QUORVANE_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QUORVANE_TSAN 1
#endif
#endif

#ifdef QUORVANE_TSAN
extern "C" void __tsan_acquire(void* p_Address);
extern "C" void __tsan_release(void* p_Address);
#define QUORVANE_HANDOVER_RELEASE(p_Address) __tsan_release(p_Address)
#define QUORVANE_HANDOVER_ACQUIRE(p_Address) __tsan_acquire(p_Address)
#else
#define QUORVANE_HANDOVER_RELEASE(p_Address) static_cast<void>(p_Address)
#define QUORVANE_HANDOVER_ACQUIRE(p_Address) static_cast<void>(p_Address)
#endif

// An event that carries nothing but the news that something is there to take, posted by a
// thread to an object that lives on another; what is to be taken stays under the sender's and
// receiver's own lock. Each kind of news is a type of its own, named by an empty Tag, with an
// event type registered once.
template <typename Tag> class NewsEvent : public QEvent
{
public:
    NewsEvent() : QEvent(kind()) {}
    static QEvent::Type kind()
    {
        static const auto type = QEvent::Type(QEvent::registerEventType());
        return type;
    }
};

#endif // QUORVANE_THREADHANDOVER_H
