#ifndef QUORVANE_ENGINETHREAD_H
#define QUORVANE_ENGINETHREAD_H

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

// A thread that makes calls of a library which may keep it for long: the regular-expression
// engine, one call of which cannot be interrupted and may run for minutes on a pattern that
// backtracks, or the speech server's client library, which waits as long as the server does not
// answer. Nothing waits for such a thread once its answer is no longer wanted: its owner leaves
// it to end alone. The work it runs must hold its own share of everything it reads and touch
// nothing of its owner once the owner has gone.
//
// What no thread can hold a share of is the process-wide state of the libraries (the toolkit's
// cache of compiled patterns), which goes with the process's static objects. A thread left
// running must not meet those destructors, so one of two things happens at the end: threads left
// are asked to end and joined as the application object goes (a program that returns from main,
// such as a test), or the process ends without running those destructors at all (the program
// itself, through endProcess(), so that closing the window waits for no call of a library).
class EngineThread
{
public:
    EngineThread() = default;
    // p_AskToEnd, where given, tells work that waits for more to do that it is to return; it is
    // called on the thread that joins the threads left, before it joins this one.
    explicit EngineThread(std::function<void()> p_Work, std::function<void()> p_AskToEnd = {});
    EngineThread(EngineThread&& p_Other) noexcept = default;
    EngineThread& operator=(EngineThread&& p_Other) noexcept;
    EngineThread(const EngineThread&) = delete;
    EngineThread& operator=(const EngineThread&) = delete;
    // Leaves the thread, if it is still there.
    ~EngineThread();

    // Whether the thread has been started and its work has not returned yet.
    bool isRunning() const;
    // Waits for the thread; for one whose work has returned, that is at once.
    void join();
    // Leaves the thread to end alone; this object no longer has it. Threads left earlier that
    // have ended meanwhile are joined.
    void leave();

    // How many threads left are still running.
    static int leftRunning();
    // Asks every thread left to end and waits for it, each at most for the work it was left
    // inside. Runs by itself as the application object goes, unless the process is to end
    // without it.
    static void joinLeft();
    // Says that this process ends through endProcess(), so that the application object's end
    // waits for no thread left.
    static void endWithoutJoining();
    // Flushes the standard streams and ends the process at once with p_Status, without running
    // the static destructors that a thread left inside a library call could still meet.
    [[noreturn]] static void endProcess(int p_Status);

private:
    std::thread m_Thread;
    std::shared_ptr<std::atomic<bool>> m_Ended;
    std::function<void()> m_AskToEnd;
};

#endif // QUORVANE_ENGINETHREAD_H
