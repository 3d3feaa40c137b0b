/*
 * Drives a real main window with simulated clicks, keys and typed queries, then compares what its
 * widgets show with expected verse names. QTest calls init before and cleanup after each test
 * function, and again for each row of a data table, so no case sees another's state. The fixture
 * is built before the window and destroyed after it; it is not passed to the window, so this order
 * has to stay. Cases that need a starting verse go through select, and those that search wait for
 * searchFinished before they read the result tree. State without a widget, such as the current
 * verse and the pending last-verse request, is read through MainWindowInspector.
 */
#include "testsupport.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QtTest>

// Reading, stepping and searching, on a small text of three books:
//   Alpha 1:1-3, Alpha 2:1-2; Beta 1:1 and "7, 8"; Gamma 1:1-2 (2 empty), Gamma 2 (no verses),
//   Gamma 3:1.
class TestReading : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void opensFirstVerse();
    void requestForLastVerseIsConsumed();
    void chapterItemEmptiesDisplay();
    void expandingKeepsDisplay();
    void keyboardWalkUpdatesDisplay();
    void emptyTextShowsName();
    void invalidRowEmptiesTree();

    // QTest pairs a table with its test by the _data suffix, so the two names must be changed
    // together.
    void stepping_data();
    void stepping();
    void stepIntoChapterWithoutVerses();
    void stepStartsFromVerseShown_data();
    void stepStartsFromVerseShown();
    void steppingRoundOneBook_data();
    void steppingRoundOneBook();

    void search_data();
    void search();
    void searchTreeShape();
    void clickingResults();
    void searchRealText();

private:
    // Uses the QTest check macros, which on failure return from this helper alone; the calling
    // test runs on, already marked as failed.
    void select(const QString& p_Verse);
    // Names of the verses found, in tree order, without the book and chapter items above them.
    QStringList hits() const;

    // Stays null for the case that reads the compiled-in text; deleting null in cleanup is
    // harmless.
    FixtureData* m_Data = nullptr;
    MainWindow* m_Window = nullptr;
    // Borrowed from m_Window and set anew in each init; it must not be used once the window is
    // deleted.
    Ui::MainWindow* ui = nullptr;
};

void TestReading::init()
{
    // One case reads the compiled-in text, one a list of one book; the others the small text.
    const QByteArray function = QTest::currentTestFunction();
    // currentTestFunction gives the bare function name without the row tag, so every row of
    // steppingRoundOneBook gets the same list. Renaming one of the two functions named here means
    // changing its string as well, or the case silently gets the wrong text.
    if (function != "searchRealText") {
        m_Data = new FixtureData(function == "steppingRoundOneBook" ? QStringLiteral("onebook")
                                                                    : QStringLiteral("mini"));
        QVERIFY(m_Data->isValid());
    }
    m_Window = new MainWindow;
    ui = MainWindowInspector(*m_Window).ui();
    m_Window->show();
    // The mouse cases need a window that is laid out and on screen, as they click at positions
    // computed from item rectangles.
    QVERIFY(QTest::qWaitForWindowExposed(m_Window));
}

void TestReading::cleanup()
{
    // Reverse of the order in init: the window goes first, while the data it was started on still
    // exists.
    delete m_Window;
    m_Window = nullptr;
    delete m_Data;
    m_Data = nullptr;
}

// Opens the verse's book and makes the verse current, as a user clicking it would.
void TestReading::select(const QString& p_Verse)
{
    // The book is what stands before the first blank: "Beta 1:7, 8" gives "Beta". This holds for
    // book names of one word, as in the small texts; a name like "1 Chronicles" would be cut to
    // "1".
    const QString book = p_Verse.section(QLatin1Char(' '), 0, 0);
    const QList<QListWidgetItem*> rows = ui->book_box->findItems(book, Qt::MatchExactly);
    QVERIFY(!rows.isEmpty());
    // If the book is already the current row, Qt signals no change and the tree stays as it was,
    // with its open chapters.
    ui->book_box->setCurrentItem(rows.first());
    // Verses are children of the chapter items, so without the recursive flag only chapters would
    // be searched.
    const QList<QTreeWidgetItem*> items =
        ui->contents_list->findItems(p_Verse, Qt::MatchExactly | Qt::MatchRecursive);
    QCOMPARE(items.size(), 1);
    ui->contents_list->setCurrentItem(items.first());
    // Shows that the window reacted to the new current item, so callers can rely on the verse
    // being on display.
    QCOMPARE(ui->name_edit->text(), p_Verse);
}

// Every item of the tree in display order, indented by one blank per level.
static QStringList treeShape(QTreeWidget* p_Tree)
{
    QStringList shape;
    // The iterator goes depth first and also visits items under collapsed parents, so the shape
    // doesn't depend on what is expanded.
    for (QTreeWidgetItemIterator it(p_Tree); *it; ++it) {
        int depth = 0;
        // Counts the ancestors: in a result tree "Alpha 1:1" has "Alpha 1" and "Alpha" above it,
        // which gives two blanks; a top-level item gets none.
        for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent())
            ++depth;
        shape << QString(depth, QLatin1Char(' ')) + (*it)->text(0);
    }
    return shape;
}

QStringList TestReading::hits() const
{
    QStringList names;
    // An item without children counts as a verse. A chapter listed without any verse would
    // therefore turn up here too, and the comparison with the expected names would fail.
    for (QTreeWidgetItemIterator it(ui->found_tree); *it; ++it)
        if ((*it)->childCount() == 0)
            names << (*it)->text(0);
    return names;
}

void TestReading::opensFirstVerse()
{
    // Nothing has been selected yet: the window picks this verse by itself when it starts.
    QTreeWidgetItem* current = ui->contents_list->currentItem();
    QVERIFY(current);
    QCOMPARE(current->text(0), QStringLiteral("Alpha 1:1"));
    QCOMPARE(ui->name_edit->text(), QStringLiteral("Alpha 1:1"));
    QCOMPARE(ui->text_label->text(), QStringLiteral("In the Beginning was the Word."));
    QVERIFY(current->parent()->isExpanded());
    QVERIFY(!ui->contents_list->topLevelItem(1)->isExpanded());
    QCOMPARE(ui->contents_list->topLevelItemCount(), 2);
    QCOMPARE(ui->contents_list->topLevelItem(1)->text(0), QStringLiteral("Alpha 2"));
    QCOMPARE(ui->contents_list->topLevelItem(1)->child(1)->text(0), QStringLiteral("Alpha 2:2"));
    // Only verse items carry their element.
    QVERIFY(!ui->contents_list->topLevelItem(0)->data(0, Qt::UserRole).isValid());
    // The item must hold the very object the window regards as current; the pointers are compared,
    // not the names.
    auto* verse = qvariant_cast<BibleElement*>(current->data(0, Qt::UserRole));
    QVERIFY(verse);
    QCOMPARE(verse, MainWindowInspector(*m_Window).currentVerse());
}

void TestReading::requestForLastVerseIsConsumed()
{
    MainWindowInspector inspector(*m_Window);
    // The request has to be made before the row changes, because the tree is filled, and the
    // request used up, before setCurrentRow returns.
    inspector.setSelectLastVerse(true);
    ui->book_box->setCurrentRow(1);
    QCOMPARE(ui->contents_list->currentItem()->text(0), QStringLiteral("Beta 1:7, 8"));
    QCOMPARE(ui->text_label->text(), QStringLiteral(" A leading blank and lovely words."));
    QVERIFY(!inspector.selectLastVerse());

    // A book chosen afterwards opens at its first verse again.
    ui->book_box->setCurrentRow(2);
    QCOMPARE(ui->name_edit->text(), QStringLiteral("Gamma 1:1"));
}

void TestReading::chapterItemEmptiesDisplay()
{
    // Taken before the chapter is chosen, to compare the pointer afterwards.
    BibleElement* shown = MainWindowInspector(*m_Window).currentVerse();
    ui->contents_list->setCurrentItem(ui->contents_list->topLevelItem(1));
    QVERIFY(ui->name_edit->text().isEmpty());
    QVERIFY(ui->text_label->text().isEmpty());
    // Emptying the display does not forget the verse last shown.
    QCOMPARE(MainWindowInspector(*m_Window).currentVerse(), shown);
}

void TestReading::expandingKeepsDisplay()
{
    // Collapsing the first chapter hides the current verse itself, yet it stays on display: the
    // page follows the current item, not what is visible in the tree.
    ui->contents_list->expandItem(ui->contents_list->topLevelItem(1));
    ui->contents_list->collapseItem(ui->contents_list->topLevelItem(0));
    QCOMPARE(ui->name_edit->text(), QStringLiteral("Alpha 1:1"));
}

void TestReading::keyboardWalkUpdatesDisplay()
{
    ui->contents_list->setFocus();
    QStringList seen;
    // Down three times, open the second chapter, down once more.
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Down}) {
        // Read after each key: the third Down leaves "Alpha 1:3" for the item "Alpha 2", Right
        // opens that chapter without moving, which gives the second empty name, and the last Down
        // enters it.
        QTest::keyClick(ui->contents_list, key);
        seen << ui->name_edit->text();
    }
    // The walk passes over the second chapter's own item, which shows nothing.
    QCOMPARE(seen, QStringList({"Alpha 1:2", "Alpha 1:3", "", "", "Alpha 2:1"}));
    // Back the same way: first the chapter item, which empties the display, then the last verse of
    // the chapter before, which fills it again.
    QTest::keyClick(ui->contents_list, Qt::Key_Up);
    QVERIFY(ui->name_edit->text().isEmpty());
    QTest::keyClick(ui->contents_list, Qt::Key_Up);
    QCOMPARE(ui->name_edit->text(), QStringLiteral("Alpha 1:3"));
    QCOMPARE(ui->text_label->text(), QStringLiteral("Darkness did not overcome it."));
}

void TestReading::emptyTextShowsName()
{
    // This verse exists but has no text. That its name is shown is checked inside select.
    select(QStringLiteral("Gamma 1:2"));
    QVERIFY(ui->text_label->text().isEmpty());
}

void TestReading::invalidRowEmptiesTree()
{
    // Called by name through the meta-object, so fillBookContent must stay invokable with a single
    // int. Row 7 lies past the three books; -1 is what a list widget reports when no row is
    // current.
    QVERIFY(QMetaObject::invokeMethod(m_Window, "fillBookContent", Q_ARG(int, 7)));
    QCOMPARE(ui->contents_list->topLevelItemCount(), 0);
    QVERIFY(ui->name_edit->text().isEmpty());
    QVERIFY(QMetaObject::invokeMethod(m_Window, "fillBookContent", Q_ARG(int, -1)));
    QCOMPARE(ui->contents_list->topLevelItemCount(), 0);
}

void TestReading::stepping_data()
{
    // Values in each row follow the order of these columns, and stepping fetches them by the same
    // names and types. The last column lists every chapter left open after the step.
    QTest::addColumn<QString>("from");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<QString>("to");
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("expanded");

    QTest::newRow("next inside a chapter")
        << "Alpha 1:1" << true << "Alpha 1:2" << 0 << QStringList({"Alpha 1"});
    QTest::newRow("next across a chapter edge")
        << "Alpha 1:3" << true << "Alpha 2:1" << 0 << QStringList({"Alpha 2"});
    // Going forward enters the next book at its first verse; going back over the same edge,
    // further down, must land on the last verse of the book before.
    QTest::newRow("next across a book edge")
        << "Alpha 2:2" << true << "Beta 1:1" << 1 << QStringList({"Beta 1"});
    QTest::newRow("next wraps to the first book")
        << "Gamma 3:1" << true << "Alpha 1:1" << 0 << QStringList({"Alpha 1"});
    // A step goes to the neighbouring item, not to the next lower number: from "7, 8" it is
    // straight to 1.
    QTest::newRow("previous inside a chapter")
        << "Beta 1:7, 8" << false << "Beta 1:1" << 1 << QStringList({"Beta 1"});
    QTest::newRow("previous across a chapter edge")
        << "Alpha 2:1" << false << "Alpha 1:3" << 0 << QStringList({"Alpha 1"});
    QTest::newRow("previous across a book edge")
        << "Beta 1:1" << false << "Alpha 2:2" << 0 << QStringList({"Alpha 2"});
    QTest::newRow("previous wraps to the last book")
        << "Alpha 1:1" << false << "Gamma 3:1" << 2 << QStringList({"Gamma 3"});
}

void TestReading::stepping()
{
    QFETCH(QString, from);
    QFETCH(bool, forward);
    QFETCH(QString, to);
    QFETCH(int, row);
    QFETCH(QStringList, expanded);

    select(from);
    QPushButton* button = forward ? ui->next_button : ui->prev_button;
    QTest::mouseClick(button, Qt::LeftButton);

    QCOMPARE(ui->book_box->currentRow(), row);
    QCOMPARE(ui->contents_list->currentItem()->text(0), to);
    QCOMPARE(ui->name_edit->text(), to);
    // Collects all open chapters, so a chapter left open behind the step shows up as an extra
    // name.
    QStringList open;
    for (int i = 0; i < ui->contents_list->topLevelItemCount(); ++i)
        if (ui->contents_list->topLevelItem(i)->isExpanded())
            open << ui->contents_list->topLevelItem(i)->text(0);
    QCOMPARE(open, expanded);
    QVERIFY(!MainWindowInspector(*m_Window).selectLastVerse());

    // A book the user picks next opens at its first verse, whichever way the step went.
    ui->book_box->setCurrentRow((row + 1) % 3);
    // The modulo picks a row other than the current one, with row 2 going on to 0, so a change is
    // sure to be signalled. Each of the three books begins with 1:1, so the ending is enough.
    QVERIFY(ui->name_edit->text().endsWith(QStringLiteral(" 1:1")));
}

void TestReading::stepIntoChapterWithoutVerses()
{
    // The next chapter, Gamma 2, has no verses. The step enters it rather than skipping on to
    // Gamma 3:1, and so ends with no current item.
    select(QStringLiteral("Gamma 1:2"));
    QTest::mouseClick(ui->next_button, Qt::LeftButton);
    QVERIFY(!ui->contents_list->currentItem());
    QVERIFY(ui->name_edit->text().isEmpty());
    // With nothing current, both arrows do nothing.
    QTest::mouseClick(ui->next_button, Qt::LeftButton);
    QTest::mouseClick(ui->prev_button, Qt::LeftButton);
    QVERIFY(!ui->contents_list->currentItem());
    QCOMPARE(ui->book_box->currentRow(), 2);

    // The same empty chapter entered from behind.
    select(QStringLiteral("Gamma 3:1"));
    QTest::mouseClick(ui->prev_button, Qt::LeftButton);
    QVERIFY(!ui->contents_list->currentItem());

    // A chapter item current: the arrows do nothing either.
    ui->contents_list->setCurrentItem(ui->contents_list->topLevelItem(0));
    QTest::mouseClick(ui->next_button, Qt::LeftButton);
    QCOMPARE(ui->contents_list->currentItem(), ui->contents_list->topLevelItem(0));
}

void TestReading::stepStartsFromVerseShown_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("hit");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<QString>("to");
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("expanded");

    // The tree still stands at "Alpha 1:1" when the arrow is pressed, so a step counted from there
    // would give "Alpha 1:2"; the expected verse follows the hit instead.
    QTest::newRow("next after a hit in another book")
        << "earth"
        << "Beta 1:1" << true << "Beta 1:7, 8" << 1 << QStringList({"Beta 1"});
    QTest::newRow("previous after a hit, across a book edge")
        << "earth"
        << "Beta 1:1" << false << "Alpha 2:2" << 0 << QStringList({"Alpha 2"});
    QTest::newRow("next after a hit in the book shown, across a chapter edge")
        << "overcome"
        << "Alpha 1:3" << true << "Alpha 2:1" << 0 << QStringList({"Alpha 2"});
    QTest::newRow("next after a hit at the end, wrapping")
        << "amen"
        << "Gamma 3:1" << true << "Alpha 1:1" << 0 << QStringList({"Alpha 1"});
    // The book list moves to Gamma although no verse becomes current: the name stays empty and no
    // chapter is open.
    QTest::newRow("previous after a hit, into a chapter without verses")
        << "amen"
        << "Gamma 3:1" << false << "" << 2 << QStringList();
}

// The arrows step from the verse on the page, a hit shown as well (references and ranges: in
// test_readingaids, over the whole text); a hit clicked leaves the book list and the chapter
// tree as they were until the reader steps.
void TestReading::stepStartsFromVerseShown()
{
    QFETCH(QString, typed);
    QFETCH(QString, hit);
    QFETCH(bool, forward);
    QFETCH(QString, to);
    QFETCH(int, row);
    QFETCH(QStringList, expanded);

    // A widget gets the keyboard focus only in an active window, so this comes before setFocus.
    QApplication::setActiveWindow(m_Window);
    ui->search_edit->setFocus();
    QTest::keyClicks(ui->search_edit, typed);
    QVERIFY(searchFinished(*m_Window));
    const QList<QTreeWidgetItem*> rows =
        ui->found_tree->findItems(hit, Qt::MatchExactly | Qt::MatchRecursive);
    QCOMPARE(rows.size(), 1);
    // Results arrive collapsed, and an item under a collapsed parent has no rectangle to click on.
    ui->found_tree->expandAll();
    // The click goes to the viewport, which takes the mouse events of an item view and whose
    // coordinates visualItemRect uses.
    QTest::mouseClick(ui->found_tree->viewport(), Qt::LeftButton, {},
                      ui->found_tree->visualItemRect(rows.first()).center());
    QCOMPARE(ui->name_edit->text(), hit);
    QCOMPARE(ui->book_box->currentRow(), 0);
    QCOMPARE(ui->contents_list->currentItem()->text(0), QStringLiteral("Alpha 1:1"));

    QTest::mouseClick(forward ? ui->next_button : ui->prev_button, Qt::LeftButton);
    QCOMPARE(ui->name_edit->text(), to);
    QCOMPARE(ui->book_box->currentRow(), row);
    QTreeWidgetItem* current = ui->contents_list->currentItem();
    // No current item is turned into an empty string, which equals the empty name expected in the
    // last row.
    QCOMPARE(current ? current->text(0) : QString(), to);
    QStringList open;
    for (int i = 0; i < ui->contents_list->topLevelItemCount(); ++i)
        if (ui->contents_list->topLevelItem(i)->isExpanded())
            open << ui->contents_list->topLevelItem(i)->text(0);
    QCOMPARE(open, expanded);
}

void TestReading::steppingRoundOneBook_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<QString>("to");

    // The only row of the book list is always the current one, so going round causes no row change
    // that would refill the tree or use up a request.
    QTest::newRow("next at the last verse") << "Solo 2:1" << true << "Solo 1:1";
    QTest::newRow("previous at the first verse") << "Solo 1:1" << false << "Solo 2:1";
}

// With a book list of one book, a step past either end goes round within it, as it goes round
// the list of several, and leaves no request for the last verse behind.
void TestReading::steppingRoundOneBook()
{
    QFETCH(QString, from);
    QFETCH(bool, forward);
    QFETCH(QString, to);

    // Makes sure the one-book list was really loaded; with several books the rows below would test
    // something else.
    QCOMPARE(ui->book_box->count(), 1);
    select(from);
    QTest::mouseClick(forward ? ui->next_button : ui->prev_button, Qt::LeftButton);

    QCOMPARE(ui->book_box->currentRow(), 0);
    QCOMPARE(ui->contents_list->currentItem()->text(0), to);
    QCOMPARE(ui->name_edit->text(), to);
    QVERIFY(!MainWindowInspector(*m_Window).selectLastVerse());
    // The chapter left is closed, as a step into another chapter closes it.
    QCOMPARE(ui->contents_list->findItems(from.section(QLatin1Char(':'), 0, 0), Qt::MatchExactly)
                 .first()
                 ->isExpanded(),
             false);
}

void TestReading::search_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("verses");

    // Reading order matters, as the lists are compared item by item. Gamma 2 is missing since it
    // has no verse to find.
    const QStringList all = {"Alpha 1:1", "Alpha 1:2",   "Alpha 1:3", "Alpha 2:1", "Alpha 2:2",
                             "Beta 1:1",  "Beta 1:7, 8", "Gamma 1:1", "Gamma 1:2", "Gamma 3:1"};
    // A single dot needs at least one character, so the verse without text drops out; the empty
    // query matches that verse too.
    QStringList notEmpty = all;
    notEmpty.removeAll(QStringLiteral("Gamma 1:2"));

    QTest::newRow("a word") << "love"
                            << QStringList({"Alpha 2:1", "Alpha 2:2", "Beta 1:7, 8", "Gamma 1:1"});
    QTest::newRow("capitals in the query")
        << "LoVe" << QStringList({"Alpha 2:1", "Alpha 2:2", "Beta 1:7, 8", "Gamma 1:1"});
    QTest::newRow("capitals in the text") << "beginning" << QStringList({"Alpha 1:1"});
    QTest::newRow("inside longer words")
        << "ord" << QStringList({"Alpha 1:1", "Alpha 1:2", "Beta 1:1", "Beta 1:7, 8"});
    // The blank belongs to the query: "Beta 1:7, 8" starts with " A" and is found, while "Gamma
    // 3:1" starts with the letter itself and is not.
    QTest::newRow("leading blank")
        << " a" << QStringList({"Alpha 1:2", "Alpha 2:1", "Beta 1:1", "Beta 1:7, 8", "Gamma 1:1"});
    // The word alone is found in "Gamma 3:1", so a query trimmed of its blank would wrongly give a
    // hit.
    QTest::newRow("trailing blank") << "amen " << QStringList();
    QTest::newRow("any character") << "." << notEmpty;
    QTest::newRow("empty query") << "" << all;
    // A pattern that doesn't compile gives an empty result, not every verse.
    QTest::newRow("invalid pattern") << "(" << QStringList();
    QTest::newRow("no hit") << "zzzzq" << QStringList();
    // Only the verse texts are searched, not the names shown in the tree.
    QTest::newRow("only in book names") << "Gamma" << QStringList();
    QTest::newRow("across a line break") << "song;\\s+sing" << QStringList({"Beta 1:1"});
    // Anchored at the start of each verse: "Beta 1:7, 8" is left out because of its leading blank.
    QTest::newRow("anchored") << "^a" << QStringList({"Gamma 3:1"});
    QTest::newRow("word boundary") << "god\\b" << QStringList({"Alpha 1:2", "Alpha 2:2"});
}

void TestReading::search()
{
    QFETCH(QString, query);
    QFETCH(QStringList, verses);

    // A line edit signals only a real change of its text. Without this step the row with the empty
    // query would set an empty field to empty and start no search.
    ui->search_edit->setText(QStringLiteral("something else"));
    ui->search_edit->setText(query);
    // What needs the regular-expression engine arrives from its worker thread: the tree is
    // compared once the search is over, so that an empty one is an answer too.
    QVERIFY(searchFinished(*m_Window));
    QCOMPARE(hits(), verses);
    // Every hit leads back to its own verse.
    for (QTreeWidgetItemIterator it(ui->found_tree); *it; ++it) {
        // Books and chapters come in closed, which is why the cases that click a hit expand the
        // tree first.
        QVERIFY(!(*it)->isExpanded());
        if ((*it)->childCount() == 0) {
            auto* verse = qvariant_cast<BibleElement*>((*it)->data(0, Qt::UserRole));
            QVERIFY(verse);
            QCOMPARE(verse->getName(), (*it)->text(0));
        } else {
            QVERIFY(!(*it)->data(0, Qt::UserRole).isValid());
        }
    }
    // The search never touches what is being read.
    QCOMPARE(ui->name_edit->text(), QStringLiteral("Alpha 1:1"));
}

void TestReading::searchTreeShape()
{
    // Typed letter by letter, so the query changes three times; the tree must hold the result of
    // the last one alone.
    QTest::keyClicks(ui->search_edit, QStringLiteral("the"));
    QVERIFY(searchFinished(*m_Window));
    const QStringList shape = treeShape(ui->found_tree);
    // Each book and chapter with hits appears once, above all its verses, and Gamma, which has
    // none, is absent.
    QCOMPARE(shape, QStringList({"Alpha", " Alpha 1", "  Alpha 1:1", "  Alpha 1:2", " Alpha 2",
                                 "  Alpha 2:1", "Beta", " Beta 1", "  Beta 1:1"}));
}

void TestReading::clickingResults()
{
    // Starts away from the first verse, so that a reading position left alone can be told from one
    // reset to the beginning.
    select(QStringLiteral("Alpha 1:3"));
    ui->search_edit->setText(QStringLiteral("love"));
    QVERIFY(searchFinished(*m_Window));
    ui->found_tree->expandAll();
    // The word is found in all three books, so index 2 is Gamma, and its first chapter's first hit
    // is "Gamma 1:1". Both pointers belong to the result tree and are used only until the next
    // search replaces it.
    QTreeWidgetItem* gamma = ui->found_tree->topLevelItem(2);
    QTreeWidgetItem* hit = gamma->child(0)->child(0);
    // Scrolls first, since the rectangle of an item outside the visible part would put the click
    // where there is nothing to hit.
    const auto click = [this](QTreeWidgetItem* p_Item) {
        ui->found_tree->scrollToItem(p_Item);
        QTest::mouseClick(ui->found_tree->viewport(), Qt::LeftButton, {},
                          ui->found_tree->visualItemRect(p_Item).center());
    };

    click(hit);
    QCOMPARE(ui->name_edit->text(), QStringLiteral("Gamma 1:1"));
    QCOMPARE(ui->text_label->text(), QStringLiteral("Faith, hope and love remain."));
    QCOMPARE(ui->book_box->currentRow(), 0);
    QCOMPARE(ui->contents_list->currentItem()->text(0), QStringLiteral("Alpha 1:3"));

    // A book item has no verse, so clicking it empties the page, as a chapter item does in the
    // contents.
    click(gamma);
    QVERIFY(ui->name_edit->text().isEmpty());
    // The first click brings the verse back; the second falls on the item already current and must
    // not clear it.
    click(hit);
    click(hit);
    QCOMPARE(ui->name_edit->text(), QStringLiteral("Gamma 1:1"));

    // Moving through the results with the keyboard alone changes nothing on display.
    ui->found_tree->setFocus();
    // Two steps up lead over the chapter to the book item, which would empty the page if clicked.
    // Here the display follows clicks, unlike in the contents tree, where it follows the current
    // item.
    QTest::keyClick(ui->found_tree, Qt::Key_Up);
    QTest::keyClick(ui->found_tree, Qt::Key_Up);
    // Proves that the keys did move the current item; otherwise the check after it would pass
    // without testing anything.
    QVERIFY(ui->found_tree->currentItem() != hit);
    QCOMPARE(ui->name_edit->text(), QStringLiteral("Gamma 1:1"));

    // A search without hits leaves the display as it is.
    ui->search_edit->setText(QStringLiteral("zzzzq"));
    QVERIFY(searchFinished(*m_Window));
    QCOMPARE(ui->found_tree->topLevelItemCount(), 0);
    QCOMPARE(ui->name_edit->text(), QStringLiteral("Gamma 1:1"));
}

void TestReading::searchRealText()
{
    // The compiled-in text, one word: its books, chapters and verses in reading order.
    ui->search_edit->setText(QStringLiteral("Zelophehad"));
    QVERIFY(searchFinished(*m_Window));
    const QStringList shape = treeShape(ui->found_tree);
    // Sorting by name would put 36:10 before 36:2 and "1 Chronicles" before "Joshua", so this list
    // also pins down the order of the text. It depends on the wording of the compiled-in text and
    // must change with it.
    QCOMPARE(shape, QStringList({"Numbers", " Numbers 26", "  Numbers 26:33", " Numbers 27",
                                 "  Numbers 27:1", "  Numbers 27:7", " Numbers 36",
                                 "  Numbers 36:2", "  Numbers 36:6", "  Numbers 36:10",
                                 "  Numbers 36:11", "Joshua", " Joshua 17", "  Joshua 17:3",
                                 "1 Chronicles", " 1 Chronicles 7", "  1 Chronicles 7:15"}));
}

// Supplies main with the application object the widgets need. The moc output is included below
// because the Q_OBJECT class is declared in this source and not in a header.
QTEST_MAIN(TestReading)
#include "test_reading.moc"
