// The search engine on its own, with no window: the planner's steps, the matcher against the
// plain one-pass definition, and the worker pool with searches started, abandoned and restarted
// from several threads.
#include "enginethread.h"
#include "matchingrule.h"
#include "patternreader.h"
#include "searchfixtures.h"
#include "searchplan.h"
#include "searchpool.h"
#include "verseindex.h"
#include "versematcher.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

Q_DECLARE_METATYPE(SearchPlan::Kind)

namespace {

// A text as the lower-cased texts hold it.
QString folded(const QString& p_Text)
{
    QString result;
    for (const QChar c : p_Text) {
        const QChar fold = searchFold(c);
        if (fold != QLatin1Char(' ') || !result.endsWith(QLatin1Char(' ')))
            result += fold;
    }
    return result;
}

// Waits, serving the event loop, until search p_Ticket of p_Pool has ended; returns its hits.
QVector<int> collect(SearchPool& p_Pool, quint64 p_Ticket)
{
    QVector<int> hits;
    bool finished = false;
    QElapsedTimer clock;
    clock.start();
    while (!finished && clock.elapsed() < 120000) {
        hits += p_Pool.takeHits(p_Ticket, &finished);
        if (!finished)
            QTest::qWait(2);
    }
    return hits;
}

// The symbols a pattern is read as, each written as it reads and followed by where it ends: 'A'
// a character, [a-c\w] a class, {2,} a count, ( (?: (?= (?! ) | ^ $ \b \B as they stand, \12 a
// back-reference and ! what QRegExp finds invalid.
QString describe(const QString& p_Pattern)
{
    QStringList parts;
    for (const PatternSymbol& symbol : PatternReader::read(p_Pattern)) {
        QString part;
        switch (symbol.kind) {
        case PatternSymbol::Literal:
            part = QLatin1Char('\'') + QChar(ushort(symbol.value)) + QLatin1Char('\'');
            break;
        case PatternSymbol::Class: {
            const PatternClass& characters = symbol.characters;
            part = characters.negated ? QStringLiteral("[^") : QStringLiteral("[");
            for (int r = 0; r + 1 < characters.ranges.size(); r += 2) {
                part += QChar(characters.ranges.at(r));
                if (characters.ranges.at(r + 1) != characters.ranges.at(r))
                    part += QLatin1Char('-') + QChar(characters.ranges.at(r + 1));
            }
            for (const auto& escape : {qMakePair(WordEscape, 'w'), qMakePair(NonWordEscape, 'W'),
                                       qMakePair(SpaceEscape, 's'), qMakePair(DigitEscape, 'd')})
                if ((characters.escapes & escape.first) != 0)
                    part += QStringLiteral("\\") + QLatin1Char(escape.second);
            part += QLatin1Char(']');
            break;
        }
        case PatternSymbol::Quantifier:
            part = QStringLiteral("{%1,%2}")
                       .arg(symbol.least)
                       .arg(symbol.most == PatternReader::InfiniteRepeat
                                ? QString()
                                : QString::number(symbol.most));
            break;
        case PatternSymbol::BackReference:
            part = QStringLiteral("\\%1").arg(symbol.value);
            break;
        case PatternSymbol::Invalid:
            part = QStringLiteral("!");
            break;
        default: {
            static const QHash<int, QString> written{
                {PatternSymbol::Caret, "^"},          {PatternSymbol::Dollar, "$"},
                {PatternSymbol::WordBoundary, "\\b"}, {PatternSymbol::NonWordBoundary, "\\B"},
                {PatternSymbol::Group, "("},          {PatternSymbol::NonCapturingGroup, "(?:"},
                {PatternSymbol::LookAhead, "(?="},    {PatternSymbol::NegativeLookAhead, "(?!"},
                {PatternSymbol::CloseGroup, ")"},     {PatternSymbol::Bar, "|"}};
            part = written.value(symbol.kind, QStringLiteral("?"));
        }
        }
        parts << part + QLatin1Char(':') + QString::number(symbol.end);
    }
    return parts.join(QLatin1Char(' '));
}

} // namespace

class TestSearchEngine : public QObject
{
    Q_OBJECT

private:
    QObject m_Owner;
    QList<BibleElement*> m_Tricky;
    QList<BibleElement*> m_Slow;
    std::shared_ptr<const VerseIndex> m_TrickyIndex;
    std::shared_ptr<const VerseIndex> m_SlowIndex;

    std::shared_ptr<const VerseMatcher> matcher(const std::shared_ptr<const VerseIndex>& p_Index,
                                                const QString& p_Pattern)
    {
        return std::make_shared<const VerseMatcher>(p_Index, p_Pattern);
    }

private slots:
    void initTestCase()
    {
        m_Tricky = makeBooks(&m_Owner, trickyBooks());
        m_Slow = makeBooks(&m_Owner, slowBooks());
        m_TrickyIndex = std::make_shared<const VerseIndex>(m_Tricky);
        m_SlowIndex = std::make_shared<const VerseIndex>(m_Slow);
    }

    void requiredLiterals_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<SearchPlan::Kind>("kind");
        QTest::addColumn<QStringList>("required");
        const QStringList none;
        QTest::newRow("plain word") << "Love" << SearchPlan::Literal << none;
        QTest::newRow("keyboard apostrophe") << "God's" << SearchPlan::Literal << none;
        QTest::newRow("curly apostrophe, only some of the apostrophes")
            << "God\u2019s" << SearchPlan::Filtered << QStringList{"god's"};
        QTest::newRow("escaped apostrophe")
            << "God\\'s" << SearchPlan::Filtered << QStringList{"god's"};
        QTest::newRow("every apostrophe in a class") << "[\u2019']s" << SearchPlan::Literal << none;
        QTest::newRow("spaces and quotation marks")
            << "\"Let there be light" << SearchPlan::Literal << none;
        QTest::newRow("two spaces: a run of two at least")
            << "my  shepherd" << SearchPlan::Filtered << QStringList{"my shepherd"};
        QTest::newRow("a space of its own")
            << "no\u00A0break" << SearchPlan::Filtered << QStringList{"no break"};
        QTest::newRow("quantified space")
            << "a *b" << SearchPlan::Filtered << QStringList{"a", "b"};
        QTest::newRow("line break named")
            << "shepherd;\\nI" << SearchPlan::Filtered << QStringList{"shepherd;", "i"};
        QTest::newRow("run of white space named")
            << "shepherd;\\s+I" << SearchPlan::Literal << none;
        QTest::newRow("dot between")
            << "lov.*ness" << SearchPlan::Filtered << QStringList{"ness", "lov"};
        QTest::newRow("word anchors") << "\\bGod\\b" << SearchPlan::Filtered << QStringList{"god"};
        QTest::newRow("quantified letter")
            << "lo+ve" << SearchPlan::Filtered << QStringList{"ve", "l"};
        QTest::newRow("optional letter") << "gods?" << SearchPlan::Filtered << QStringList{"god"};
        QTest::newRow("braces") << "ye{0}s" << SearchPlan::Filtered << QStringList{"y", "s"};
        QTest::newRow("lazy") << "ab+?c" << SearchPlan::Filtered << QStringList{"a", "c"};
        QTest::newRow("group skipped")
            << "j(es)us" << SearchPlan::Filtered << QStringList{"us", "j"};
        QTest::newRow("alternation in group")
            << "(god|lord)s" << SearchPlan::Filtered << QStringList{"s"};
        QTest::newRow("look-ahead") << "(?!x)love" << SearchPlan::Filtered << QStringList{"love"};
        QTest::newRow("escaped bar") << "a\\|b" << SearchPlan::Literal << none;
        QTest::newRow("escaped dots")
            << "earth\\.$" << SearchPlan::Filtered << QStringList{"earth."};
        QTest::newRow("cased outside ASCII")
            << "caf\u00C9s" << SearchPlan::Filtered << QStringList{"caf", "s"};
        QTest::newRow("class stops, letter before dropped")
            << "lo[v]e" << SearchPlan::Filtered << QStringList{"l"};
        QTest::newRow("back-reference stops")
            << "the (a)\\1" << SearchPlan::Filtered << QStringList{"the "};
        QTest::newRow("top-level alternation") << "god|lord" << SearchPlan::Everything << none;
        QTest::newRow("only a quantified letter") << "x{2}" << SearchPlan::Everything << none;
        QTest::newRow("class first") << "[Ll]ove" << SearchPlan::Everything << none;
        QTest::newRow("unknown escape first") << "\\x0041men" << SearchPlan::Everything << none;
        QTest::newRow("unclosed group") << "ab(c" << SearchPlan::Filtered << QStringList{"a"};
        QTest::newRow("class in group, then alternation")
            << "love([a]|b)|x" << SearchPlan::Everything << none;
        QTest::newRow("class, then alternation") << "love[a]|x" << SearchPlan::Everything << none;
        QTest::newRow("unclosed brace") << "ab{" << SearchPlan::Filtered << QStringList{"a"};
        QTest::newRow("a count QRegExp cannot read stops the scan")
            << "ab{1, 2}cd" << SearchPlan::Filtered << QStringList{"a"};
        QTest::newRow("invalid") << "(" << SearchPlan::Everything << none;
        QTest::newRow("escaped letter outside ASCII stops")
            << "ab\\\u0177c" << SearchPlan::Filtered << QStringList{"a"};
        QTest::newRow("a run twice") << "god.*god" << SearchPlan::Filtered << QStringList{"god"};
        QTest::newRow("a run inside another")
            << "god.*godly.*od" << SearchPlan::Filtered << QStringList{"godly"};
        QTest::newRow("the longest three")
            << "a.bb.ccc.dddd.ccc" << SearchPlan::Filtered << QStringList{"dddd", "ccc", "bb"};
        QTest::newRow("a pasted pattern, one run")
            << QStringLiteral("e.").repeated(8000) << SearchPlan::Filtered << QStringList{"e"};
        QTest::newRow("a pasted pattern, runs inside a longer one")
            << QStringLiteral("the.").repeated(3999) + QStringLiteral("then")
            << SearchPlan::Filtered << QStringList{"then"};
        QTest::newRow("too long for the engine")
            << QString(SearchPlan::LongestPattern, QLatin1Char('a')) + QLatin1Char('.')
            << SearchPlan::Nothing << none;
    }

    // The planner scans the pattern, then keeps the literal runs that every match must hold.
    void requiredLiterals()
    {
        QFETCH(QString, pattern);
        QFETCH(SearchPlan::Kind, kind);
        QFETCH(QStringList, required);
        const SearchPlan plan = SearchPlan::make(::matchingPattern(pattern));
        QCOMPARE(plan.kind, kind);
        QCOMPARE(plan.required, required);
        // Whatever the plan requires, each match found by the engine holds.
        const QRegExp regex = searchExpression(pattern);
        for (const QString& text :
             {QStringLiteral("Love lovingness GOD's gods yes abbc jesus lords a|b earth. "
                             "caf\u00C9s the aa God\u2019s my \n shepherd;\nI \u201CLet there "
                             "be light\u201D no\u00A0break a  \t b")}) {
            int at = 0;
            while ((at = regex.indexIn(text, at)) >= 0) {
                const QString match = folded(text.mid(at, regex.matchedLength()));
                for (const QString& literal : required)
                    QVERIFY2(match.contains(literal), qPrintable(match + " lacks " + literal));
                // A literal plan's match is its literal in the lower-cased texts.
                if (kind == SearchPlan::Literal && !plan.literal.isEmpty())
                    QCOMPARE(match, plan.literal);
                at += qMax(1, regex.matchedLength());
            }
            if (kind == SearchPlan::Literal)
                QCOMPARE(folded(text).contains(plan.literal), regex.indexIn(text) >= 0);
        }
    }

    void matchingPattern_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("pattern");
        const QString single = QStringLiteral("'\u2018\u2019");
        const QString dbl = QStringLiteral("\"\u201C\u201D");
        QTest::newRow("apostrophe") << "God's"
                                    << "God[" + single + "]s";
        QTest::newRow("a phrase in quotation marks") << "\"my shepherd\""
                                                     << "my\\s+shepherd";
        QTest::newRow("a phrase, spaces outside its marks") << " \"God's light\"  "
                                                            << "God[" + single + "]s\\s+light";
        QTest::newRow("a phrase with escaped marks inside") << "\"say \\\"yes\\\"\""
                                                            << "say\\s+\\\"yes\\\"";
        QTest::newRow("a lone quotation mark") << "\"Let there be light"
                                               << "[" + dbl + "]Let\\s+there\\s+be\\s+light";
        QTest::newRow("quotation marks inside as well")
            << "\"light\" and \"dark\""
            << "[" + dbl + "]light[" + dbl + "]\\s+and\\s+[" + dbl + "]dark[" + dbl + "]";
        QTest::newRow("closing mark escaped") << "\"light\\\""
                                              << "[" + dbl + "]light\\\"";
        QTest::newRow("two marks alone") << "\"\""
                                         << "[" + dbl + "][" + dbl + "]";
        QTest::newRow("a line break as pasted") << "my shepherd;\nI"
                                                << "my\\s+shepherd;\\s+I";
        QTest::newRow("a run of breaks, tabs and spaces") << "a \r\n\t b"
                                                          << "a\\s+b";
        QTest::newRow("breaks at the ends of a paste") << "\r\nlove one another\n"
                                                       << "love\\s+one\\s+another";
        QTest::newRow("a phrase pasted over two lines") << "\"my\nshepherd\"\n"
                                                        << "my\\s+shepherd";
        QTest::newRow("a no-break space stays")
            << QStringLiteral("no\u00A0break") << QStringLiteral("no\u00A0break");
        QTest::newRow("an escaped tab stays") << "a\\\tb"
                                              << "a\\\tb";
        QTest::newRow("spaces") << "my shepherd; I"
                                << "my\\s+shepherd;\\s+I";
        QTest::newRow("two spaces") << "a  b"
                                    << "a\\s+\\s+b";
        QTest::newRow("quantified space") << "a *b"
                                          << "a(?:\\s+)*b";
        QTest::newRow("space before braces") << "a {2}b"
                                             << "a(?:\\s+){2}b";
        QTest::newRow("quantified apostrophe") << "s'?"
                                               << "s[" + single + "]?";
        QTest::newRow("in a class") << "[' \"]"
                                    << "['" + single.mid(1) + " \\s\"" + dbl.mid(1) + "]";
        QTest::newRow("negated class") << "[^ ]"
                                       << "[^ \\s]";
        QTest::newRow("ends of a range stay") << "[ -'][!-\"]"
                                              << "[ -'][!-\"]";
        QTest::newRow("dash after a class escape is a character") << "[\\s-']"
                                                                  << "[\\s-'" + single.mid(1) + "]";
        QTest::newRow("closing bracket first") << "[]']"
                                               << "[]'" + single.mid(1) + "]";
        QTest::newRow("escaped bracket inside") << "[\\]']"
                                                << "[\\]'" + single.mid(1) + "]";
        QTest::newRow("escapes stay") << "\\' \\\" \\ "
                                      << "\\'\\s+\\\"\\s+\\ ";
        QTest::newRow("escape with digits") << "\\x0027'"
                                            << "\\x0027[" + single + "]";
        QTest::newRow("curly characters stay") << "God\u2019s \u201C"
                                               << "God\u2019s\\s+\u201C";
        QTest::newRow("line break stays") << "d;\\nI"
                                          << "d;\\nI";
        QTest::newRow("groups keep their numbers") << "(a) (b) \\2"
                                                   << "(a)\\s+(b)\\s+\\2";
        QTest::newRow("look-ahead") << "(?= a)"
                                    << "(?=\\s+a)";
        QTest::newRow("quantifier braces as they stand") << "x{1, 2}"
                                                         << "x{1, 2}";
        QTest::newRow("unclosed class as it stands") << "a [ '"
                                                     << "a\\s+[ '";
        QTest::newRow("backslash at the end") << "a \\"
                                              << "a\\s+\\";
        QTest::newRow("nothing to do") << "(e|.)*z"
                                       << "(e|.)*z";
    }

    // The rule as the engine's syntax, and what it keeps of the pattern: whether it is valid,
    // and the number of its capturing groups.
    void matchingPattern()
    {
        QFETCH(QString, typed);
        QFETCH(QString, pattern);
        QCOMPARE(::matchingPattern(typed), pattern);
        const QRegExp before(typed, Qt::CaseInsensitive, QRegExp::RegExp);
        const QRegExp after(pattern, Qt::CaseInsensitive, QRegExp::RegExp);
        QCOMPARE(after.isValid(), before.isValid());
        if (before.isValid())
            QCOMPARE(after.captureCount(), before.captureCount());
    }

    // Each symbol of a pattern read as QRegExp's own tokenizer reads it: an escape with all its
    // digits, a count by its digits (not to the next closing brace), a class with its ranges,
    // the "(?" forms; and what it finds invalid, where QRegExp does.
    void patternReader_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("symbols");
        QTest::addColumn<bool>("valid");
        QTest::newRow("hexadecimal escape with its digits") << "\\x0041b"
                                                            << "'A':6 'b':7" << true;
        QTest::newRow("four hexadecimal digits at most") << "\\x00411"
                                                         << "'A':6 '1':7" << true;
        QTest::newRow("octal escape") << "\\0101"
                                      << "'A':5" << true;
        QTest::newRow("octal escape past \\0377") << "\\0777"
                                                  << "!:5" << false;
        QTest::newRow("back-reference with every digit") << "(a)\\12"
                                                         << "(:1 'a':2 ):3 \\12:6" << true;
        QTest::newRow("escaped letters stand for themselves") << "\\p\\i\\c\\q"
                                                              << "'p':2 'i':4 'c':6 'q':8" << true;
        QTest::newRow("control escapes") << "\\n\\t"
                                         << "'\n':2 '\t':4" << true;
        QTest::newRow("count") << "a{2,3}"
                               << "'a':1 {2,3}:6" << true;
        QTest::newRow("count without an upper bound") << "a{2,}"
                                                      << "'a':1 {2,}:5" << true;
        QTest::newRow("count without a lower bound") << "a{,3}"
                                                     << "'a':1 {0,3}:5" << true;
        QTest::newRow("empty count") << "a{}"
                                     << "'a':1 {0,0}:3" << true;
        QTest::newRow("a count read by its digits, not to the next brace")
            << "a{1, 2}b"
            << "'a':1 !:5 '2':6 !:7 'b':8" << false;
        QTest::newRow("count backwards") << "a{3,1}"
                                         << "'a':1 !:6" << false;
        QTest::newRow("count too large") << "a{1025}"
                                         << "'a':1 !:7" << false;
        QTest::newRow("count in digits of another script") << "a{\u0663}"
                                                           << "'a':1 !:3 !:4" << false;
        QTest::newRow("loops") << "a*b+c?"
                               << "'a':1 {0,}:2 'b':3 {1,}:4 'c':5 {0,1}:6" << true;
        QTest::newRow("closing bracket first, a range, a class escape") << "[]a-c\\w]"
                                                                        << "[]a-c\\w]:8" << true;
        QTest::newRow("dash before a class escape") << "[a-\\d]"
                                                    << "[-a\\d]:6" << true;
        QTest::newRow("escape with digits in a class") << "[\\x0041-C]"
                                                       << "[A-C]:10" << true;
        QTest::newRow("dot and a negated class") << ".[^ ]"
                                                 << "[^]:1 [^ ]:5" << true;
        QTest::newRow("boundary in a class") << "[\\b]"
                                             << "!:4" << false;
        QTest::newRow("class never closed") << "[ab"
                                            << "!:3" << false;
        QTest::newRow("groups") << "(?:a)(?=b)(?!c)"
                                << "(?::3 'a':4 ):5 (?=:8 'b':9 ):10 (?!:13 'c':14 ):15" << true;
        QTest::newRow("\"(?\" with anything else") << "(?<a)"
                                                   << "!:3 'a':4 ):5" << false;
        QTest::newRow("anchors and alternation") << "^a|\\bb\\B$"
                                                 << "^:1 'a':2 |:3 \\b:5 'b':6 \\B:8 $:9" << true;
        QTest::newRow("stray closing bracket") << "a]"
                                               << "'a':1 !:2" << false;
        QTest::newRow("stray closing brace") << "a}"
                                             << "'a':1 !:2" << false;
        QTest::newRow("backslash at the end") << "a\\"
                                              << "'a':1 !:2" << false;
    }

    void patternReader()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, symbols);
        QFETCH(bool, valid);
        QCOMPARE(describe(pattern), symbols);
        // The rows are QRegExp's own reading: it agrees on which are valid.
        QCOMPARE(QRegExp(pattern, Qt::CaseInsensitive, QRegExp::RegExp).isValid(), valid);
    }

    // The white space that folds to a space is exactly what the engine's \s matches.
    void searchSpaceIsTheEngines()
    {
        const QRegExp space(QStringLiteral("\\s"));
        for (int unit = 0; unit <= 0xFFFF; ++unit) {
            const QChar c = QChar(ushort(unit));
            QVERIFY2(isSearchSpace(c) == space.exactMatch(QString(c)),
                     qPrintable(QString::number(unit, 16)));
        }
    }

    void matcher_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("meaning");
        for (const char* pattern : {"i",
                                    "I",
                                    "\u0130",
                                    "s",
                                    "\u017F",
                                    "sun",
                                    "K",
                                    "\u212A",
                                    "kelvin",
                                    "\u00E9",
                                    "caf\u00E9",
                                    "CAF\u00C9",
                                    "ss",
                                    "\u00DF",
                                    "\u03C3",
                                    "\u03C2",
                                    "\U0001F600",
                                    "line\r\nsecond",
                                    "\u2019s",
                                    "a\\+b",
                                    "\\(and\\)",
                                    "",
                                    ".",
                                    "^$",
                                    "e$",
                                    "x\\b",
                                    "caf.",
                                    "(?=caf)\u00C9",
                                    "[\u00E9x]",
                                    "stra\u00DFe|kelvin",
                                    "(",
                                    "a{2,1}",
                                    "God's",
                                    "god's word",
                                    "\"the lord\"",
                                    "line second",
                                    "first line\r\nsecond",
                                    "no break",
                                    "\u201Cthe",
                                    "'s",
                                    "d, \"",
                                    "line  second",
                                    "\"first line\"",
                                    "\"line\r\nsecond\"",
                                    "plain\tascii",
                                    "\"plain ascii\"\n"})
            QTest::newRow(pattern)
                << QString::fromUtf8(pattern) << plainMeaning(QString::fromUtf8(pattern));
        QTest::newRow("class") << "[ ']"
                               << "[ \\s'\u2018\u2019]";
        QTest::newRow("line break named") << "line\\r?\\nsecond"
                                          << "line\\r?\\nsecond";
        QTest::newRow("quantified space") << "line *second"
                                          << "line(?:\\s+)*second";
    }

    // On verses where the toolkit's two case rules disagree the matcher gives the engine's own
    // answer, whichever path the plan takes.
    void matcher()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, meaning);
        QVERIFY(!meaning.isNull());
        QCOMPARE(VerseMatcher(m_TrickyIndex, pattern).hits(), plainHits(m_Tricky, meaning));
    }

    void scopedMatcher_data() { matcher_data(); }

    // Limited to some of the books, each path of the plan gives the whole search's hits in those
    // books: every set of three books, the outer two apart, none at all. A pattern the engine
    // refuses is refused over no verses too.
    void scopedMatcher()
    {
        QFETCH(QString, pattern);
        BookTexts texts = trickyBooks();
        texts.append(qMakePair(QStringLiteral("Gamma"), trickyBooks().constFirst().second));
        QObject owner;
        const QList<BibleElement*> books = makeBooks(&owner, texts);
        const auto index = std::make_shared<const VerseIndex>(books);
        const QVector<int> whole = VerseMatcher(index, pattern).hits();
        QString wholeError;
        VerseMatcher(index, pattern).run([]() { return false; }, [](int) {}, &wholeError);
        for (int set = 0; set < 8; ++set) {
            QVector<int> scope;
            for (int book = 0; book < 3; ++book)
                if (set & (1 << book))
                    scope << book;
            QVector<int> expected;
            for (const int verse : whole)
                if (scope.contains(index->verses().at(verse).book))
                    expected << verse;
            const VerseMatcher scoped(index, pattern, scope);
            QCOMPARE(scoped.hits(), expected);
            QString error;
            scoped.run([]() { return false; }, [](int) {}, &error);
            QCOMPARE(error, wholeError);
        }
    }

    // A few hundred patterns of the engine's syntax, drawn with a fixed seed.
    void randomPatterns()
    {
        PatternGrammar grammar(20261216);
        int filtered = 0;
        for (int n = 0; n < 400; ++n) {
            const TypedPattern pattern = grammar.typedPattern();
            const VerseMatcher matcher(m_TrickyIndex, pattern.typed);
            filtered += matcher.plan().kind == SearchPlan::Filtered;
            QVERIFY2(matcher.hits() == plainHits(m_Tricky, pattern.meaning),
                     qPrintable(pattern.typed + " / " + pattern.meaning));
            // The rule keeps what the pattern is: valid or not, and its capturing groups.
            const QRegExp typed(pattern.typed, Qt::CaseInsensitive, QRegExp::RegExp);
            const QRegExp rewritten = searchExpression(pattern.typed);
            QCOMPARE(rewritten.isValid(), typed.isValid());
            QCOMPARE(rewritten.captureCount(), typed.captureCount());
        }
        // The grammar reaches the planner's literal shortcuts, not only the engine.
        QVERIFY(filtered > 40);
    }

    // How many pieces the engine's compiler makes of a pattern: a counted repeat copies what it
    // repeats, as many times as its larger bound; what a class, an escape or a group holds
    // inside does not change how many pieces stand around it.
    void expandedSize_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<int>("size");
        const int past = SearchPlan::MostExpandedPieces + 1;
        QTest::newRow("characters") << "abc" << 3;
        QTest::newRow("loops copy nothing") << "a*b+c?" << 3;
        QTest::newRow("a counted repeat") << "a{3}" << 3;
        QTest::newRow("the larger bound") << "a{2,5}" << 5;
        QTest::newRow("no upper bound") << "a{5,}" << 5;
        QTest::newRow("no lower bound") << "xa{,5}" << 6;
        QTest::newRow("a group repeated") << "(ab){3}" << 6;
        QTest::newRow("alternatives add up") << "(a|bc){2}d" << 7;
        QTest::newRow("non-capturing and look-ahead groups") << "(?:ab){3}(?=c{4})" << 10;
        QTest::newRow("a class is one piece") << "[a-z{}(]{4}" << 4;
        QTest::newRow("an escaped brace repeats nothing") << "\\{4}" << 3;
        QTest::newRow("an escape is one piece") << "\\b\\w{3}" << 4;
        QTest::newRow("an escape with digits is one piece") << "(\\x0041\\0101){3}" << 6;
        QTest::newRow("under the bound with escapes of digits")
            << "((\\x0041){1000}){100}" << 100000;
        QTest::newRow("nested repeats multiply") << "((ab){10}c){10}" << 210;
        QTest::newRow("at the bound") << "(a{1000}){200}" << SearchPlan::MostExpandedPieces;
        QTest::newRow("just past the bound") << "(a{1000}){200}b" << past;
        QTest::newRow("far past it") << "((((a{1000}){1000}){1000}){1000})" << past;
        QTest::newRow("past it in a group never closed") << "((a{1000}){1000}" << past;
    }

    void expandedSize()
    {
        QFETCH(QString, pattern);
        QFETCH(int, size);
        QCOMPARE(SearchPlan::expandedSize(pattern), size);
        QCOMPARE(SearchPlan::make(pattern).kind == SearchPlan::Nothing,
                 size > SearchPlan::MostExpandedPieces);
    }

    void longPatterns_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::newRow("plain megabyte") << QString(1 << 20, QLatin1Char('a'));
        QTest::newRow("plain just too long")
            << QString(SearchPlan::LongestPattern + 1, QChar(0xE9));
        QTest::newRow("pattern megabyte") << QStringLiteral("(a|b)*c.").repeated(1 << 17);
        // Short, but compiled as a million million copies: the engine runs out of memory.
        QTest::newRow("nested counted repeats")
            << QStringLiteral("((((a{1000}){1000}){1000}){1000})");
        QTest::newRow("counted repeats in a row") << QStringLiteral("(.{1000}){300}x");
    }

    // A pattern longer than the engine is given is answered without it, even where the text
    // has verses that only the engine could decide.
    void longPatterns()
    {
        QFETCH(QString, pattern);
        QVERIFY(!m_TrickyIndex->unplainVerses().isEmpty());
        const VerseMatcher matcher(m_TrickyIndex, pattern);
        QVERIFY(matcher.answeredAtOnce());
        QVERIFY(matcher.hits().isEmpty());
    }

    void poolGivesTheMatchersHits_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("slow");
        QTest::newRow("class") << "[fq]uick" << true;
        QTest::newRow("slow") << slowPattern() << true;
        QTest::newRow("unplain verses") << "caf\u00E9" << false;
        QTest::newRow("invalid") << "(" << false;
    }

    void poolGivesTheMatchersHits()
    {
        QFETCH(QString, pattern);
        QFETCH(bool, slow);
        const auto& index = slow ? m_SlowIndex : m_TrickyIndex;
        SearchPool pool;
        QSignalSpy ready(&pool, &SearchPool::resultsReady);
        const quint64 ticket = pool.start(matcher(index, pattern));
        QCOMPARE(collect(pool, ticket), plainHits(slow ? m_Slow : m_Tricky, pattern));
        QTRY_VERIFY(pool.isIdle());
        // Said on the pool's thread, from its event loop.
        QTRY_VERIFY(ready.count() > 0);
    }

    // Restarting over a slow search hands out only the new search's hits, and the number of
    // threads stays bounded however often a search is abandoned.
    void abandonAndRestart()
    {
        SearchPool pool(2);
        const auto slow = matcher(m_SlowIndex, slowPattern());
        const quint64 first = pool.start(slow);
        quint64 last = first;
        for (int n = 0; n < 20; ++n)
            last = pool.start(n % 2 ? slow : matcher(m_SlowIndex, QStringLiteral("[z]")));
        QVERIFY(pool.threadCount() <= SearchPool::MostThreads);
        bool finished = false;
        QVERIFY(pool.takeHits(first, &finished).isEmpty());
        QVERIFY(finished);
        // The last search was a slow one: its hits come, in order, each once.
        QCOMPARE(collect(pool, last), plainHits(m_Slow, slowPattern()));
        QVERIFY(pool.threadCount() <= SearchPool::MostThreads);
    }

    // Searches started, abandoned and restarted from several threads at once; whichever search
    // was started last is the one that completes, with exactly its own hits.
    void severalThreads()
    {
        SearchPool pool(2);
        const QStringList patterns = {slowPattern(), QStringLiteral("[fq]uick"),
                                      QStringLiteral("h.lls"), QStringLiteral("(?!x)z")};
        QVector<QVector<int>> expected;
        for (const QString& pattern : patterns)
            expected << plainHits(m_Slow, pattern);
        std::atomic<int> stale{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&, t]() {
                for (int n = 0; n < 25; ++n) {
                    const int which = (t + n) % patterns.size();
                    const quint64 ticket = pool.start(matcher(m_SlowIndex, patterns.at(which)));
                    QVector<int> hits;
                    bool finished = false;
                    for (int look = 0; look < 3 && !finished; ++look) {
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                        hits += pool.takeHits(ticket, &finished);
                    }
                    // Whatever comes is the start of this search's own hits, each once.
                    if (expected.at(which).mid(0, hits.size()) != hits)
                        ++stale;
                    if (n % 3 == 0)
                        pool.abandon();
                }
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        QCOMPARE(stale.load(), 0);
        const quint64 ticket = pool.start(matcher(m_SlowIndex, QStringLiteral("h.lls")));
        QCOMPARE(collect(pool, ticket), plainHits(m_Slow, QStringLiteral("h.lls")));
        QVERIFY(pool.threadCount() <= SearchPool::MostThreads);
    }

    // A hit is handed out once the worker's interval has passed, without waiting for the next
    // hit: the first verse matches, thirty slow ones follow before the next match, and the first
    // hit comes alone while the search is still far from its end.
    void hitShownAsFound()
    {
        QString slow;
        while (slow.size() < 380)
            slow +=
                QStringLiteral("And the quick brown fox went over the hills, and it was good. ");
        QStringList verses{QStringLiteral("z")};
        for (int n = 0; n < 30; ++n)
            verses << slow;
        verses << QStringLiteral("z");
        QObject owner;
        const auto index = std::make_shared<const VerseIndex>(
            makeBooks(&owner, {qMakePair(QStringLiteral("Gap"), QList<QStringList>{verses})}));
        // No literal for the planner: the engine goes through every verse.
        const QString pattern = QStringLiteral("(e|.)*(?=[z])[z]");

        SearchPool pool(1);
        QElapsedTimer clock;
        clock.start();
        const quint64 ticket = pool.start(matcher(index, pattern));
        QVector<int> firstBatch;
        qint64 firstAt = -1;
        bool finishedWithFirst = false;
        while (firstBatch.isEmpty() && clock.elapsed() < 120000) {
            bool finished = false;
            firstBatch = pool.takeHits(ticket, &finished);
            finishedWithFirst = finished;
            if (firstBatch.isEmpty())
                QTest::qWait(1);
        }
        firstAt = clock.elapsed();
        QCOMPARE(firstBatch, QVector<int>{0});
        QVERIFY(!finishedWithFirst);
        const QVector<int> rest = collect(pool, ticket);
        const qint64 whole = clock.elapsed();
        QCOMPARE(rest, QVector<int>{31});
        // Within a few of the thirty slow verses' calls, not after all of them.
        QVERIFY2(firstAt * 4 < whole,
                 qPrintable(QStringLiteral("first hit after %1 ms of %2").arg(firstAt).arg(whole)));
    }

    // A pool destroyed while its workers are inside calls of the engine (one for the running
    // search, one for the tail of the abandoned one) waits for neither: both are left to end
    // alone and are still inside their calls once the pool has gone.
    void destroyLeavesBusyWorkers()
    {
        QObject owner;
        const auto index = std::make_shared<const VerseIndex>(makeBooks(
            &owner, {qMakePair(QStringLiteral("Long"), QList<QStringList>{QStringList{
                                                           backtrackingVerse(), backtrackingVerse(),
                                                           backtrackingVerse()}})}));
        EngineThread::joinLeft();
        auto pool = std::make_unique<SearchPool>(2);
        // Each worker compiles its expression once it has taken the search up; it is given the
        // time to get past that, and past the look for an abandoned search before the first
        // verse, into the call, before its search is abandoned.
        pool->start(matcher(index, backtrackingPattern()));
        QVERIFY(waitBusy([&]() { return pool->busyCount() == 1; }));
        QThread::msleep(100);
        pool->start(matcher(index, backtrackingPattern()));
        QVERIFY(waitBusy([&]() { return pool->busyCount() == 2; }));
        QThread::msleep(100);
        pool.reset();
        QCOMPARE(EngineThread::leftRunning(), 2);
        // They end by themselves, touching nothing of the pool.
        EngineThread::joinLeft();
        QCOMPARE(EngineThread::leftRunning(), 0);
    }

    // Searches abandoned inside long calls of the engine keep their threads, and the pool starts
    // another for the next search, which completes while they are still inside their calls.
    void searchAfterAbandonedOnesHasAWorker()
    {
        QObject owner;
        QStringList verses{backtrackingVerse(), backtrackingVerse(), backtrackingVerse()};
        verses << QStringLiteral("a quick fox");
        const auto index = std::make_shared<const VerseIndex>(
            makeBooks(&owner, {qMakePair(QStringLiteral("Long"), QList<QStringList>{verses})}));
        SearchPool pool(2);
        // Each into its call before the next abandons it, as in destroyLeavesBusyWorkers().
        for (int abandoned = 1; abandoned <= 3; ++abandoned) {
            pool.start(matcher(index, backtrackingPattern()));
            QVERIFY(waitBusy([&]() { return pool.busyCount() == abandoned; }));
            QThread::msleep(100);
        }
        const quint64 ticket = pool.start(matcher(index, QStringLiteral("q.i")));
        QCOMPARE(collect(pool, ticket), QVector<int>{3});
        // The quick search's own thread may already have ended, as one beyond those kept.
        QCOMPARE(pool.busyCount(), 3);
        // However many are abandoned, the threads stay within the bound, and the last search
        // still completes once a thread comes out of its call.
        for (int n = 0; n < SearchPool::MostThreads + 2; ++n) {
            pool.start(matcher(index, backtrackingPattern()));
            QVERIFY(pool.threadCount() <= SearchPool::MostThreads);
        }
        const quint64 last = pool.start(matcher(index, QStringLiteral("q.i")));
        QVERIFY(pool.threadCount() <= SearchPool::MostThreads);
        QCOMPARE(collect(pool, last), QVector<int>{3});
    }
};

QTEST_GUILESS_MAIN(TestSearchEngine)
#include "test_searchengine.moc"
