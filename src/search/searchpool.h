#ifndef QUORVANE_SEARCHPOOL_H
#define QUORVANE_SEARCHPOOL_H

#include <QObject>
#include <QVector>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class VerseMatcher;

// Runs the engine's part of one search at a time on worker threads, so that no call of the
// regular-expression engine, however long, holds up the thread that asked.
//
// Starting a search abandons the one before: its worker stops before its next verse, and none
// of its hits is handed out any more. A worker cannot leave a call of the engine halfway, so
// the new search goes to another thread while the old one finishes that call. There are at
// most `maxThreads` threads; when every one of them is still inside a call of an abandoned
// search, the newest search waits for the first of them to come out (one verse's call at most)
// and searches started meanwhile replace it unseen.
//
// Every member may be called from any thread. Hits are handed out by takeHits(); resultsReady()
// says that there is something to take. It is sent on the pool's own thread: a worker posts the
// news to it as an event.
class SearchPool : public QObject
{
    Q_OBJECT

public:
    explicit SearchPool(int p_MaxThreads = 2, QObject* p_Parent = nullptr);
    // Abandons the running search and waits for the workers, at most for the call of the engine
    // that each is inside.
    ~SearchPool() override;

    // Abandons the search before and starts p_Matcher's. Returns the ticket of the new search.
    quint64 start(std::shared_ptr<const VerseMatcher> p_Matcher);
    // Abandons the running search, if any.
    void abandon();

    // The hits of search p_Ticket found since the last call, in reading order; p_Finished says
    // whether that search has ended and everything is taken. A search that is not the running
    // one yields nothing and counts as finished.
    QVector<int> takeHits(quint64 p_Ticket, bool* p_Finished);

    // Threads started so far, how many of them are inside a search (the running one or the tail
    // of an abandoned one), and whether all of them wait for work.
    int threadCount() const;
    int busyCount() const;
    bool isIdle() const;

    // How long a worker gathers hits before it hands them over, in milliseconds: it hands over
    // what it has at the first verse after that time, found since or not.
    static constexpr int BatchInterval = 5;

signals:
    // Hits or the end of the running search are there to take. Sent on the pool's thread, from
    // its event loop, once until takeHits() is next called.
    void resultsReady();

protected:
    bool event(QEvent* p_Event) override;

private:
    struct Job;

    void work();
    void runJob(const std::shared_ptr<Job>& p_Job);
    // Hands over hits of p_Job if it is still the running search.
    void deliver(const std::shared_ptr<Job>& p_Job, QVector<int>& p_Hits, bool p_Finished);

    const int m_MaxThreads;
    mutable std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::vector<std::thread> m_Threads;
    int m_Idle = 0;
    bool m_Stopping = false;
    quint64 m_LastTicket = 0;
    // The running search, and the same search while no worker has taken it up yet.
    std::shared_ptr<Job> m_Current;
    std::shared_ptr<Job> m_Pending;
    // What the running search has found and not yet handed out.
    QVector<int> m_Hits;
    bool m_Finished = false;
    bool m_Notified = false;
};

#endif // QUORVANE_SEARCHPOOL_H
