#ifndef QUORVANE_VERSEMATCHER_H
#define QUORVANE_VERSEMATCHER_H

#include "searchplan.h"
#include "verseindex.h"

#include <QString>
#include <QVector>
#include <functional>
#include <memory>

// One query over one index: its plan, and the verses the plan leaves to look at. Made on the
// caller's thread, where a plain word is answered at once from the lower-cased texts; then
// read-only, so that the rest (a pattern's literals, then the engine) can run on another thread.
class VerseMatcher
{
public:
    VerseMatcher(std::shared_ptr<const VerseIndex> p_Index, const QString& p_Pattern);

    const SearchPlan& plan() const { return m_Plan; }

    // Whether run() has work to do: a pattern for the engine, or a plain word with verses that
    // only the engine can decide. When not, quickHits() is the whole answer.
    bool needsEngine() const { return m_NeedsEngine; }
    // The hits found without the engine, ascending; empty while needsEngine().
    const QVector<int>& quickHits() const { return m_QuickHits; }

    // Passes every hit to p_Hit in reading order. p_Stop is asked before each verse that needs
    // the engine; once it says yes the run ends and returns false. A compiled QRegExp is made
    // for each run, so that runs on different threads share nothing but the read-only index.
    bool run(const std::function<bool()>& p_Stop, const std::function<void(int)>& p_Hit) const;

    // Every hit, in reading order, found on the calling thread.
    QVector<int> hits() const;

private:
    // The verses that hold every one of p_Literals (plain-case verses only) and the verses that
    // are not plain case, ascending.
    QVector<int> candidates(const QStringList& p_Literals) const;

    std::shared_ptr<const VerseIndex> m_Index;
    QString m_Pattern;
    SearchPlan m_Plan;
    bool m_NeedsEngine = false;
    QVector<int> m_QuickHits;
    // A plain word's verses left to look at, ascending (every verse when m_AllVerses; a
    // pattern's are found by run()).
    QVector<int> m_Candidates;
    bool m_AllVerses = false;
};

#endif // QUORVANE_VERSEMATCHER_H
