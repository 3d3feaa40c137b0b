#include "matchingrule.h"

#include "patternreader.h"
#include "verseindex.h"

namespace {

const QChar LeftSingle(0x2018);
const QChar RightSingle(0x2019);
const QChar LeftDouble(0x201C);
const QChar RightDouble(0x201D);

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

QString matchingPattern(const QString& p_Typed)
{
    QString out;
    out.reserve(p_Typed.size() + p_Typed.size() / 4);
    PatternReader reader(p_Typed);
    for (PatternSymbol symbol = reader.next(); symbol.kind != PatternSymbol::End;
         symbol = reader.next()) {
        // An escaped character is the reader's own choice: it keeps its meaning, and so does
        // all the rest that is not a typed character (counts, "(?" forms, back-references).
        if (symbol.kind == PatternSymbol::Literal && symbol.escape == 0) {
            switch (symbol.value) {
            case '\'':
                out += QStringLiteral("['") + LeftSingle + RightSingle + QLatin1Char(']');
                continue;
            case '"':
                out += QStringLiteral("[\"") + LeftDouble + RightDouble + QLatin1Char(']');
                continue;
            case ' ':
                // A quantifier takes the whole run: the group keeps "\s+*" from being read as
                // two.
                out += reader.peek().kind == PatternSymbol::Quantifier ? QStringLiteral("(?:\\s+)")
                                                                       : QStringLiteral("\\s+");
                continue;
            default:
                break;
            }
        } else if (symbol.kind == PatternSymbol::Class && symbol.characters.bracketed) {
            int copied = symbol.start;
            for (const PatternClass::Element& element : symbol.characters.elements) {
                if (element.escaped || element.inRange)
                    continue;
                const QString addition = classAddition(QChar(element.character));
                if (addition.isEmpty())
                    continue;
                out.append(p_Typed.constData() + copied, element.start + 1 - copied);
                out += addition;
                copied = element.start + 1;
            }
            out.append(p_Typed.constData() + copied, symbol.end - copied);
            continue;
        }
        out.append(p_Typed.constData() + symbol.start, symbol.end - symbol.start);
    }
    return out;
}
