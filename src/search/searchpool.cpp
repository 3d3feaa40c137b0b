#include "searchpool.h"

#include "enginethread.h"
#include "threadwake.h"
#include "versematcher.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

struct SearchPool::Job
{
    quint64 ticket = 0;
    std::shared_ptr<const VerseMatcher> matcher;
    std::atomic<bool> abandoned{false};
};

struct SearchPool::State
{
    explicit State(int p_ThreadsKept) : threadsKept(p_ThreadsKept) {}

    const int threadsKept;
    std::mutex mutex;
    std::condition_variable wake;
    // The pool, until it goes; workers post to it only under the lock, while it is there.
    SearchPool* pool = nullptr;
    bool stopping = false;
    // The pool's threads, and how many of them run and how many of those wait for work.
    std::vector<EngineThread> threads;
    int running = 0;
    int idle = 0;
    quint64 lastTicket = 0;
    // The running search, and the same search while no worker has taken it up yet.
    std::shared_ptr<Job> current;
    std::shared_ptr<Job> pending;
    // What the running search has found and not yet handed out.
    QVector<int> hits;
    bool finished = false;
    bool notified = false;
    // Why the running search's pattern matches nothing, once it has finished and QRegExp refused
    // the pattern.
    QString patternError;
};

SearchPool::SearchPool(int p_ThreadsKept, QObject* p_Parent)
    : QObject(p_Parent), m_State(std::make_shared<State>(qBound(1, p_ThreadsKept, MostThreads))),
      m_Wake(new ThreadWake(this))
{
    m_State->pool = this;
    connect(m_Wake, &ThreadWake::woken, this, &SearchPool::resultsReady);
}

SearchPool::~SearchPool()
{
    std::vector<EngineThread> threads;
    {
        std::lock_guard<std::mutex> lock(m_State->mutex);
        m_State->stopping = true;
        m_State->pool = nullptr;
        if (m_State->current)
            m_State->current->abandoned = true;
        m_State->current.reset();
        m_State->pending.reset();
        threads.swap(m_State->threads);
    }
    m_State->wake.notify_all();
    // Those waiting for work end at once; one inside a call of the engine ends after it.
    for (EngineThread& thread : threads)
        thread.leave();
}

quint64 SearchPool::start(std::shared_ptr<const VerseMatcher> p_Matcher)
{
    auto job = std::make_shared<Job>();
    job->matcher = std::move(p_Matcher);
    bool wake = false;
    std::vector<EngineThread> ended;
    State& state = *m_State;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        if (state.current)
            state.current->abandoned = true;
        job->ticket = ++state.lastTicket;
        state.current = job;
        state.pending = job;
        state.hits.clear();
        state.finished = false;
        state.notified = false;
        state.patternError.clear();
        // Threads beyond those kept end as they come out of their calls: joined here, at once.
        const auto gone = std::stable_partition(
            state.threads.begin(), state.threads.end(),
            [](const EngineThread& p_Thread) { return p_Thread.isRunning(); });
        std::move(gone, state.threads.end(), std::back_inserter(ended));
        state.threads.erase(gone, state.threads.end());
        if (state.idle > 0) {
            wake = true;
        } else if (state.running < MostThreads) {
            // Counted as waiting from the start, so that the next search does not start a
            // thread of its own before this one has taken up its work.
            ++state.idle;
            ++state.running;
            state.threads.emplace_back([shared = m_State]() { work(shared); });
        }
    }
    if (wake)
        state.wake.notify_one();
    for (EngineThread& thread : ended)
        thread.join();
    return job->ticket;
}

void SearchPool::abandon()
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    if (m_State->current)
        m_State->current->abandoned = true;
    m_State->current.reset();
    m_State->pending.reset();
    m_State->hits.clear();
    m_State->patternError.clear();
}

QVector<int> SearchPool::takeHits(quint64 p_Ticket, bool* p_Finished)
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    m_State->notified = false;
    if (!m_State->current || m_State->current->ticket != p_Ticket) {
        *p_Finished = true;
        return QVector<int>();
    }
    *p_Finished = m_State->finished;
    QVector<int> hits;
    hits.swap(m_State->hits);
    return hits;
}

QString SearchPool::patternError(quint64 p_Ticket) const
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    if (!m_State->current || m_State->current->ticket != p_Ticket || !m_State->finished)
        return QString();
    return m_State->patternError;
}

int SearchPool::threadCount() const
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    return m_State->running;
}

int SearchPool::busyCount() const
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    return m_State->running - m_State->idle;
}

bool SearchPool::isIdle() const
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    return m_State->idle == m_State->running && !m_State->pending;
}

void SearchPool::work(const std::shared_ptr<State>& p_State)
{
    State& state = *p_State;
    std::unique_lock<std::mutex> lock(state.mutex);
    bool surplus = false;
    for (;;) {
        state.wake.wait(lock, [&state]() { return state.stopping || state.pending; });
        if (state.stopping)
            break;
        std::shared_ptr<Job> job = std::move(state.pending);
        state.pending.reset();
        --state.idle;
        lock.unlock();
        runJob(p_State, job);
        job.reset();
        lock.lock();
        // A thread started while the others were inside abandoned calls ends once it is no
        // longer needed: the next search finds one of those kept.
        if (state.running > state.threadsKept && !state.pending) {
            surplus = true;
            break;
        }
        ++state.idle;
    }
    --state.running;
    // Counted as waiting until the pool's end woke it.
    if (!surplus)
        --state.idle;
}

void SearchPool::runJob(const std::shared_ptr<State>& p_State, const std::shared_ptr<Job>& p_Job)
{
    QVector<int> batch;
    QElapsedTimer clock;
    clock.start();
    const std::atomic<bool>& abandoned = p_Job->abandoned;
    State& state = *p_State;
    // Hits found go out once the worker has spent the interval since it last handed some over,
    // whether or not another hit comes: asked before every verse, it shows a hit at most one
    // verse's call of the engine after finding it, even where the next hit is far off.
    auto handOver = [&]() {
        if (!batch.isEmpty() && clock.elapsed() >= BatchInterval) {
            deliver(state, p_Job, batch, false);
            clock.restart();
        }
    };
    QString patternError;
    const bool complete = p_Job->matcher->run(
        [&]() {
            handOver();
            return abandoned.load(std::memory_order_relaxed);
        },
        [&](int p_Verse) {
            batch.append(p_Verse);
            handOver();
        },
        &patternError);
    if (complete)
        deliver(state, p_Job, batch, true, patternError);
}

void SearchPool::deliver(State& p_State, const std::shared_ptr<Job>& p_Job, QVector<int>& p_Hits,
                         bool p_Finished, const QString& p_PatternError)
{
    std::lock_guard<std::mutex> lock(p_State.mutex);
    if (p_State.current == p_Job && p_State.pool) {
        if (p_Finished)
            p_State.patternError = p_PatternError;
        // Appending to an empty vector would share the worker's buffer with the pool's, and the
        // worker goes on with its copy outside the lock: hand the buffer over instead.
        if (p_State.hits.isEmpty())
            p_State.hits.swap(p_Hits);
        else
            p_State.hits += p_Hits;
        p_State.finished = p_Finished;
        const bool notify = !p_State.notified && (p_Finished || !p_State.hits.isEmpty());
        if (notify) {
            p_State.notified = true;
            // Under the lock, so that the pool cannot go meanwhile.
            p_State.pool->m_Wake->wake();
        }
    }
    p_Hits.clear();
}
