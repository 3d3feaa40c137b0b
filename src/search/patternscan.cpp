#include "patternscan.h"

#include "matchingrule.h"
#include "patternreader.h"
#include "verseindex.h"

namespace {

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

// A class of quotation marks alone, each standing for itself: ['‘’] or a part of it. Its fold,
// and whether it holds every character of that fold.
bool quoteClass(const PatternClass& p_Class, QChar* p_Fold, bool* p_Exact)
{
    if (p_Class.negated || p_Class.elements.isEmpty())
        return false;
    QString members;
    for (const PatternClass::Element& element : p_Class.elements) {
        const QChar c(element.character);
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

// A character of the pattern that stands for itself and on which both of the engine's
// case-insensitive comparisons agree. Control characters are left out: the engine treats a NUL
// in the pattern specially at the end of the text.
bool isPlainLiteral(QChar p_Char)
{
    const ushort unit = p_Char.unicode();
    if (unit < 0x80)
        return unit >= 0x20 && unit < 0x7F;
    return VerseIndex::isPlainCase(p_Char);
}

} // namespace

QVector<PatternToken> scanPattern(const QString& p_Pattern)
{
    QVector<PatternToken> tokens;
    PatternReader reader(p_Pattern);
    // Where the scan cannot follow the pattern, a '|' anywhere in the rest might stand outside
    // every group, and then it is one.
    auto stop = [&tokens, &reader](int p_At) {
        reader.seek(p_At);
        PatternSymbol::Kind kind;
        do
            kind = reader.next().kind;
        while (kind != PatternSymbol::End && kind != PatternSymbol::Bar);
        tokens.append(
            token(kind == PatternSymbol::Bar ? PatternToken::Alternation : PatternToken::Unknown));
        return tokens;
    };
    for (;;) {
        // Where the symbol starts, for a stop there.
        const int at = reader.position();
        const PatternSymbol symbol = reader.next();
        switch (symbol.kind) {
        case PatternSymbol::End:
            return tokens;
        case PatternSymbol::Literal: {
            const QChar c(ushort(symbol.value));
            const bool itself = symbol.escape == 0 || symbol.escape == symbol.value;
            const bool control = symbol.value < 0x20 || symbol.value == 0x7F;
            if (itself &&
                (symbol.escape == 0 ? isPlainLiteral(c)
                                    : symbol.value < 0x7F && !c.isLetterOrNumber() && !control)) {
                // A plain character, or an escaped punctuation mark or space, which stands for
                // itself.
                tokens.append(
                    token(PatternToken::Literal, searchFold(c), !isSearchSpace(c) && !isQuote(c)));
            } else if (symbol.escape == 0 || control) {
                // A control character (as it stands or escaped) or a cased letter outside
                // ASCII: it takes one character, but is not looked for.
                tokens.append(token(PatternToken::OtherCharacter));
            } else {
                // An escaped letter or digit, or a character written by its code.
                return stop(at);
            }
            break;
        }
        case PatternSymbol::Class: {
            const PatternClass& characters = symbol.characters;
            if (characters.bracketed) {
                QChar fold;
                bool exact = false;
                if (!quoteClass(characters, &fold, &exact))
                    return stop(at);
                tokens.append(token(PatternToken::Literal, fold, exact));
                break;
            }
            const int after = reader.position();
            const PatternSymbol loop = reader.next();
            if (characters.escapes == SpaceEscape && !characters.negated &&
                loop.kind == PatternSymbol::Quantifier && loop.least == 1 &&
                loop.most == PatternReader::InfiniteRepeat &&
                reader.peek().kind != PatternSymbol::Quantifier) {
                // A run of white space: one space in the lower-cased texts.
                tokens.append(token(PatternToken::Literal, QLatin1Char(' ')));
            } else {
                reader.seek(after);
                // '.' or a class escape.
                tokens.append(token(PatternToken::OtherCharacter));
            }
            break;
        }
        case PatternSymbol::Caret:
        case PatternSymbol::Dollar:
        case PatternSymbol::WordBoundary:
        case PatternSymbol::NonWordBoundary:
            tokens.append(token(PatternToken::Anchor));
            break;
        case PatternSymbol::Quantifier:
            // A run of them is one: what the first follows may occur any number of times.
            while (reader.peek().kind == PatternSymbol::Quantifier)
                reader.next();
            tokens.append(token(PatternToken::Quantifier));
            break;
        case PatternSymbol::Group:
        case PatternSymbol::NonCapturingGroup:
        case PatternSymbol::LookAhead:
        case PatternSymbol::NegativeLookAhead: {
            // Taken whole: to the ')' that closes it.
            int depth = 1;
            while (depth > 0) {
                const PatternSymbol inside = reader.next();
                if (inside.kind == PatternSymbol::End)
                    return stop(at);
                depth += inside.opensGroup()                        ? 1
                         : inside.kind == PatternSymbol::CloseGroup ? -1
                                                                    : 0;
            }
            tokens.append(token(PatternToken::Group));
            break;
        }
        case PatternSymbol::Bar:
            tokens.append(token(PatternToken::Alternation));
            break;
        default:
            // A back-reference, a stray ')' or what the engine finds invalid.
            return stop(at);
        }
    }
}
