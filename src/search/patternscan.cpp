#include "patternscan.h"

#include "verseindex.h"

#include <cstring>

namespace {

bool isSpecial(ushort p_Unit)
{
    return p_Unit != 0 && p_Unit < 0x80 && std::strchr("\\^$.[](){}*+?|", p_Unit);
}

PatternToken token(PatternToken::Kind p_Kind, QChar p_Character = QChar())
{
    PatternToken result;
    result.kind = p_Kind;
    result.character = p_Character;
    return result;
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
        if (unit == '[')
            return -1;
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
            tokens.append(token(PatternToken::Literal, VerseIndex::lower(c)));
            ++i;
        } else if (unit == '\\') {
            const ushort next = i + 1 < size ? p_Pattern.at(i + 1).unicode() : 0;
            if (next >= 0x21 && next < 0x7F && !QChar(next).isLetterOrNumber()) {
                // An escaped punctuation mark stands for itself.
                tokens.append(token(PatternToken::Literal, QChar(next)));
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
