#ifndef QUORVANE_SEARCHPOOL_H
#define QUORVANE_SEARCHPOOL_H

#include <QObject>
#include <QString>
#include <QVector>
#include <memory>

class VerseMatcher;

// Runs the engine's part of one search at a time on worker threads, so that no call of the
// regular-expression engine, however long, holds up the thread that asked.
//
// Starting a search abandons the one before: its worker stops before its next verse, and none
// of its hits is handed out any more. A worker cannot leave a call of the engine halfway, so
// the new search goes to a thread that is free: one waiting for work, or a new one while every
// thread is still inside a call of an abandoned search. Beyond `threadsKept` threads, a thread
// that comes out of such a call ends. There are at most `MostThreads` threads: only when that
// many are all inside calls of abandoned searches does the newest search wait for the first of
// them to come out, and searches started meanwhile replace it unseen.
//
// Every member may be called from any thread. Hits are handed out by takeHits(); resultsReady()
// says that there is something to take. It is sent on the pool's own thread, which a worker
// wakes through a ThreadWake.
class ThreadWake;

class SearchPool : public QObject
{
    Q_OBJECT

public:
    explicit SearchPool(int p_ThreadsKept = 2, QObject* p_Parent = nullptr);
    // Abandons the running search and leaves the workers to end alone, waiting for none of them:
    // one may be inside a call of the engine for minutes. What they still use they hold a share
    // of.
    ~SearchPool() override;

    // Abandons the search before and starts p_Matcher's. Returns the ticket of the new search.
    quint64 start(std::shared_ptr<const VerseMatcher> p_Matcher);
    // Abandons the running search, if any.
    void abandon();

    // The hits of search p_Ticket found since the last call, in reading order; p_Finished says
    // whether that search has ended and everything is taken. A search that is not the running
    // one yields nothing and counts as finished.
    QVector<int> takeHits(quint64 p_Ticket, bool* p_Finished);
    // QRegExp's reason that search p_Ticket found nothing, once it has finished: its pattern is
    // not valid. Empty for a valid pattern, or a search that has not finished or is not the
    // running one.
    QString patternError(quint64 p_Ticket) const;

    // Threads running, how many of them are inside a search (the running one or the tail of an
    // abandoned one), and whether all of them wait for work.
    int threadCount() const;
    int busyCount() const;
    bool isIdle() const;

    // How long a worker gathers hits before it hands them over, in milliseconds: it hands over
    // what it has at the first verse after that time, found since or not.
    static constexpr int BatchInterval = 5;
    // The most threads of one pool. Each one inside an abandoned call holds its stack and the
    // engine's state for that call; the bound is for a reader
    // who types slow patterns faster than the engine gives them up.
    static constexpr int MostThreads = 8;

signals:
    // Hits or the end of the running search are there to take. Sent on the pool's thread, from
    // its event loop, once until takeHits() is next called.
    void resultsReady();

private:
    struct Job;
    struct State;

    static void work(const std::shared_ptr<State>& p_State);
    static void runJob(const std::shared_ptr<State>& p_State, const std::shared_ptr<Job>& p_Job);
    // Hands over hits of p_Job if it is still the running search.
    static void deliver(State& p_State, const std::shared_ptr<Job>& p_Job, QVector<int>& p_Hits,
                        bool p_Finished, const QString& p_PatternError = QString());

    // What the pool and its workers share; a worker keeps it for as long as it runs, so that the
    // pool can go without waiting.
    std::shared_ptr<State> m_State;
    ThreadWake* m_Wake;
};

#endif // QUORVANE_SEARCHPOOL_H
