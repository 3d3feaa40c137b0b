#include "matchingrule.h"

#include "patternreader.h"
#include "typedphrase.h"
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
    // What the rule leaves as it stands is copied in runs, up to what it changes.
    int copied = 0;
    auto change = [&](int p_From, int p_To, const QString& p_Instead) {
        out.append(p_Typed.constData() + copied, p_From - copied);
        out += p_Instead;
        copied = p_To;
    };
    PatternReader reader(p_Typed);
    for (PatternSymbol symbol = reader.next(); symbol.kind != PatternSymbol::End;
         symbol = reader.next()) {
        // An escaped character is the reader's own choice: it keeps its meaning, and so does
        // all the rest that is not a typed character (counts, "(?" forms, back-references).
        if (symbol.kind == PatternSymbol::Literal && symbol.escape == 0) {
            switch (symbol.value) {
            case '\'':
                change(symbol.start, symbol.end,
                       QStringLiteral("['") + LeftSingle + RightSingle + QLatin1Char(']'));
                break;
            case '"':
                change(symbol.start, symbol.end,
                       QStringLiteral("[\"") + LeftDouble + RightDouble + QLatin1Char(']'));
                break;
            case ' ':
                // A quantifier takes the whole run: the group keeps "\s+*" from being read as
                // two.
                change(symbol.start, symbol.end,
                       reader.peek().kind == PatternSymbol::Quantifier ? QStringLiteral("(?:\\s+)")
                                                                       : QStringLiteral("\\s+"));
                break;
            default:
                break;
            }
        } else if (symbol.kind == PatternSymbol::Class && symbol.characters.bracketed) {
            for (const PatternClass::Element& element : symbol.characters.elements) {
                if (element.escaped || element.inRange)
                    continue;
                const QString addition = classAddition(QChar(element.character));
                // The character stays, and what it adds follows it.
                if (!addition.isEmpty())
                    change(element.start + 1, element.start + 1, addition);
            }
        }
    }
    out.append(p_Typed.constData() + copied, p_Typed.size() - copied);
    return out;
}

} // namespace
