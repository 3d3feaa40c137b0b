#ifndef QUORVANE_PATTERNSCAN_H
#define QUORVANE_PATTERNSCAN_H

#include <QChar>
#include <QString>
#include <QVector>

// One piece of a regular expression as the query planner sees it, made of the symbols
// PatternReader reads. The scanner follows only as much of the syntax as finding required
// literals needs; anything else is Unknown, and the scan ends there.
struct PatternToken
{
    enum Kind {
        // A character that stands for itself and on which both of the engine's case-insensitive
        // comparisons agree; `character` holds it lower-cased.
        Literal,
        // Exactly one character of the text, but not a plain literal one: '.', a class escape
        // such as \w, a control character or a cased letter outside ASCII.
        OtherCharacter,
        // A position, no character: ^, $, \b, \B.
        Anchor,
        // *, +, ?, or {n,m} (a lazy ? after one is part of it); it applies to the token before.
        Quantifier,
        // A parenthesised group of any kind, taken whole.
        Group,
        // A '|' outside any group; also where the scan stops with a '|' still to come, which
        // might be one.
        Alternation,
        // What the scanner does not follow: a class in brackets other than one of quotation
        // marks, an escaped letter or digit (a character by its code included), a
        // back-reference, an unclosed group, and what the engine finds invalid (a count it
        // cannot read, a stray closing bracket).
        Unknown
    };

    Kind kind = Unknown;
    // Literal: the character as the lower-cased texts hold it (searchFold), a space standing for
    // a run of white space.
    QChar character;
    // Literal: whether the token matches exactly the text characters that fold to `character`
    // (a letter, ['‘’], \s+), so that the lower-cased texts answer for it alone; not so for a
    // curly quotation mark or a single white-space character of its own, which only some of
    // them match.
    bool exact = true;
};

// Splits p_Pattern into tokens from the left. If the scan stops early, the last token is Unknown,
// or Alternation when a '|' is still to come; nothing after it is looked at.
QVector<PatternToken> scanPattern(const QString& p_Pattern);

#endif // QUORVANE_PATTERNSCAN_H
