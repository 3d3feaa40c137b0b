// A search limited to a part of the text ("love in:John", "light in:NT"): the scope read off the
// end of the typed text, each form and each way it fails; the hits, which are exactly the whole
// search's hits in the scope's books, in the same order, from the engine and in the window over
// the whole compiled-in text; what the tree says of them; and "Search In" on the field's menu,
// which writes the scope as it is typed.
#include "matchingrule.h"
#include "resultrows.h"
#include "resultsview.h"
#include "searchfixtures.h"
#include "searchscope.h"
#include "testsupport.h"
#include "verseindex.h"
#include "versematcher.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QSet>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

namespace {

// One line per hit of the result tree: its book, chapter and verse. Rows of a typed reference
// go first and are left out.
QStringList hitLines(const QTreeWidget* p_Tree)
{
    QStringList lines;
    for (int b = 0; b < p_Tree->topLevelItemCount(); ++b) {
        const QTreeWidgetItem* book = p_Tree->topLevelItem(b);
        if (ResultRows::rowKind(book) != ResultRows::RowKind::HitBook)
            continue;
        for (int c = 0; c < book->childCount(); ++c) {
            const QTreeWidgetItem* chapter = book->child(c);
            for (int v = 0; v < chapter->childCount(); ++v)
                lines << book->text(0) + QLatin1Char('|') + chapter->child(v)->text(0);
        }
    }
    return lines;
}

QStringList linesInBooks(const QStringList& p_Lines, const QSet<QString>& p_Books)
{
    QStringList kept;
    for (const QString& line : p_Lines)
        if (p_Books.contains(line.section(QLatin1Char('|'), 0, 0)))
            kept << line;
    return kept;
}

} // namespace

class TestSearchScope : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<MainWindow> m_Window;
    std::shared_ptr<const VerseIndex> m_Index;

    Ui::MainWindow* ui() const { return MainWindowInspector(*m_Window).ui(); }
    const QList<BibleElement*>& books() const { return MainWindowInspector(*m_Window).books(); }

    // The names of the books from p_First to p_Last in the book list's order.
    QStringList bookRange(const QString& p_First, const QString& p_Last) const
    {
        QStringList names;
        bool inside = false;
        for (const BibleElement* book : books()) {
            inside = inside || book->getName() == p_First;
            if (inside)
                names << book->getName();
            if (book->getName() == p_Last)
                break;
        }
        return names;
    }

    QStringList search(const QString& p_Text)
    {
        ui()->search_edit->setText(p_Text);
        if (!searchFinished(*m_Window))
            return {QStringLiteral("search did not finish")};
        return hitLines(ui()->found_tree);
    }

    // The lines hitLines() gives for verses p_Hits of the index.
    QStringList linesOf(const QVector<int>& p_Hits) const
    {
        QStringList lines;
        for (const int verse : p_Hits) {
            const VerseIndex::Verse& entry = m_Index->verses().at(verse);
            lines << m_Index->book(entry.book)->getName() + QLatin1Char('|') +
                         entry.element->getName();
        }
        return lines;
    }

    QAction* action(const QString& p_Name) const { return m_Window->findChild<QAction*>(p_Name); }

private slots:
    void initTestCase()
    {
        m_Window = std::make_unique<MainWindow>();
        QCOMPARE(books().size(), 73);
        m_Index = std::make_shared<const VerseIndex>(books());
    }

    void scopes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("books");
        QTest::addColumn<QString>("name");

        const QStringList john{"John"};
        const QStringList romToGal = bookRange("Romans", "Galatians");
        const QStringList nt = bookRange("Matthew", "Revelation");
        const QStringList gospels = bookRange("Matthew", "John");
        const QStringList deuterocanon{"Tobit",  "Judith", "1 Maccabees", "2 Maccabees",
                                       "Wisdom", "Sirach", "Baruch"};
        QTest::newRow("a book") << "love in:John"
                                << "love" << john << "John";
        QTest::newRow("an abbreviation") << "love in:Jn"
                                         << "love" << john << "John";
        QTest::newRow("case of in: and name") << "love IN:jOHN"
                                              << "love" << john << "John";
        QTest::newRow("numbered book") << "love in:1 Cor"
                                       << "love" << QStringList{"1 Corinthians"} << "1 Corinthians";
        QTest::newRow("white space around") << "love   in:John  "
                                            << "love" << john << "John";
        QTest::newRow("a range") << "faith in:Rom-Gal"
                                 << "faith" << romToGal << "Romans to Galatians";
        QTest::newRow("a range with a dash and spaces")
            << "faith in:Romans \u2013 Gal."
            << "faith" << romToGal << "Romans to Galatians";
        QTest::newRow("a range of one book") << "faith in:Rom-Romans"
                                             << "faith" << QStringList{"Romans"} << "Romans";
        QTest::newRow("New Testament") << "light in:NT"
                                       << "light" << nt << "the New Testament";
        QTest::newRow("New Testament written out") << "light in:New Testament"
                                                   << "light" << nt << "the New Testament";
        QTest::newRow("Old Testament")
            << "wisdom in:OT"
            << "wisdom" << bookRange("Genesis", "Malachi") << "the Old Testament";
        QTest::newRow("Deuterocanon") << "wisdom in:Deuterocanon"
                                      << "wisdom" << deuterocanon << "the Deuterocanon";
        QTest::newRow("Apocrypha") << "wisdom in:apocrypha"
                                   << "wisdom" << deuterocanon << "the Deuterocanon";
        QTest::newRow("Gospels with the") << "love in:the Gospels"
                                          << "love" << gospels << "the Gospels";
        QTest::newRow("a scope alone lists its every verse")
            << "in:Gospels" << QString() << gospels << "the Gospels";
        QTest::newRow("Psalms") << "mercy in:Psalms"
                                << "mercy" << QStringList{"Psalms"} << "Psalms";
        QTest::newRow("a list") << "love in:John, Rom-1 Cor"
                                << "love" << QStringList{"John", "Romans", "1 Corinthians"}
                                << "John, Romans to 1 Corinthians";
        QTest::newRow("a list overlapping") << "love in:Gospels, John"
                                            << "love" << gospels << "the Gospels, John";
        QTest::newRow("a pattern") << "lo+ve in:John"
                                   << "lo+ve" << john << "John";
        QTest::newRow("a pattern of every verse") << ". in:NT"
                                                  << "." << nt << "the New Testament";
    }

    // Each form of a scope is read off the end of the text, and the hits are exactly those of the
    // whole search in the scope's books, in the same order: from the engine on its own and in the
    // window's tree, whose line beneath names the scope.
    void scopes()
    {
        QFETCH(QString, text);
        QFETCH(QString, pattern);
        QFETCH(QStringList, books);
        QFETCH(QString, name);
        const SearchScope scope = readSearchScope(text, this->books());
        QVERIFY2(scope.problem.isEmpty(), qPrintable(scope.problem));
        QVERIFY(scope.isLimited());
        QCOMPARE(scope.pattern, pattern);
        QCOMPARE(scope.name, name);
        QStringList named;
        for (const int row : scope.books)
            named << this->books().at(row)->getName();
        QCOMPARE(named, books);
        const QSet<QString> inScope(books.cbegin(), books.cend());

        QVector<int> wholeInScope;
        for (const int verse : VerseMatcher(m_Index, pattern).hits())
            if (inScope.contains(m_Index->book(m_Index->verses().at(verse).book)->getName()))
                wholeInScope << verse;
        QCOMPARE(VerseMatcher(m_Index, pattern, scope.books).hits(), wholeInScope);

        const QStringList whole = search(pattern);
        const QStringList scoped = search(text);
        QCOMPARE(scoped, linesInBooks(whole, inScope));
        QVERIFY(!scoped.isEmpty());
        ResultsView* tree = ui()->found_tree;
        int booksFound = 0;
        for (int b = 0; b < tree->topLevelItemCount(); ++b)
            booksFound +=
                ResultRows::rowKind(tree->topLevelItem(b)) == ResultRows::RowKind::HitBook;
        const QString count =
            ResultRows::hitCountIn(scoped.size(), booksFound, name, books.size(), tree->locale());
        QCOMPARE(tree->summary(), count);
        // What a screen reader hears ends in the same words.
        QVERIFY2(tree->accessibleDescription().endsWith(count),
                 qPrintable(tree->accessibleDescription()));
    }

    void notScopes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("problem");
        QTest::newRow("no such book") << "love in:Jhm"
                                      << "in:Jhm is not a book";
        QTest::newRow("could be several books") << "love in:Ju"
                                                << "in:Ju is not a book";
        QTest::newRow("a chapter, not a book") << "love in:Ep Jer"
                                               << "in:Ep Jer is not a book";
        QTest::newRow("an end of a range") << "love in:Rom-Glx"
                                           << "in:Rom-Glx: Glx is not a book";
        QTest::newRow("a group as an end") << "love in:NT-Rev"
                                           << "in:NT-Rev: NT is not a book";
        QTest::newRow("a range backwards") << "love in:Gal-Rom"
                                           << "in:Gal-Rom: Galatians comes after Romans";
        QTest::newRow("a range without an end") << "love in:Rom-"
                                                << "in:Rom- is not a range of books";
        QTest::newRow("three ends") << "love in:Rom-Gal-Eph"
                                    << "in:Rom-Gal-Eph: Rom-Gal-Eph is not a range of books";
        QTest::newRow("an empty part of a list") << "love in:John,"
                                                 << "in:John, is not a book";
        // Not written as a scope at all: the text is a pattern, as before, and nothing is said.
        QTest::newRow("in: at the end") << "dwell in:" << QString();
        QTest::newRow("a space after in:") << "love in: John" << QString();
        QTest::newRow("in: inside a word") << "love within:John" << QString();
        QTest::newRow("a pattern after in:") << "love in:[JK]ohn" << QString();
        QTest::newRow("a pattern after the last in:") << "love in:John in:(x)" << QString();
        QTest::newRow("no letter") << "love in:3" << QString();
    }

    // What does not read as a scope leaves the whole text a pattern, searched as before; where
    // it is written as a scope, the empty tree says why, as its description does.
    void notScopes()
    {
        QFETCH(QString, text);
        QFETCH(QString, problem);
        const SearchScope scope = readSearchScope(text, books());
        QVERIFY(!scope.isLimited());
        QCOMPARE(scope.pattern, text);
        QCOMPARE(scope.problem, problem);
        QCOMPARE(scope.typed.isEmpty(), problem.isEmpty());

        QCOMPARE(search(text), linesOf(plainHits(books(), matchingPattern(text))));
        ResultsView* tree = ui()->found_tree;
        if (!problem.isEmpty()) {
            QCOMPARE(tree->topLevelItemCount(), 0);
            QCOMPARE(tree->emptyNote(), problem);
            QCOMPARE(tree->accessibleDescription(), problem);
        }
    }

    // Every name of the book list reads as that book, as the menu's last choice writes it.
    void everyBookOfTheList()
    {
        for (int row = 0; row < books().size(); ++row) {
            const QString name = books().at(row)->getName();
            const SearchScope scope =
                readSearchScope(QStringLiteral("x ") + typedScopeOfBook(name), books());
            QVERIFY2(scope.isLimited(), qPrintable(name + QLatin1String(": ") + scope.problem));
            QCOMPARE(scope.books, QVector<int>{row});
            QCOMPARE(scope.name, name);
        }
    }

    // A scope that finds nothing says so with its name, on screen and to a screen reader.
    void emptyScopeSaysWhere()
    {
        QVERIFY(search(QStringLiteral("Jerusalem in:Jude")).isEmpty());
        ResultsView* tree = ui()->found_tree;
        QCOMPARE(tree->emptyNote(), QStringLiteral("No verses found in Jude"));
        QCOMPARE(tree->accessibleDescription(), QStringLiteral("No verses found in Jude"));
        QVERIFY(tree->summary().isEmpty());
        // A reference with a scope still offers its place, above the hits in the scope.
        search(QStringLiteral("John 3:16 in:NT"));
        QVERIFY(tree->topLevelItemCount() > 0);
        QCOMPARE(ResultRows::rowKind(tree->topLevelItem(0)), ResultRows::RowKind::Place);
        QCOMPARE(tree->topLevelItem(0)->data(0, ResultRows::PassageNameRole).toString(),
                 QStringLiteral("John 3:16"));
    }

    // Over a text without some of a group's books, the group is the books the text has; a book
    // the text lacks is named as such.
    void scopesOfAnotherText()
    {
        QObject owner;
        const QList<BibleElement*> fixture =
            makeBooks(&owner, {{QStringLiteral("Genesis"), {{QStringLiteral("light")}}},
                               {QStringLiteral("Matthew"), {{QStringLiteral("light")}}},
                               {QStringLiteral("John"), {{QStringLiteral("light")}}}});
        const auto index = std::make_shared<const VerseIndex>(fixture);
        SearchScope scope = readSearchScope(QStringLiteral("light in:Gospels"), fixture);
        QCOMPARE(scope.books, (QVector<int>{1, 2}));
        QCOMPARE(VerseMatcher(index, scope.pattern, scope.books).hits(), (QVector<int>{1, 2}));
        scope = readSearchScope(QStringLiteral("light in:Deuterocanon"), fixture);
        QVERIFY(scope.isLimited());
        QVERIFY(scope.books.isEmpty());
        QVERIFY(VerseMatcher(index, scope.pattern, scope.books).hits().isEmpty());
        scope = readSearchScope(QStringLiteral("light in:Mark"), fixture);
        QCOMPARE(scope.problem, QStringLiteral("in:Mark: the text has no Mark"));
    }

    void searchInMenu_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("after");
        QTest::newRow("New Testament") << "love"
                                       << "search_in_nt_action"
                                       << "love in:NT";
        QTest::newRow("replaces a scope") << "love in:NT"
                                          << "search_in_gospels_action"
                                          << "love in:Gospels";
        QTest::newRow("replaces what is no scope") << "love in:Jhm"
                                                   << "search_in_ot_action"
                                                   << "love in:OT";
        QTest::newRow("whole Bible takes the scope off") << "love  in:John"
                                                         << "search_in_bible_action"
                                                         << "love";
        QTest::newRow("an empty field") << ""
                                        << "search_in_deuterocanon_action"
                                        << "in:Deuterocanon";
        QTest::newRow("the book shown") << "love "
                                        << "search_in_book_action"
                                        << "love in:John";
    }

    // A choice writes its scope into the field as it is typed, and the field's text is what is
    // searched; the menu checks the choice the text names.
    void searchInMenu()
    {
        QFETCH(QString, before);
        QFETCH(QString, choice);
        QFETCH(QString, after);
        // John is the book shown.
        for (int row = 0; row < books().size(); ++row)
            if (books().at(row)->getName() == QLatin1String("John"))
                ui()->book_box->setCurrentRow(row);
        QMenu* menu = m_Window->findChild<QMenu*>(QStringLiteral("search_in_menu"));
        QVERIFY(menu);
        QCOMPARE(menu->title(), QStringLiteral("Search &In"));
        QStringList texts;
        for (const QAction* each : menu->actions())
            if (!each->isSeparator())
                texts << each->text();
        QCOMPARE(texts, (QStringList{"Whole Bible", "Old Testament", "New Testament",
                                     "Deuterocanon", "Gospels", "John (Book Shown)"}));

        ui()->search_edit->setText(before);
        QAction* chosen = action(choice);
        QVERIFY(chosen);
        QVERIFY(menu->actions().contains(chosen));
        chosen->trigger();
        QCOMPARE(ui()->search_edit->text(), after);
        // A choice is undone as typing is.
        if (before != after) {
            ui()->search_edit->undo();
            QCOMPARE(ui()->search_edit->text(), before);
            ui()->search_edit->redo();
            QCOMPARE(ui()->search_edit->text(), after);
        }
        QVERIFY(searchFinished(*m_Window));
        const SearchScope scope = readSearchScope(after, books());
        QCOMPARE(hitLines(ui()->found_tree), search(after));
        if (scope.isLimited())
            QVERIFY(ui()->found_tree->summary().contains(scope.name));

        // Opening the menu checks the choice just made, and that alone.
        QMetaObject::invokeMethod(menu, "aboutToShow");
        for (QAction* each : menu->actions())
            QCOMPARE(each->isChecked(), each == chosen);
    }
};

QTEST_MAIN(TestSearchScope)
#include "test_searchscope.moc"
