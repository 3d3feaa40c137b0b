#include "matchfinder.h"

#include "compiledexpression.h"
#include "searchplan.h"
#include "threadwake.h"

#include <QCoreApplication>
#include <QEvent>
#include <QRegExp>
#include <condition_variable>
#include <mutex>

QVector<MatchSpan> findMatches(const QString& p_Pattern, const QString& p_Text,
                               const std::function<bool()>& p_Stop)
{
    QVector<MatchSpan> spans;
    if (p_Pattern.isEmpty() || (p_Stop && p_Stop()))
        return spans;
    const CompiledExpression engine(matchingPattern(p_Pattern));
    if (!engine.isValid())
        return spans;
    const QRegExp& regex = engine.expression();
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

// What the finder and one of its threads share. The thread keeps it alive for as long as it
// runs, so the finder can leave it without waiting.
struct MatchFinder::Shared
{
    std::mutex mutex;
    std::condition_variable wake;
    // The finder, until it leaves the thread; the thread posts to it only under the lock, while
    // it is there.
    MatchFinder* finder = nullptr;
    bool stopping = false;
    bool waiting = false;
    // Whether the thread is working on a request (inside a call of the engine, or between two).
    bool busy = false;
    quint64 ticket = 0;
    // As typed; the thread compiles it.
    QString pattern;
    QString text;
    // The matches of request foundTicket, until the finder takes them.
    quint64 foundTicket = 0;
    QVector<MatchSpan> spans;
};

MatchFinder::MatchFinder(QObject* p_Parent) : QObject(p_Parent), m_Wake(new ThreadWake(this))
{
    connect(m_Wake, &ThreadWake::woken, this, &MatchFinder::takeFound);
    qRegisterMetaType<QVector<MatchSpan>>("QVector<MatchSpan>");
    startThread();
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
    m_Thread.leave();
}

void MatchFinder::startThread()
{
    if (m_Shared) {
        std::lock_guard<std::mutex> lock(m_Shared->mutex);
        m_Shared->stopping = true;
        m_Shared->finder = nullptr;
        ++m_Shared->ticket;
    }
    if (m_Shared)
        m_Shared->wake.notify_all();
    m_Shared = std::make_shared<Shared>();
    m_Shared->finder = this;
    m_Shared->ticket = m_Ticket;
    // The thread before, if any, is left by the assignment.
    m_Thread = EngineThread([shared = m_Shared]() { work(shared); });
}

quint64 MatchFinder::find(const QString& p_Pattern, const QString& p_Text)
{
    bool busy = false;
    {
        std::lock_guard<std::mutex> lock(m_Shared->mutex);
        busy = m_Shared->busy;
    }
    // The thread is inside a call for a request no longer wanted: this one goes to a thread
    // that is free, unless too many are left running already.
    if (busy && EngineThread::leftRunning() < MostLeft)
        startThread();
    {
        std::lock_guard<std::mutex> lock(m_Shared->mutex);
        m_Ticket = ++m_Shared->ticket;
        // Copies of their own: a thread left inside a call drops its strings after the window
        // may have gone, and the window's toolkit frees what it shares of them in code that
        // ThreadSanitizer does not see; copies keep the two apart.
        m_Shared->pattern = QString(p_Pattern.constData(), p_Pattern.size());
        m_Shared->text = QString(p_Text.constData(), p_Text.size());
        m_Shared->waiting = true;
    }
    m_Shared->wake.notify_one();
    return m_Ticket;
}

void MatchFinder::cancel()
{
    std::lock_guard<std::mutex> lock(m_Shared->mutex);
    m_Ticket = ++m_Shared->ticket;
    m_Shared->waiting = false;
}

void MatchFinder::takeFound()
{
    quint64 ticket = 0;
    QVector<MatchSpan> spans;
    {
        std::lock_guard<std::mutex> lock(m_Shared->mutex);
        // A request made since the matches were found wants none of them.
        if (m_Shared->foundTicket != m_Shared->ticket)
            return;
        ticket = m_Shared->foundTicket;
        spans.swap(m_Shared->spans);
        m_Shared->foundTicket = 0;
    }
    emit found(ticket, spans);
    return;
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
            shared.busy = false;
            shared.wake.wait(lock, [&shared]() { return shared.stopping || shared.waiting; });
            if (shared.stopping)
                return;
            shared.waiting = false;
            shared.busy = true;
            ticket = shared.ticket;
            // Copied under the lock: the strings are shared with the asking thread from here on,
            // which Qt's reference counting allows.
            pattern = shared.pattern;
            text = shared.text;
        }
        const auto superseded = [&shared, ticket]() {
            std::lock_guard<std::mutex> lock(shared.mutex);
            return shared.ticket != ticket;
        };
        // Compiled here, as the search's workers do: a large counted repeat takes long to compile.
        QVector<MatchSpan> spans = findMatches(pattern, text, superseded);
        std::lock_guard<std::mutex> lock(shared.mutex);
        if (shared.stopping)
            return;
        if (shared.ticket != ticket)
            continue;
        shared.foundTicket = ticket;
        shared.spans.swap(spans);
        // Under the lock, so that the finder cannot go meanwhile.
        shared.finder->m_Wake->wake();
    }
}
