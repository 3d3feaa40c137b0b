// The word search answers many queries without running the regular-expression engine on every
// verse, runs the engine on a worker thread and fills the tree in slices. These tests hold its
// result to the plain definition: the verses where a case-insensitive QRegExp of the query's
// meaning under the matching rule (keyboard quotation marks for every kind, a space for a run of
// white space; written out beside each query) finds a match (QRegExp::indexIn), grouped by book
// and chapter in reading order. The engine is checked on the whole text directly as well as
// through the window.
#include "datafiles.h"
#include "matchfinder.h"
#include "patternautomaton.h"
#include "searchfixtures.h"
#include "testsupport.h"
#include "verseindex.h"
#include "versematcher.h"

#include <QLineEdit>
#include <QRegExp>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

namespace {

QString verseLine(const QString& p_Name, const BibleElement* p_Verse)
{
    return QStringLiteral("    ") + p_Name + QStringLiteral(" @") +
           QString::number(quintptr(p_Verse), 16);
}

// One line per item, indented by level; verse lines carry the element the item points to.
QStringList dumpTree(const QTreeWidget* p_Tree)
{
    QStringList lines;
    for (int b = 0; b < p_Tree->topLevelItemCount(); ++b) {
        const QTreeWidgetItem* book = p_Tree->topLevelItem(b);
        lines << book->text(0) + (book->data(0, Qt::UserRole).isValid() ? "!" : "");
        for (int c = 0; c < book->childCount(); ++c) {
            const QTreeWidgetItem* chapter = book->child(c);
            lines << QStringLiteral("  ") + chapter->text(0) +
                         (chapter->data(0, Qt::UserRole).isValid() ? "!" : "");
            for (int v = 0; v < chapter->childCount(); ++v) {
                const QTreeWidgetItem* verse = chapter->child(v);
                lines << verseLine(verse->text(0),
                                   qvariant_cast<BibleElement*>(verse->data(0, Qt::UserRole)));
                if (verse->childCount() != 0 || verse->isExpanded())
                    lines << QStringLiteral("unexpected");
            }
            if (chapter->isExpanded())
                lines << QStringLiteral("expanded");
        }
        if (book->isExpanded())
            lines << QStringLiteral("expanded");
    }
    return lines;
}

// The tree the plain algorithm builds: the engine on every verse, in order, with p_Pattern a
// query's meaning under the matching rule.
QStringList expectedTree(const QList<BibleElement*>& p_Books, const QString& p_Pattern)
{
    const QRegExp pattern(p_Pattern, Qt::CaseInsensitive, QRegExp::RegExp);
    QStringList lines;
    for (const BibleElement* book : p_Books) {
        QStringList bookLines;
        for (const BibleElement* chapter : book->getChildren()) {
            QStringList chapterLines;
            for (const BibleElement* verse : chapter->getChildren())
                if (verse->textCount() > 0 && pattern.indexIn(verse->getText(0), 0) >= 0)
                    chapterLines << verseLine(verse->getName(), verse);
            if (!chapterLines.isEmpty())
                bookLines << QStringLiteral("  ") + chapter->getName() << chapterLines;
        }
        if (!bookLines.isEmpty())
            lines << book->getName() << bookLines;
    }
    return lines;
}

// Verses as long as the longest patterns the search takes, some matching them, some holding only
// their literals, one with cased letters outside ASCII.
BookTexts longBooks()
{
    const QString dots = QStringLiteral("In the beginning God created the heaven and the earth ");
    return {{QStringLiteral("Long"),
             {{QStringLiteral("eX").repeated(8000), QStringLiteral("the ").repeated(4000),
               QStringLiteral("the ").repeated(3999) + QStringLiteral("then"),
               dots.repeated(16000 / dots.size()), QStringLiteral("e.").repeated(100),
               QStringLiteral("love and the earth"), QString(16000, QLatin1Char('.')),
               QStringLiteral("aa").repeated(8000), QStringLiteral("zq"),
               QStringLiteral("\u00C9e").repeated(8000), QStringLiteral("e")}}}};
}

// Samples the result tree at every turn of the event loop while it is alive.
class TreeSampler : public QObject
{
public:
    explicit TreeSampler(const QTreeWidget* p_Tree) : m_Tree(p_Tree)
    {
        m_Timer.setInterval(0);
        connect(&m_Timer, &QTimer::timeout, this, [this]() { m_Samples << dumpTree(m_Tree); });
        m_Timer.start();
    }
    const QList<QStringList>& samples() const { return m_Samples; }

private:
    const QTreeWidget* m_Tree;
    QTimer m_Timer;
    QList<QStringList> m_Samples;
};

// Rows of queries with their meaning under the matching rule, written out where it is not plain.
void addQueries(const QStringList& p_Queries)
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("meaning");
    for (const QString& query : p_Queries)
        QTest::newRow(qPrintable(QStringLiteral("\"%1\"").arg(query)))
            << query << plainMeaning(query);
}

void addQuery(const QString& p_Query, const QString& p_Meaning)
{
    QTest::newRow(qPrintable(QStringLiteral("\"%1\"").arg(p_Query))) << p_Query << p_Meaning;
}

} // namespace

class TestSearchEquivalence : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<MainWindow> m_Window;
    QTemporaryDir m_Dir;
    std::unique_ptr<MainWindow> m_Tricky;
    std::unique_ptr<MainWindow> m_Long;
    std::shared_ptr<const VerseIndex> m_Index;

    static void search(MainWindow& p_Window, const QString& p_Query)
    {
        QMetaObject::invokeMethod(&p_Window, "findWord", Qt::DirectConnection,
                                  Q_ARG(QString, p_Query));
    }
    static QTreeWidget* resultTree(MainWindow& p_Window)
    {
        return MainWindowInspector(p_Window).ui()->found_tree;
    }

private slots:
    void initTestCase()
    {
        m_Window = std::make_unique<MainWindow>();
        QVERIFY(!MainWindowInspector(*m_Window).books().isEmpty());
        m_Index = std::make_shared<const VerseIndex>(MainWindowInspector(*m_Window).books());
        QVERIFY(m_Dir.isValid());

        m_Tricky = windowOver(writeDataFile(m_Dir, QStringLiteral("tricky.dat"), trickyBooks()));
        QCOMPARE(MainWindowInspector(*m_Tricky).books().size(), 2);
        m_Long = windowOver(writeDataFile(m_Dir, QStringLiteral("long.dat"), longBooks()));
        QCOMPARE(MainWindowInspector(*m_Long).books().size(), 1);
    }

    void wholeText_data()
    {
        const QStringList queries = {
            // plain words, case, spaces, punctuation, typographic characters
            "love", "FAITH", "Faith", " hope", "hope ", "zzzzq", "l", "a", "", " ", "JeSuS wept",
            "son of man", "i", "s", "k", ",", ":", ";", "!", "-", "'", "\u2019", "God\u2019s",
            "\u201C", "\u201D", "\u2014", "\u00A0", "\u00E9", "\u00C9", "the lord\u2019s",
            // regular expressions with literal parts
            "lov.*ness", "\\bgod\\b", "the .* of .* the", "^In the", "earth\\.$", "\\?", "lo+ve",
            "gods?", "(.*)*x", "(.+)+q", "ab*c", "j(es)us", "(the) lord", "[Ll]ove", "lo[v]e",
            "fa.th", "ab+?c", "x{2}", "ye{0}s", "\\d+", "\\x0041men", "(a)\\1", "(?=god)god",
            "(?!x)love", "\\.\\.", "\\\\", "\\(", "lord\\b", "\\Bove", "\\s+god", "\u00E9.",
            "(?:love)ly",
            // alternations
            "god|lord", "(god|lord)s", "zzzzq|love", "|",
            // invalid ones
            "(", ")", "[", "a**", "\\", "*a", "?", "a{", "x{2,1}", "(?<x)",
            // keyboard quotation marks and spaces, as readers type them
            "God's", "God's Spirit", "don't", "Lord's supper", "\"Let there be light", "light.\"",
            "my shepherd; I shall", "table before me in the presence", "the Lord\u2019s house",
            "Lord's|God's", "\"", "'s ", "  ", "in  the"};
        addQueries(queries);
        const QString single = QStringLiteral("['\u2018\u2019]");
        addQuery(QStringLiteral("my shepherd;\\s+I shall"),
                 QStringLiteral("my\\s+shepherd;\\s+I\\s+shall"));
        addQuery(QStringLiteral("shepherd;\\nI"), QStringLiteral("shepherd;\\nI"));
        addQuery(QStringLiteral("shepherd;\\r\\nI"), QStringLiteral("shepherd;\\r\\nI"));
        addQuery(QStringLiteral("God\\'s"), QStringLiteral("God\\'s"));
        addQuery(QStringLiteral("[' ]s[ ,]"), QStringLiteral("['\u2018\u2019 \\s]s[ \\s,]"));
        addQuery(QStringLiteral("Lord *'s"), QStringLiteral("Lord(?:\\s+)*") + single + "s");
        addQuery(QStringLiteral("\\bGod's\\b"), QStringLiteral("\\bGod") + single + "s\\b");
    }

    // Over the whole compiled-in text every query lists exactly what the plain algorithm lists,
    // both from the engine on its own and in the window's tree.
    void wholeText()
    {
        QFETCH(QString, query);
        QFETCH(QString, meaning);
        QVERIFY(!meaning.isNull());
        const QList<BibleElement*>& books = MainWindowInspector(*m_Window).books();
        QCOMPARE(VerseMatcher(m_Index, query).hits(), plainHits(books, meaning));
        const QStringList expected = expectedTree(books, meaning);
        search(*m_Window, query);
        QVERIFY(searchFinished(*m_Window));
        QCOMPARE(dumpTree(resultTree(*m_Window)), expected);
    }

    void readersQueries_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("verse");
        QTest::addColumn<QString>("marked");
        QTest::newRow("keyboard apostrophe")
            << "God's Spirit"
            << "Genesis 1:2" << QStringLiteral("God\u2019s Spirit");
        QTest::newRow("keyboard quotation mark")
            << "\"Let there be light"
            << "Genesis 1:3" << QStringLiteral("\u201CLet there be light");
        QTest::newRow("across a line of poetry")
            << "my shepherd; I shall"
            << "Psalms 23:1" << QStringLiteral("my shepherd;\r\nI shall");
        QTest::newRow("across two lines")
            << "table before me in the presence"
            << "Psalms 23:5" << QStringLiteral("table before me\r\nin the presence");
        QTest::newRow("a phrase in quotation marks")
            << "\"my shepherd\""
            << "Psalms 23:1" << QStringLiteral("my shepherd");
        QTest::newRow("another phrase in quotation marks")
            << "\"love one another\""
            << "John 15:12" << QStringLiteral("love one another");
        QTest::newRow("pasted over two lines")
            << "Yahweh is my shepherd;\nI shall lack nothing."
            << "Psalms 23:1" << QStringLiteral("Yahweh is my shepherd;\r\nI shall lack nothing.");
        QTest::newRow("a phrase pasted with its line break")
            << "\"table before me\r\nin the presence\"\r\n"
            << "Psalms 23:5" << QStringLiteral("table before me\r\nin the presence");
    }

    // Queries as readers type them find the verse, and the marks of the verse shown cover
    // exactly the text found, its curly quotation marks and line breaks included.
    void readersQueries()
    {
        QFETCH(QString, query);
        QFETCH(QString, verse);
        QFETCH(QString, marked);
        search(*m_Window, query);
        QVERIFY(searchFinished(*m_Window));
        const QList<QTreeWidgetItem*> rows =
            resultTree(*m_Window)->findItems(verse, Qt::MatchExactly | Qt::MatchRecursive);
        QCOMPARE(rows.size(), 1);
        const auto* element = qvariant_cast<BibleElement*>(rows.first()->data(0, Qt::UserRole));
        QVERIFY(element);
        const QString text = element->getText(0);
        const QVector<MatchSpan> spans = findMatches(query, text);
        QCOMPARE(spans.size(), 1);
        QCOMPARE(text.mid(spans.first().start, spans.first().length), marked);
    }

    // Patterns of the engine's syntax, drawn with a fixed seed, over the whole text; a few of
    // them through the window as well. Those the planner narrows down are compared with the
    // plain pass, and so are the first forty it leaves to every verse, which the search's
    // automaton decides wherever it takes the pattern.
    void randomPatternsOnWholeText()
    {
        const QList<BibleElement*>& books = MainWindowInspector(*m_Window).books();
        PatternGrammar grammar(1216);
        int compared = 0;
        int everyVerse = 0;
        int automaton = 0;
        for (int n = 0; n < 800; ++n) {
            const TypedPattern pattern = grammar.typedPattern();
            const VerseMatcher matcher(m_Index, pattern.typed);
            // The plain pass over every verse is what such a comparison costs (the sanitizer
            // builds run this test too): the first forty.
            if (matcher.plan().kind == SearchPlan::Everything && ++everyVerse > 40)
                continue;
            automaton += PatternAutomaton::make(matchingPattern(pattern.typed)) != nullptr;
            ++compared;
            QVERIFY2(matcher.hits() == plainHits(books, pattern.meaning),
                     qPrintable(pattern.typed + " / " + pattern.meaning));
            if (compared % 25 == 0) {
                search(*m_Window, pattern.typed);
                QVERIFY(searchFinished(*m_Window));
                QCOMPARE(dumpTree(resultTree(*m_Window)), expectedTree(books, pattern.meaning));
            }
        }
        // The grammar reaches both kinds of plan, and the automaton as well as QRegExp.
        QVERIFY(compared >= 140);
        QVERIFY(everyVerse >= 100);
        QVERIFY2(automaton >= compared / 4 && automaton < compared,
                 qPrintable(QStringLiteral("%1 of %2").arg(automaton).arg(compared)));
    }

    void trickyCharacters_data()
    {
        const QStringList queries = {"i",
                                     "I",
                                     "\u0130",
                                     "is",
                                     "s",
                                     "S",
                                     "\u017F",
                                     "sun",
                                     "k",
                                     "K",
                                     "\u212A",
                                     "kelvin",
                                     "\u00E9",
                                     "\u00C9",
                                     "caf\u00E9",
                                     "CAF\u00C9",
                                     "ss",
                                     "\u00DF",
                                     "stra\u00DFe",
                                     "\u03C3",
                                     "\u03A3",
                                     "\u03C2",
                                     "\U0001F600",
                                     "\\x212a",
                                     "line\r\nsecond",
                                     "e\\s",
                                     "no\u00A0break",
                                     "\u2019s",
                                     "\u201Cthe lord\u201D",
                                     "\u2014so",
                                     "a\\+b",
                                     "\\$5",
                                     "100%",
                                     "\\^x",
                                     "\\|",
                                     "\\[brackets\\]",
                                     "\\(and\\)",
                                     "",
                                     ".",
                                     "^$",
                                     "x\\b",
                                     "e$",
                                     "God's word",
                                     "\"the lord\" said",
                                     "line second",
                                     "line\r\nsecond line",
                                     "no break",
                                     "'"};
        addQueries(queries);
        addQuery(QStringLiteral("line\\r\\n"), QStringLiteral("line\\r\\n"));
    }

    // Verses with characters whose cases the toolkit's comparisons treat differently.
    void trickyCharacters()
    {
        QFETCH(QString, query);
        QFETCH(QString, meaning);
        QVERIFY(!meaning.isNull());
        search(*m_Tricky, query);
        QVERIFY(searchFinished(*m_Tricky, 20000));
        QCOMPARE(dumpTree(resultTree(*m_Tricky)),
                 expectedTree(MainWindowInspector(*m_Tricky).books(), meaning));
    }

    void completeOnReturn_data()
    {
        addQueries({"love", "FAITH", " hope", "zzzzq", "God's Spirit", "my shepherd; I shall"});
    }

    // A plain word has its whole tree in place, and the search is over, when the search returns.
    void completeOnReturn()
    {
        QFETCH(QString, query);
        QFETCH(QString, meaning);
        const QStringList expected = expectedTree(MainWindowInspector(*m_Window).books(), meaning);
        QSignalSpy finished(m_Window->findChild<VerseSearch*>(), &VerseSearch::finished);
        search(*m_Window, query);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(dumpTree(resultTree(*m_Window)), expected);
    }

    void fillsInReadingOrder_data()
    {
        QTest::addColumn<QString>("query");
        for (const char* query : {"", "l", "a", ".", "lov.*ness", "\\bgod\\b"})
            QTest::newRow(query) << QString::fromUtf8(query);
    }

    // A large tree, or one that waits for the engine, may complete after the search returns: at
    // every turn of the event loop until then it holds the start of the final tree, in order.
    void fillsInReadingOrder()
    {
        QFETCH(QString, query);
        const QStringList expected = expectedTree(MainWindowInspector(*m_Window).books(), query);
        QTreeWidget* tree = resultTree(*m_Window);
        search(*m_Window, QStringLiteral("zzzzq"));
        QVERIFY(tree->topLevelItemCount() == 0);
        TreeSampler sampler(tree);
        search(*m_Window, query);
        QVERIFY(searchFinished(*m_Window));
        QCOMPARE(dumpTree(tree), expected);
        QVERIFY(!sampler.samples().isEmpty());
        for (const QStringList& sample : sampler.samples())
            QVERIFY2(expected.mid(0, sample.size()) == sample,
                     qPrintable(QString::number(sample.size())));
    }

    // Large trees one after another, some awaited and the next started at once, some started
    // with no turn of the event loop between them: the items of the trees taken off that wait
    // to be freed stay under the bound, and all are freed once the window is idle.
    void backlogStaysBounded()
    {
        VerseSearch* verseSearch = m_Window->findChild<VerseSearch*>();
        const QStringList queries = {"", ".", "e", "l", "love", "a"};
        int largest = 0;
        for (int n = 0; n < 36; ++n) {
            search(*m_Window, queries.at(n % queries.size()));
            // Three trees of every verse: known once the search has its index.
            const int limit = verseSearch->backlogLimit();
            QVERIFY(limit > 100000);
            if (n % 3 != 2)
                QVERIFY(searchFinished(*m_Window));
            largest = qMax(largest, verseSearch->backlog());
            QVERIFY2(verseSearch->backlog() <= limit,
                     qPrintable(QStringLiteral("%1 > %2").arg(verseSearch->backlog()).arg(limit)));
        }
        // Trees did pile up: the bound was put to work, not merely never approached.
        QVERIFY(largest > verseSearch->backlogLimit() / 6);
        QVERIFY(searchFinished(*m_Window));
        QTRY_COMPARE_WITH_TIMEOUT(verseSearch->backlog(), 0, 20000);
        QVERIFY(!verseSearch->isFreeing());
    }

    // A pattern that keeps the engine busy for long leaves the event loop free while it runs,
    // and ends with the tree of one uninterrupted pass.
    void slowPatternKeepsEventLoopServiced()
    {
        const auto window =
            windowOver(writeDataFile(m_Dir, QStringLiteral("slow.dat"), slowBooks()));
        const QStringList expected =
            expectedTree(MainWindowInspector(*window).books(), slowPattern());
        QVERIFY(expected.size() > 6);
        QTreeWidget* tree = resultTree(*window);

        bool fired = false;
        QStringList treeWhenFired;
        QTimer timer;
        timer.setSingleShot(true);
        timer.setInterval(0);
        connect(&timer, &QTimer::timeout, this, [&]() {
            fired = true;
            treeWhenFired = dumpTree(tree);
        });
        timer.start();
        search(*window, slowPattern());
        QVERIFY(!fired);
        QTRY_VERIFY_WITH_TIMEOUT(fired, 30000);
        QVERIFY2(treeWhenFired != expected, "the timer only fired once the search was over");
        QVERIFY(searchFinished(*window));
        QCOMPARE(dumpTree(tree), expected);
    }

    // Typing over a running search abandons it: from the first keystroke of the new query on,
    // the tree only ever holds the start of the new query's tree, in order, each hit once, and
    // nothing of an older query arrives later.
    void typingAbandonsRunningSearch_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("a plain word") << "fox";
        QTest::newRow("a pattern for the engine") << "h[i]lls";
        QTest::newRow("another slow pattern") << "(o|.)*z";
    }

    void typingAbandonsRunningSearch()
    {
        QFETCH(QString, typed);
        const auto window =
            windowOver(writeDataFile(m_Dir, QStringLiteral("slow.dat"), slowBooks()));
        QLineEdit* edit = MainWindowInspector(*window).ui()->search_edit;
        QTreeWidget* tree = resultTree(*window);
        const QList<BibleElement*>& books = MainWindowInspector(*window).books();

        QTest::keyClicks(edit, slowPattern());
        QVERIFY(dumpTree(tree) != expectedTree(books, slowPattern()));
        edit->clear();
        for (int n = 1; n <= typed.size(); ++n) {
            const QStringList expected = expectedTree(books, typed.left(n));
            TreeSampler sampler(tree);
            QTest::keyClicks(edit, typed.mid(n - 1, 1));
            QVERIFY(searchFinished(*window));
            QCOMPARE(dumpTree(tree), expected);
            QTest::qWait(50);
            QCOMPARE(dumpTree(tree), expected);
            for (const QStringList& sample : sampler.samples())
                QVERIFY2(expected.mid(0, sample.size()) == sample, qPrintable(typed.left(n)));
        }
    }

    // Closing the window while one worker runs the search typed last and the other is still
    // inside a call of the search typed before: the window waits for those two calls only.
    void closeWhileBothWorkersBusy()
    {
        const BookTexts books{qMakePair(QStringLiteral("Long"), longVerses(40))};
        auto window = windowOver(writeDataFile(m_Dir, QStringLiteral("busy.dat"), books));
        VerseSearch* search = window->findChild<VerseSearch*>();
        QElapsedTimer call;
        call.start();
        // No literal for the planner in either pattern, and no match: every verse is a call.
        const QString pattern = QStringLiteral("(e|.)*(?=[z])[z]");
        QVERIFY(
            QRegExp(pattern, Qt::CaseInsensitive).indexIn(books.first().second.first().first()) <
            0);
        const qint64 oneCall = qMax<qint64>(1, call.elapsed());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QTest::keyClicks(MainWindowInspector(*window).ui()->search_edit, pattern);
        QVERIFY(waitBusy([&]() { return search->busyWorkers() == 1; }));
        // The abandoned search's worker may come out of its call before the other one takes up
        // the new search; a key typed then finds the first one idle.
        bool bothBusy = false;
        for (int attempt = 0; attempt < 5 && !bothBusy; ++attempt) {
            QTest::keyClicks(MainWindowInspector(*window).ui()->search_edit, QStringLiteral("x"));
            bothBusy = waitBusy([&]() { return search->busyWorkers() >= 2; }, 1000);
        }
        QVERIFY(bothBusy);
        QElapsedTimer clock;
        clock.start();
        window->close();
        window.reset();
        const QString times =
            QStringLiteral("closed in %1 ms, one call %2 ms").arg(clock.elapsed()).arg(oneCall);
        QVERIFY2(clock.elapsed() < 2000, qPrintable(times));
        QVERIFY2(clock.elapsed() < 10 * oneCall + 50, qPrintable(times));
    }

    void oddPatterns_data()
    {
        QTest::addColumn<QString>("query");
        const QChar nul(0);
        const QStringList queries = {"(((",
                                     ")))",
                                     "[[[",
                                     "]]]",
                                     "\\",
                                     "a\\",
                                     "\\\\\\",
                                     "(?",
                                     "(?<x)",
                                     "a{2,1}",
                                     "a{99999}",
                                     "(a*)*",
                                     "(a+)+b",
                                     "((a|b)*)*c",
                                     "\\1",
                                     "(a)\\2",
                                     "(a)\\1\\1",
                                     "\\0",
                                     QString(nul),
                                     QStringLiteral("a") + nul + QStringLiteral("b"),
                                     QStringLiteral("[") + nul + "]",
                                     "[^]",
                                     "[]",
                                     "[a-]",
                                     "[z-a]",
                                     "x**",
                                     "x++",
                                     "x??",
                                     "x{,3}",
                                     "$^",
                                     "^$",
                                     "\\b\\B",
                                     "(?=)",
                                     "(?!)",
                                     "(?:)",
                                     QString(QChar(0xD800)),
                                     QString(QChar(0xDC00)) + "a",
                                     QString(QChar(0xFFFF)),
                                     "{}",
                                     "a{1}{2}",
                                     "(a){0}b",
                                     "\\x",
                                     "\\xZZ",
                                     "[\\]",
                                     "(?=a|)"};
        for (int i = 0; i < queries.size(); ++i)
            QTest::newRow(qPrintable(QString::number(i))) << queries.at(i);
    }

    // Odd patterns give the engine's own answer, an empty tree where it finds nothing.
    void oddPatterns()
    {
        QFETCH(QString, query);
        search(*m_Tricky, query);
        QVERIFY(searchFinished(*m_Tricky, 20000));
        QCOMPARE(dumpTree(resultTree(*m_Tricky)),
                 expectedTree(MainWindowInspector(*m_Tricky).books(), query));
    }

    void longPatterns_data()
    {
        QTest::addColumn<QString>("query");
        const QString dots =
            QStringLiteral("In.the.beginning.God.created.the.heaven.and.the.earth.");
        QTest::newRow("\"e.\" x 8000") << QStringLiteral("e.").repeated(8000);
        QTest::newRow("\"the.\" x 4000") << QStringLiteral("the.").repeated(4000);
        QTest::newRow("\"the.\" x 3999, \"then\"")
            << QStringLiteral("the.").repeated(3999) + QStringLiteral("then");
        QTest::newRow("text with dots") << dots.repeated(16000 / dots.size());
        QTest::newRow("long alternation")
            << QStringLiteral("love|").repeated(3199) + QStringLiteral("love");
        QTest::newRow("long alternation in a group")
            << QStringLiteral("(") + QStringLiteral("zq|").repeated(5330) + QStringLiteral("the)");
        QTest::newRow("long class") << QStringLiteral("[") + QString(15998, QLatin1Char('q')) + "]";
        QTest::newRow("many classes") << QStringLiteral("[a-z]").repeated(3200);
        QTest::newRow("escaped dots") << QStringLiteral("\\.").repeated(8000);
        QTest::newRow("class escapes between letters") << QStringLiteral("\\wa").repeated(5333);
        QTest::newRow("groups") << QStringLiteral("(e)").repeated(5333);
    }

    // Patterns up to the length limit, over verses that some of them match (as long as they
    // are) and verses that hold their literals without matching, cased letters outside ASCII
    // among them: the tree is exactly the engine's.
    void longPatterns()
    {
        QFETCH(QString, query);
        QVERIFY(query.size() <= SearchPlan::LongestPattern);
        const QList<BibleElement*>& books = MainWindowInspector(*m_Long).books();
        const QVector<int> hits = plainHits(books, query);
        QCOMPARE(VerseMatcher(std::make_shared<const VerseIndex>(books), query).hits(), hits);
        search(*m_Long, query);
        QVERIFY(searchFinished(*m_Long));
        QCOMPARE(dumpTree(resultTree(*m_Long)), expectedTree(books, query));
    }

    void megabyteQueries_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("tricky");
        const QString sentence = QStringLiteral("In the beginning (so it is written) was the "
                                                "Word, and the Word was with God? Yes. ");
        QString pasted;
        while (pasted.size() < (1 << 20))
            pasted += sentence;
        QString alternatives;
        while (alternatives.size() < (1 << 20))
            alternatives += QStringLiteral("(a|b)*c.");
        QTest::newRow("plain") << QString(1 << 20, QLatin1Char('a')) << false;
        QTest::newRow("pasted text") << pasted << false;
        QTest::newRow("alternatives") << alternatives << false;
        QTest::newRow("one bracket")
            << QStringLiteral("[") + QString(1 << 20, QLatin1Char('x')) << false;
        // Verses with cased letters outside ASCII are ones the literal path leaves to the engine.
        QTest::newRow("plain, cased letters outside ASCII in the text")
            << QString(1 << 20, QLatin1Char('a')) << true;
        QTest::newRow("pasted text, cased letters outside ASCII in the text") << pasted << true;
    }

    // A pasted megabyte matches no verse and comes back at once, whatever it holds.
    void megabyteQueries()
    {
        QFETCH(QString, query);
        QFETCH(bool, tricky);
        MainWindow& window = tricky ? *m_Tricky : *m_Window;
        QElapsedTimer clock;
        clock.start();
        search(window, query);
        QVERIFY(searchFinished(window, 20000));
        QCOMPARE(resultTree(window)->topLevelItemCount(), 0);
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
    }
};

QTEST_MAIN(TestSearchEquivalence)
#include "test_searchequivalence.moc"
