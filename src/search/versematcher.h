#ifndef QUORVANE_VERSEMATCHER_H
#define QUORVANE_VERSEMATCHER_H

#include "patternautomaton.h"
#include "searchplan.h"
#include "verseindex.h"

#include <QString>
#include <QVector>
#include <functional>
#include <memory>

// One query over one index: its plan, and the verses the plan leaves to look at. Made on the
// caller's thread, where whatever can be answered at once is answered (a plain word from the
// lower-cased texts, a query that nothing can match); then read-only, so that the rest (a
// pattern's literals, then the engine) can run on another thread.
class VerseMatcher
{
public:
    // p_Query as typed: the matching rule is applied once, here, for the plan and the engine.
    VerseMatcher(std::shared_ptr<const VerseIndex> p_Index, const QString& p_Query);
    // The same query over the books at p_Books alone (indices into the index's book list,
    // ascending): the hits are those of the whole query that lie in them, and only their verses
    // are read.
    VerseMatcher(std::shared_ptr<const VerseIndex> p_Index, const QString& p_Query,
                 const QVector<int>& p_Books);

    const SearchPlan& plan() const { return m_Plan; }

    // Whether the whole answer was found while the matcher was made: a plain word on verses that
    // all compare alike (or that the engine may not be asked about), or a pattern too long or
    // too large for the engine. Otherwise run() has work that belongs on a worker thread: the
    // pattern to compile (which says whether it is valid), its literals to look for, then the
    // engine on the verses that hold them.
    bool answeredAtOnce() const { return m_AnsweredAtOnce; }
    // That answer, ascending; empty unless answeredAtOnce().
    const QVector<int>& answer() const { return m_Answer; }

    // Passes every hit to p_Hit in reading order. p_Stop is asked before each verse that needs
    // the engine; once it says yes the run ends and returns false. The engine's expression and
    // the pattern's automaton are made by each run, on its own thread: compiling a large counted
    // repeat takes long, and runs on different threads share nothing but the read-only index.
    // A pattern the engine cannot read matches nothing, and QRegExp's reason is put in
    // p_PatternError (when given; it is left as it is otherwise).
    bool run(const std::function<bool()>& p_Stop, const std::function<void(int)>& p_Hit,
             QString* p_PatternError = nullptr) const;

    // Every hit, in reading order, found on the calling thread.
    QVector<int> hits() const;

private:
    // Answers at once what can be; the rest is left to run().
    void prepare();

    // The verses the engine is to look at, ascending, for a plain word or a pattern with
    // literals: those that hold every one of p_Literals (plain-case verses only), and the verses
    // that are not plain case where the engine may be asked about them.
    QVector<int> versesHolding(const QStringList& p_Literals) const;

    std::shared_ptr<const VerseIndex> m_Index;
    QString m_Pattern; // under the matching rule
    SearchPlan m_Plan;
    // The verses searched: every one, or those of the books asked for.
    bool m_Whole = true;
    QVector<VerseIndex::Span> m_Within;
    // The verses searched that are not plain case, ascending.
    QVector<int> m_Unplain;
    bool m_AnsweredAtOnce = true;
    QVector<int> m_Answer;
    // A plain word's verses for the engine, found at once since its answer may be among them.
    // A pattern's are found by run(), on the worker.
    QVector<int> m_WordVerses;
};

#endif // QUORVANE_VERSEMATCHER_H
