#include "matchfinder.h"

#include <QRegExp>

QVector<MatchSpan> findMatches(const QString& p_Pattern, const QString& p_Text,
                               const std::function<bool()>& p_Stop)
{
    QVector<MatchSpan> spans;
    const QRegExp regex(p_Pattern, Qt::CaseInsensitive, QRegExp::RegExp);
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

MatchFinder::MatchFinder(QObject* p_Parent) : QObject(p_Parent)
{
    qRegisterMetaType<QVector<MatchSpan>>("QVector<MatchSpan>");
    m_Thread = std::thread([this]() { work(); });
}

MatchFinder::~MatchFinder()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Stopping = true;
        ++m_Ticket;
    }
    m_Wake.notify_all();
    m_Thread.join();
}

quint64 MatchFinder::find(const QString& p_Pattern, const QString& p_Text)
{
    quint64 ticket = 0;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        ticket = ++m_Ticket;
        m_Pattern = p_Pattern;
        m_Text = p_Text;
        m_Waiting = true;
    }
    m_Wake.notify_one();
    return ticket;
}

void MatchFinder::cancel()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    ++m_Ticket;
    m_Waiting = false;
}

void MatchFinder::work()
{
    for (;;) {
        quint64 ticket = 0;
        QString pattern;
        QString text;
        {
            std::unique_lock<std::mutex> lock(m_Mutex);
            m_Wake.wait(lock, [this]() { return m_Stopping || m_Waiting; });
            if (m_Stopping)
                return;
            m_Waiting = false;
            ticket = m_Ticket;
            // Copied under the lock: the strings themselves are shared with the asking thread
            // from here on, which Qt's reference counting allows.
            pattern = m_Pattern;
            text = m_Text;
        }
        const auto superseded = [this, ticket]() {
            std::lock_guard<std::mutex> lock(m_Mutex);
            return m_Ticket != ticket;
        };
        QVector<MatchSpan> spans = findMatches(pattern, text, superseded);
        if (!superseded())
            emit found(ticket, spans);
    }
}
