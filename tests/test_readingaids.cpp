// What a reader does every day, through the real window over the whole text: going to a typed
// reference, Return in the search field, Ctrl+F, copying, the marks in a hit shown and the size
// of the type.
#include "compiledexpression.h"
#include "datafiles.h"
#include "resultrows.h"
#include "resultsview.h"
#include "searchfixtures.h"
#include "searchplan.h"
#include "testsupport.h"
#include "versecopy.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>
#include <QTreeWidget>
#include <QtTest>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

namespace {

// The first row of the result tree that a hit's verse stands on, in tree order.
QTreeWidgetItem* firstHit(QTreeWidget* p_Tree)
{
    for (QTreeWidgetItemIterator it(p_Tree); *it; ++it) {
        if ((*it)->parent() && (*it)->childCount() == 0 && (*it)->data(0, Qt::UserRole).isValid() &&
            !(*it)->data(0, Qt::UserRole + 1).isValid())
            return *it;
    }
    return nullptr;
}

QList<QTreeWidgetItem*> hitRows(QTreeWidget* p_Tree)
{
    QList<QTreeWidgetItem*> rows;
    for (QTreeWidgetItemIterator it(p_Tree); *it; ++it) {
        if ((*it)->parent() && (*it)->parent()->parent() && (*it)->data(0, Qt::UserRole).isValid())
            rows << *it;
    }
    return rows;
}

// The rows above the hits that go to a typed reference, by the names of their places.
QStringList offeredPlaces(QTreeWidget* p_Tree)
{
    QStringList places;
    const QString lead = QStringLiteral("Go to ");
    for (int r = 0; r < p_Tree->topLevelItemCount(); ++r) {
        const QString text = p_Tree->topLevelItem(r)->text(0);
        if (text.startsWith(lead))
            places << text.mid(lead.size());
    }
    return places;
}

// p_Count verses of the same text, for a chapter of a data file.
QStringList verses(int p_Count, const char* p_Text)
{
    QStringList texts;
    for (int v = 0; v < p_Count; ++v)
        texts << QString::fromLatin1(p_Text);
    return texts;
}

// The parts of a verse shown with marks that are marked, as plain text.
QStringList markedParts(const QLabel* p_Label)
{
    QStringList parts;
    if (p_Label->textFormat() != Qt::RichText)
        return parts;
    static const QRegularExpression mark(QStringLiteral("<span style=\"[^\"]*\">(.*?)</span>"));
    auto it = mark.globalMatch(p_Label->text());
    while (it.hasNext()) {
        QTextDocument part;
        part.setHtml(it.next().captured(1));
        parts << part.toPlainText();
    }
    return parts;
}

// Whether p_Widget shows anything in p_Area but its background: more than one colour there.
bool drawsIn(QWidget* p_Widget, const QRect& p_Area)
{
    const QImage image = p_Widget->grab(p_Area).toImage();
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != first)
                return true;
    return false;
}

// The strip beneath the rows, where the tree's summary line is drawn.
QRect summaryStrip(const QTreeWidget* p_Tree)
{
    const QRect viewport = p_Tree->viewport()->geometry();
    return QRect(viewport.left(), viewport.bottom() + 1, viewport.width(),
                 p_Tree->contentsRect().bottom() - viewport.bottom());
}

} // namespace

// Holds the lock that every expression of the engine is made under, on a thread of its own, as
// a worker compiling a large counted repeat does, until released (a minute at most).
class CompileHold
{
public:
    CompileHold()
        : m_Thread([this]() {
              std::lock_guard<std::mutex> lock(expressionLock());
              m_Held.set_value();
              m_TimedOut = m_Release.get_future().wait_for(std::chrono::minutes(1)) ==
                           std::future_status::timeout;
          })
    {
        m_Held.get_future().wait();
    }
    ~CompileHold()
    {
        if (m_Thread.joinable())
            release();
    }
    // Lets the lock go. False if the hold had to end on its own, as it does while the calling
    // thread waits for the lock itself.
    bool release()
    {
        m_Release.set_value();
        m_Thread.join();
        return !m_TimedOut;
    }

private:
    std::promise<void> m_Held;
    std::promise<void> m_Release;
    bool m_TimedOut = false;
    std::thread m_Thread;
};

class TestReadingAids : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void references_data();
    void references();
    void rangeRowListsItsVerses();
    void pastedPassages_data();
    void pastedPassages();
    void returnOnRows_data();
    void returnOnRows();
    void describesOfferedPlaces_data();
    void describesOfferedPlaces();
    void slipOfferedBelowTheHits();
    void emptyTreeSaysWhy_data();
    void emptyTreeSaysWhy();
    void countsOnScreen();
    void lastRowAboveTheSummary();
    void countsBesideRowNames();
    void hitTooltipMarksTheMatch();
    void runningSignComesAndGoes();
    void searchFieldSaysWhatItTakes();
    void longRangeTypedKeyByKey();
    void steppingGoesOnFromReference();
    void steppingGoesOnFromHit();
    void returnWalksTheHits();
    void ctrlFTakesTheFocusToTheSearch();
    void newSearchAfterReturnOpensFromKeyboard();

    void copying_data();
    void copying();
    void searchFieldKeepsItsOwnCopy();
    void copyMenuOffersTheReference();
    void menusShowTheWindowsCommands_data();
    void menusShowTheWindowsCommands();
    void commandsAreActionsOfTheWindow_data();
    void commandsAreActionsOfTheWindow();
    void rightClickOnThePage_data();
    void rightClickOnThePage();

    void textSize_data();
    void textSize();
    void longNameWrapsAtLargestSize();

    void marks_data();
    void marks();
    void marksOnlyOnHits();
    void marksFollowTheSearch();
    void markedTextStaysText();
    void slowMarksLeaveWindowFree();
    void compilesLeaveWindowFree();
    void closingDoesNotWaitForMarks();
    void marksDoNotWaitForAbandonedOnes();

private:
    void type(const QString& p_Text);
    void openFromSearchField(const QString& p_Text);
    void showHit(const QString& p_Pattern, const QString& p_Verse);
    void useWindowOver(const QString& p_File);
    void useQuotingText(const QTemporaryDir& p_Dir);
    QString shownName() const { return ui->name_edit->text(); }

    MainWindow* m_Window = nullptr;
    Ui::MainWindow* ui = nullptr;
};

void TestReadingAids::initTestCase()
{
    // The reading area's labels take their size from the window's style sheet in pixels.
    QApplication::setEffectEnabled(Qt::UI_AnimateMenu, false);
}

void TestReadingAids::init()
{
    m_Window = new MainWindow;
    ui = MainWindowInspector(*m_Window).ui();
    m_Window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_Window));
    QApplication::setActiveWindow(m_Window);
    QCOMPARE(shownName(), QStringLiteral("Genesis 1:1"));
}

void TestReadingAids::cleanup()
{
    delete m_Window;
    m_Window = nullptr;
}

void TestReadingAids::type(const QString& p_Text)
{
    ui->search_edit->setFocus();
    ui->search_edit->selectAll();
    // QTest spells out ASCII keys only; anything else comes as a key with its text, as an input
    // method would send it.
    for (const QChar c : p_Text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(ui->search_edit, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, ui->search_edit, Qt::Key_unknown, QString(c),
                                Qt::NoModifier);
    }
    QCOMPARE(ui->search_edit->text(), p_Text);
    QVERIFY(searchFinished(*m_Window));
}

void TestReadingAids::openFromSearchField(const QString& p_Text)
{
    type(p_Text);
    QTest::keyClick(ui->search_edit, Qt::Key_Return);
}

// Shows p_Verse from the hits of p_Pattern, as a reader does with Return on its row.
void TestReadingAids::showHit(const QString& p_Pattern, const QString& p_Verse)
{
    type(p_Pattern);
    const QList<QTreeWidgetItem*> rows =
        ui->found_tree->findItems(p_Verse, Qt::MatchExactly | Qt::MatchRecursive);
    QVERIFY2(!rows.isEmpty(), qPrintable(p_Verse + QStringLiteral(" is no hit")));
    ui->found_tree->setFocus();
    ui->found_tree->setCurrentItem(rows.first());
    QTest::keyClick(ui->found_tree, Qt::Key_Return);
    QCOMPARE(shownName(), p_Verse);
}

// The window's books become those of one data file.
void TestReadingAids::useWindowOver(const QString& p_File)
{
    delete m_Window;
    m_Window = windowOver(p_File).release();
    ui = MainWindowInspector(*m_Window).ui();
    m_Window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_Window));
    QApplication::setActiveWindow(m_Window);
}

// What readers type, and where Return takes them. "offered" lists the places of the rows above
// the hits ("" for none); "shown" is the verse shown after Return: "*" the first hit, "" none
// (the display keeps Genesis 1:1).
void TestReadingAids::references_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("offered");
    QTest::addColumn<QString>("shown");

    QTest::newRow("book, chapter and verse") << "John 3:16"
                                             << "John 3:16"
                                             << "John 3:16";
    QTest::newRow("short form, dot, spaces, case") << "  jn 3 . 16 "
                                                   << "John 3:16"
                                                   << "John 3:16";
    QTest::newRow("chapter alone") << "Ps 23"
                                   << "Psalms 23"
                                   << "Psalms 23:1";
    QTest::newRow("other name") << "Psalm 119:105"
                                << "Psalms 119:105"
                                << "Psalms 119:105";
    QTest::newRow("name of words") << "Song of Songs 2:4"
                                   << "Song of Solomon 2:4"
                                   << "Song of Solomon 2:4";
    QTest::newRow("common slip") << "Revelations 21:4"
                                 << "Revelation 21:4"
                                 << "Revelation 21:4";
    QTest::newRow("number joined") << "1Cor13:4-7"
                                   << "1 Corinthians 13:4-7"
                                   << "1 Corinthians 13:4";
    QTest::newRow("roman number") << "I Corinthians 13:4"
                                  << "1 Corinthians 13:4"
                                  << "1 Corinthians 13:4";
    QTest::newRow("number in words") << "Second Kings 2:11"
                                     << "2 Kings 2:11"
                                     << "2 Kings 2:11";
    QTest::newRow("one-chapter book") << "Jude 3"
                                      << "Jude 1:3"
                                      << "Jude 1:3";
    QTest::newRow("range across chapters") << "Gen 1:31-2:3"
                                           << "Genesis 1:31-2:3"
                                           << "Genesis 1:31";
    QTest::newRow("en dash, past the chapter's end")
        << QString::fromUtf8("John 3:35\u201399") << "John 3:35-36"
        << "John 3:35";
    QTest::newRow("list") << "Rom 3:23; 6:23"
                          << "Romans 3:23; Romans 6:23"
                          << "Romans 3:23";
    QTest::newRow("deuterocanonical") << "Sir 1:1"
                                      << "Sirach 1:1"
                                      << "Sirach 1:1";
    QTest::newRow("missing chapter") << "John 22"
                                     << ""
                                     << "";
    QTest::newRow("missing verse") << "John 3:99"
                                   << ""
                                   << "";
    QTest::newRow("book name alone") << "Genesis"
                                     << "Genesis 1"
                                     << "Genesis 1:1";
    QTest::newRow("book name alone that is found as a word too") << "Romans"
                                                                 << "Romans 1"
                                                                 << "Romans 1:1";
    QTest::newRow("book name alone, an abbreviation") << "Rev"
                                                      << "Revelation 1"
                                                      << "Revelation 1:1";
    QTest::newRow("bare book name") << "Job"
                                    << "Job 1"
                                    << "Job 1:1";
    QTest::newRow("word that begins like a book") << "mark"
                                                  << ""
                                                  << "*";
    QTest::newRow("words that begin like a book") << "acts of"
                                                  << ""
                                                  << "*";
    QTest::newRow("pattern that looks like one") << "John 3:1\\d"
                                                 << ""
                                                 << "";
    QTest::newRow("short form of three books") << "Ju 1"
                                               << ""
                                               << "";

    // Forms readers paste, over the whole text.
    QTest::newRow("another translation named") << "Romans 8:28 KJV"
                                               << "Romans 8:28"
                                               << "Romans 8:28";
    QTest::newRow("as a Bible web site copies it") << "Isaiah 40:31 New International Version (NIV)"
                                                   << "Isaiah 40:31"
                                                   << "Isaiah 40:31";
    QTest::newRow("a translation written out") << "John 3:16 English Standard Version"
                                               << "John 3:16"
                                               << "John 3:16";
    QTest::newRow("chapter and verse spelt out") << "John chapter 3 verse 16"
                                                 << "John 3:16"
                                                 << "John 3:16";
    QTest::newRow("a slip one letter from two books") << "Jonh 1:1"
                                                      << ""
                                                      << "";
    QTest::newRow("the program's own copy") << "Psalms 23 (WEB)"
                                            << "Psalms 23"
                                            << "Psalms 23:1";
    QTest::newRow("a space for the colon") << "John 3 16"
                                           << "John 3:16"
                                           << "John 3:16";
    QTest::newRow("and following") << "Jn 1:1ff"
                                   << "John 1:1-51"
                                   << "John 1:1";
    QTest::newRow("older Catholic name") << "3 Kings 3:9"
                                         << "1 Kings 3:9"
                                         << "1 Kings 3:9";
    QTest::newRow("Apocalypse") << "Apocalypse 21:4"
                                << "Revelation 21:4"
                                << "Revelation 21:4";
    QTest::newRow("Letter of Jeremiah") << "Ep Jer 5"
                                        << "Baruch 6:5"
                                        << "Baruch 6:5";
    QTest::newRow("em dash") << QString::fromUtf8("Rev 1:1\u20143") << "Revelation 1:1-3"
                             << "Revelation 1:1";
    QTest::newRow("two letters of one book") << "Lu 2:11"
                                             << "Luke 2:11"
                                             << "Luke 2:11";
    QTest::newRow("Daniel has no chapter 13") << "Dan 13:1"
                                              << ""
                                              << "";
}

void TestReadingAids::references()
{
    QFETCH(QString, typed);
    QFETCH(QString, offered);
    QFETCH(QString, shown);

    type(typed);
    QCOMPARE(offeredPlaces(ui->found_tree).join(QStringLiteral("; ")), offered);
    QString expected = shown.isEmpty() ? QStringLiteral("Genesis 1:1") : shown;
    if (shown == QLatin1String("*")) {
        QTreeWidgetItem* hit = firstHit(ui->found_tree);
        QVERIFY2(hit, "the pattern found nothing");
        expected = hit->text(0);
    }
    QTest::keyClick(ui->search_edit, Qt::Key_Return);
    QCOMPARE(shownName(), expected);
    QVERIFY(ui->search_edit->hasFocus());
    if (!offered.isEmpty()) {
        // A reference is a place to read on from: its book and verse are current.
        QCOMPARE(ui->book_box->currentItem()->text(), expected.section(QLatin1Char(' '), 0, -2));
        QCOMPARE(ui->contents_list->currentItem()->text(0), expected);
    } else {
        QCOMPARE(ui->book_box->currentRow(), 0);
    }
}

// What readers paste into the search field, with its line breaks: "offered" as in references(),
// "hit" a verse among the hits ("" for none looked for). "copy:" names a verse whose copy, as the
// program's Copy writes it, is pasted.
void TestReadingAids::pastedPassages_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("offered");
    QTest::addColumn<QString>("hit");
    QTest::newRow("two lines of a psalm") << "Yahweh is my shepherd;\nI shall lack nothing."
                                          << ""
                                          << "Psalms 23:1";
    QTest::newRow("two lines, CR LF, with a line break after")
        << "table before me\r\nin the presence\r\n"
        << ""
        << "Psalms 23:5";
    QTest::newRow("a tab for a space") << "love\tone another"
                                       << ""
                                       << "John 13:34";
    QTest::newRow("a phrase in quotation marks") << "\"love one another\""
                                                 << ""
                                                 << "John 13:34";
    QTest::newRow("the program's own copy of a verse") << "copy:John 3:16"
                                                       << "John 3:16"
                                                       << "";
    QTest::newRow("the program's own copy of a verse of a psalm") << "copy:Psalms 23:1"
                                                                  << "Psalms 23:1"
                                                                  << "";
    QTest::newRow("a web site's copy")
        << "For God so loved the world...\nJohn 3:16 New International Version (NIV)"
        << "John 3:16"
        << "";
}

void TestReadingAids::pastedPassages()
{
    QFETCH(QString, pasted);
    QFETCH(QString, offered);
    QFETCH(QString, hit);
    if (pasted.startsWith(QLatin1String("copy:"))) {
        const QString name = pasted.mid(5);
        pasted.clear();
        for (const BibleElement* book : MainWindowInspector(*m_Window).books())
            for (const BibleElement* chapter : book->getChildren())
                for (const BibleElement* verse : chapter->getChildren())
                    if (verse->getName() == name)
                        pasted = VerseCopy::verse(verse);
        QVERIFY2(pasted.contains(QLatin1Char('\n')), qPrintable(name));
    }
    QApplication::clipboard()->setText(pasted);
    ui->search_edit->setFocus();
    ui->search_edit->clear();
    QTest::keyClick(ui->search_edit, Qt::Key_V, Qt::ControlModifier);
    QVERIFY(searchFinished(*m_Window));
    QCOMPARE(offeredPlaces(ui->found_tree).join(QStringLiteral("; ")), offered);
    if (!hit.isEmpty())
        QVERIFY2(!ui->found_tree->findItems(hit, Qt::MatchExactly | Qt::MatchRecursive).isEmpty(),
                 qPrintable(hit + QStringLiteral(" is no hit")));
    else if (offered.isEmpty())
        QCOMPARE(ui->found_tree->topLevelItemCount(), 0);
}

// A range's row lists its verses; neither it nor they count among the hits.
void TestReadingAids::rangeRowListsItsVerses()
{
    type(QStringLiteral("1 Cor 13:4-7"));
    QTreeWidgetItem* row = ui->found_tree->topLevelItem(0);
    QVERIFY(row);
    QCOMPARE(row->text(0), QStringLiteral("Go to 1 Corinthians 13:4-7"));
    // Its verses are made when it is opened, as a reader opens it.
    QCOMPARE(row->childCount(), 0);
    ui->found_tree->setFocus();
    ui->found_tree->setCurrentItem(row);
    QTest::keyClick(ui->found_tree, Qt::Key_Right);
    QVERIFY(row->isExpanded());
    QStringList verses;
    for (int v = 0; v < row->childCount(); ++v)
        verses << row->child(v)->text(0);
    QCOMPARE(verses, QStringList({"1 Corinthians 13:4", "1 Corinthians 13:5", "1 Corinthians 13:6",
                                  "1 Corinthians 13:7"}));
    QCOMPARE(ui->found_tree->accessibleDescription(), QStringLiteral("Go to 1 Corinthians 13:4-7"));

    // A verse of the range goes to itself.
    ui->found_tree->setCurrentItem(row->child(2));
    QTest::keyClick(ui->found_tree, Qt::Key_Return);
    QCOMPARE(shownName(), QStringLiteral("1 Corinthians 13:6"));
    QCOMPARE(ui->contents_list->currentItem()->text(0), QStringLiteral("1 Corinthians 13:6"));
}

// Return on a row of the result tree, reached from the keyboard, does what a click on it does:
// a place's row (a range's, a chapter range's, the rows beneath them) goes there; a hit shows;
// a book of hits opens. "row" is the row's text; "beneath" the text of the place's row to open
// first. "current" is the chapter tree's current row after it ("" when Return shows nothing).
void TestReadingAids::returnOnRows_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("beneath");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("current");

    QTest::newRow("range") << "1 Cor 13:4-7"
                           << ""
                           << "Go to 1 Corinthians 13:4-7"
                           << "1 Corinthians 13:4"
                           << "1 Corinthians 13:4";
    QTest::newRow("verse of a range") << "1 Cor 13:4-7"
                                      << "Go to 1 Corinthians 13:4-7"
                                      << "1 Corinthians 13:6"
                                      << "1 Corinthians 13:6"
                                      << "1 Corinthians 13:6";
    QTest::newRow("chapter range") << "Matt 5-7"
                                   << ""
                                   << "Go to Matthew 5-7"
                                   << "Matthew 5:1"
                                   << "Matthew 5:1";
    QTest::newRow("chapter of a chapter range") << "Matt 5-7"
                                                << "Go to Matthew 5-7"
                                                << "Matthew 6"
                                                << "Matthew 6:1"
                                                << "Matthew 6:1";
    QTest::newRow("chapter") << "Ps 23"
                             << ""
                             << "Go to Psalms 23"
                             << "Psalms 23:1"
                             << "Psalms 23:1";
    // A hit is shown without moving the book list or the chapter tree.
    QTest::newRow("hit") << "wept"
                         << ""
                         << "John 11:35"
                         << "John 11:35"
                         << "Genesis 1:1";
    QTest::newRow("book of hits") << "wept"
                                  << ""
                                  << "John"
                                  << "Genesis 1:1"
                                  << "Genesis 1:1";
}

void TestReadingAids::returnOnRows()
{
    QFETCH(QString, typed);
    QFETCH(QString, beneath);
    QFETCH(QString, row);
    QFETCH(QString, shown);
    QFETCH(QString, current);

    type(typed);
    QTest::keyClick(ui->search_edit, Qt::Key_Tab);
    QVERIFY(ui->found_tree->hasFocus());
    QTreeWidget* tree = ui->found_tree;
    if (!beneath.isEmpty()) {
        const QList<QTreeWidgetItem*> places = tree->findItems(beneath, Qt::MatchExactly);
        QCOMPARE(places.size(), 1);
        tree->setCurrentItem(places.first());
        QTest::keyClick(tree, Qt::Key_Right);
        QVERIFY(places.first()->isExpanded());
    }
    const QList<QTreeWidgetItem*> rows =
        tree->findItems(row, Qt::MatchExactly | Qt::MatchRecursive);
    QVERIFY2(!rows.isEmpty(), qPrintable(row));
    QTreeWidgetItem* target = rows.first();
    tree->setCurrentItem(target);
    const bool wasExpanded = target->isExpanded();
    QTest::keyClick(tree, Qt::Key_Return);
    QCOMPARE(shownName(), shown);
    QCOMPARE(ui->contents_list->currentItem()->text(0), current);
    if (target->childCount() > 0 && !target->data(0, Qt::UserRole).isValid())
        QCOMPARE(target->isExpanded(), !wasExpanded);
    else
        QCOMPARE(target->isExpanded(), wasExpanded);
}

// What a screen reader is told of the result tree when a typed text names a place: the place,
// then the hits' count if the text finds any as a pattern too; never that nothing was found.
void TestReadingAids::describesOfferedPlaces_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("description");

    QTest::newRow("verse") << "John 3:16"
                           << "Go to John 3:16";
    QTest::newRow("range") << "1 Cor 13:4-7"
                           << "Go to 1 Corinthians 13:4-7";
    QTest::newRow("list") << "Rom 3:23; 6:23"
                          << "Go to Romans 3:23; Go to Romans 6:23";
    QTest::newRow("place and hits") << "Proverbs 1:1"
                                    << "Go to Proverbs 1:1. 1 verse in 1 book";
    QTest::newRow("hits alone") << "proverbs"
                                << "1 verse in 1 book";
    QTest::newRow("nothing") << "John 99:1"
                             << "John has 3 chapters";
    QTest::newRow("slip, nothing found") << "Romens 3:23"
                                         << "No verses found. Go to Romans 3:23?";
    QTest::newRow("slip, and hits") << "Provebs 1:1"
                                    << "1 verse in 1 book. Go to Proverbs 1:1?";
    QTest::newRow("slip of a short name: no guess") << "Jhon 3:16"
                                                    << "No verses found";
    QTest::newRow("slip as near two books: no guess") << "Jonh 3:16"
                                                      << "No verses found";
    QTest::newRow("another translation named")
        << "Jn 3:16 KJV"
        << "Go to John 3:16. KJV is not in Quorvane: this is the World English Bible";
    QTest::newRow("another translation, written out")
        << "John 3:16 English Standard Version (ESV)"
        << "Go to John 3:16. ESV is not in Quorvane: this is the World English Bible";
    QTest::newRow("this text named") << "John 3:16 (WEB)"
                                     << "Go to John 3:16";
    QTest::newRow("book name alone, and hits") << "Proverbs"
                                               << "Go to Proverbs 1. 1 verse in 1 book";
}

void TestReadingAids::describesOfferedPlaces()
{
    QFETCH(QString, typed);
    QFETCH(QString, description);

    QTemporaryDir dir;
    useQuotingText(dir);
    type(typed);
    QCOMPARE(ui->found_tree->accessibleDescription(), description);
}

// The whole text, a verse that quotes its own reference, so that the same text is both a place
// and a pattern that finds it, and one that quotes it with a slip.
void TestReadingAids::useQuotingText(const QTemporaryDir& p_Dir)
{
    useWindowOver(writeDataFile(
        p_Dir, QStringLiteral("quoting.dat"),
        {{QStringLiteral("Proverbs"),
          {{QStringLiteral("Proverbs 1:1 begins the proverbs."),
            QStringLiteral("A slip: Provebs 1:1.")}}},
         {QStringLiteral("John"), {{QString()}, {QString()}, verses(16, "x")}},
         {QStringLiteral("Romans"), {{}, {}, verses(23, "y"), {}, {}, verses(23, "z")}},
         {QStringLiteral("1 Corinthians"),
          {{}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, verses(13, "w")}}}));
}

// A reference with a slip in its book's name is offered as a question below every hit, never
// above; Return walks the hits first, then goes there, as to a place typed.
void TestReadingAids::slipOfferedBelowTheHits()
{
    QTemporaryDir dir;
    useQuotingText(dir);
    type(QStringLiteral("Provebs 1:1"));
    QTreeWidget* tree = ui->found_tree;
    QCOMPARE(tree->topLevelItemCount(), 2);
    QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("Proverbs"));
    QCOMPARE(tree->topLevelItem(1)->text(0), QStringLiteral("Go to Proverbs 1:1?"));

    QTest::keyClick(ui->search_edit, Qt::Key_Return);
    QCOMPARE(shownName(), QStringLiteral("Proverbs 1:2"));
    QTest::keyClick(ui->search_edit, Qt::Key_Return);
    QCOMPARE(shownName(), QStringLiteral("Proverbs 1:1"));
    QCOMPARE(ui->contents_list->currentItem()->text(0), QStringLiteral("Proverbs 1:1"));
    ui->next_button->click();
    QCOMPARE(shownName(), QStringLiteral("Proverbs 1:2"));

    // A pattern's hits come from the search's threads: the guess still goes below them.
    type(QStringLiteral("(Provebs 1:1)"));
    QCOMPARE(tree->topLevelItemCount(), 2);
    QCOMPARE(tree->topLevelItem(1)->text(0), QStringLiteral("Go to Proverbs 1:1?"));
}

void TestReadingAids::emptyTreeSaysWhy_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("reason");
    QTest::newRow("invalid pattern")
        << "(("
        << "Not a valid pattern: " + QRegExp(QStringLiteral("((")).errorString();
    QTest::newRow("stray bracket")
        << "love]"
        << "Not a valid pattern: " + QRegExp(QStringLiteral("love]")).errorString();
    QTest::newRow("no verse") << "zzzzq"
                              << "No verses found";
    QTest::newRow("verse past the end") << "Gen 50:27"
                                        << "Genesis 50 has 26 verses";
    QTest::newRow("chapter past the end") << "Gen 51"
                                          << "Genesis has 50 chapters";
    QTest::newRow("verse past the end of a chapter named in full") << "Revelation 22:22"
                                                                   << "Revelation 22 has 21 verses";
    QTest::newRow("verse left out") << "Acts 8:37"
                                    << "Acts 8:37 is not in this translation";
    // A book of one chapter: a number alone is a verse there, and the reason says so.
    QTest::newRow("verse past the end of a book of one chapter") << "Jude 30"
                                                                 << "Jude has 25 verses";
    QTest::newRow("Obadiah") << "Obad 22"
                             << "Obadiah has 21 verses";
    QTest::newRow("Philemon") << "Philemon 30"
                              << "Philemon has 25 verses";
    QTest::newRow("3 John") << "3 John 20"
                            << "3 John has 14 verses";
    QTest::newRow("range past the end of a book of one chapter") << "Jude 26-30"
                                                                 << "Jude has 25 verses";
    QTest::newRow("chapter past the end of a book of one chapter") << "Jude 2:1"
                                                                   << "Jude has 1 chapter";
    QTest::newRow("verse past the end, spelt out") << "Jude chapter 1 verse 30"
                                                   << "Jude has 25 verses";
    QTest::newRow("verse past the end, another translation") << "Gen 50:27 KJV"
                                                             << "Genesis 50 has 26 verses";
    QTest::newRow("Susanna") << "Sus 1:1"
                             << "Susanna is not in this edition";
    QTest::newRow("Bel and the Dragon") << "Bel and the Dragon 1"
                                        << "Bel and the Dragon is not in this edition";
    QTest::newRow("1 Esdras") << "1 Esdras 3:4"
                              << "1 Esdras is not in this edition";
    QTest::newRow("Prayer of Manasseh") << "Prayer of Manasseh"
                                        << "The Prayer of Manasseh is not in this edition";
    QTest::newRow("Psalm 151") << "Psalm 151"
                               << "Psalm 151 is not in this edition";
    QTest::newRow("4 Maccabees") << "4 Macc 2:1"
                                 << "4 Maccabees is not in this edition";
    QTest::newRow("too long") << QString(SearchPlan::LongestPattern + 1, QLatin1Char('q'))
                              << "The pattern is too long to search";
    QTest::newRow("repeats nested past what the engine can compile")
        << "((((a{1000}){1000}){1000}){1000})"
        << "The pattern repeats too much to search";
    QTest::newRow("repeats nested within it") << "(a{100}){100}"
                                              << "No verses found";
}

// An empty tree says why, in its own area and as its description, which a screen reader hears;
// a tree with rows says nothing there.
void TestReadingAids::emptyTreeSaysWhy()
{
    QFETCH(QString, typed);
    QFETCH(QString, reason);
    ResultsView* tree = ui->found_tree;
    QVERIFY(tree->emptyNote().isEmpty());
    QVERIFY(!drawsIn(tree->viewport(), tree->viewport()->rect()));
    if (typed.size() > 100) {
        ui->search_edit->setText(typed);
        QVERIFY(searchFinished(*m_Window));
    } else {
        type(typed);
    }
    QCOMPARE(tree->topLevelItemCount(), 0);
    QCOMPARE(tree->accessibleDescription(), reason);
    QCOMPARE(tree->emptyNote(), reason);
    QVERIFY(drawsIn(tree->viewport(), tree->viewport()->rect()));

    type(QStringLiteral("love"));
    QVERIFY(tree->emptyNote().isEmpty());
}

// The count is on screen beneath the rows, without opening anything: the tree's summary line
// says what its description says.
void TestReadingAids::countsOnScreen()
{
    ResultsView* tree = ui->found_tree;
    QVERIFY(!drawsIn(tree, summaryStrip(tree)));
    type(QStringLiteral("love"));
    const QString count = tree->accessibleDescription();
    QVERIFY(count.endsWith(QLatin1String(" books")));
    QCOMPARE(tree->summaryShown(), count);
    QVERIFY(drawsIn(tree, summaryStrip(tree)));
    // The line takes a strip of its own: no row lies under it.
    QVERIFY(!tree->viewport()->geometry().intersects(summaryStrip(tree)));
    type(QStringLiteral("zzzzq"));
    QVERIFY(tree->summaryShown().isEmpty());
}

// Scrolled to its end, the tree shows its last row whole above the summary line, whether the
// rows are few or many, after the tree has been made smaller, and after rows were opened or
// added while it was at its end.
void TestReadingAids::lastRowAboveTheSummary()
{
    ResultsView* tree = ui->found_tree;
    auto lastRowShown = [tree](const char* p_When) {
        QTreeWidgetItem* last = tree->topLevelItem(tree->topLevelItemCount() - 1);
        while (last->childCount() > 0 && last->isExpanded())
            last = last->child(last->childCount() - 1);
        const QRect row = tree->visualItemRect(last);
        QVERIFY2(row.isValid() && row.bottom() < tree->viewport()->height(),
                 qPrintable(QStringLiteral("%1: %2 ends at %3, the rows' area %4 high")
                                .arg(QLatin1String(p_When), last->text(0))
                                .arg(row.bottom())
                                .arg(tree->viewport()->height())));
        QVERIFY(!tree->viewport()->geometry().intersects(summaryStrip(tree)));
    };
    for (const QString& pattern : {QStringLiteral("love"), QStringLiteral("Lord")}) {
        type(pattern);
        tree->expandAll();
        QCoreApplication::processEvents();
        tree->scrollToBottom();
        QCoreApplication::processEvents();
        lastRowShown("scrolled to the end");
        m_Window->resize(m_Window->width(), m_Window->height() - 37);
        QCoreApplication::processEvents();
        tree->scrollToBottom();
        QCoreApplication::processEvents();
        lastRowShown("made smaller");
        // At the end, a row above is closed and opened again: the tree stays at its end.
        tree->topLevelItem(0)->setExpanded(false);
        QCoreApplication::processEvents();
        tree->scrollToBottom();
        QCoreApplication::processEvents();
        tree->topLevelItem(0)->setExpanded(true);
        QCoreApplication::processEvents();
        tree->scrollToBottom();
        QCoreApplication::processEvents();
        lastRowShown("a row opened");
        m_Window->resize(m_Window->width(), m_Window->height() + 37);
    }
}

// Each book's and chapter's row of hits carries its number of hits, which its delegate draws at
// the row's end; the row's text stays the name.
void TestReadingAids::countsBesideRowNames()
{
    type(QStringLiteral("God's Spirit"));
    ResultsView* tree = ui->found_tree;
    QVERIFY(tree->topLevelItemCount() > 1);
    int total = 0;
    for (int b = 0; b < tree->topLevelItemCount(); ++b) {
        QTreeWidgetItem* book = tree->topLevelItem(b);
        int inBook = 0;
        for (int c = 0; c < book->childCount(); ++c) {
            QTreeWidgetItem* chapter = book->child(c);
            QCOMPARE(chapter->data(0, ResultRows::HitCountRole).toInt(), chapter->childCount());
            // The row's text is the chapter's name alone, as its verses name it.
            QCOMPARE(chapter->text(0), chapter->child(0)->text(0).section(QLatin1Char(':'), 0, 0));
            inBook += chapter->childCount();
        }
        QCOMPARE(book->data(0, ResultRows::HitCountRole).toInt(), inBook);
        total += inBook;
    }
    QVERIFY(tree->summaryShown().startsWith(QString::number(total) + " verse"));

    // Drawn: the row looks otherwise without its count.
    QTreeWidgetItem* book = tree->topLevelItem(0);
    const QString name = book->text(0);
    const QRect row = tree->visualItemRect(book);
    const QImage withCount = tree->viewport()->grab(row).toImage();
    const QVariant count = book->data(0, ResultRows::HitCountRole);
    book->setData(0, ResultRows::HitCountRole, QVariant());
    const QImage withoutCount = tree->viewport()->grab(row).toImage();
    book->setData(0, ResultRows::HitCountRole, count);
    QVERIFY(withCount != withoutCount);
    QCOMPARE(tree->viewport()->grab(row).toImage(), withCount);
    QCOMPARE(book->text(0), name);
}

// Resting the pointer on a hit shows its verse, and then what the search found in it marked.
void TestReadingAids::hitTooltipMarksTheMatch()
{
    type(QStringLiteral("God's Spirit"));
    ResultsView* tree = ui->found_tree;
    const QList<QTreeWidgetItem*> rows =
        tree->findItems(QStringLiteral("Genesis 1:2"), Qt::MatchExactly | Qt::MatchRecursive);
    QCOMPARE(rows.size(), 1);
    tree->expandAll();
    QWidget* viewport = tree->viewport();
    const QPoint at = tree->visualItemRect(rows.first()).center();
    QHelpEvent rest(QEvent::ToolTip, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &rest);
    QVERIFY(QToolTip::isVisible());
    QVERIFY(QToolTip::text().contains(QStringLiteral("Genesis 1:2")));
    QVERIFY(QToolTip::text().contains(QStringLiteral("the surface of the waters")));
    QTRY_VERIFY(QToolTip::text().contains(QStringLiteral("background-color")));
    QTextDocument tip;
    tip.setHtml(QToolTip::text());
    QVERIFY(tip.toPlainText().contains(QStringLiteral("God\u2019s Spirit")));
    static const QRegularExpression mark(QStringLiteral("<span style=\"[^\"]*\">(.*?)</span>"));
    const QRegularExpressionMatch marked = mark.match(QToolTip::text());
    QVERIFY(marked.hasMatch());
    QCOMPARE(marked.captured(1), QStringLiteral("God\u2019s Spirit"));
    QToolTip::hideText();
}

// The empty field says, in the grey of a placeholder, that it takes references as well, and a
// screen reader hears it as the field's description.
void TestReadingAids::searchFieldSaysWhatItTakes()
{
    QLineEdit* field = ui->search_edit;
    field->clear();
    const QString placeholder = field->placeholderText();
    QCOMPARE(placeholder, QStringLiteral("Search, or go to John 3:16"));
    QVERIFY(field->accessibleDescription().startsWith(placeholder));
    // Its tooltip tells the forms it reads beyond a pattern.
    for (const char* form : {"\"a phrase\" in quotation marks", "Genesis", "line breaks"})
        QVERIFY2(field->toolTip().contains(QLatin1String(form)), form);
    const QImage empty = field->grab().toImage();
    field->setPlaceholderText(QString());
    const QImage blank = field->grab().toImage();
    field->setPlaceholderText(placeholder);
    QVERIFY(empty != blank);
}

// While a slow pattern runs, the summary line says that the search is still running, and the
// count takes its place once the tree is complete.
void TestReadingAids::runningSignComesAndGoes()
{
    QTemporaryDir dir;
    useWindowOver(writeDataFile(dir, QStringLiteral("slow.dat"), slowBooks()));
    ResultsView* tree = ui->found_tree;
    ui->search_edit->setFocus();
    QTest::keyClicks(ui->search_edit, slowPattern());
    QVERIFY(tree->isRunning());
    QCOMPARE(tree->summaryShown(), QStringLiteral("Searching\u2026"));
    QVERIFY(searchFinished(*m_Window));
    QVERIFY(!tree->isRunning());
    QCOMPARE(tree->summaryShown(), tree->accessibleDescription());
    QVERIFY(tree->summaryShown().endsWith(QLatin1String(" books")));
}

// A range of the whole of Genesis, typed and edited key by key: each keystroke makes only the
// place's own row; its 1,533 verses are made when the row is opened.
void TestReadingAids::longRangeTypedKeyByKey()
{
    const QString typed = QStringLiteral("Gen 1:1-50:26");
    ui->search_edit->setFocus();
    auto placeRowsHoldNothing = [this]() {
        for (int r = 0; r < ui->found_tree->topLevelItemCount(); ++r) {
            const QTreeWidgetItem* row = ui->found_tree->topLevelItem(r);
            if (row->text(0).startsWith(QLatin1String("Go to ")) && row->childCount() > 0)
                return false;
        }
        return true;
    };
    for (const QChar c : typed) {
        QTest::keyClick(ui->search_edit, c.toLatin1());
        QVERIFY2(placeRowsHoldNothing(), qPrintable(ui->search_edit->text()));
    }
    QTest::keyClick(ui->search_edit, Qt::Key_Backspace);
    QCOMPARE(offeredPlaces(ui->found_tree), QStringList({"Genesis 1:1-50:2"}));
    QTest::keyClick(ui->search_edit, '6');
    QVERIFY(searchFinished(*m_Window));
    QCOMPARE(offeredPlaces(ui->found_tree), QStringList({"Genesis 1:1-50:26"}));
    QVERIFY(placeRowsHoldNothing());

    QTreeWidgetItem* row = ui->found_tree->topLevelItem(0);
    ui->found_tree->setFocus();
    ui->found_tree->setCurrentItem(row);
    QTest::keyClick(ui->found_tree, Qt::Key_Right);
    QCOMPARE(row->childCount(), 1533);
    QCOMPARE(row->child(0)->text(0), QStringLiteral("Genesis 1:1"));
    QCOMPARE(row->child(1532)->text(0), QStringLiteral("Genesis 50:26"));

    // The next search takes the opened row off with the rest, and all of it is freed: the rows
    // made when it was opened count as well.
    type(QStringLiteral("zzzzq"));
    VerseSearch* search = m_Window->findChild<VerseSearch*>();
    QTRY_VERIFY_WITH_TIMEOUT(!search->isFreeing(), 10000);
    QCOMPARE(search->backlog(), 0);
}

void TestReadingAids::steppingGoesOnFromReference()
{
    openFromSearchField(QStringLiteral("John 3:16"));
    QCOMPARE(shownName(), QStringLiteral("John 3:16"));
    ui->next_button->click();
    QCOMPARE(shownName(), QStringLiteral("John 3:17"));
    ui->prev_button->click();
    ui->prev_button->click();
    QCOMPARE(shownName(), QStringLiteral("John 3:15"));

    // From the last verse of a book the next step opens the next book.
    openFromSearchField(QStringLiteral("Gen 50:26"));
    QCOMPARE(shownName(), QStringLiteral("Genesis 50:26"));
    ui->next_button->click();
    QCOMPARE(shownName(), QStringLiteral("Exodus 1:1"));

    // A range opens at its first verse, and the arrows go on from there.
    openFromSearchField(QStringLiteral("1 Cor 13:4-7"));
    QCOMPARE(shownName(), QStringLiteral("1 Corinthians 13:4"));
    ui->prev_button->click();
    QCOMPARE(shownName(), QStringLiteral("1 Corinthians 13:3"));
    QCOMPARE(ui->book_box->currentItem()->text(), QStringLiteral("1 Corinthians"));

    // The program's own copy pasted back goes there too.
    openFromSearchField(QStringLiteral("John 11:35 (WEB)"));
    QCOMPARE(shownName(), QStringLiteral("John 11:35"));
    ui->next_button->click();
    QCOMPARE(shownName(), QStringLiteral("John 11:36"));
}

// A hit shown from the search field is where the arrows go on from, though showing it left the
// book list and the chapter tree where they were.
void TestReadingAids::steppingGoesOnFromHit()
{
    openFromSearchField(QStringLiteral("Jesus wept"));
    QCOMPARE(shownName(), QStringLiteral("John 11:35"));
    QCOMPARE(ui->book_box->currentRow(), 0);
    ui->next_button->click();
    QCOMPARE(shownName(), QStringLiteral("John 11:36"));
    QCOMPARE(ui->book_box->currentItem()->text(), QStringLiteral("John"));
    QCOMPARE(ui->contents_list->currentItem()->text(0), QStringLiteral("John 11:36"));
    ui->prev_button->click();
    ui->prev_button->click();
    QCOMPARE(shownName(), QStringLiteral("John 11:34"));
}

// Return, Return again and Shift+Return walk the hits in the tree's order, from the field.
void TestReadingAids::returnWalksTheHits()
{
    type(QStringLiteral("wept"));
    const QList<QTreeWidgetItem*> hits = hitRows(ui->found_tree);
    QVERIFY(hits.size() > 3);
    // Shift+Return before any hit is shown has nothing before it.
    QTest::keyClick(ui->search_edit, Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(shownName(), QStringLiteral("Genesis 1:1"));

    QTest::keyClick(ui->search_edit, Qt::Key_Return);
    QCOMPARE(shownName(), hits.at(0)->text(0));
    QTest::keyClick(ui->search_edit, Qt::Key_Return);
    QCOMPARE(shownName(), hits.at(1)->text(0));
    QTest::keyClick(ui->search_edit, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(shownName(), hits.at(2)->text(0));
    QTest::keyClick(ui->search_edit, Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(shownName(), hits.at(1)->text(0));
    QVERIFY(ui->search_edit->hasFocus());
    // A hit is no place to read on from: the chapter tree stays where it was.
    QCOMPARE(ui->contents_list->currentItem()->text(0), QStringLiteral("Genesis 1:1"));

    // The last hit is the end of the walk.
    ui->found_tree->setCurrentItem(hits.last());
    QTest::keyClick(ui->search_edit, Qt::Key_Return);
    QCOMPARE(shownName(), hits.at(1)->text(0));
    QCOMPARE(ui->found_tree->currentItem(), hits.last());
}

// After Return has shown a hit, a new search's tree is walked with the keyboard as any other:
// Tab into it, Right opens its first book.
void TestReadingAids::newSearchAfterReturnOpensFromKeyboard()
{
    openFromSearchField(QStringLiteral("love"));
    QCOMPARE(shownName(), QStringLiteral("Genesis 22:2"));
    type(QStringLiteral("love"));
    QTest::keyClick(ui->search_edit, Qt::Key_Tab);
    QVERIFY(ui->found_tree->hasFocus());
    QTest::qWait(20);
    QTreeWidgetItem* first = ui->found_tree->topLevelItem(0);
    QCOMPARE(ui->found_tree->currentItem(), first);
    QTest::keyClick(ui->found_tree, Qt::Key_Right);
    QVERIFY(first->isExpanded());
    QTest::keyClick(ui->found_tree, Qt::Key_Down);
    QCOMPARE(ui->found_tree->currentItem()->text(0), QStringLiteral("Genesis 22"));
}

void TestReadingAids::ctrlFTakesTheFocusToTheSearch()
{
    type(QStringLiteral("light"));
    ui->book_box->setFocus();
    QVERIFY(ui->book_box->hasFocus());
    QTest::keyClick(ui->book_box, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(ui->search_edit->hasFocus());
    QCOMPARE(ui->search_edit->selectedText(), QStringLiteral("light"));
    // Typing replaces the search at once.
    QTest::keyClicks(ui->search_edit, QStringLiteral("Jn 1:5"));
    QCOMPARE(ui->search_edit->text(), QStringLiteral("Jn 1:5"));
}

// Ctrl+C in each place. "place" is the reference or pattern typed first; "row" the row made
// current in the tree (none for the reading area). The copy is checked by its first line, its
// last line and its number of lines.
void TestReadingAids::copying_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<int>("lines");

    QTest::newRow("verse in the chapter tree") << "chapters"
                                               << "John 11:35"
                                               << "John 11:35"
                                               << "Jesus wept."
                                               << "John 11:35 (WEB)" << 2;
    QTest::newRow("chapter in the chapter tree") << "chapters"
                                                 << "Ps 117"
                                                 << "Psalms 117"
                                                 << "1 Praise Yahweh, all you nations!"
                                                 << "Psalms 117 (WEB)" << 6;
    QTest::newRow("hit") << "results"
                         << "Jesus wept"
                         << "John 11:35"
                         << "Jesus wept."
                         << "John 11:35 (WEB)" << 2;
    QTest::newRow("chapter of hits, the whole chapter")
        << "results"
        << "Jesus wept"
        << "John 11"
        << "1 Now a certain man was sick, Lazarus from Bethany, of the village of Mary and her "
           "sister, Martha."
        << "John 11 (WEB)" << 58;
    QTest::newRow("range") << "results"
                           << "John 11:35-36"
                           << "Go to John 11:35-36"
                           << "35 Jesus wept."
                           << "John 11:35-36 (WEB)" << 3;
    // Across a chapter's end each verse is led by its chapter too, in a book whose name has a
    // number and a space.
    QTest::newRow("range across chapters")
        << "results"
        << "1 Cor 13:13-14:1"
        << "Go to 1 Corinthians 13:13-14:1"
        << "13:13 But now faith, hope, and love remain—these three. The greatest of these is "
           "love."
        << "1 Corinthians 13:13-14:1 (WEB)" << 3;
    QTest::newRow("chapter of a reference") << "results"
                                            << "Ps 117"
                                            << "Go to Psalms 117"
                                            << "1 Praise Yahweh, all you nations!"
                                            << "Psalms 117 (WEB)" << 6;
    QTest::newRow("reading area") << "reading"
                                  << "John 11:35"
                                  << ""
                                  << "Jesus wept."
                                  << "John 11:35 (WEB)" << 2;
}

void TestReadingAids::copying()
{
    QFETCH(QString, where);
    QFETCH(QString, typed);
    QFETCH(QString, row);
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(int, lines);

    openFromSearchField(typed);
    QApplication::clipboard()->setText(QStringLiteral("nothing yet"));
    QWidget* target = ui->scrollArea;
    if (where != QLatin1String("reading")) {
        QTreeWidget* tree = where == QLatin1String("chapters") ? ui->contents_list : ui->found_tree;
        const QList<QTreeWidgetItem*> rows =
            tree->findItems(row, Qt::MatchExactly | Qt::MatchRecursive);
        QVERIFY2(!rows.isEmpty(), qPrintable(row));
        tree->setCurrentItem(rows.first());
        target = tree;
    }
    target->setFocus();
    QVERIFY(target->hasFocus());
    QTest::keyClick(target, Qt::Key_C, Qt::ControlModifier);

    // Plain text with one kind of line break: the lines of poetry (stored as CR LF) included.
    QVERIFY(!QApplication::clipboard()->text().contains(QLatin1Char('\r')));
    const QStringList copied = QApplication::clipboard()->text().split(QLatin1Char('\n'));
    QCOMPARE(copied.constFirst(), first);
    QCOMPARE(copied.constLast(), last);
    QCOMPARE(copied.size(), lines);
    if (typed.startsWith(QLatin1String("Ps")))
        QCOMPARE(copied.at(1), QStringLiteral("Extol him, all you peoples!"));
}

void TestReadingAids::searchFieldKeepsItsOwnCopy()
{
    type(QStringLiteral("faith.*hope"));
    ui->search_edit->setSelection(0, 5);
    QTest::keyClick(ui->search_edit, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("faith"));
}

// Shift+F10 in the reading area opens the menu of its copies; "Copy Reference" copies the name
// alone.
void TestReadingAids::copyMenuOffersTheReference()
{
    openFromSearchField(QStringLiteral("John 11:35"));
    ui->scrollArea->setFocus();
    QStringList entries;
    QList<QAction*> shown;
    QTimer::singleShot(0, this, [&entries, &shown]() {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        shown = menu->actions();
        QAction* reference = nullptr;
        for (QAction* action : menu->actions()) {
            entries << action->text();
            if (action->text() == QLatin1String("Copy Reference"))
                reference = action;
        }
        if (reference)
            menu->setActiveAction(reference);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QTest::keyClick(ui->scrollArea, Qt::Key_F10, Qt::ShiftModifier);
    // After the copies, reading aloud from the verse and its options, set apart; then the way
    // back to where the reader was before the reference, and the keys window.
    QCOMPARE(entries,
             QStringList({"Copy Verse", "Copy Reference", "", "Read Aloud", "Read Aloud Options",
                          "", "Back to Genesis 1:1", "", "Keyboard Shortcuts"}));
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("John 11:35"));
    // The entries are the window's own commands, which its keys trigger too.
    for (const char* name : {"copy_action", "copy_reference_action", "read_aloud_action"}) {
        auto* action = m_Window->findChild<QAction*>(QLatin1String(name));
        QVERIFY2(action && shown.contains(action), name);
    }
    QCOMPARE(m_Window->findChild<QAction*>(QStringLiteral("copy_action"))->text(),
             QStringLiteral("Copy"));
}

// The menu of each place, from the keyboard, is made of the window's own commands, so that what
// it offers is what the keys do.
void TestReadingAids::menusShowTheWindowsCommands_data()
{
    QTest::addColumn<QString>("place");

    QTest::newRow("reading area") << "scrollArea";
    QTest::newRow("chapter tree") << "contents_list";
    QTest::newRow("result tree") << "found_tree";
}

void TestReadingAids::menusShowTheWindowsCommands()
{
    QFETCH(QString, place);

    type(QStringLiteral("Jesus wept"));
    if (place == QLatin1String("found_tree")) {
        const QList<QTreeWidgetItem*> rows = ui->found_tree->findItems(
            QStringLiteral("John 11:35"), Qt::MatchExactly | Qt::MatchRecursive);
        QVERIFY(!rows.isEmpty());
        ui->found_tree->setCurrentItem(rows.first());
    }
    auto* widget = m_Window->findChild<QWidget*>(place);
    QVERIFY(widget);
    widget->setFocus();
    QList<QAction*> shown;
    QString first;
    QTimer::singleShot(0, this, [&shown, &first]() {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        shown = menu->actions();
        first = shown.isEmpty() ? QString() : shown.first()->text();
        QTest::keyClick(menu, Qt::Key_Escape);
    });
    QTest::keyClick(widget, Qt::Key_F10, Qt::ShiftModifier);
    // A verse in each: the chapter tree's current row, the hit, the verse shown.
    QCOMPARE(first, QStringLiteral("Copy Verse"));
    for (const char* name : {"copy_action", "copy_reference_action", "read_aloud_action"}) {
        auto* action = m_Window->findChild<QAction*>(QLatin1String(name));
        QVERIFY2(action && shown.contains(action), name);
    }
}

// Each command is made once, as a named action of the window, and holds its keys alone.
void TestReadingAids::commandsAreActionsOfTheWindow_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QKeySequence>("key");

    QTest::newRow("read aloud") << "read_aloud_action"
                                << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_U);
    QTest::newRow("stop reading") << "stop_reading_action" << QKeySequence(Qt::Key_Escape);
    QTest::newRow("larger type") << "larger_type_action" << QKeySequence(Qt::CTRL | Qt::Key_Plus);
    QTest::newRow("larger type, plus without Shift")
        << "larger_type_action" << QKeySequence(Qt::CTRL | Qt::Key_Equal);
    QTest::newRow("smaller type") << "smaller_type_action"
                                  << QKeySequence(Qt::CTRL | Qt::Key_Minus);
    QTest::newRow("normal type") << "normal_type_action" << QKeySequence(Qt::CTRL | Qt::Key_0);
    QTest::newRow("copy") << "copy_action" << QKeySequence(QKeySequence::Copy);
    QTest::newRow("copy the reference") << "copy_reference_action" << QKeySequence();
    QTest::newRow("find") << "find_action" << QKeySequence(QKeySequence::Find);
}

void TestReadingAids::commandsAreActionsOfTheWindow()
{
    QFETCH(QString, name);
    QFETCH(QKeySequence, key);

    const QList<QAction*> named = m_Window->findChildren<QAction*>(name);
    QCOMPARE(named.size(), 1);
    QAction* action = named.first();
    QVERIFY(m_Window->actions().contains(action));
    QVERIFY(m_Window->findChildren<QShortcut*>().isEmpty());
    if (key.isEmpty())
        return;
    QVERIFY2(action->shortcuts().contains(key), qPrintable(key.toString()));
    for (const QAction* other : m_Window->findChildren<QAction*>()) {
        if (other != action)
            QVERIFY2(!other->shortcuts().contains(key), qPrintable(other->objectName()));
    }
}

// A right click (press and release without moving) on the verse or its name opens the page's
// menu; a right press that moves drags the window, and no menu opens.
void TestReadingAids::rightClickOnThePage_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QPoint>("moved");

    QTest::newRow("click on the name") << "name_edit" << QPoint();
    QTest::newRow("click on the text") << "text_label" << QPoint();
    QTest::newRow("click, the pointer trembling") << "text_label" << QPoint(1, 1);
    QTest::newRow("drag from the name") << "name_edit" << QPoint(120, 80);
    QTest::newRow("drag from the text") << "text_label" << QPoint(-60, 40);
}

void TestReadingAids::rightClickOnThePage()
{
    QFETCH(QString, label);
    QFETCH(QPoint, moved);

    openFromSearchField(QStringLiteral("John 11:35"));
    auto* target = m_Window->findChild<QLabel*>(label);
    QVERIFY(target);
    const QPoint before = m_Window->pos();
    const QPoint local(10, target->height() / 2);
    const QPoint pressed = target->mapToGlobal(local);
    const bool drags = moved.manhattanLength() >= QApplication::startDragDistance();

    // The press and release come through the application, as from the window system: to the
    // label, then up the page to the window, which drags.
    auto send = [&](QEvent::Type p_Type, const QPoint& p_Global, Qt::MouseButtons p_Held) {
        QMouseEvent event(p_Type, target->mapFromGlobal(p_Global), p_Global,
                          p_Type == QEvent::MouseMove ? Qt::NoButton : Qt::RightButton, p_Held,
                          Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    };
    QStringList entries;
    bool menuShown = false;
    QTimer::singleShot(0, this, [&]() {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        menuShown = true;
        for (QAction* action : menu->actions())
            entries << action->text();
        menu->close();
    });
    send(QEvent::MouseButtonPress, pressed, Qt::RightButton);
    if (!moved.isNull())
        send(QEvent::MouseMove, pressed + moved, Qt::RightButton);
    send(QEvent::MouseButtonRelease, pressed + moved, Qt::NoButton);
    QApplication::processEvents();

    QCOMPARE(menuShown, !drags);
    if (!drags)
        QCOMPARE(entries, QStringList({"Copy Verse", "Copy Reference", "", "Read Aloud",
                                       "Read Aloud Options", "", "Back to Genesis 1:1", "",
                                       "Keyboard Shortcuts"}));
    // The window followed the pointer while the button was held, a click's tremble as well.
    QCOMPARE(m_Window->pos(), before + moved);
}

// Each key and the wheel, from the usual size (24 and 16 pixels), and the bounds: half and three
// times the usual size.
void TestReadingAids::textSize_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("times");
    QTest::addColumn<int>("namePixels");
    QTest::addColumn<int>("textPixels");

    QTest::newRow("Ctrl+plus") << "ctrl+plus" << 1 << 26 << 18;
    QTest::newRow("Ctrl+=") << "ctrl+equal" << 1 << 26 << 18;
    QTest::newRow("keypad plus") << "ctrl+keypad plus" << 1 << 26 << 18;
    QTest::newRow("Ctrl+minus") << "ctrl+minus" << 1 << 22 << 14;
    QTest::newRow("keypad minus") << "ctrl+keypad minus" << 1 << 22 << 14;
    QTest::newRow("Ctrl+0 after larger") << "ctrl+0" << 1 << 24 << 16;
    QTest::newRow("wheel up") << "ctrl+wheel up" << 1 << 26 << 18;
    QTest::newRow("wheel down") << "ctrl+wheel down" << 1 << 22 << 14;
    QTest::newRow("wheel without Ctrl") << "wheel up" << 3 << 24 << 16;
    QTest::newRow("largest") << "ctrl+plus" << 20 << 72 << 48;
    QTest::newRow("smallest") << "ctrl+minus" << 20 << 12 << 8;
}

void TestReadingAids::textSize()
{
    QFETCH(QString, input);
    QFETCH(int, times);
    QFETCH(int, namePixels);
    QFETCH(int, textPixels);

    QWidget* focus = ui->book_box;
    focus->setFocus();
    if (input == QLatin1String("ctrl+0")) {
        QTest::keyClick(focus, Qt::Key_Plus, Qt::ControlModifier);
        QTest::keyClick(focus, Qt::Key_Plus, Qt::ControlModifier);
    }
    QWidget* viewport = ui->scrollArea->viewport();
    const QPoint middle = viewport->rect().center();
    for (int n = 0; n < times; ++n) {
        if (input == QLatin1String("ctrl+plus"))
            QTest::keyClick(focus, Qt::Key_Plus, Qt::ControlModifier);
        else if (input == QLatin1String("ctrl+equal"))
            QTest::keyClick(focus, Qt::Key_Equal, Qt::ControlModifier);
        else if (input == QLatin1String("ctrl+keypad plus"))
            QTest::keyClick(focus, Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
        else if (input == QLatin1String("ctrl+minus"))
            QTest::keyClick(focus, Qt::Key_Minus, Qt::ControlModifier);
        else if (input == QLatin1String("ctrl+keypad minus"))
            QTest::keyClick(focus, Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
        else if (input == QLatin1String("ctrl+0"))
            QTest::keyClick(focus, Qt::Key_0, Qt::ControlModifier);
        else {
            const int delta = input.endsWith(QLatin1String("up")) ? 120 : -120;
            const Qt::KeyboardModifiers modifiers =
                input.startsWith(QLatin1String("ctrl")) ? Qt::ControlModifier : Qt::NoModifier;
            QWheelEvent wheel(middle, viewport->mapToGlobal(middle), QPoint(), QPoint(0, delta),
                              Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport, &wheel);
        }
    }
    ui->name_edit->ensurePolished();
    ui->text_label->ensurePolished();
    QCOMPARE(ui->name_edit->font().pixelSize(), namePixels);
    QCOMPARE(ui->text_label->font().pixelSize(), textPixels);
    QVERIFY(ui->name_edit->font().bold());
}

// "1 Thessalonians" at three times its size is wider than the page: the name breaks onto more
// lines, inside the word where it must, and the reading area needs no scroll bar across.
void TestReadingAids::longNameWrapsAtLargestSize()
{
    openFromSearchField(QStringLiteral("1 Thess 5:23"));
    QCOMPARE(shownName(), QStringLiteral("1 Thessalonians 5:23"));
    for (int n = 0; n < 12; ++n)
        QTest::keyClick(ui->search_edit, Qt::Key_Plus, Qt::ControlModifier);
    QTRY_COMPARE(ui->name_edit->font().pixelSize(), 72);
    const QFontMetrics metrics(ui->name_edit->font());
    // The page is laid out again from the event loop, later still on a busy machine: the label
    // grows to its three lines once that has happened, however long it takes.
    QTRY_VERIFY(ui->name_edit->height() >= 3 * metrics.lineSpacing());
    QVERIFY(metrics.horizontalAdvance(QStringLiteral("Thessalonians")) > ui->name_edit->width());
    QVERIFY(ui->name_edit->width() <= ui->scrollArea->viewport()->width());
    QVERIFY(!ui->scrollArea->horizontalScrollBar()->isVisible());
}

// The marks in a hit shown, as the reader sees them: the parts of the verse that are marked.
void TestReadingAids::marks_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("verse");
    QTest::addColumn<QStringList>("marked");

    QTest::newRow("plain word") << "loved"
                                << "John 3:16" << QStringList({"loved"});
    QTest::newRow("case") << "GOD"
                          << "John 3:16" << QStringList({"God"});
    QTest::newRow("several in one verse") << "that"
                                          << "John 3:16" << QStringList({"that", "that"});
    QTest::newRow("pattern") << "faith.*hope"
                             << "1 Corinthians 13:13" << QStringList({"faith, hope"});
    QTest::newRow("alternatives") << "wept|jesus"
                                  << "John 11:35" << QStringList({"Jesus", "wept"});
    QTest::newRow("zero length, a word's edge") << "\\b"
                                                << "John 11:35" << QStringList();
    QTest::newRow("zero length, an empty repeat") << "x*"
                                                  << "John 11:35" << QStringList();
}

void TestReadingAids::marks()
{
    QFETCH(QString, pattern);
    QFETCH(QString, verse);
    QFETCH(QStringList, marked);

    MatchFinder* finder = m_Window->findChild<MatchFinder*>();
    QVERIFY(finder);
    // Heard on this thread, after the window's own handler, which was connected first.
    bool found = false;
    QObject listening;
    connect(
        finder, &MatchFinder::found, &listening, [&found]() { found = true; },
        Qt::QueuedConnection);
    showHit(pattern, verse);
    if (marked.isEmpty()) {
        QTRY_VERIFY_WITH_TIMEOUT(found, 30000);
        QCOMPARE(ui->text_label->textFormat(), Qt::PlainText);
    } else {
        QTRY_COMPARE(markedParts(ui->text_label), marked);
    }
    // What a screen reader is told is the text itself, without the marks.
    const BibleElement* shown = MainWindowInspector(*m_Window).currentVerse();
    QVERIFY(shown);
    QCOMPARE(ui->text_label->accessibleName(), shown->getText(0));
}

// Marks belong to a hit shown from the result tree; any other way of showing a verse shows it
// plain.
void TestReadingAids::marksOnlyOnHits()
{
    showHit(QStringLiteral("loved"), QStringLiteral("John 3:16"));
    QTRY_VERIFY(!markedParts(ui->text_label).isEmpty());
    ui->next_button->click();
    QCOMPARE(ui->text_label->textFormat(), Qt::PlainText);
    QVERIFY(!ui->text_label->text().contains(QLatin1Char('<')));

    // A verse of a typed reference that is also a hit of its text is not marked either: here
    // the verse quotes its own reference, and shown as a hit it is marked.
    QTemporaryDir dir;
    useWindowOver(writeDataFile(
        dir, QStringLiteral("quoting.dat"),
        {{QStringLiteral("Proverbs"), {{QStringLiteral("Proverbs 1:1 begins the proverbs.")}}}}));
    openFromSearchField(QStringLiteral("Proverbs 1:1"));
    QCOMPARE(shownName(), QStringLiteral("Proverbs 1:1"));
    QCOMPARE(ui->found_tree->currentItem()->text(0), QStringLiteral("Go to Proverbs 1:1"));
    QTest::qWait(200);
    QCOMPARE(ui->text_label->textFormat(), Qt::PlainText);
    // Return again goes on to the hit, which is marked.
    QTest::keyClick(ui->search_edit, Qt::Key_Return);
    QCOMPARE(ui->found_tree->currentItem()->text(0), QStringLiteral("Proverbs 1:1"));
    QTRY_COMPARE(markedParts(ui->text_label), QStringList({"Proverbs 1:1"}));
}

// The marks of a hit shown are those of the search now in the field: another pattern marks
// its own matches, one that the verse does not match leaves it plain, and so does an empty field.
void TestReadingAids::marksFollowTheSearch()
{
    showHit(QStringLiteral("loved"), QStringLiteral("John 3:16"));
    QTRY_COMPARE(markedParts(ui->text_label), QStringList({"loved"}));

    type(QStringLiteral("world"));
    QCOMPARE(shownName(), QStringLiteral("John 3:16"));
    QTRY_COMPARE(markedParts(ui->text_label), QStringList({"world"}));

    type(QStringLiteral("zzqx"));
    QTest::qWait(200);
    QCOMPARE(markedParts(ui->text_label), QStringList());
    QCOMPARE(ui->text_label->textFormat(), Qt::PlainText);
    QCOMPARE(ui->text_label->text(), MainWindowInspector(*m_Window).currentVerse()->getText(0));

    type(QStringLiteral("world"));
    QTRY_COMPARE(markedParts(ui->text_label), QStringList({"world"}));
    ui->search_edit->clear();
    QVERIFY(searchFinished(*m_Window));
    QTest::qWait(200);
    QCOMPARE(ui->text_label->textFormat(), Qt::PlainText);
    QCOMPARE(ui->text_label->text(), MainWindowInspector(*m_Window).currentVerse()->getText(0));
    QCOMPARE(shownName(), QStringLiteral("John 3:16"));
}

// A verse with "<" and "&" and a line break shows them as they are, marked or not.
void TestReadingAids::markedTextStaysText()
{
    delete m_Window;
    QTemporaryDir dir;
    const QString text = QStringLiteral("Wisdom is better than rubies < gold & silver,\n"
                                        "and all the things that may be desired <b>are</b> not");
    auto window = windowOver(
        writeDataFile(dir, QStringLiteral("marks.dat"), {{QStringLiteral("Proverbs"), {{text}}}}));
    m_Window = window.release();
    ui = MainWindowInspector(*m_Window).ui();
    m_Window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_Window));

    showHit(QStringLiteral("gold & silver|<b>"), QStringLiteral("Proverbs 1:1"));
    QTRY_COMPARE(markedParts(ui->text_label), QStringList({"gold & silver", "<b>"}));
    QTextDocument shown;
    shown.setHtml(ui->text_label->text());
    QCOMPARE(shown.toPlainText(), text);
    QCOMPARE(ui->text_label->accessibleName(), text);
}

// A pattern that matches a verse at once and then backtracks for a long time through the rest of
// it: the window goes on serving events while the marks are found, and they come in the end.
void TestReadingAids::slowMarksLeaveWindowFree()
{
    delete m_Window;
    QTemporaryDir dir;
    const QString text = QStringLiteral("z") + QStringLiteral("ab").repeated(450);
    auto window = windowOver(
        writeDataFile(dir, QStringLiteral("slow.dat"), {{QStringLiteral("Slow"), {{text}}}}));
    m_Window = window.release();
    ui = MainWindowInspector(*m_Window).ui();
    m_Window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_Window));

    type(QStringLiteral("z|(.*a){12}c"));
    ui->found_tree->setFocus();
    const QList<QTreeWidgetItem*> rows = ui->found_tree->findItems(
        QStringLiteral("Slow 1:1"), Qt::MatchExactly | Qt::MatchRecursive);
    QCOMPARE(rows.size(), 1);
    ui->found_tree->setCurrentItem(rows.first());

    bool plainWhenServed = false;
    QTimer::singleShot(0, this, [&]() {
        plainWhenServed =
            ui->text_label->textFormat() == Qt::PlainText && ui->text_label->text() == text;
    });
    QTest::keyClick(ui->found_tree, Qt::Key_Return);
    QCOMPARE(shownName(), QStringLiteral("Slow 1:1"));
    QTRY_VERIFY_WITH_TIMEOUT(!markedParts(ui->text_label).isEmpty(), 60000);
    QVERIFY2(plainWhenServed, "the event loop was first served after the marks were found");
    QCOMPARE(markedParts(ui->text_label), QStringList({"z"}));
}

// The window's thread compiles no expression, so it never waits for a worker's compile: with
// the lock that every compile holds taken elsewhere, a hit is opened (its marks asked for) and a
// pattern that the engine refuses is typed, and every key is handled at once. The marks and the
// reason for the empty tree follow once the lock is free.
void TestReadingAids::compilesLeaveWindowFree()
{
    const QString refused = "Not a valid pattern: " + QRegExp(QStringLiteral("((")).errorString();
    type(QStringLiteral("Jesus wep."));
    const QList<QTreeWidgetItem*> rows = ui->found_tree->findItems(
        QStringLiteral("John 11:35"), Qt::MatchExactly | Qt::MatchRecursive);
    QCOMPARE(rows.size(), 1);
    ui->found_tree->setFocus();
    ui->found_tree->setCurrentItem(rows.first());

    auto hold = std::make_unique<CompileHold>();
    QTest::keyClick(ui->found_tree, Qt::Key_Return);
    QCOMPARE(shownName(), QStringLiteral("John 11:35"));
    QTest::qWait(50);
    const bool unmarkedWhileHeld = markedParts(ui->text_label).isEmpty();
    QVERIFY2(hold->release(), "opening a hit waited for the compile lock");
    QVERIFY(unmarkedWhileHeld);
    QTRY_COMPARE(markedParts(ui->text_label), QStringList({"Jesus wept"}));

    hold = std::make_unique<CompileHold>();
    ui->search_edit->setFocus();
    ui->search_edit->selectAll();
    QTest::keyClicks(ui->search_edit, QStringLiteral("(("));
    QCOMPARE(ui->search_edit->text(), QStringLiteral("(("));
    QTest::qWait(50);
    const bool runningWhileHeld = m_Window->findChild<VerseSearch*>()->isRunning();
    QVERIFY2(hold->release(), "a search waited for the compile lock");
    QVERIFY(runningWhileHeld);
    QVERIFY(searchFinished(*m_Window));
    QCOMPARE(ui->found_tree->topLevelItemCount(), 0);
    QCOMPARE(ui->found_tree->emptyNote(), refused);
}

// Closing the window while the marks of a hit are still being looked for: the window goes at
// once, and the finder's thread, left inside a long call of the engine, finishes it without
// touching anything the window owned (a sanitizer build sees it end inside the test).
void TestReadingAids::closingDoesNotWaitForMarks()
{
    const QString pattern = QStringLiteral("z|(.*a){12}c");
    const QString text = QStringLiteral("z") + QStringLiteral("ab").repeated(1200);
    // How long the marks take here, found the way the finder finds them.
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(findMatches(pattern, text).size(), 1);
    const qint64 marksTake = clock.elapsed();
    QVERIFY2(marksTake >= 200, "the fixture is too quick to show a wait");

    QTemporaryDir dir;
    useWindowOver(
        writeDataFile(dir, QStringLiteral("slow.dat"), {{QStringLiteral("Slow"), {{text}}}}));
    showHit(pattern, QStringLiteral("Slow 1:1"));
    QVERIFY(markedParts(ui->text_label).isEmpty());

    clock.restart();
    delete m_Window;
    m_Window = nullptr;
    const qint64 closing = clock.elapsed();
    QVERIFY2(
        closing < marksTake / 2,
        qPrintable(
            QStringLiteral("closing took %1 ms, the marks %2 ms").arg(closing).arg(marksTake)));
    // The finder's thread was left inside its call; it ends alone, and is joined here so that
    // the sanitizers see it end while the test still runs.
    EngineThread::joinLeft();
    QCOMPARE(EngineThread::leftRunning(), 0);
}

// The marks of a hit shown while the finder's thread is still inside a long call of the engine
// for the hit before: they come from a thread of their own, and the earlier one is left inside
// its call.
void TestReadingAids::marksDoNotWaitForAbandonedOnes()
{
    const QString slow = QStringLiteral("z") + QStringLiteral("ab").repeated(2000);
    QTemporaryDir dir;
    useWindowOver(
        writeDataFile(dir, QStringLiteral("slow.dat"),
                      {{QStringLiteral("Slow"), {{slow, QStringLiteral("the quick brown fox")}}}}));
    EngineThread::joinLeft();
    showHit(QStringLiteral("z|(.*a){12}c"), QStringLiteral("Slow 1:1"));
    // The first match comes at once, the call for the next one takes seconds: the thread is in
    // that call before the next search cancels the marks.
    QTest::qWait(200);
    QVERIFY(markedParts(ui->text_label).isEmpty());
    showHit(QStringLiteral("quick"), QStringLiteral("Slow 1:2"));
    QTRY_COMPARE(markedParts(ui->text_label), QStringList({"quick"}));
    QCOMPARE(EngineThread::leftRunning(), 1);
    EngineThread::joinLeft();
    QCOMPARE(markedParts(ui->text_label), QStringList({"quick"}));
}

QTEST_MAIN(TestReadingAids)
#include "test_readingaids.moc"
