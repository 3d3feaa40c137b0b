#include "typedphrase.h"

#include "matchingrule.h"

namespace {

// Whether the character at p_At follows an odd number of backslashes, and so is escaped.
bool isEscaped(const QString& p_Text, int p_At)
{
    int backslashes = 0;
    while (p_At - backslashes - 1 >= 0 && p_Text.at(p_At - backslashes - 1) == QLatin1Char('\\'))
        ++backslashes;
    return backslashes % 2 == 1;
}

// A line break or a tab, as pasted text holds them; a no-break space typed stays one.
bool isPastedBreak(QChar p_Char)
{
    const ushort unit = p_Char.unicode();
    return (unit >= 0x09 && unit <= 0x0D) || unit == 0x85 || unit == 0x2028 || unit == 0x2029;
}

// Each run of white space holding a line break or a tab as one space; such a run at either end
// dropped.
QString foldPastedSpace(const QString& p_Text)
{
    QString out;
    out.reserve(p_Text.size());
    const int size = p_Text.size();
    int i = 0;
    while (i < size) {
        const QChar c = p_Text.at(i);
        if (c == QLatin1Char('\\')) {
            out += p_Text.mid(i, 2);
            i += 2;
            continue;
        }
        if (!isSearchSpace(c)) {
            out += c;
            ++i;
            continue;
        }
        int end = i;
        bool pasted = false;
        while (end < size && isSearchSpace(p_Text.at(end))) {
            pasted = pasted || isPastedBreak(p_Text.at(end));
            ++end;
        }
        if (!pasted)
            out += p_Text.mid(i, end - i);
        else if (i > 0 && end < size)
            out += QLatin1Char(' ');
        i = end;
    }
    return out;
}

bool hasWhiteSpaceToFold(const QString& p_Text)
{
    for (const QChar c : p_Text)
        if (isPastedBreak(c))
            return true;
    return false;
}

} // namespace

QString typedPhrase(const QString& p_Typed)
{
    // Most of what is typed holds no line break and no quotation mark: it is returned as it is.
    const QString text = hasWhiteSpaceToFold(p_Typed) ? foldPastedSpace(p_Typed) : p_Typed;
    int from = 0;
    int to = text.size();
    while (from < to && text.at(from) == QLatin1Char(' '))
        ++from;
    while (to > from && text.at(to - 1) == QLatin1Char(' ') && !isEscaped(text, to - 1))
        --to;
    const QChar quote = QLatin1Char('"');
    // A phrase holds at least one character between its marks.
    if (to - from < 3 || text.at(from) != quote || text.at(to - 1) != quote ||
        isEscaped(text, to - 1))
        return text;
    for (int i = from + 1; i < to - 1; ++i)
        if (text.at(i) == quote && !isEscaped(text, i))
            return text;
    return text.mid(from + 1, to - from - 2);
}
