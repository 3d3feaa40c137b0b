#ifndef QUORVANE_PATTERNAUTOMATON_H
#define QUORVANE_PATTERNAUTOMATON_H

#include <QHash>
#include <QString>
#include <QVector>
#include <array>
#include <memory>

// Whether a pattern matches anywhere in a text, decided in time linear in the text: the pattern
// (already under the matching rule, read as a case-insensitive QRegExp reads it) is parsed as
// QRegExp's tokenizer reads it, compiled to a Thompson automaton and run as a lazy deterministic
// one whose states are made as the text needs them. Only whether a match exists is decided, so
// only the language matters, not which match QRegExp would report.
//
// Only patterns whose every construct is known to mean here what it means to QRegExp are taken:
// literals and escapes, '.', classes with ranges, negation and \w \W \s \S \d \D, the anchors ^ $
// \b \B, groups, alternation and quantifiers. The pattern is read through PatternReader, as
// QRegExp reads it: an escaped letter without a meaning of its own, \p, \i and \c among them,
// stands for the letter. Back-references, look-ahead, a literal character outside ASCII that is
// not plain case (VerseIndex::isPlainCase) and anything QRegExp finds invalid are left to
// QRegExp, and so is a pattern whose automaton would have more than MostStates states (large
// counted repeats).
//
// The answer is QRegExp's on texts whose characters all compare alike under its two case rules
// (ASCII, and punctuation and spaces without case: VerseIndex's plain-case verses). On other
// texts QRegExp's own shortcuts can pass over a match that its matching, and this automaton,
// would find; those texts are QRegExp's to decide.
class PatternAutomaton
{
public:
    // The most states of the nondeterministic automaton. A counted repeat copies what it
    // repeats; each state costs the deterministic one work on every new state it makes.
    static constexpr int MostStates = 4000;
    // The most deterministic states kept at a time by one Run. Past it the cache is emptied and
    // made again from the state the text has reached, so memory stays bounded and the time per
    // character stays bounded by the automaton's size.
    static constexpr int MostCachedStates = 2000;

    // The automaton of p_Pattern, or null when QRegExp is to decide it.
    static std::shared_ptr<const PatternAutomaton> make(const QString& p_Pattern);

    // What one character of the pattern accepts, as QRegExp tests it case-insensitively: a
    // literal compares lower case with lower case; a class is asked about the text character's
    // lower and upper case (both, when negated).
    struct Predicate
    {
        bool isClass = false;
        ushort lower = 0;       // a literal's lower case
        uint escapes = 0;       // a class: the class escapes it holds (\w \W \s \S \d \D)
        QVector<ushort> ranges; // a class: first and last of each range, in pairs
        bool negative = false;  // a class: [^...] or '.'

        bool accepts(ushort p_Char) const;
        bool holds(ushort p_Char) const; // the class's own test, before case
    };

    struct State
    {
        enum Kind : uchar { Char, Split, Caret, Dollar, Word, NonWord, Final };
        Kind kind = Final;
        int predicate = -1; // Char
        int out = -1;       // Char, Split and the assertions
        int out1 = -1;      // Split
    };

    // One thread's use of an automaton: the deterministic states made so far. Not shared.
    class Run
    {
    public:
        explicit Run(std::shared_ptr<const PatternAutomaton> p_Automaton);
        ~Run();
        Run(const Run&) = delete;
        Run& operator=(const Run&) = delete;

        // Whether the pattern matches somewhere in p_Text (QRegExp::indexIn(p_Text, 0) >= 0).
        bool matches(const QString& p_Text);

        // The deterministic states made since the last time the cache was emptied.
        int cachedStates() const { return m_States.size(); }
        // How many times the cache was emptied.
        int timesEmptied() const { return m_Clears; }

    private:
        struct DfaState;
        static constexpr int Unknown = -1;
        static constexpr int Matched = -2;

        int initial();
        int intern(QVector<int>& p_Key);
        int transition(int p_State, int p_Char);
        void remember(int p_State, int p_Char, int p_To);
        bool matchesAtEnd(int p_State);
        // Follows the zero-width assertions of p_Set that hold between p_Previous (the flag of
        // the state) and p_Next (a code unit, or -1 at the end); returns whether the final
        // state was reached, and leaves the states reached in m_Resolved.
        bool resolve(const QVector<int>& p_Set, int p_Flag, int p_Next);
        void addClosure(int p_State, QVector<int>& p_Into);
        void clear();

        std::shared_ptr<const PatternAutomaton> m_Automaton;
        QVector<DfaState*> m_States;
        QHash<QVector<int>, int> m_Ids;
        int m_Initial = Unknown;
        int m_Clears = 0;    // how many times the cache was emptied
        QVector<int> m_Seen; // generation marks, one per state of the automaton
        int m_Generation = 0;
        QVector<int> m_Resolved;
        QVector<int> m_Stack;
    };

    ~PatternAutomaton();

private:
    PatternAutomaton() = default;
    friend class Run;
    friend struct Compiler;

    QVector<State> m_States;
    QVector<Predicate> m_Predicates;
    int m_Start = 0;
};

#endif // QUORVANE_PATTERNAUTOMATON_H
