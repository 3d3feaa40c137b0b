// The search's own automaton held to QRegExp itself: for every construct it takes, on texts
// whose characters all compare alike under QRegExp's two case rules (the verses it decides),
// whether a case-insensitive QRegExp finds a match anywhere; the patterns it leaves to QRegExp;
// every code unit against each class; random patterns; its bounded cache; and the matcher that
// uses it, on verses of both kinds.
#include "patternautomaton.h"
#include "patternreader.h"
#include "searchfixtures.h"
#include "verseindex.h"
#include "versematcher.h"

#include <QRandomGenerator>
#include <QRegExp>
#include <QtTest>
#include <algorithm>
#include <memory>

namespace {

// The reference answer for the other tests here. indexIn() gives the position of the first match
// or -1, so a match at position 0, even an empty one, counts as found. An invalid QRegExp matches
// nothing and would look like a plain "no", so tests that may meet one ask isValid() first.
bool qregexpMatches(const QString& p_Pattern, const QString& p_Text)
{
    return QRegExp(p_Pattern, Qt::CaseInsensitive, QRegExp::RegExp).indexIn(p_Text, 0) >= 0;
}

// What each text says, as "1" (a match) or "0", from QRegExp and from the automaton.
QString answers(const QString& p_Pattern, const QStringList& p_Texts, bool p_Automaton)
{
    QString result;
    // Null when the automaton does not take the pattern. A Run is built from it only when
    // p_Automaton is set, so a caller asking for the automaton's answers has to know beforehand
    // that make() succeeds, as constructs() does.
    const auto automaton = PatternAutomaton::make(p_Pattern);
    std::unique_ptr<PatternAutomaton::Run> run;
    if (p_Automaton)
        run.reset(new PatternAutomaton::Run(automaton));
    // One digit for each text, in the order given: "^ab+c$" on "ac" and "abbc" gives "01". The
    // same Run answers for all of them, so what it cached on one text is in use on the next and
    // must not change its answer.
    for (const QString& text : p_Texts)
        result += (p_Automaton ? run->matches(text) : qregexpMatches(p_Pattern, text))
                      ? QLatin1Char('1')
                      : QLatin1Char('0');
    return result;
}

// Plain-case texts: ASCII, and punctuation and spaces without case.
QString randomText(QRandomGenerator& p_Random, int p_Length)
{
    // Each entry is a single UTF-16 code unit, so a text has exactly p_Length units. The letters
    // k, s and i are here because characters outside ASCII fold to them (U+212A to k, U+017F to
    // S), which the grammar's atoms use; U+00A0 and U+2029 are spaces outside ASCII, for \s and
    // \S.
    static const char16_t units[] = {
        u'a',  u'b',  u'A', u'B',      u'k',      u'K',      u'i', u's',      u'S',
        u' ',  u'\n', u'_', u'1',      u'-',      u']',      u'(', u'.',      u'\\',
        u'\t', u'z',  u'e', u'\u2019', u'\u201C', u'\u2014', u':', u'\u00A0', u'\u2029'};
    QString text;
    // bounded() excludes its upper end: with 27 entries the index runs from 0 to 26. A length of 0
    // gives the empty text, which randomPatterns() also draws.
    for (int i = 0; i < p_Length; ++i)
        text += QChar(ushort(units[p_Random.bounded(int(sizeof(units) / sizeof(units[0])))]));
    return text;
}

// Patterns of every construct the automaton takes, nested and quantified, with what QRegExp
// finds invalid among them (left out by the caller).
class AutomatonGrammar
{
public:
    // A fixed seed makes the sequence of patterns repeat from run to run, so a pattern that fails
    // once can be met again.
    explicit AutomatonGrammar(quint32 p_Seed) : m_Random(p_Seed) {}

    // Builds a pattern from one to four atoms, calling itself for the inside of groups and for
    // alternatives. p_Depth counts these calls, and from depth 3 on no new group is opened. The
    // result is never empty, as at least one atom is added.
    QString pattern(int p_Depth = 0)
    {
        // Atoms are joined as plain text, so neighbours can merge into something else: "\\x41"
        // followed by "1" or "a" reads as a longer hexadecimal escape. Both sides get the same
        // string, so this only adds variety. Some atoms, such as the Kelvin sign, make the
        // automaton refuse the pattern, and "[\\b]" makes it invalid; the tests sort these out.
        static const char* const atoms[] = {"a",
                                            "b",
                                            "A",
                                            "k",
                                            "\\x212a",
                                            "\u212A",
                                            "\u0130",
                                            "i",
                                            "s",
                                            "S",
                                            " ",
                                            "_",
                                            "1",
                                            "-",
                                            ".",
                                            "\\w",
                                            "\\W",
                                            "\\s",
                                            "\\S",
                                            "\\d",
                                            "\\D",
                                            "\\b",
                                            "\\B",
                                            "^",
                                            "$",
                                            "[ab]",
                                            "[^ab]",
                                            "[a-c]",
                                            "[^A-C]",
                                            "[\\w-]",
                                            "[a-\\d]",
                                            "[\\W]",
                                            "[^\\s]",
                                            "[]a]",
                                            "[^]a]",
                                            "[-a]",
                                            "[a-]",
                                            "\\.",
                                            "\\n",
                                            "\\t",
                                            "\\0101",
                                            "\\x41",
                                            "[K-k]",
                                            "[k-K]",
                                            "\\(",
                                            "\\[",
                                            "\\\\",
                                            "[\\b]",
                                            "\\q",
                                            "[\u017F]",
                                            "[\u212A]",
                                            "[^\u017F]",
                                            "[\u00C0-\u00FF]",
                                            "\u2019",
                                            "[\u2018\u2019]",
                                            "[a-z]+",
                                            "(a|b)*",
                                            "(.*)*x",
                                            "(\\w+\\s)*",
                                            ".*",
                                            ".+"};
        // "{,2}" has no lower bound and means none to two; "{0}" removes its atom altogether.
        static const char* const quantifiers[] = {"*",    "+",    "?",   "{2}",  "{0,2}",
                                                  "{1,}", "{,2}", "{0}", "{3,5}"};
        QString result;
        const int count = 1 + pick(4);
        for (int i = 0; i < count; ++i) {
            QString atom;
            // The depth is tested first, so at depth 3 no random number is drawn for the group and
            // an atom from the table is taken. Above that, one atom in five is a group, a third of
            // them non-capturing and half of them with a second alternative.
            if (p_Depth < 3 && pick(5) == 0) {
                atom = QStringLiteral("(") + (pick(3) == 0 ? QStringLiteral("?:") : QString()) +
                       pattern(p_Depth + 1);
                if (pick(2) == 0)
                    atom += QLatin1Char('|') + pattern(p_Depth + 1);
                atom += QLatin1Char(')');
            } else {
                atom = QString::fromUtf8(atoms[pick(int(sizeof(atoms) / sizeof(atoms[0])))]);
            }
            // One atom in three gets a quantifier, whatever it is. Atoms that already end in one,
            // such as ".*" or "[a-z]+", can thus become ".*{2}", which QRegExp refuses as two
            // quantifiers in a row. readerInvalidOnlyWhereQRegExpIs() lives on such patterns;
            // randomPatterns() skips them.
            if (pick(3) == 0)
                atom += QString::fromUtf8(
                    quantifiers[pick(int(sizeof(quantifiers) / sizeof(quantifiers[0])))]);
            result += atom;
        }
        // This call does not look at p_Depth. It ends because only one pattern in six goes on to
        // another alternative, so long chains quickly become unlikely.
        if (pick(6) == 0)
            result += QLatin1Char('|') + pattern(p_Depth + 1);
        return result;
    }

private:
    // Gives a number from 0 to p_Bound - 1, so "pick(6) == 0" is a chance of one in six. p_Bound
    // has to be positive.
    int pick(int p_Bound) { return int(m_Random.bounded(quint32(p_Bound))); }
    // One generator serves the whole recursion, so any added or removed draw changes all the
    // patterns after it, and with them the counts that the tests require.
    QRandomGenerator m_Random;
};

} // namespace

// Qt Test runs each slot once for each row of the slot of the same name ending in _data. The rows
// hold patterns and texts but no expected answers: these are asked of QRegExp while the test runs,
// so a new row needs only its input.
class TestPatternAutomaton : public QObject
{
    Q_OBJECT

private slots:
    // Each construct: the automaton takes it and answers as QRegExp does on each text. Every row
    // has texts QRegExp matches and texts it does not, so that an automaton answering always the
    // same fails it.
    void constructs_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("literals, case-insensitive")
            << "LoRd" << QStringList{"the lord said", "THE LORD", "lore", "l ord"};
        // U+2019 is the typographic apostrophe. The second text has the ASCII one, which is a
        // different character and must not match.
        QTest::newRow("literal without case")
            << "god\u2019s" << QStringList{"God\u2019s word", "God's word"};
        QTest::newRow("escaped metacharacters")
            << "a\\.b\\*\\(\\[\\\\" << QStringList{"a.b*([\\", "axb*([\\", "a.b([\\"};
        QTest::newRow("control escapes") << "a\\nb\\t" << QStringList{"a\nb\t", "a b\t", "a\nb "};
        // An escape takes up to four hexadecimal digits. Both are written with all four, so that
        // the "c" after \x0062 remains a letter of its own instead of being read as a further
        // digit.
        QTest::newRow("hexadecimal escape")
            << "\\x0041\\x0062c" << QStringList{"abc", "ABC", "a bc", "xbc"};
        // The escape is \0 with the three octal digits 101, which is 65, the letter A; the last
        // "2" is a literal. So "A2" and "a2" match, while "A3" and "12" do not.
        QTest::newRow("octal escape") << "\\01012" << QStringList{"A2", "a2", "A3", "12"};
        QTest::newRow("escaped letter stands for itself") << "\\q\\e" << QStringList{"qe", "q"};
        // Without a brace after it, \p is just the letter p. With one, as in "\\p{L}", the pattern
        // is among the rows of leftToQRegExp().
        QTest::newRow("letters of the XML schema escapes stand for themselves")
            << "\\p\\I\\c" << QStringList{"pic", "PIC", "pi", "p c"};
        QTest::newRow("dot matches a line break") << "a.b" << QStringList{"a\nb", "a b", "ab"};
        QTest::newRow("range") << "[a-c]x" << QStringList{"bx", "Cx", "dx", "-x"};
        // The ends are taken in either order, so b lies in the range and d does not. Were the
        // range read as empty, neither text would match and constructs() would refuse the row for
        // having no "1".
        QTest::newRow("range written backwards") << "[c-a]x" << QStringList{"bx", "dx"};
        // The anchors force the class to accept each character. "xBz" fails on its B, because the
        // range is compared without case before it is negated.
        QTest::newRow("negated range") << "^[^a-c]+$" << QStringList{"xyz", "xBz", "x-z"};
        QTest::newRow("bracket first in a class") << "[]a]" << QStringList{"]", "a", "b"};
        QTest::newRow("bracket first in a negated class")
            << "^[^]a]$" << QStringList{"]", "a", "b"};
        // A dash that is first or last in a class is a literal. "xby-" fails since [a-] holds only
        // a and the dash, not the letters after a.
        QTest::newRow("dash at either end") << "x[a-]y[-b]" << QStringList{"x-y-", "xayb", "xby-"};
        QTest::newRow("dash before a class escape") << "[a-\\d]" << QStringList{"-", "a", "7", "b"};
        QTest::newRow("class escape then dash") << "^[\\w-]+$" << QStringList{"a-b_c", "a b"};
        QTest::newRow("word escapes") << "\\w\\W" << QStringList{"a.", "_ ", "ab", ".."};
        QTest::newRow("space escapes")
            << "\\s\\S" << QStringList{" a", "\na", "\u2029x", "ab", "  "};
        QTest::newRow("digit escapes") << "\\d\\D" << QStringList{"1a", "11", "a1"};
        QTest::newRow("class escapes in a negated class")
            << "^[^\\s\\d]+$" << QStringList{"abc", "a c", "a1"};
        QTest::newRow("negated escape in a class") << "^[\\W]+$" << QStringList{"--", "a-"};
        QTest::newRow("caret: the start of the text only")
            << "^the" << QStringList{"the end", "at the end", "\nthe"};
        // Perl's $ also matches before a final line break; QRegExp's does not, so "end\n" must
        // give no match.
        QTest::newRow("dollar: the end of the text only")
            << "end$" << QStringList{"the end", "end\n", "ending"};
        // The caret binds only to the second alternative: "ca" matches through its a, while the b
        // of "cb" is not at the start.
        QTest::newRow("caret inside") << "a|^b" << QStringList{"b", "cb", "ca"};
        QTest::newRow("empty text") << "^$" << QStringList{"", "a"};
        // The underscore and digits are word characters, so there is no boundary between them and
        // the g in "_god" and "4god".
        QTest::newRow("word boundary")
            << "\\bgod\\b" << QStringList{"the god of", "godly", "_god", "4god", "god"};
        // In "gods" both sides of "od" have a word character next to them. In "god" the end of the
        // text after d is a boundary, and in "od" the start is one as well.
        QTest::newRow("non-word boundary") << "\\Bod\\B" << QStringList{"gods", "god", "od"};
        QTest::newRow("groups and alternation")
            << "(a|bc)d(?:x|y)" << QStringList{"adx", "bcdy", "bdx", "adz"};
        // The empty last alternative of the first group lets "e" match by itself. "bd" fails
        // because a single b is no alternative and the caret keeps the search from starting at d.
        QTest::newRow("several alternatives")
            << "^(a|bb|c|)(d|e|f)$" << QStringList{"ad", "bbf", "e", "bd", "ag"};
        QTest::newRow("empty alternative") << "^(a|)b$" << QStringList{"ab", "b", "cb"};
        QTest::newRow("star") << "^ab*c$" << QStringList{"ac", "abbbc", "abd"};
        QTest::newRow("plus") << "^ab+c$" << QStringList{"ac", "abbc"};
        QTest::newRow("optional") << "^ab?c$" << QStringList{"ac", "abc", "abbc"};
        // A match is looked for anywhere in the text, so without the anchors "ababab" would match
        // through the "abab" inside it and an upper bound would go untested.
        QTest::newRow("exact count") << "^(ab){2}$" << QStringList{"abab", "ab", "ababab"};
        QTest::newRow("count or more") << "^a{2,}$" << QStringList{"aa", "aaaa", "a"};
        QTest::newRow("count range") << "^a{2,3}$" << QStringList{"a", "aa", "aaa", "aaaa"};
        QTest::newRow("count up to") << "^a{,2}b" << QStringList{"b", "aab", "aaab"};
        QTest::newRow("count of nothing") << "^xa{0}y" << QStringList{"xy", "xay"};
        // A star on an assertion, which takes no characters: repeating it must neither loop nor
        // move on in the text. "ba" fails as the a has to stand at the start.
        QTest::newRow("quantified anchors") << "^\\b*a$*" << QStringList{"a", "ba"};
        // Case is ignored in both classes: in "bB" the second letter is a b for [^b] and is
        // refused. In "db" only the b fits the first class, and nothing follows it.
        QTest::newRow("case of a class") << "[A-C][^b]" << QStringList{"ba", "BA", "bB", "db"};
        // The inner star can match nothing, so the outer one could repeat an empty pass without
        // end; the automaton has to come to an answer all the same.
        QTest::newRow("nested stars") << "(.*)*x" << QStringList{"aaaaaaaaaaaaax", "aaaaaaaaa"};
        QTest::newRow("star of alternatives")
            << "(e|.)*[z]" << QStringList{"the eee z", "the eeeee"};
        // Each of the twelve rounds needs an a of its own: twelve times "ab" has just enough,
        // eleven times is one short.
        QTest::newRow("counted stars")
            << "(.*a){12}" << QStringList{QString("ab").repeated(12), QString("ab").repeated(11)};
        // The 500 rounds may all be empty, so only the x decides. The count is large and still has
        // to be taken by the automaton, unlike the pattern with too many states in
        // leftToQRegExp_data().
        QTest::newRow("counted stars, many") << "(.*){500}x" << QStringList{"abx", "ab"};
    }

    void constructs()
    {
        QFETCH(QString, pattern);
        QFETCH(QStringList, texts);
        // Asked first, because an invalid pattern would give zeros only and hide the real reason
        // for the failure behind the check for both answers below.
        QVERIFY(QRegExp(pattern, Qt::CaseInsensitive).isValid());
        QVERIFY(PatternAutomaton::make(pattern) != nullptr);
        const QString expected = answers(pattern, texts, false);
        QVERIFY2(expected.contains(QLatin1Char('1')) && expected.contains(QLatin1Char('0')),
                 qPrintable(expected));
        // Whole strings are compared, so a failure shows by the place of the digit which text was
        // answered differently.
        QCOMPARE(answers(pattern, texts, true), expected);
    }

    // The patterns and texts of Qt's own test of QRegExp::indexIn that the automaton takes
    // (its rows of captures, concatenation, cookbook patterns, alternation, quantifiers and
    // stars; its look-ahead and back-reference rows are left to QRegExp), each as QRegExp
    // answers it case-insensitively.
    void qtIndexInRows_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("text");
        // Name, pattern and text of each row. In the qua rows the shortest match of
        // "(1(2(3){3,4}){2,3}){1,2}" is a 1 with two groups of 2333, that is "123332333" in qua19.
        // "12333" in qua22 has only one such group, and in qua23 the second group is one 3 short.
        const char* const rows[][3] = {
            {"cap00", "(a*)", ""},
            {"cap02", "(a*)", "baaa"},
            {"cap04", "(a*)(b*)", "aaabbb"},
            {"cap07", "((a*a*)*)", "aaa"},
            {"cap08", "(((a)*(b)*)*)", "ababa"},
            {"cap10", "(((a)*(b)*)c)*", "abc"},
            {"cap12", "(((a)*(b)*)c)*", "abcac"},
            {"cap13", "(to|top)?(o|polo)?(gical|o?logical)", "topological"},
            {"cap14", "(a)+", "aaaa"},
            {"cat00", "", ""},
            {"cat02", "a", ""},
            {"cat04", "a", "b"},
            {"cat07", "ab", "ba"},
            {"cat08", "abab", "abbaababab"},
            {"cook00", "^(m*)(d?c{0,3}|c[dm])(1?x{0,3}|x[lc])(v?i{0,3}|i[vx])$", "mmxl"},
            {"cook00, no match", "^(m*)(d?c{0,3}|c[dm])(1?x{0,3}|x[lc])(v?i{0,3}|i[vx])$",
             "mmxxxxl"},
            {"cook01", "(\\S+)(\\s+)(\\S+)", " a   b"},
            {"cook02", "(\\w+)\\s*=\\s*(.*)\\s*$", " PATH=. "},
            {"cook03", ".{80,}",
             "000000001111111122222222333333334444444455555555666666667777777788888888999999990000"
             "000000aaaaaaaa"},
            {"cook03, too short", ".{80,}", "0000000011111111"},
            {"cook04", "(\\d+)/(\\d+)/(\\d+) (\\d+):(\\d+):(\\d+)", "1978/05/24 07:30:00"},
            {"cook05", "/usr/bin", "/usr/local/bin:/usr/bin"},
            {"cook06", "%([0-9A-Fa-f]{2})", "http://%7f"},
            {"cook07", "/\\*.*\\*/", "i++; /* increment i */"},
            {"cook08", "^\\s+", "   aaa   "},
            {"cook09", "\\s+$", "   aaa   "},
            {"cook10", "^.*::", "Box::cat"},
            {"cook11",
             "^([01]?\\d\\d|2[0-4]\\d|25[0-5])\\.([01]?\\d\\d|2[0-4]\\d|25[0-5])\\.([01]?\\d\\d|2["
             "0-"
             "4]\\d|25[0-5])\\.([01]?\\d\\d|2[0-4]\\d|25[0-5])$",
             "255.00.40.30"},
            {"cook11, out of range",
             "^([01]?\\d\\d|2[0-4]\\d|25[0-5])\\.([01]?\\d\\d|2[0-4]\\d|25[0-5])\\.([01]?\\d\\d|2["
             "0-"
             "4]\\d|25[0-5])\\.([01]?\\d\\d|2[0-4]\\d|25[0-5])$",
             "256.00.40.30"},
            {"cook12", "^.*/", " /usr/local/bin/moc"},
            {"cook13", ":co#(\\d+):", "bla:co#55:"},
            {"cook14", "linux", "alphalinuxinunix"},
            {"cook15", "(\\d+\\.?\\d*|\\.\\d+)", "0.0.5"},
            {"misc01", "[0-9]*\\.[0-9]+", "pi = 3.14"},
            {"or00", "(?:|b)", "xxx"},
            {"or04", "(?:||b||)", ""},
            {"or06", "(?:a|b)", ""},
            {"or07", "(?:a|b)", "cc"},
            {"or09", "(?:a|b)", "cba"},
            {"or13", "(?:ab|ba)", "cbab"},
            {"qua00", "((([a-j])){0,0})", ""},
            {"qua05", "((([a-j]))?)", "x"},
            {"qua11", "((([a-j])){0,3})", "abcde"},
            {"qua12", "((([a-j])){2,4})", "a"},
            {"qua16", "((([a-j])){2,4})", "xaybcd"},
            {"qua18", "((([a-j])){,0})", "abcdefgh"},
            {"qua19", "(1(2(3){3,4}){2,3}){1,2}", "123332333"},
            {"qua20", "(1(2(3){3,4}){2,3}){1,2}", "12333323333233331233332333323333"},
            {"qua21", "(1(2(3){3,4}){2,3}){1,2}", ""},
            {"qua22", "(1(2(3){3,4}){2,3}){1,2}", "12333"},
            {"qua23", "(1(2(3){3,4}){2,3}){1,2}", "12333233"},
            {"qua24", "(1(2(3){3,4}){2,3}){1,2}", "122333"},
            {"star00", "(?:)*", ""},
            {"star06", "(?:a)*", "bbbbaaabbaaaaa"},
            {"star11", "(?:b)*(?:a)*", "bbbbaaabbaaaaa"},
            {"star15", "(?:a|b|)*", "abac"},
            {"star16", "(?:ab|ba|b)*", "abbbababbbaaab"},
        };
        for (const auto& row : rows)
            QTest::newRow(row[0]) << QString::fromUtf8(row[1]) << QString::fromUtf8(row[2]);
    }

    void qtIndexInRows()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, text);
        const auto automaton = PatternAutomaton::make(pattern);
        // A failed QVERIFY returns from the slot, so the Run below is not built on a null
        // automaton.
        QVERIFY(automaton != nullptr);
        PatternAutomaton::Run run(automaton);
        QCOMPARE(run.matches(text), qregexpMatches(pattern, text));
    }

    // What the automaton cannot decide, or cannot be sure to decide as QRegExp does, is left
    // to QRegExp.
    void leftToQRegExp_data()
    {
        QTest::addColumn<QString>("pattern");
        // A finite automaton knows only the state it is in and not what a group has captured, so
        // it has nothing to compare \1 with.
        QTest::newRow("back-reference") << "(a)\\1";
        QTest::newRow("look-ahead") << "a(?=b)";
        QTest::newRow("negative look-ahead") << "a(?!b)";
        QTest::newRow("XML schema escape") << "\\p{L}";
        QTest::newRow("letter with case outside ASCII") << "\u00E9t\u00E9";
        // U+212A becomes the ASCII letter k in lower case, so whether it equals a k depends on
        // which way case is folded.
        QTest::newRow("Kelvin sign") << "\u212A";
        // The same letter as in the row above its neighbour, but written as an escape: what counts
        // is the character meant, not how the pattern spells it.
        QTest::newRow("escaped letter with case outside ASCII") << "\\x00e9";
        // Counted groups are written out in full: 1000 rounds of eight letters need some 8000
        // states.
        QTest::newRow("too many states") << "(abcdefgh){1000}";
        QTest::newRow("groups nested too deep")
            << QString("(").repeated(150) + "a" + QString(")").repeated(150);
        // From here on the patterns are invalid. make() returns the same null for them as for
        // valid patterns it does not take, so a null alone does not tell a caller that a pattern
        // is wrong.
        QTest::newRow("invalid: unclosed group") << "(a";
        QTest::newRow("invalid: unclosed class") << "[a";
        QTest::newRow("invalid: quantifier of nothing") << "*a";
        // QRegExp has no lazy quantifiers in its pattern syntax, so the question mark is a second
        // quantifier after the star.
        QTest::newRow("invalid: two quantifiers") << "a*?";
        QTest::newRow("invalid: count backwards") << "a{3,1}";
        QTest::newRow("invalid: count too large") << "a{1025}";
        QTest::newRow("invalid: closing bracket") << "a]";
        QTest::newRow("invalid: word boundary in a class") << "[\\b]";
    }

    void leftToQRegExp()
    {
        QFETCH(QString, pattern);
        QVERIFY(PatternAutomaton::make(pattern) == nullptr);
    }

    // Each class, the dot and the boundaries on every code unit a plain-case verse can hold,
    // alone and after a letter.
    void everyCodeUnit_data()
    {
        QTest::addColumn<QString>("pattern");
        for (const char* pattern : {"\\w", "\\W", "\\s", "\\S", "\\d", "\\D", ".", "[a-z]",
                                    "[^a-z]", "[^\\W\\d]", "a\\b", "a\\B", "[A-Z_]", "[^K]"})
            QTest::newRow(pattern) << QString::fromUtf8(pattern);
    }

    void everyCodeUnit()
    {
        QFETCH(QString, pattern);
        // Built once for the row and used for all the texts, since up to two for each of 65536
        // code units are asked.
        const QRegExp regex(pattern, Qt::CaseInsensitive);
        PatternAutomaton::Run run(PatternAutomaton::make(pattern));
        int checked = 0;
        // The counter is an int because a 16-bit one would wrap from 0xFFFF to 0 and the loop
        // would not end.
        for (int unit = 0; unit < 0x10000; ++unit) {
            const QChar c{ushort(unit)};
            // Characters that QRegExp's case rules do not treat alike are left out: verses holding
            // them are decided by QRegExp, so the automaton owes no answer on them.
            if (!VerseIndex::isPlainCase(c))
                continue;
            // The text with a letter in front is what tests the boundaries: "a\\b" finds a match
            // in "a " but not in "ab", while most units alone could not match it at all.
            for (const QString& text : {QString(c), QStringLiteral("a") + c}) {
                const bool expected = regex.indexIn(text, 0) >= 0;
                if (run.matches(text) != expected)
                    QFAIL(qPrintable(QStringLiteral("U+%1 in \"%2\": QRegExp says %3")
                                         .arg(unit, 4, 16, QLatin1Char('0'))
                                         .arg(text)
                                         .arg(expected)));
            }
            ++checked;
        }
        // Guards against a pass that proves nothing, should isPlainCase() come to refuse nearly
        // all units.
        QVERIFY(checked > 500);
    }

    // Random patterns of every construct, each against random plain-case texts.
    void randomPatterns()
    {
        AutomatonGrammar grammar(20270101);
        // The texts have a generator of their own, so changing how many are drawn leaves the
        // sequence of patterns as it was.
        QRandomGenerator random(7);
        int taken = 0;
        for (int n = 0; n < 6000; ++n) {
            const QString pattern = grammar.pattern();
            if (!QRegExp(pattern, Qt::CaseInsensitive).isValid())
                continue;
            const auto automaton = PatternAutomaton::make(pattern);
            if (!automaton)
                continue;
            ++taken;
            PatternAutomaton::Run run(automaton);
            // Fifteen short texts of 0 to 7 units, where anchors, empty matches and exact counts
            // often decide, then ten of 40 units, where a match may start far inside.
            for (int t = 0; t < 25; ++t) {
                const QString text = randomText(random, t < 15 ? random.bounded(8) : 40);
                QVERIFY2(run.matches(text) == qregexpMatches(pattern, text),
                         qPrintable(pattern + QStringLiteral(" on \"") + text + '"'));
            }
        }
        // More than half of the 6000 patterns have to reach the comparison. If the automaton began
        // to refuse more of them, the loop would skip them silently and only this line would tell.
        QVERIFY(taken > 3000);
    }

    // What the pattern reader finds invalid, QRegExp refuses, on the random patterns; and the
    // automaton, which reads through it, never takes such a pattern.
    void readerInvalidOnlyWhereQRegExpIs()
    {
        AutomatonGrammar grammar(20270103);
        int invalid = 0;
        for (int n = 0; n < 3000; ++n) {
            const QString pattern = grammar.pattern();
            const QVector<PatternSymbol> symbols = PatternReader::read(pattern);
            const bool refused =
                std::any_of(symbols.cbegin(), symbols.cend(), [](const PatternSymbol& p_Symbol) {
                    return p_Symbol.kind == PatternSymbol::Invalid;
                });
            // Only one direction is tested: a pattern that the reader finds valid may still be
            // refused by QRegExp, and nothing is claimed about it here.
            if (!refused)
                continue;
            ++invalid;
            QVERIFY2(!QRegExp(pattern, Qt::CaseInsensitive).isValid(), qPrintable(pattern));
            QVERIFY2(!PatternAutomaton::make(pattern), qPrintable(pattern));
        }
        QVERIFY(invalid > 100);
    }

    // A pattern whose deterministic automaton has more states than the cache keeps: the cache is
    // emptied and made again as the text goes, and the answers stay QRegExp's.
    void cacheStaysBounded()
    {
        // To know whether a c would complete a match, a deterministic automaton has to remember
        // which of the last 13 characters were an a, which makes up to 2^13 = 8192 different
        // states. One Run goes through all the texts, 30 of 400 letters, so that enough of them
        // are met.
        const QString pattern = QStringLiteral("(a|b)*a(a|b){12}c");
        PatternAutomaton::Run run(PatternAutomaton::make(pattern));
        QRandomGenerator random(11);
        int matched = 0;
        int most = 0;
        for (int n = 0; n < 30; ++n) {
            QString text;
            for (int i = 0; i < 400; ++i)
                text += random.bounded(2) ? QLatin1Char('a') : QLatin1Char('b');
            // Only texts ending in c can match, and of those just the ones with an a thirteen
            // places before it. That leaves both answers among the 30, as is checked after the
            // loop.
            if (n % 2 == 0)
                text += QLatin1Char('c');
            const bool expected = qregexpMatches(pattern, text);
            matched += expected;
            QCOMPARE(run.matches(text), expected);
            // Read after each text, so this is the largest number found between texts, not a peak
            // within one.
            most = qMax(most, run.cachedStates());
        }
        QVERIFY(matched > 0 && matched < 30);
        QVERIFY(most <= PatternAutomaton::MostCachedStates);
        // Bounded, and reached: the bound was what kept it.
        QVERIFY(run.timesEmptied() > 0);
    }

    // The matcher with the automaton, for each kind of plan that reaches it (a pattern with
    // literals, a pattern with none), on plain-case verses (the automaton) and others
    // (QRegExp): exactly QRegExp's verses.
    void matcherOnBothKindsOfVerses_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::newRow("literals and a star") << "lov.*ness";
        QTest::newRow("word boundaries") << "\\bgod\\b";
        QTest::newRow("star of alternatives") << "(e|.)*[z]";
        QTest::newRow("counted stars") << "(.*a){12}";
        QTest::newRow("nested stars") << "(.*)*x";
        QTest::newRow("a class and its case") << "[^a-y\\s]";
        // make() refuses the back-reference, so here QRegExp has to decide the plain-case verses
        // too.
        QTest::newRow("left to QRegExp") << "(.)\\1";
    }

    void matcherOnBothKindsOfVerses()
    {
        QFETCH(QString, pattern);
        const QStringList texts{"lovingkindness and God",
                                "ZEAL of the god",
                                QString("ab").repeated(12),
                                "no such thing\nat all",
                                "\u00C9ternel lovelin\u00E9ss x",
                                "\u212Aelvin: god's loveliness zz",
                                "godly kindness",
                                "\u0130zmir z"};
        // Declared before the books and the index, and therefore destroyed after them.
        QObject owner;
        const QList<BibleElement*> books =
            makeBooks(&owner, {qMakePair(QStringLiteral("Mixed"), QList<QStringList>{texts})});
        const auto index = std::make_shared<const VerseIndex>(books);
        // Without a verse of the second kind the test would pass without QRegExp's part in the
        // matcher being tried.
        QVERIFY(!index->unplainVerses().isEmpty());
        QVector<int> expected;
        // With a single chapter in a single book, a verse's number in the index is its place in
        // texts, so v can be compared with the hits directly. The order counts too: hits() has to
        // give them ascending and without repeats.
        for (int v = 0; v < texts.size(); ++v)
            if (!texts.at(v).isEmpty() && qregexpMatches(pattern, texts.at(v)))
                expected << v;
        QCOMPARE(VerseMatcher(index, pattern).hits(), expected);
    }
};

// Runs on a QCoreApplication, so these tests need no display.
QTEST_GUILESS_MAIN(TestPatternAutomaton)
#include "test_patternautomaton.moc"
