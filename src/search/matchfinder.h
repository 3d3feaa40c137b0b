#ifndef QUORVANE_MATCHFINDER_H
#define QUORVANE_MATCHFINDER_H

#include "enginethread.h"

#include <QObject>
#include <QString>
#include <QVector>
#include <functional>
#include <memory>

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
//
// The finder never waits for its thread. A request that finds the thread inside a call of the
// engine for an earlier one goes to a new thread, and the old one is left to finish that call
// alone (up to MostLeft threads left running; past that, the request waits for the thread).
// Deleting the finder leaves its thread the same way. A thread left holds its own share of what
// it works on and touches nothing of the finder once it has left it (see EngineThread).
class ThreadWake;

class MatchFinder : public QObject
{
    Q_OBJECT

public:
    explicit MatchFinder(QObject* p_Parent = nullptr);
    ~MatchFinder() override;

    // Asks for the matches of p_Pattern in p_Text; found() follows with the same ticket, unless
    // another request comes first. Returns the ticket.
    quint64 find(const QString& p_Pattern, const QString& p_Text);
    // Forgets the request waiting or being worked on; nothing more is reported for it.
    void cancel();

    // The most threads left behind and still running (EngineThread::leftRunning(), whether a
    // finder or the search left them) beyond which a new request waits for the finder's thread
    // instead of starting another. The threads still in use, the finders' own and the search's
    // workers, are not counted.
    static constexpr int MostLeft = 4;

signals:
    // Sent on the finder's own thread (the one it lives in), from its event loop.
    void found(quint64 p_Ticket, QVector<MatchSpan> p_Spans);

private:
    // Hands the matches found, if they are still wanted, to whoever listens to found().
    void takeFound();

    struct Shared;
    static void work(const std::shared_ptr<Shared>& p_Shared);
    // Starts a thread with fresh shared state, leaving the one before, if any.
    void startThread();

    quint64 m_Ticket = 0;
    std::shared_ptr<Shared> m_Shared;
    EngineThread m_Thread;
    ThreadWake* m_Wake;
};

Q_DECLARE_METATYPE(MatchSpan)

#endif // QUORVANE_MATCHFINDER_H
