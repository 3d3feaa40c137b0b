#include "searchpool.h"

#include "threadhandover.h"
#include "versematcher.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>

namespace {

// The news that hits are there to take, posted by a worker to the pool's own thread.
struct HitsTag;
using HitsWaiting = NewsEvent<HitsTag>;

} // namespace

struct SearchPool::Job
{
    quint64 ticket = 0;
    std::shared_ptr<const VerseMatcher> matcher;
    std::atomic<bool> abandoned{false};
};

SearchPool::SearchPool(int p_MaxThreads, QObject* p_Parent)
    : QObject(p_Parent), m_MaxThreads(qMax(1, p_MaxThreads))
{
}

SearchPool::~SearchPool()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Stopping = true;
        if (m_Current)
            m_Current->abandoned = true;
        m_Current.reset();
        m_Pending.reset();
    }
    m_Wake.notify_all();
    for (std::thread& thread : m_Threads)
        thread.join();
}

quint64 SearchPool::start(std::shared_ptr<const VerseMatcher> p_Matcher)
{
    auto job = std::make_shared<Job>();
    job->matcher = std::move(p_Matcher);
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_Current)
            m_Current->abandoned = true;
        job->ticket = ++m_LastTicket;
        m_Current = job;
        m_Pending = job;
        m_Hits.clear();
        m_Finished = false;
        m_Notified = false;
        if (m_Idle > 0) {
            wake = true;
        } else if (int(m_Threads.size()) < m_MaxThreads) {
            // Counted as waiting from the start, so that the next search does not start a
            // thread of its own before this one has taken up its work.
            ++m_Idle;
            m_Threads.emplace_back([this]() { work(); });
        }
    }
    if (wake)
        m_Wake.notify_one();
    return job->ticket;
}

void SearchPool::abandon()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Current)
        m_Current->abandoned = true;
    m_Current.reset();
    m_Pending.reset();
    m_Hits.clear();
}

QVector<int> SearchPool::takeHits(quint64 p_Ticket, bool* p_Finished)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Notified = false;
    if (!m_Current || m_Current->ticket != p_Ticket) {
        *p_Finished = true;
        return QVector<int>();
    }
    *p_Finished = m_Finished;
    QVector<int> hits;
    hits.swap(m_Hits);
    return hits;
}

int SearchPool::threadCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return int(m_Threads.size());
}

int SearchPool::busyCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return int(m_Threads.size()) - m_Idle;
}

bool SearchPool::isIdle() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Idle == int(m_Threads.size()) && !m_Pending;
}

void SearchPool::work()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    for (;;) {
        m_Wake.wait(lock, [this]() { return m_Stopping || m_Pending; });
        if (m_Stopping)
            return;
        std::shared_ptr<Job> job = std::move(m_Pending);
        m_Pending.reset();
        --m_Idle;
        lock.unlock();
        runJob(job);
        job.reset();
        lock.lock();
        ++m_Idle;
    }
}

void SearchPool::runJob(const std::shared_ptr<Job>& p_Job)
{
    QVector<int> batch;
    QElapsedTimer clock;
    clock.start();
    const std::atomic<bool>& abandoned = p_Job->abandoned;
    // Hits found go out once the worker has spent the interval since it last handed some over,
    // whether or not another hit comes: asked before every verse, it shows a hit at most one
    // verse's call of the engine after finding it, even where the next hit is far off.
    auto handOver = [&]() {
        if (!batch.isEmpty() && clock.elapsed() >= BatchInterval) {
            deliver(p_Job, batch, false);
            clock.restart();
        }
    };
    const bool complete = p_Job->matcher->run(
        [&]() {
            handOver();
            return abandoned.load(std::memory_order_relaxed);
        },
        [&](int p_Verse) {
            batch.append(p_Verse);
            handOver();
        });
    if (complete)
        deliver(p_Job, batch, true);
}

void SearchPool::deliver(const std::shared_ptr<Job>& p_Job, QVector<int>& p_Hits, bool p_Finished)
{
    bool notify = false;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_Current == p_Job) {
            // Appending to an empty vector would share the worker's buffer with m_Hits, and
            // the worker goes on with its copy outside the lock: hand the buffer over instead.
            if (m_Hits.isEmpty())
                m_Hits.swap(p_Hits);
            else
                m_Hits += p_Hits;
            m_Finished = p_Finished;
            notify = !m_Notified && (p_Finished || !m_Hits.isEmpty());
            m_Notified = m_Notified || notify;
        }
        p_Hits.clear();
    }
    if (notify) {
        // Made here and freed by the toolkit on the pool's thread once delivered; the toolkit's
        // event queue orders the two, with a lock that ThreadSanitizer does not see.
        auto* news = new HitsWaiting;
        QUORVANE_HANDOVER_RELEASE(this);
        QCoreApplication::postEvent(this, news);
    }
}

bool SearchPool::event(QEvent* p_Event)
{
    // Before anything of the event is read: it may be one a worker made.
    QUORVANE_HANDOVER_ACQUIRE(this);
    if (p_Event->type() != HitsWaiting::kind())
        return QObject::event(p_Event);
    emit resultsReady();
    return true;
}
