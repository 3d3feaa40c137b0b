#ifndef QUORVANE_MATCHFINDER_H
#define QUORVANE_MATCHFINDER_H

#include <QObject>
#include <QString>
#include <QVector>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// Where a pattern matches inside one text: the start and length of each match.
struct MatchSpan
{
    int start = 0;
    int length = 0;
    bool operator==(const MatchSpan& p_Other) const
    {
        return start == p_Other.start && length == p_Other.length;
    }
};

// Every match of p_Pattern (a case-insensitive regular expression, as the search reads it) in
// p_Text, left to right and not overlapping; matches of no length are left out. p_Stop is asked
// between matches; once it says yes the list found so far is returned.
QVector<MatchSpan> findMatches(const QString& p_Pattern, const QString& p_Text,
                               const std::function<bool()>& p_Stop = {});

// Finds the matches in the verse shown, on a thread of its own: the regular-expression engine
// cannot be interrupted, and a pattern that backtracks for long must not hold up the window.
// One request at a time: a new one replaces the one still waiting, and the one being worked on
// stops at its next match and reports nothing.
class MatchFinder : public QObject
{
    Q_OBJECT

public:
    explicit MatchFinder(QObject* p_Parent = nullptr);
    // Waits for the thread, at most for the one call of the engine it is inside.
    ~MatchFinder() override;

    // Asks for the matches of p_Pattern in p_Text; found() follows with the same ticket, unless
    // another request comes first. Returns the ticket.
    quint64 find(const QString& p_Pattern, const QString& p_Text);
    // Forgets the request waiting or being worked on; nothing more is reported for it.
    void cancel();

signals:
    // Sent from the finder's thread.
    void found(quint64 p_Ticket, QVector<MatchSpan> p_Spans);

private:
    void work();

    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::thread m_Thread;
    bool m_Stopping = false;
    bool m_Waiting = false;
    quint64 m_Ticket = 0;
    QString m_Pattern;
    QString m_Text;
};

Q_DECLARE_METATYPE(MatchSpan)

#endif // QUORVANE_MATCHFINDER_H
