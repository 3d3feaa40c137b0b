/*
 * Splits pattern text into symbols: next() consumes the units of one symbol and hands escapes,
 * counts and bracketed classes to the other readers once their opening character is behind
 * m_Position. The readers share that position, and each leaves it just past what it took. Reading
 * past the end yields -1, which no digit test accepts, so the digit loops need no bounds check of
 * their own. A malformed symbol is marked Invalid and reading goes on, so read() can return
 * Invalid symbols among the others.
 */
#include "patternreader.h"

#include <QChar>
#include <utility>

namespace {

// The letter after a backslash that names each class escape.
const struct
{
    char letter;
    ClassEscape escape;
} g_ClassEscapes[] = {{'w', WordEscape},     {'W', NonWordEscape}, {'s', SpaceEscape},
                      {'S', NonSpaceEscape}, {'d', DigitEscape},   {'D', NonDigitEscape}};

// The escapes that stand for a control character, and the characters. There is no \b: that is a
// word boundary.
const struct
{
    char letter;
    char control;
} g_ControlEscapes[] = {{'a', '\a'}, {'f', '\f'}, {'n', '\n'},
                        {'r', '\r'}, {'t', '\t'}, {'v', '\v'}};

int hexadecimalDigit(int p_Unit)
{
    // The end marker must be caught before the cast below, which would turn -1 into the code unit
    // 0xFFFF.
    if (p_Unit < 0)
        return -1;
    const ushort low = QChar(ushort(p_Unit)).toLower().unicode();
    if (low >= '0' && low <= '9')
        return low - '0';
    if (low >= 'a' && low <= 'f')
        return low - 'a' + 10;
    return -1;
}

bool isDigit(int p_Unit)
{
    return p_Unit >= '0' && p_Unit <= '9';
}

// Keeps the first of each pair no greater than the last, so [z-a] holds the same characters as
// [a-z]. A single character is stored as a range from itself to itself.
void addRange(PatternClass& p_Class, ushort p_From, ushort p_To)
{
    if (p_From > p_To)
        std::swap(p_From, p_To);
    p_Class.ranges << p_From << p_To;
}

} // namespace

void PatternReader::readEscape(PatternSymbol& p_Symbol, bool p_InClass)
{
    const int letter = unit(m_Position);
    if (letter < 0) {
        p_Symbol.kind = PatternSymbol::Invalid;
        return;
    }
    ++m_Position;
    // Set before the kind is settled, so that class escapes, boundaries and back-references carry
    // their letter as well as literals.
    p_Symbol.escape = ushort(letter);
    p_Symbol.kind = PatternSymbol::Literal;
    for (const auto& control : g_ControlEscapes)
        if (control.letter == letter) {
            p_Symbol.value = control.control;
            return;
        }
    for (const auto& named : g_ClassEscapes)
        if (named.letter == letter) {
            p_Symbol.kind = PatternSymbol::Class;
            p_Symbol.characters.escapes = named.escape;
            return;
        }
    switch (letter) {
    // The 0 is the letter, and up to three octal digits follow: \0101 gives 1, 8, then 65, which
    // is 'A'. With no digits the value is 0. \0400 gives 256, past 0377, and is invalid although
    // its digits are consumed.
    case '0': {
        int value = 0;
        for (int i = 0; i < 3 && unit(m_Position) >= '0' && unit(m_Position) <= '7'; ++i)
            value = (value << 3) | (unit(m_Position++) - '0');
        p_Symbol.value = value;
        if (value > 0377)
            p_Symbol.kind = PatternSymbol::Invalid;
        return;
    }
    // At most four digits are taken, so the value fits one UTF-16 unit, and a fifth digit is left
    // to be read as the next symbol. \x0041 gives 65; \x without digits gives 0.
    case 'x': {
        int value = 0;
        for (int i = 0; i < 4 && hexadecimalDigit(unit(m_Position)) >= 0; ++i)
            value = (value << 4) | hexadecimalDigit(unit(m_Position++));
        p_Symbol.value = value;
        return;
    }
    case 'b':
    case 'B':
        // A boundary is no character: QRegExp refuses one inside a class.
        p_Symbol.kind = p_InClass       ? PatternSymbol::Invalid
                        : letter == 'b' ? PatternSymbol::WordBoundary
                                        : PatternSymbol::NonWordBoundary;
        return;
    default:
        break;
    }
    if (letter >= '1' && letter <= '9') {
        // A back-reference takes every digit that follows.
        int value = letter - '0';
        // The cap keeps the multiplication by ten within int for a digit run of any length, while
        // the digits are still consumed.
        while (isDigit(unit(m_Position)))
            value = qMin(10 * value + unit(m_Position++) - '0', 1 << 20);
        p_Symbol.value = value;
        p_Symbol.kind = p_InClass ? PatternSymbol::Invalid : PatternSymbol::BackReference;
        return;
    }
    // Any other character escaped stands for itself, letters included: QRegExp gives \i, \c
    // and \p a meaning only in its XML schema syntax.
    p_Symbol.value = letter;
}

// Returns p_Default when no digit stands here. p_Valid is only ever cleared, so a bad lower bound
// stays bad after the upper one is read.
int PatternReader::readRepeat(int p_Default, bool& p_Valid)
{
    if (!isDigit(unit(m_Position)))
        return p_Default;
    int value = 0;
    while (isDigit(unit(m_Position))) {
        value = 10 * value + unit(m_Position++) - '0';
        // 1024 is the largest count accepted. Falling back to the default keeps the value small
        // while the remaining digits are consumed, so a long run cannot overflow.
        if (value >= InfiniteRepeat) {
            p_Valid = false;
            value = p_Default;
        }
    }
    return value;
}

// {3} gives 3 and 3, {2,} gives 2 and InfiniteRepeat, {,4} gives 0 and 4, and {} gives 0 and 0.
// {5,2} is invalid because its bounds run backwards.
void PatternReader::readCount(PatternSymbol& p_Symbol)
{
    bool valid = true;
    p_Symbol.least = readRepeat(0, valid);
    p_Symbol.most = p_Symbol.least;
    if (unit(m_Position) == ',') {
        ++m_Position;
        p_Symbol.most = readRepeat(InfiniteRepeat, valid);
    }
    if (p_Symbol.most < p_Symbol.least || unit(m_Position) != '}')
        valid = false;
    // QRegExp takes the character where the closing brace belongs, whatever it is.
    if (unit(m_Position) >= 0)
        ++m_Position;
    p_Symbol.kind = valid ? PatternSymbol::Quantifier : PatternSymbol::Invalid;
}

// Holds each literal back as pending until the next unit shows whether a '-' makes it the start of
// a range. In [a-c], 'a' waits, '-' sets rangePending, and 'c' completes the pair.
void PatternReader::readBracket(PatternSymbol& p_Symbol)
{
    PatternClass& result = p_Symbol.characters;
    result.bracketed = true;
    if (unit(m_Position) == '^') {
        result.negated = true;
        ++m_Position;
    }
    bool valid = true;
    bool charPending = false;
    bool rangePending = false;
    ushort pending = 0;
    int pendingElement = -1;
    // The first character is one of the class even when it is ']'.
    do {
        if (unit(m_Position) < 0)
            break;
        // A '-' with no character waiting, as in [-a] or just after a finished range, falls
        // through and is read as a literal. So does one that follows a range's '-', and it becomes
        // the range's end.
        if (unit(m_Position) == '-' && charPending && !rangePending) {
            rangePending = true;
            ++m_Position;
            // In a do-while loop this goes to the closing condition, so the ']' in [a-] ends the
            // class instead of becoming the end of a range.
            continue;
        }
        if (charPending && !rangePending) {
            addRange(result, pending, pending);
            charPending = false;
        }
        PatternClass::Element element;
        element.start = m_Position;
        PatternSymbol read;
        read.kind = PatternSymbol::Literal;
        if (unit(m_Position) == '\\') {
            element.escaped = true;
            ++m_Position;
            readEscape(read, true);
        } else {
            read.value = unit(m_Position++);
        }
        element.length = m_Position - element.start;
        if (read.kind == PatternSymbol::Literal)
            element.character = ushort(read.value);
        result.elements.append(element);
        if (read.kind == PatternSymbol::Class) {
            result.escapes |= read.characters.escapes;
            // A '-' between a character and a class escape stands for itself.
            if (rangePending) {
                // [a-\d] therefore holds '-', 'a' and the digits.
                addRange(result, '-', '-');
                addRange(result, pending, pending);
                charPending = false;
                rangePending = false;
            }
        } else if (read.kind == PatternSymbol::Literal) {
            if (rangePending) {
                addRange(result, pending, element.character);
                // pendingElement is the index of the range's first character, set whenever
                // charPending is; the element just appended is its last.
                result.elements[pendingElement].inRange = true;
                result.elements.last().inRange = true;
                charPending = false;
                rangePending = false;
            } else {
                pending = element.character;
                pendingElement = result.elements.size() - 1;
                charPending = true;
            }
        } else {
            // Reading goes on to the closing bracket, so the whole class becomes one invalid
            // symbol and the next one starts after it.
            valid = false;
        }
    } while (unit(m_Position) != ']' && unit(m_Position) >= 0);
    // A range left open, as in [a-], falls back to its two characters: '-' here and the pending
    // one below.
    if (rangePending)
        addRange(result, '-', '-');
    if (charPending)
        addRange(result, pending, pending);
    if (unit(m_Position) < 0)
        valid = false;
    else
        ++m_Position;
    p_Symbol.kind = valid ? PatternSymbol::Class : PatternSymbol::Invalid;
}

PatternSymbol PatternReader::next()
{
    PatternSymbol symbol;
    symbol.start = m_Position;
    const int current = unit(m_Position);
    // The position stays put and the kind is still the default End, so further calls keep
    // returning End.
    if (current < 0) {
        symbol.end = m_Position;
        return symbol;
    }
    ++m_Position;
    switch (current) {
    case '$':
        symbol.kind = PatternSymbol::Dollar;
        break;
    case '^':
        symbol.kind = PatternSymbol::Caret;
        break;
    case '(':
        symbol.kind = PatternSymbol::Group;
        if (unit(m_Position) == '?') {
            // QRegExp takes the character after the '?' whatever it is.
            const int kind = unit(m_Position + 1);
            // When the pattern stops right after "(?", only the '?' is skipped, which keeps the
            // position from passing the end.
            m_Position += kind < 0 ? 1 : 2;
            symbol.kind = kind == ':'   ? PatternSymbol::NonCapturingGroup
                          : kind == '=' ? PatternSymbol::LookAhead
                          : kind == '!' ? PatternSymbol::NegativeLookAhead
                                        : PatternSymbol::Invalid;
        }
        break;
    case ')':
        symbol.kind = PatternSymbol::CloseGroup;
        break;
    case '|':
        symbol.kind = PatternSymbol::Bar;
        break;
    case '*':
    case '+':
    case '?':
        symbol.kind = PatternSymbol::Quantifier;
        symbol.least = current == '+' ? 1 : 0;
        symbol.most = current == '?' ? 1 : InfiniteRepeat;
        break;
    case '{':
        readCount(symbol);
        break;
    case '.':
        symbol.kind = PatternSymbol::Class;
        // Negating a class that holds nothing makes '.' accept every character; bracketed stays
        // false, which tells it from [^...].
        symbol.characters.negated = true;
        break;
    case '[':
        readBracket(symbol);
        break;
    case '\\':
        readEscape(symbol, false);
        break;
    case ']':
    case '}':
        symbol.kind = PatternSymbol::Invalid;
        break;
    default:
        symbol.kind = PatternSymbol::Literal;
        symbol.value = current;
        break;
    }
    // Taken only after the readers have moved the position, so it covers the whole symbol: \x0041
    // at 0 ends at 6.
    symbol.end = m_Position;
    return symbol;
}

QVector<PatternSymbol> PatternReader::read(const QString& p_Pattern)
{
    QVector<PatternSymbol> symbols;
    PatternReader reader(p_Pattern);
    // The loop terminates because every symbol other than End consumes at least one unit.
    for (PatternSymbol symbol = reader.next(); symbol.kind != PatternSymbol::End;
         symbol = reader.next())
        symbols.append(symbol);
    return symbols;
}
