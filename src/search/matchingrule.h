#ifndef QUORVANE_MATCHINGRULE_H
#define QUORVANE_MATCHINGRULE_H

#include <QChar>
#include <QString>

// What a typed character matches. Readers type the keyboard's straight quotation marks and
// single spaces, while the text sets curly quotation marks and breaks lines of poetry: in the
// search a keyboard apostrophe or single quotation mark (') matches ' ‘ ’, a keyboard double
// quotation mark (") matches " “ ”, and a space matches a run of white space, a line break
// included. A curly character, an escaped one (\' \" \ ) and \n or \s in the pattern match what
// they always did.

// The pattern, in the regular-expression engine's own syntax, that p_Typed stands for under that
// rule, once a quoted phrase and pasted white space are read as typedPhrase says: outside a class
// ' becomes ['‘’], " becomes ["“”] and a space \s+ (or (?:\s+) before a quantifier); inside a
// class ' adds ‘’, " adds “” and a space \s, unless the character is the end of a range. Escapes,
// quantifier braces and what follows "(?" are copied as they stand, and no capturing group is
// added, so back-references keep their numbers. Every part of the search (the planner, the
// engine, the marks in a hit shown) reads this pattern, never the typed one.
QString matchingPattern(const QString& p_Typed);

// Whether the engine's \s matches p_Char: the separators, the controls from tab to carriage
// return and U+0085 (next line), as QChar::isSpace says.
bool isSearchSpace(QChar p_Char);

// The character a text character is compared as when the lower-cased texts are searched: lower
// case, ‘ ’ as ', “ ” as ", and white space as a space (a run of it is one space).
QChar searchFold(QChar p_Char);

#endif // QUORVANE_MATCHINGRULE_H
