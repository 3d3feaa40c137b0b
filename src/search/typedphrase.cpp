#include "typedphrase.h"

#include "matchingrule.h"
#include "patternreader.h"

namespace {

// A line break or a tab, as pasted text holds them; a no-break space typed stays one.
bool isPastedBreak(QChar p_Char)
{
    const ushort unit = p_Char.unicode();
    return (unit >= 0x09 && unit <= 0x0D) || unit == 0x85 || unit == 0x2028 || unit == 0x2029;
}

// A character written as it stands, outside a class and not escaped.
bool isPlain(const PatternSymbol& p_Symbol)
{
    return p_Symbol.kind == PatternSymbol::Literal && p_Symbol.escape == 0;
}

bool isPlainSpace(const PatternSymbol& p_Symbol)
{
    return isPlain(p_Symbol) && isSearchSpace(QChar(p_Symbol.value));
}

bool isPlainQuote(const PatternSymbol& p_Symbol)
{
    return isPlain(p_Symbol) && p_Symbol.value == '"';
}

// What a phrase's marks may stand beside and still be its ends: spaces, and pasted breaks.
bool isOutside(const PatternSymbol& p_Symbol)
{
    return isPlainSpace(p_Symbol) &&
           (p_Symbol.value == ' ' || isPastedBreak(QChar(p_Symbol.value)));
}

bool hasReason(const QString& p_Typed)
{
    for (const QChar c : p_Typed)
        if (c == QLatin1Char('"') || isPastedBreak(c))
            return true;
    return false;
}

} // namespace

QString typedPhrase(const QString& p_Typed)
{
    // Most of what is typed holds no line break and no quotation mark: it is returned as it is.
    if (!hasReason(p_Typed))
        return p_Typed;
    const QVector<PatternSymbol> symbols = PatternReader::read(p_Typed);
    const int count = symbols.size();

    int from = 0;
    int to = count;
    while (from < to && isOutside(symbols.at(from)))
        ++from;
    while (to > from && isOutside(symbols.at(to - 1)))
        --to;
    // A phrase holds at least one symbol between its marks, and no other plain mark.
    bool phrase =
        to - from >= 3 && isPlainQuote(symbols.at(from)) && isPlainQuote(symbols.at(to - 1));
    for (int i = from + 1; phrase && i < to - 1; ++i)
        phrase = !isPlainQuote(symbols.at(i));
    if (phrase) {
        ++from;
        --to;
    } else {
        from = 0;
        to = count;
    }

    // Each run of white space holding a line break or a tab as one space; such a run at either
    // end of the text, where a pasted line ends, dropped.
    QString out;
    out.reserve(p_Typed.size());
    for (int i = from; i < to;) {
        const PatternSymbol& symbol = symbols.at(i);
        if (!isPlainSpace(symbol)) {
            out += QStringView(p_Typed).mid(symbol.start, symbol.end - symbol.start);
            ++i;
            continue;
        }
        int end = i;
        bool pasted = false;
        while (end < to && isPlainSpace(symbols.at(end))) {
            pasted = pasted || isPastedBreak(QChar(symbols.at(end).value));
            ++end;
        }
        if (!pasted)
            out += QStringView(p_Typed).mid(symbol.start, symbols.at(end - 1).end - symbol.start);
        else if (i > 0 && end < count)
            out += QLatin1Char(' ');
        i = end;
    }
    return out;
}
