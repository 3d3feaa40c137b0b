#ifndef QUORVANE_MATCHFINDER_H
#define QUORVANE_MATCHFINDER_H

#include <QObject>
#include <QString>
#include <QVector>
#include <functional>
#include <memory>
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
//
// The finder never waits for its thread. Deleting it leaves a thread that is inside a call of
// the engine to finish that call alone: the thread holds its own share of what it works on and
// touches nothing of the finder once it is gone. Such threads are joined, at the latest, as the
// application object goes, before the toolkit's process-wide state that the engine uses.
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

    // Waits for the threads of finders that have gone, each at most for the call of the engine
    // it was left inside. Runs by itself when the application object is destroyed; a program
    // that has none calls it before it ends.
    static void waitForAbandoned();
    // How many of those threads are still running.
    static int abandonedCount();

signals:
    // Sent on the finder's own thread (the one it lives in), from its event loop.
    void found(quint64 p_Ticket, QVector<MatchSpan> p_Spans);

protected:
    bool event(QEvent* p_Event) override;

private:
    struct Shared;
    struct Abandoned;
    static void work(const std::shared_ptr<Shared>& p_Shared);
    static Abandoned& abandoned();
    static void joinBeforeToolkitGoes();

    std::shared_ptr<Shared> m_Shared;
    std::thread m_Thread;
};

Q_DECLARE_METATYPE(MatchSpan)

#endif // QUORVANE_MATCHFINDER_H
