#include "matchingrule.h"

#include "patternscan.h"
#include "typedphrase.h"
#include "verseindex.h"

namespace {

const QChar LeftSingle(0x2018);
const QChar RightSingle(0x2019);
const QChar LeftDouble(0x201C);
const QChar RightDouble(0x201D);

bool isQuantifierStart(QChar p_Char)
{
    const ushort unit = p_Char.unicode();
    return unit == '*' || unit == '+' || unit == '?' || unit == '{';
}

// What a typed character adds inside a class, where it stands for one character of the text.
QString classAddition(QChar p_Char)
{
    switch (p_Char.unicode()) {
    case '\'':
        return QString(LeftSingle) + RightSingle;
    case '"':
        return QString(LeftDouble) + RightDouble;
    case ' ':
        return QStringLiteral("\\s");
    default:
        return QString();
    }
}

} // namespace

bool isSearchSpace(QChar p_Char)
{
    const ushort unit = p_Char.unicode();
    if ((unit >= 0x09 && unit <= 0x0D) || unit == 0x85)
        return true;
    switch (p_Char.category()) {
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

QChar searchFold(QChar p_Char)
{
    if (isSearchSpace(p_Char))
        return QLatin1Char(' ');
    if (p_Char == LeftSingle || p_Char == RightSingle)
        return QLatin1Char('\'');
    if (p_Char == LeftDouble || p_Char == RightDouble)
        return QLatin1Char('"');
    return VerseIndex::lower(p_Char);
}

namespace {

QString ruledPattern(const QString& p_Typed);

} // namespace

QString matchingPattern(const QString& p_Typed)
{
    return ruledPattern(typedPhrase(p_Typed));
}

namespace {

QString ruledPattern(const QString& p_Typed)
{
    QString out;
    out.reserve(p_Typed.size() + p_Typed.size() / 4);
    const int size = p_Typed.size();
    int i = 0;
    while (i < size) {
        const QChar c = p_Typed.at(i);
        const ushort unit = c.unicode();
        if (unit == '\\') {
            // The escaped character is the reader's own choice: it keeps its meaning. What an
            // escape reads beyond it (hexadecimal or octal digits) is never one the rule touches.
            out += p_Typed.mid(i, 2);
            i += 2;
        } else if (unit == '[') {
            const BracketClass bracket = readClass(p_Typed, i);
            if (bracket.end < 0) {
                out += p_Typed.mid(i);
                break;
            }
            int copied = i;
            for (const BracketClass::Element& element : bracket.elements) {
                if (element.escaped || element.inRange)
                    continue;
                const QString addition = classAddition(p_Typed.at(element.start));
                if (addition.isEmpty())
                    continue;
                out += p_Typed.mid(copied, element.start + 1 - copied);
                out += addition;
                copied = element.start + 1;
            }
            out += p_Typed.mid(copied, bracket.end - copied);
            i = bracket.end;
        } else if (unit == '{') {
            const int close = p_Typed.indexOf(QLatin1Char('}'), i);
            const int end = close < 0 ? size : close + 1;
            out += p_Typed.mid(i, end - i);
            i = end;
        } else if (unit == '(' && i + 1 < size && p_Typed.at(i + 1) == QLatin1Char('?')) {
            out += p_Typed.mid(i, 3);
            i += 3;
        } else if (unit == '\'') {
            out += QStringLiteral("['") + LeftSingle + RightSingle + QLatin1Char(']');
            ++i;
        } else if (unit == '"') {
            out += QStringLiteral("[\"") + LeftDouble + RightDouble + QLatin1Char(']');
            ++i;
        } else if (unit == ' ') {
            // A quantifier takes the whole run: the group keeps "\s+*" from being read as two.
            const bool quantified = i + 1 < size && isQuantifierStart(p_Typed.at(i + 1));
            out += quantified ? QStringLiteral("(?:\\s+)") : QStringLiteral("\\s+");
            ++i;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

} // namespace
