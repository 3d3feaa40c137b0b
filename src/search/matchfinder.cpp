#include "matchfinder.h"

#include "searchplan.h"
#include "threadhandover.h"

#include <QCoreApplication>
#include <QEvent>
#include <QRegExp>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

QVector<MatchSpan> findMatches(const QString& p_Pattern, const QString& p_Text,
                               const std::function<bool()>& p_Stop)
{
    QVector<MatchSpan> spans;
    const QRegExp regex = searchExpression(p_Pattern);
    if (p_Pattern.isEmpty() || !regex.isValid())
        return spans;
    int from = 0;
    while (from <= p_Text.size()) {
        if (p_Stop && p_Stop())
            break;
        const int at = regex.indexIn(p_Text, from);
        if (at < 0)
            break;
        const int length = regex.matchedLength();
        if (length > 0) {
            spans.append({at, length});
            from = at + length;
        } else {
            from = at + 1;
        }
    }
    return spans;
}

namespace {

// The news that a request's matches are there to take, posted by the thread to the finder.
struct MatchesTag;
using MatchesFound = NewsEvent<MatchesTag>;

} // namespace

// What the finder and its thread share. The thread keeps it alive for as long as it runs, so the
// finder can go without waiting.
struct MatchFinder::Shared
{
    std::mutex mutex;
    std::condition_variable wake;
    // The finder, until it goes; the thread posts to it only under the lock, while it is there.
    MatchFinder* finder = nullptr;
    bool stopping = false;
    // Set by the thread as it leaves, so that it can be joined without a wait.
    bool ended = false;
    bool waiting = false;
    quint64 ticket = 0;
    QString pattern;
    QString text;
    // The matches of request foundTicket, until the finder takes them.
    quint64 foundTicket = 0;
    QVector<MatchSpan> spans;
};

// The threads of finders that have gone, each finishing alone the call of the engine it was
// left inside. The end of that call hands the compiled pattern back to the toolkit's
// process-wide cache and frees what the thread held, so a thread still running as the process
// ends would do that while the toolkit's globals are torn down. Every such thread is therefore
// joined as the application object is destroyed, or at the latest as this list goes; those that
// have ended by the time another finder goes are joined then.
struct MatchFinder::Abandoned
{
    struct Thread
    {
        std::thread thread;
        std::shared_ptr<Shared> shared;
    };
    std::mutex mutex;
    std::vector<Thread> threads;
    bool joinedAtExit = false;

    std::vector<Thread> takeAll()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return std::exchange(threads, {});
    }
    static void join(std::vector<Thread>& p_Threads)
    {
        for (Thread& each : p_Threads)
            each.thread.join();
    }
    ~Abandoned()
    {
        std::vector<Thread> left = takeAll();
        join(left);
    }
};

MatchFinder::Abandoned& MatchFinder::abandoned()
{
    static Abandoned list;
    return list;
}

void MatchFinder::joinBeforeToolkitGoes()
{
    Abandoned& list = abandoned();
    {
        std::lock_guard<std::mutex> lock(list.mutex);
        // The toolkit runs each routine once; a finder gone after this asks again.
        list.joinedAtExit = false;
    }
    waitForAbandoned();
}

void MatchFinder::waitForAbandoned()
{
    std::vector<Abandoned::Thread> threads = abandoned().takeAll();
    Abandoned::join(threads);
}

int MatchFinder::abandonedCount()
{
    Abandoned& list = abandoned();
    std::lock_guard<std::mutex> lock(list.mutex);
    int running = 0;
    for (const Abandoned::Thread& each : list.threads) {
        std::lock_guard<std::mutex> sharedLock(each.shared->mutex);
        running += each.shared->ended ? 0 : 1;
    }
    return running;
}

MatchFinder::MatchFinder(QObject* p_Parent)
    : QObject(p_Parent), m_Shared(std::make_shared<Shared>())
{
    qRegisterMetaType<QVector<MatchSpan>>("QVector<MatchSpan>");
    m_Shared->finder = this;
    m_Thread = std::thread(&MatchFinder::work, m_Shared);
}

MatchFinder::~MatchFinder()
{
    {
        std::lock_guard<std::mutex> lock(m_Shared->mutex);
        m_Shared->stopping = true;
        m_Shared->finder = nullptr;
        ++m_Shared->ticket;
    }
    m_Shared->wake.notify_all();

    Abandoned& list = abandoned();
    std::vector<Abandoned::Thread> ended;
    {
        std::lock_guard<std::mutex> lock(list.mutex);
        for (auto each = list.threads.begin(); each != list.threads.end();) {
            std::lock_guard<std::mutex> sharedLock(each->shared->mutex);
            if (each->shared->ended) {
                ended.push_back(std::move(*each));
                each = list.threads.erase(each);
            } else {
                ++each;
            }
        }
        list.threads.push_back({std::move(m_Thread), m_Shared});
        if (!list.joinedAtExit) {
            qAddPostRoutine(&MatchFinder::joinBeforeToolkitGoes);
            list.joinedAtExit = true;
        }
    }
    Abandoned::join(ended);
}

quint64 MatchFinder::find(const QString& p_Pattern, const QString& p_Text)
{
    quint64 ticket = 0;
    {
        std::lock_guard<std::mutex> lock(m_Shared->mutex);
        ticket = ++m_Shared->ticket;
        m_Shared->pattern = p_Pattern;
        m_Shared->text = p_Text;
        m_Shared->waiting = true;
    }
    m_Shared->wake.notify_one();
    return ticket;
}

void MatchFinder::cancel()
{
    std::lock_guard<std::mutex> lock(m_Shared->mutex);
    ++m_Shared->ticket;
    m_Shared->waiting = false;
}

bool MatchFinder::event(QEvent* p_Event)
{
    // Before anything of the event is read: it is one the thread made.
    QUORVANE_HANDOVER_ACQUIRE(m_Shared.get());
    if (p_Event->type() != MatchesFound::kind())
        return QObject::event(p_Event);
    quint64 ticket = 0;
    QVector<MatchSpan> spans;
    {
        std::lock_guard<std::mutex> lock(m_Shared->mutex);
        // A request made since the matches were found wants none of them.
        if (m_Shared->foundTicket != m_Shared->ticket)
            return true;
        ticket = m_Shared->foundTicket;
        spans.swap(m_Shared->spans);
        m_Shared->foundTicket = 0;
    }
    emit found(ticket, spans);
    return true;
}

void MatchFinder::work(const std::shared_ptr<Shared>& p_Shared)
{
    Shared& shared = *p_Shared;
    for (;;) {
        quint64 ticket = 0;
        QString pattern;
        QString text;
        {
            std::unique_lock<std::mutex> lock(shared.mutex);
            shared.wake.wait(lock, [&shared]() { return shared.stopping || shared.waiting; });
            if (shared.stopping) {
                shared.ended = true;
                return;
            }
            shared.waiting = false;
            ticket = shared.ticket;
            // Copied under the lock: the strings themselves are shared with the asking thread
            // from here on, which Qt's reference counting allows.
            pattern = shared.pattern;
            text = shared.text;
        }
        const auto superseded = [&shared, ticket]() {
            std::lock_guard<std::mutex> lock(shared.mutex);
            return shared.ticket != ticket;
        };
        QVector<MatchSpan> spans = findMatches(pattern, text, superseded);
        std::lock_guard<std::mutex> lock(shared.mutex);
        if (shared.stopping) {
            shared.ended = true;
            return;
        }
        if (shared.ticket != ticket)
            continue;
        shared.foundTicket = ticket;
        shared.spans.swap(spans);
        // Posted under the lock, so that the finder cannot go meanwhile; freed by the toolkit on
        // the finder's thread once delivered, in an order that ThreadSanitizer does not see.
        auto* news = new MatchesFound;
        QUORVANE_HANDOVER_RELEASE(p_Shared.get());
        QCoreApplication::postEvent(shared.finder, news);
    }
}
