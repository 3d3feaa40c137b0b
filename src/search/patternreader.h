#ifndef QUORVANE_PATTERNREADER_H
#define QUORVANE_PATTERNREADER_H

#include <QString>
#include <QVector>
#include <utility>

// The class escapes a class holds, as bits. QRegExp's \w is a letter, a number, a mark or '_',
// \s QChar::isSpace(), \d QChar::isDigit(), and the capitals their complements.
enum ClassEscape : uint {
    WordEscape = 1,
    NonWordEscape = 2,
    SpaceEscape = 4,
    NonSpaceEscape = 8,
    DigitEscape = 16,
    NonDigitEscape = 32
};

// The characters one symbol of a pattern stands for: '.', a class escape such as \w, or a class
// in brackets.
struct PatternClass
{
    // One character or escape written inside the brackets, in the order written. A '-' that
    // makes a range is not one of them.
    struct Element
    {
        int start = 0;
        int length = 0;
        bool escaped = false;
        // One end of a range.
        bool inRange = false;
        // The character it stands for; 0 for a class escape.
        ushort character = 0;
    };

    bool bracketed = false;
    // [^...], or '.': every character but those held.
    bool negated = false;
    uint escapes = 0;       // ClassEscape bits
    QVector<ushort> ranges; // the first and last of each range held, in pairs
    QVector<Element> elements;
};

// One symbol of a pattern, as QRegExp's tokenizer reads it.
struct PatternSymbol
{
    enum Kind {
        End,
        // One character, written as it stands or as an escape (\n, \x0041, \0101, \q).
        Literal,
        Class,
        Caret,
        Dollar,
        WordBoundary,
        NonWordBoundary,
        // "(", "(?:", "(?=" and "(?!".
        Group,
        NonCapturingGroup,
        LookAhead,
        NegativeLookAhead,
        CloseGroup,
        // *, +, ? or a count in braces.
        Quantifier,
        Bar,
        BackReference,
        // What QRegExp finds invalid where it stands: a backslash at the end, an octal escape
        // past \0377, "(?" with anything else after it, a stray ']' or '}', a count it cannot
        // read, one backwards or too large, and a class never closed or holding \B or a
        // back-reference.
        Invalid
    };

    Kind kind = End;
    // Where it stands in the pattern, and one past its last unit.
    int start = 0;
    int end = 0;
    // Literal: the character; BackReference: the group's number.
    int value = 0;
    // Literal, Class, boundaries and BackReference written as an escape: the character after the
    // backslash; 0 otherwise.
    ushort escape = 0;
    // Quantifier: the least and most times, most being InfiniteRepeat when unbounded.
    int least = 0;
    int most = 0;
    PatternClass characters; // Class

    bool opensGroup() const
    {
        return kind == Group || kind == NonCapturingGroup || kind == LookAhead ||
               kind == NegativeLookAhead;
    }
};

// Reads a pattern symbol by symbol, the way QRegExp's own tokenizer reads it: the digits of an
// escape and of a count, classes with their ranges, and what follows "(?". Everything in the
// search that needs to know what a pattern says (the matching rule, the planner, the expansion
// count and the automaton) reads it through this, so that none of them can read a pattern
// differently from QRegExp or from each other.
class PatternReader
{
public:
    // QRegExp's bound on a count: a count this large is invalid, and a missing upper bound is
    // unbounded.
    static constexpr int InfiniteRepeat = 1025;

    explicit PatternReader(QString p_Pattern)
        : m_Pattern(std::move(p_Pattern)), m_Units(m_Pattern.constData()), m_Size(m_Pattern.size())
    {
    }
    PatternReader(const PatternReader&) = delete;
    PatternReader& operator=(const PatternReader&) = delete;

    // The next symbol; End at the end of the pattern, and after it.
    PatternSymbol next();
    // The next symbol, without reading past it.
    PatternSymbol peek()
    {
        const int at = m_Position;
        PatternSymbol symbol = next();
        m_Position = at;
        return symbol;
    }
    // Where the next symbol starts; seek() reads on from a place position() gave.
    int position() const { return m_Position; }
    void seek(int p_Position) { m_Position = p_Position; }
    // Every symbol, End left out.
    static QVector<PatternSymbol> read(const QString& p_Pattern);

private:
    int unit(int p_At) const { return p_At < m_Size ? m_Units[p_At].unicode() : -1; }
    // The escape whose letter stands at m_Position (the backslash already read).
    void readEscape(PatternSymbol& p_Symbol, bool p_InClass);
    void readCount(PatternSymbol& p_Symbol);
    int readRepeat(int p_Default, bool& p_Valid);
    void readBracket(PatternSymbol& p_Symbol);

    QString m_Pattern;
    const QChar* m_Units;
    int m_Size;
    int m_Position = 0;
};

#endif // QUORVANE_PATTERNREADER_H
