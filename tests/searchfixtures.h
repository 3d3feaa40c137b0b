#ifndef QUORVANE_SEARCHFIXTURES_H
#define QUORVANE_SEARCHFIXTURES_H

// Small texts and a pattern grammar for the search's tests, shared by the engine's own tests and
// those that go through the window.
#include "bibleelement.h"

#include <QElapsedTimer>
#include <QList>
#include <QPair>
#include <QRandomGenerator>
#include <QRegExp>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QVector>

// Books, each a name and chapters of verse texts.
using BookTexts = QList<QPair<QString, QList<QStringList>>>;

// Characters on which lower-casing and case folding disagree, cased letters outside ASCII, a
// surrogate pair, line breaks and an empty text.
inline BookTexts trickyBooks()
{
    return {{QStringLiteral("Alpha"),
             {{QStringLiteral("\u0130stanbul"), QStringLiteral("the \u017Fun"),
               QStringLiteral("\u212Aelvin"), QString(), QStringLiteral("Istanbul kelvin sun")},
              {QStringLiteral("Caf\u00E9 and CAF\u00C9"), QStringLiteral("Stra\u00DFe STRASSE"),
               QStringLiteral("\u03A3\u03BF\u03C6\u03AF\u03B1\u03C2 \u03C3"),
               QStringLiteral("smile \U0001F600 here")}}},
            {QStringLiteral("Beta"),
             {{QStringLiteral("God\u2019s word, \u201Cthe LORD\u201D said\u2014so"),
               QStringLiteral("first line\r\nsecond line"),
               QStringLiteral("no\u00A0break (and) [brackets] a+b=c? 100% $5 ^x | y \\ z"),
               QStringLiteral("plain ascii text")}}}};
}

// Long verses on which a badly nested pattern keeps the engine busy for milliseconds each; every
// seventh one ends in a "z".
inline BookTexts slowBooks()
{
    const QString sentence = QStringLiteral(
        "And the quick brown fox went over the hills, and he saw the fields; and it was good. ");
    QString longText;
    while (longText.size() < 380)
        longText += sentence;
    BookTexts books;
    int n = 0;
    for (const QString& name :
         {QStringLiteral("First"), QStringLiteral("Second"), QStringLiteral("Third")}) {
        QList<QStringList> chapters;
        for (int c = 0; c < 2; ++c) {
            QStringList verses;
            for (int v = 0; v < 10; ++v, ++n)
                verses << (n % 7 == 6 ? longText + QStringLiteral("z") : longText);
            chapters << verses;
        }
        books << qMakePair(name, chapters);
    }
    return books;
}

// One chapter of p_Count verses of some 1,000 characters with no "z", on which
// "(e|.)*(?=[z])[z]" keeps the engine busy for tens of milliseconds a verse.
inline QList<QStringList> longVerses(int p_Count)
{
    const QString sentence = QStringLiteral(
        "And the quick brown fox went over the hills, and he saw the fields; and it was good. ");
    QString text;
    while (text.size() < 1000)
        text += sentence;
    QStringList verses;
    for (int n = 0; n < p_Count; ++n)
        verses << text;
    return {verses};
}

// A verse of 2,400 characters on which backtrackingPattern() keeps one call of the engine busy
// for a second or more, finding nothing: long enough that a thread left inside it is still
// there when a test looks.
inline QString backtrackingVerse()
{
    return QStringLiteral("ab").repeated(1200);
}

// Nothing the planner can require of a verse (a class of one letter would be read as that
// letter, and no verse here holds a "c"), and a back-reference, which only the regular-expression
// engine decides: so the engine takes every verse, and backtracks there.
inline QString backtrackingPattern()
{
    return QStringLiteral("(.*a){12}([^ab])\\2");
}

// Waits, without serving the event loop, until p_Busy() says yes; false after p_Timeout ms. A
// worker comes out of a call of an abandoned search by itself, so a state that holds only until
// then is looked for at once and often.
template <typename Busy> bool waitBusy(Busy p_Busy, int p_Timeout = 10000)
{
    QElapsedTimer clock;
    clock.start();
    while (!p_Busy()) {
        if (clock.elapsed() > p_Timeout)
            return false;
        QThread::usleep(200);
    }
    return true;
}

// The pattern that keeps the engine busy on those long verses: "(e|.)*z" with a look-ahead that
// keeps it on QRegExp, which backtracks, rather than the automaton.
inline QString slowPattern()
{
    return QStringLiteral("(e|.)*(?=z)z");
}

// Element trees of p_Books, children of p_Owner, named as the loader names them.
inline QList<BibleElement*> makeBooks(QObject* p_Owner, const BookTexts& p_Books)
{
    QList<BibleElement*> books;
    for (const auto& bookTexts : p_Books) {
        auto* book = new BibleElement(p_Owner);
        book->setName(bookTexts.first);
        for (int c = 0; c < bookTexts.second.size(); ++c) {
            auto* chapter = new BibleElement(p_Owner);
            chapter->setName(book->getName() + QLatin1Char(' ') + QString::number(c + 1));
            const QStringList& verses = bookTexts.second.at(c);
            for (int v = 0; v < verses.size(); ++v) {
                auto* verse = new BibleElement(p_Owner);
                verse->setName(chapter->getName() + QLatin1Char(':') + QString::number(v + 1));
                verse->addText(verses.at(v));
                chapter->addChild(verse);
            }
            book->addChild(chapter);
        }
        books << book;
    }
    return books;
}

// The plain definition of a search: the verses, in reading order (running index over all
// verses), where a case-insensitive QRegExp of p_Pattern finds a match. p_Pattern is a query's
// meaning under the matching rule (see TypedPattern), not the query as typed.
inline QVector<int> plainHits(const QList<BibleElement*>& p_Books, const QString& p_Pattern)
{
    const QRegExp pattern(p_Pattern, Qt::CaseInsensitive, QRegExp::RegExp);
    QVector<int> hits;
    int index = 0;
    for (const BibleElement* book : p_Books)
        for (const BibleElement* chapter : book->getChildren())
            for (const BibleElement* verse : chapter->getChildren()) {
                if (verse->textCount() > 0 && pattern.indexIn(verse->getText(0), 0) >= 0)
                    hits << index;
                ++index;
            }
    return hits;
}

// A typed query and what it means under the matching rule, in the engine's own syntax: the
// definition the search is held to.
struct TypedPattern
{
    QString typed;
    QString meaning;
};

// What a typed literal character means: a keyboard quotation mark any of its kind, a space a run
// of white space. p_Quantified: a quantifier follows, which must take the whole run.
inline QString literalMeaning(QChar p_Char, bool p_Quantified = false)
{
    switch (p_Char.unicode()) {
    case '\'':
        return QStringLiteral("['\u2018\u2019]");
    case '"':
        return QStringLiteral("[\"\u201C\u201D]");
    case ' ':
        return p_Quantified ? QStringLiteral("(?:\\s+)") : QStringLiteral("\\s+");
    default:
        return QString(p_Char);
    }
}

// A line break or a tab, which a reader pastes rather than types: a run of white space holding
// one stands for a space.
inline bool isPastedBreak(QChar p_Char)
{
    return QStringLiteral("\t\n\v\f\r\u0085\u2028\u2029").contains(p_Char);
}

// The meaning of a query whose only syntax the rule touches is plain: each keyboard quotation
// mark and space as literalMeaning says, nothing escaped, in a class or quantified after a space;
// a phrase in quotation marks is the phrase inside, and a run of white space with a line break or
// a tab in it one space (none at either end). A null string where it is not so plain: such a
// query's meaning is to be written out.
inline QString plainMeaning(const QString& p_Query)
{
    if (p_Query.isEmpty())
        return p_Query;
    QString typed;
    for (int i = 0; i < p_Query.size(); ++i) {
        int end = i;
        bool pasted = false;
        for (; end < p_Query.size() && p_Query.at(end).isSpace(); ++end)
            pasted = pasted || isPastedBreak(p_Query.at(end));
        if (end == i)
            typed += p_Query.at(i);
        else if (!pasted)
            typed += p_Query.mid(i, end - i);
        else if (i > 0 && end < p_Query.size())
            typed += QLatin1Char(' ');
        i = qMax(i, end - 1);
    }
    const QString trimmed = typed.trimmed();
    if (trimmed.size() > 2 && trimmed.startsWith(QLatin1Char('"')) &&
        trimmed.endsWith(QLatin1Char('"')) && trimmed.count(QLatin1Char('"')) == 2)
        typed = trimmed.mid(1, trimmed.size() - 2);
    const bool touched = typed.contains(QLatin1Char('\'')) || typed.contains(QLatin1Char('"')) ||
                         typed.contains(QLatin1Char(' '));
    if (!touched)
        return typed;
    QString meaning;
    for (int i = 0; i < typed.size(); ++i) {
        const QChar c = typed.at(i);
        if (c == QLatin1Char('[') || c == QLatin1Char('\\') || c == QLatin1Char('{'))
            return QString();
        const QChar next = i + 1 < typed.size() ? typed.at(i + 1) : QChar();
        if (c == QLatin1Char(' ') && !next.isNull() && QStringLiteral("*+?{").contains(next))
            return QString();
        meaning += literalMeaning(c);
    }
    return meaning;
}

// Patterns drawn from a small grammar of the engine's syntax: literals (cased letters outside
// ASCII, keyboard and curly quotation marks and spaces among them), classes, escapes (\n among
// them) and anchors, groups, alternation and look-ahead, and quantifiers with their bounded and
// lazy forms, each with its meaning under the matching rule built beside it; now and then two
// sequences apart by a line break as pasted, or the whole in quotation marks as a phrase.
// Quantified groups only take bounded quantifiers and hold none themselves, and so does a dot, so
// that no pattern keeps the engine busy for seconds on a long verse.
class PatternGrammar
{
public:
    explicit PatternGrammar(quint32 p_Seed) : m_Random(p_Seed) {}

    QString pattern() { return typedPattern().typed; }

    TypedPattern typedPattern()
    {
        // Drawn until it is no phrase in quotation marks by chance ("Gn" of three literals):
        // the grammar makes its phrases itself, knowing what they mean.
        TypedPattern result = unquotedPattern();
        for (;;) {
            const QString trimmed = result.typed.trimmed();
            if (!trimmed.startsWith(QLatin1Char('"')) && !trimmed.endsWith(QLatin1Char('"')))
                break;
            result = unquotedPattern();
        }
        // A phrase in quotation marks means the pattern inside; only where it holds no mark of
        // its own, which would keep the marks as characters.
        if (pick(5) == 0 && !result.typed.contains(QLatin1Char('"')))
            result.typed = QLatin1Char('"') + result.typed + QLatin1Char('"');
        return result;
    }

private:
    TypedPattern unquotedPattern()
    {
        const int atoms = 1 + pick(4);
        TypedPattern result;
        if (pick(8) == 0)
            add(result, QStringLiteral("^"));
        append(result, sequence(atoms, true));
        if (pick(4) == 0) {
            add(result, QStringLiteral("|"));
            append(result, sequence(1 + pick(3), true));
        }
        if (pick(5) == 0) {
            // A pasted line break between two sequences stands for one space: next to a typed
            // space it would join its run, which the meaning here does not follow.
            const TypedPattern next = sequence(1 + pick(3), true);
            if (!result.typed.endsWith(QLatin1Char(' ')) &&
                !next.typed.startsWith(QLatin1Char(' '))) {
                result.typed += pick(2) ? QStringLiteral("\n") : QStringLiteral("\r\n");
                result.meaning += QStringLiteral("\\s+");
                append(result, next);
            }
        }
        if (pick(8) == 0)
            add(result, QStringLiteral("$"));
        return result;
    }

    int pick(int p_Bound) { return int(m_Random.bounded(quint32(p_Bound))); }

    template <typename T, int N> T oneOf(const T (&p_Choices)[N]) { return p_Choices[pick(N)]; }

    // Syntax that means what it says.
    static void add(TypedPattern& p_Pattern, const QString& p_Same)
    {
        p_Pattern.typed += p_Same;
        p_Pattern.meaning += p_Same;
    }
    static void append(TypedPattern& p_Pattern, const TypedPattern& p_More)
    {
        p_Pattern.typed += p_More.typed;
        p_Pattern.meaning += p_More.meaning;
    }

    TypedPattern sequence(int p_Atoms, bool p_Quantified)
    {
        TypedPattern result;
        for (int a = 0; a < p_Atoms; ++a) {
            TypedPattern next = atom(p_Quantified);
            // A group takes only its own bounded quantifier, and a dot only a bounded one: a
            // leading ".*" costs the engine time that grows with the square of a verse's length.
            if (!p_Quantified || next.typed.startsWith(QLatin1Char('(')) || pick(3) != 0) {
                append(result, next);
                continue;
            }
            const QString quantifier =
                QString::fromUtf8(next.typed == QLatin1String(".") ? oneOf(s_BoundedQuantifiers)
                                                                   : oneOf(s_Quantifiers));
            // A quantified space takes its whole run.
            if (next.typed.endsWith(QLatin1Char(' ')) &&
                next.meaning.endsWith(QLatin1String("\\s+"))) {
                next.meaning.chop(3);
                next.meaning += literalMeaning(QLatin1Char(' '), true);
            }
            append(result, next);
            add(result, quantifier);
        }
        return result;
    }

    TypedPattern atom(bool p_Top)
    {
        switch (pick(p_Top ? 9 : 7)) {
        case 0:
        case 1:
        case 2: {
            // A short run of literals, usually from the commonest letters of the text.
            TypedPattern run;
            const int length = 1 + pick(4);
            for (int i = 0; i < length; ++i) {
                const QString literal = QString::fromUtf8(oneOf(s_Literals));
                run.typed += literal;
                for (const QChar c : literal)
                    run.meaning += literalMeaning(c);
            }
            return run;
        }
        case 3: {
            const auto& choice = s_Classes[pick(int(sizeof(s_Classes) / sizeof(s_Classes[0])))];
            return {QString::fromUtf8(choice[0]), QString::fromUtf8(choice[1])};
        }
        case 4: {
            const QString escape = QString::fromUtf8(oneOf(s_Escapes));
            return {escape, escape};
        }
        case 5:
            return {QStringLiteral("."), QStringLiteral(".")};
        case 6: {
            const QString anchor = QString::fromUtf8(oneOf(s_Anchors));
            return {anchor, anchor};
        }
        default: {
            // A group of a few atoms, perhaps an alternation, perhaps a look-ahead, with a
            // bounded quantifier at most.
            TypedPattern group;
            add(group, QString::fromUtf8(oneOf(s_GroupOpeners)));
            append(group, sequence(1 + pick(2), false));
            if (pick(2) == 0) {
                add(group, QStringLiteral("|"));
                append(group, sequence(1 + pick(2), false));
            }
            add(group, QStringLiteral(")"));
            if (pick(3) == 0)
                add(group, QString::fromUtf8(oneOf(s_BoundedQuantifiers)));
            return group;
        }
        }
    }

    static constexpr const char* s_Literals[] = {
        "e", "t", "h",      "a",      "o",      "n",      "s",      "i",      "r",
        "d", "l", "L",      "O",      "R",      "D",      "g",      "G",      " ",
        ",", "'", "\u2019", "\u00E9", "\u00C9", "\u0130", "\u00DF", "\u212A", "\u017F",
        "k", "f", " ",      "\"",     "\u201C", "\u2018", ";",      "s ",     "'s"};
    // Each class as typed and as it means: a quotation mark or a space in it stands for its kind,
    // except at the end of a range.
    static constexpr const char* s_Classes[][2] = {{"[aeiou]", "[aeiou]"},
                                                   {"[^a-z ]", "[^a-z \\s]"},
                                                   {"[A-C]", "[A-C]"},
                                                   {"[lL]", "[lL]"},
                                                   {"[\\s,]", "[\\s,]"},
                                                   {"[^e]", "[^e]"},
                                                   {"[' ]", "['\u2018\u2019 \\s]"},
                                                   {"[^\";]", "[^\"\u201C\u201D;]"},
                                                   {"[!-']", "[!-']"},
                                                   {"[\\']", "[\\']"}};
    static constexpr const char* s_Escapes[] = {"\\w", "\\W", "\\s", "\\S", "\\d", "\\.",  "\\,",
                                                "\\'", "\\?", "\\(", "\\)", "\\n", "\\\"", "\\ "};
    static constexpr const char* s_Anchors[] = {"\\b", "\\B", "^", "$"};
    static constexpr const char* s_Quantifiers[] = {"*",     "+",  "?",  "{2}", "{1,3}",
                                                    "{0,2}", "*?", "+?", "??",  "{2,}"};
    static constexpr const char* s_BoundedQuantifiers[] = {"?", "{2}", "{1,2}", "{0,1}"};
    static constexpr const char* s_GroupOpeners[] = {"(", "(?:", "(?=", "(?!"};

    QRandomGenerator m_Random;
};

#endif // QUORVANE_SEARCHFIXTURES_H
