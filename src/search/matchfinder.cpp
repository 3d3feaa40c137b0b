#include "matchfinder.h"

#include "searchplan.h"
#include "threadhandover.h"

#include <QCoreApplication>
#include <QEvent>
#include <QRegExp>
#include <condition_variable>
#include <mutex>
#include <thread>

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
class MatchesFound : public QEvent
{
public:
    MatchesFound() : QEvent(kind()) {}
    static QEvent::Type kind()
    {
        static const auto type = QEvent::Type(QEvent::registerEventType());
        return type;
    }
};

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
    bool waiting = false;
    quint64 ticket = 0;
    QString pattern;
    QString text;
    // The matches of request foundTicket, until the finder takes them.
    quint64 foundTicket = 0;
    QVector<MatchSpan> spans;
};

MatchFinder::MatchFinder(QObject* p_Parent)
    : QObject(p_Parent), m_Shared(std::make_shared<Shared>())
{
    qRegisterMetaType<QVector<MatchSpan>>("QVector<MatchSpan>");
    m_Shared->finder = this;
    std::thread(&MatchFinder::work, m_Shared).detach();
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
            if (shared.stopping)
                return;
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
        if (shared.stopping)
            return;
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
