#ifndef QUORVANE_SEARCHPLAN_H
#define QUORVANE_SEARCHPLAN_H

#include "matchingrule.h"
#include "patternscan.h"

#include <QRegExp>
#include <QString>
#include <QStringList>
#include <QVector>

// The engine's reading of a pattern already under the matching rule (matchingPattern):
// case-insensitive, with the engine's own syntax.
inline QRegExp engineExpression(const QString& p_Pattern)
{
    return QRegExp(p_Pattern, Qt::CaseInsensitive, QRegExp::RegExp);
}

// The regular expression a typed query is read as, by the search and by the marks in a hit
// shown alike, so that what is found and what is marked cannot drift apart.
inline QRegExp searchExpression(const QString& p_Query)
{
    return engineExpression(matchingPattern(p_Query));
}

// How a pattern (a query under the matching rule) is to be answered. Each way yields exactly the
// verses where a case-insensitive QRegExp of the pattern finds a match.
struct SearchPlan
{
    enum Kind {
        // Nothing can match (a pattern too long or too large to give the engine, that only it
        // could answer).
        Nothing,
        // Literals alone, each matching exactly the characters that fold to it (letters, the
        // quotation marks' classes, runs of white space): a substring of the lower-cased texts.
        Literal,
        // A regular expression whose every match contains the literals in `required`: only the
        // verses holding all of them need the regular expression.
        Filtered,
        // Anything else: the regular expression on every verse.
        Everything
    };

    // The longest pattern handed to the regular-expression engine, in characters. Compiling
    // takes the engine time that grows faster than the pattern (bench/README.md, "LongPattern")
    // and cannot be interrupted; the longest verse has some four thousand characters, so a
    // longer pattern is an accident.
    static constexpr int LongestPattern = 16000;

    // The most pieces the engine's compiler may make of a pattern: a counted repeat is compiled
    // as that many copies of what it repeats, so nested ones multiply (a few characters can
    // ask for more memory than the machine has, and compiling cannot be interrupted). The bound
    // keeps a compile's time and memory small beside a search's (bench/README.md, "How large a
    // pattern the engine is given").
    static constexpr int MostExpandedPieces = 200000;

    // The most required literals a plan keeps. Each is checked on the window's thread for every
    // verse that holds the ones before it; a pasted pattern can have thousands ("e." repeated
    // over and over), and past the few longest they hardly narrow the verses left for the
    // engine.
    static constexpr int MostRequired = 3;

    Kind kind = Everything;
    QString literal; // Literal: the pattern as the lower-cased texts hold it
    // Filtered: lower-cased literals, longest first, at most MostRequired, none of them inside
    // another (which would narrow nothing further).
    QStringList required;
    // Whether the engine may be asked about the verses the literals cannot decide alone. When it
    // may not, those verses are taken not to match.
    bool engineAllowed = true;

    static SearchPlan make(const QString& p_Pattern);

    // How many pieces the engine's compiler makes of p_Pattern, counted from above: every
    // character, class or escape is one, a group is what it holds, and a counted repeat
    // multiplies what it repeats by its larger bound. At most MostExpandedPieces + 1.
    static int expandedSize(const QString& p_Pattern);
    // Whether the engine may be given p_Pattern: short enough, and not expanded past
    // MostExpandedPieces.
    static bool fitsEngine(const QString& p_Pattern)
    {
        return p_Pattern.size() <= LongestPattern && expandedSize(p_Pattern) <= MostExpandedPieces;
    }
};

// The runs of literal characters that every match of the scanned pattern contains, in the order
// they stand: runs at the top level that no quantifier makes optional or repeatable. An
// alternation outside a group means none is required. Where the scan stopped, the runs before
// stay required, since only an alternation could excuse them, but a literal right before the
// stop might be quantified by what follows and is dropped.
QStringList requiredLiterals(const QVector<PatternToken>& p_Tokens);

// Of the runs that a pattern requires, the few that narrow most: the MostRequired longest, with
// every run that a longer kept one contains left out (duplicates included). Longest first.
QStringList strongestLiterals(QStringList p_Runs);

#endif // QUORVANE_SEARCHPLAN_H
