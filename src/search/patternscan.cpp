#include "patternscan.h"

#include "matchingrule.h"
#include "verseindex.h"

#include <climits>
#include <cstring>

namespace {

bool isSpecial(ushort p_Unit)
{
    return p_Unit != 0 && p_Unit < 0x80 && std::strchr("\\^$.[](){}*+?|", p_Unit);
}

PatternToken token(PatternToken::Kind p_Kind, QChar p_Character = QChar(), bool p_Exact = true)
{
    PatternToken result;
    result.kind = p_Kind;
    result.character = p_Character;
    result.exact = p_Exact;
    return result;
}

bool isQuote(QChar p_Char)
{
    switch (p_Char.unicode()) {
    case '\'':
    case '"':
    case 0x2018:
    case 0x2019:
    case 0x201C:
    case 0x201D:
        return true;
    default:
        return false;
    }
}

bool isQuantifierStart(ushort p_Unit)
{
    return p_Unit == '*' || p_Unit == '?' || p_Unit == '+' || p_Unit == '{';
}

// How many units the escape at p_At (its backslash) takes, as the engine reads it: the digits of
// \x, \0 and back-references belong to it.
int escapeLength(const QString& p_Pattern, int p_At)
{
    const int size = p_Pattern.size();
    if (p_At + 1 >= size)
        return 1;
    const ushort next = p_Pattern.at(p_At + 1).unicode();
    int i = p_At + 2;
    auto take = [&](int p_Most, auto p_Accepts) {
        for (int n = 0; n < p_Most && i < size && p_Accepts(p_Pattern.at(i).unicode()); ++n)
            ++i;
    };
    if (next == 'x')
        take(4, [](ushort p_Unit) {
            const ushort low = QChar(p_Unit).toLower().unicode();
            return (low >= '0' && low <= '9') || (low >= 'a' && low <= 'f');
        });
    else if (next == '0')
        take(3, [](ushort u) { return u >= '0' && u <= '7'; });
    else if (next >= '1' && next <= '9')
        take(INT_MAX, [](ushort u) { return u >= '0' && u <= '9'; });
    return i - p_At;
}

// A class of quotation marks alone, each standing for itself: ['‘’] or a part of it. Its fold,
// and whether it holds every character of that fold.
bool quoteClass(const QString& p_Pattern, const BracketClass& p_Class, QChar* p_Fold, bool* p_Exact)
{
    if (p_Class.negated || p_Class.elements.isEmpty())
        return false;
    QString members;
    for (const BracketClass::Element& element : p_Class.elements) {
        const QChar c = p_Pattern.at(element.start);
        if (element.escaped || element.inRange || !isQuote(c))
            return false;
        if (!members.isEmpty() && searchFold(c) != searchFold(members.at(0)))
            return false;
        if (!members.contains(c))
            members += c;
    }
    *p_Fold = searchFold(members.at(0));
    *p_Exact = members.size() == 3;
    return true;
}

// Where the group opening at p_Open ends (one past its ')'), or -1 when the scanner cannot
// follow it: a group holding a bracketed class, or one that is never closed.
int groupEnd(const QString& p_Pattern, int p_Open)
{
    const int size = p_Pattern.size();
    int depth = 1;
    int i = p_Open + 1;
    while (i < size && depth > 0) {
        const ushort unit = p_Pattern.at(i).unicode();
        if (unit == '\\') {
            i += 2;
            continue;
        }
        if (unit == '[') {
            i = readClass(p_Pattern, i).end;
            if (i < 0)
                return -1;
            continue;
        }
        depth += unit == '(' ? 1 : unit == ')' ? -1 : 0;
        ++i;
    }
    return depth == 0 ? i : -1;
}

// Where the run of quantifiers starting at p_From ends, or -1 at a '{' without its '}'.
int quantifierEnd(const QString& p_Pattern, int p_From)
{
    int i = p_From;
    while (i < p_Pattern.size()) {
        const ushort unit = p_Pattern.at(i).unicode();
        if (unit == '*' || unit == '?' || unit == '+') {
            ++i;
        } else if (unit == '{') {
            const int close = p_Pattern.indexOf(QLatin1Char('}'), i);
            if (close < 0)
                return -1;
            i = close + 1;
        } else {
            break;
        }
    }
    return i;
}

} // namespace

BracketClass readClass(const QString& p_Pattern, int p_Open)
{
    BracketClass result;
    const int size = p_Pattern.size();
    int i = p_Open + 1;
    if (i < size && p_Pattern.at(i) == QLatin1Char('^')) {
        result.negated = true;
        ++i;
    }
    bool charPending = false;
    bool rangePending = false;
    int pending = -1;
    do {
        if (i >= size)
            return result;
        if (p_Pattern.at(i) == QLatin1Char('-') && charPending && !rangePending) {
            rangePending = true;
            ++i;
            continue;
        }
        charPending = charPending && rangePending;
        BracketClass::Element element;
        element.start = i;
        element.escaped = p_Pattern.at(i) == QLatin1Char('\\');
        element.length = element.escaped ? escapeLength(p_Pattern, i) : 1;
        const ushort escaped = element.escaped && i + 1 < size ? p_Pattern.at(i + 1).unicode() : 0;
        const bool isClass = escaped != 0 && escaped < 0x80 && std::strchr("sSdDwW", escaped);
        const bool isError = escaped == 'B' || (escaped >= '1' && escaped <= '9') ||
                             (element.escaped && i + 1 >= size);
        i += element.length;
        result.elements.append(element);
        if (isClass) {
            charPending = false;
            rangePending = false;
        } else if (!isError) {
            if (rangePending) {
                result.elements[pending].inRange = true;
                result.elements.last().inRange = true;
                charPending = false;
                rangePending = false;
            } else {
                pending = result.elements.size() - 1;
                charPending = true;
            }
        }
    } while (i < size && p_Pattern.at(i) != QLatin1Char(']'));
    if (i >= size)
        return result;
    result.end = i + 1;
    return result;
}

// Control characters are left out: the engine treats a NUL in the pattern specially at the end
// of the text.
bool isPlainLiteral(QChar p_Char)
{
    const ushort unit = p_Char.unicode();
    if (unit < 0x80)
        return unit >= 0x20 && unit < 0x7F && !isSpecial(unit);
    return VerseIndex::isPlainCase(p_Char);
}

QVector<PatternToken> scanPattern(const QString& p_Pattern)
{
    QVector<PatternToken> tokens;
    const int size = p_Pattern.size();
    int i = 0;
    // Where the scan cannot follow the pattern, a '|' anywhere in the rest might stand outside
    // every group, and then it is one.
    auto stop = [&](int p_At) {
        tokens.append(token(p_Pattern.indexOf(QLatin1Char('|'), p_At) >= 0
                                ? PatternToken::Alternation
                                : PatternToken::Unknown));
    };
    while (i < size) {
        const QChar c = p_Pattern.at(i);
        const ushort unit = c.unicode();
        if (isPlainLiteral(c)) {
            tokens.append(
                token(PatternToken::Literal, searchFold(c), !isSearchSpace(c) && !isQuote(c)));
            ++i;
        } else if (unit == '\\') {
            const ushort next = i + 1 < size ? p_Pattern.at(i + 1).unicode() : 0;
            const ushort after = i + 2 < size ? p_Pattern.at(i + 2).unicode() : 0;
            const ushort third = i + 3 < size ? p_Pattern.at(i + 3).unicode() : 0;
            if (next == 's' && after == '+' && !isQuantifierStart(third)) {
                // A run of white space: one space in the lower-cased texts.
                tokens.append(token(PatternToken::Literal, QLatin1Char(' ')));
                i += 3;
                continue;
            }
            if (next >= 0x20 && next < 0x7F && !QChar(next).isLetterOrNumber()) {
                // An escaped punctuation mark or space stands for itself.
                const QChar escaped(next);
                tokens.append(token(PatternToken::Literal, searchFold(escaped),
                                    !isSearchSpace(escaped) && !isQuote(escaped)));
            } else if (next == 'b' || next == 'B') {
                tokens.append(token(PatternToken::Anchor));
            } else if (next != 0 && next < 0x80 && std::strchr("wWsSdDnrtfva", next)) {
                // strchr looks at the low byte only: U+0177 would pass for 'w'.
                tokens.append(token(PatternToken::OtherCharacter));
            } else {
                stop(i);
                break;
            }
            i += 2;
        } else if (unit == '*' || unit == '?' || unit == '+' || unit == '{') {
            const int end = quantifierEnd(p_Pattern, i);
            if (end < 0) {
                stop(i);
                break;
            }
            i = end;
            tokens.append(token(PatternToken::Quantifier));
        } else if (unit == '(') {
            const int end = groupEnd(p_Pattern, i);
            if (end < 0) {
                stop(i);
                break;
            }
            i = end;
            tokens.append(token(PatternToken::Group));
        } else if (unit == '[') {
            const BracketClass bracket = readClass(p_Pattern, i);
            QChar fold;
            bool exact = false;
            if (bracket.end < 0 || !quoteClass(p_Pattern, bracket, &fold, &exact)) {
                stop(i);
                break;
            }
            tokens.append(token(PatternToken::Literal, fold, exact));
            i = bracket.end;
        } else if (unit == '|') {
            tokens.append(token(PatternToken::Alternation));
            ++i;
        } else if (unit == '^' || unit == '$') {
            tokens.append(token(PatternToken::Anchor));
            ++i;
        } else if (unit == '.' || !isSpecial(unit)) {
            // '.', or a literal character that is not plain (a control character or a cased
            // letter outside ASCII): it takes one character, but is not looked for.
            tokens.append(token(PatternToken::OtherCharacter));
            ++i;
        } else {
            stop(i);
            break;
        }
    }
    return tokens;
}
