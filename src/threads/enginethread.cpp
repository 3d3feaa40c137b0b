#include "enginethread.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>

namespace {

struct LeftThread
{
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> ended;
    std::function<void()> askToEnd;

    void end()
    {
        if (askToEnd)
            askToEnd();
        thread.join();
    }
};

// The threads left by their owners, process-wide.
struct LeftThreads
{
    std::mutex mutex;
    std::vector<LeftThread> threads;
    // Whether the join is registered with the current application object.
    bool joinRegistered = false;
    bool endWithoutJoining = false;

    std::vector<LeftThread> takeAll()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return std::exchange(threads, {});
    }
    // A program without an application object: the threads still running meet the toolkit's
    // static state here at the latest, so they are waited for before it goes.
    ~LeftThreads()
    {
        for (LeftThread& each : takeAll())
            each.end();
    }
};

LeftThreads& leftThreads()
{
    static LeftThreads list;
    return list;
}

void joinAsApplicationGoes()
{
    LeftThreads& list = leftThreads();
    {
        std::lock_guard<std::mutex> lock(list.mutex);
        // The toolkit runs each routine once; a thread left after this registers it again.
        list.joinRegistered = false;
        if (list.endWithoutJoining)
            return;
    }
    EngineThread::joinLeft();
}

} // namespace

EngineThread::EngineThread(std::function<void()> p_Work, std::function<void()> p_AskToEnd)
    : m_Ended(std::make_shared<std::atomic<bool>>(false)), m_AskToEnd(std::move(p_AskToEnd))
{
    m_Thread = std::thread([work = std::move(p_Work), ended = m_Ended]() {
        work();
        ended->store(true, std::memory_order_release);
    });
}

EngineThread& EngineThread::operator=(EngineThread&& p_Other) noexcept
{
    if (this != &p_Other) {
        leave();
        m_Thread = std::move(p_Other.m_Thread);
        m_Ended = std::move(p_Other.m_Ended);
        m_AskToEnd = std::move(p_Other.m_AskToEnd);
    }
    return *this;
}

EngineThread::~EngineThread()
{
    leave();
}

bool EngineThread::isRunning() const
{
    return m_Thread.joinable() && !m_Ended->load(std::memory_order_acquire);
}

void EngineThread::join()
{
    if (m_Thread.joinable())
        m_Thread.join();
}

void EngineThread::leave()
{
    if (!m_Thread.joinable())
        return;
    LeftThreads& list = leftThreads();
    std::vector<LeftThread> ended;
    {
        std::lock_guard<std::mutex> lock(list.mutex);
        for (auto each = list.threads.begin(); each != list.threads.end();) {
            if (each->ended->load(std::memory_order_acquire)) {
                ended.push_back(std::move(*each));
                each = list.threads.erase(each);
            } else {
                ++each;
            }
        }
        list.threads.push_back({std::move(m_Thread), std::move(m_Ended), std::move(m_AskToEnd)});
        if (!list.joinRegistered && QCoreApplication::instance()) {
            qAddPostRoutine(&joinAsApplicationGoes);
            list.joinRegistered = true;
        }
    }
    m_Ended.reset();
    m_AskToEnd = nullptr;
    for (LeftThread& each : ended)
        each.thread.join();
}

int EngineThread::leftRunning()
{
    LeftThreads& list = leftThreads();
    std::lock_guard<std::mutex> lock(list.mutex);
    int running = 0;
    for (const LeftThread& each : list.threads)
        running += each.ended->load(std::memory_order_acquire) ? 0 : 1;
    return running;
}

void EngineThread::joinLeft()
{
    for (LeftThread& each : leftThreads().takeAll())
        each.end();
}

void EngineThread::endWithoutJoining()
{
    LeftThreads& list = leftThreads();
    std::lock_guard<std::mutex> lock(list.mutex);
    list.endWithoutJoining = true;
}

void EngineThread::endProcess(int p_Status)
{
    // The standard streams only, not every stream open: a library's own (the speech client
    // reads its socket through one) may be locked for good by a thread left inside a read.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(p_Status);
}
