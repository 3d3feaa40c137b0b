/*
 * Checks how Bible text gets from a file into the window, and how places in it are stepped
 * through. The loader cases write small hand-made XML documents, compressed, to a temporary
 * folder, read them into a window that already holds some books, and compare just what was added
 * behind those. The catalogue cases build a window over a fixture folder, or over the compiled-in
 * text when no fixture is set up, and look at what it shows at once. A fixture has to exist before
 * its window, because the window loads its books while it is constructed. The reading order cases
 * need no window and work on books built in memory.
 */
#include "bookfixtures.h"
#include "booknames.h"
#include "readingorder.h"
#include "testsupport.h"

#include <QListWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

// The loader turns one framed XML file into book, chapter and verse elements and book rows;
// the catalogue loads every data file of the resource folder and opens the first book.
class TestScripture : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs this before the other tests and runs none of them if it fails, so the rest can
    // write to the folder without checking it again.
    void initTestCase() { QVERIFY(m_Directory.isValid()); }

    // QtTest calls a slot ending in _data to fill a table, then runs the slot of the same name
    // once for each row, handing it the columns through QFETCH.
    void loader_data();
    void loader();
    void missingFile();
    void elementsBelongToWindow();
    void elementPlaces_data();
    void elementPlaces();
    void compiledInTextIsNumbered();
    void bookNamesOfCompiledInText();
    void catalogueOrder_data();
    void catalogueOrder();
    void catalogueWithoutData();
    void catalogueWithCompiledInText();
    void readingOrder_data();
    void readingOrder();

private:
    // Writes p_Bytes to a file of that name in the test's folder; its path, or an empty one if
    // it could not be written.
    QString writeFile(const QString& p_Name, const QByteArray& p_Bytes);

    // One folder serves the whole run and is deleted with its files when the test object goes.
    // Writing a name again replaces the earlier file, which elementPlaces relies on: it writes
    // places.dat anew for each row.
    QTemporaryDir m_Directory;
};

// The file is closed, and its buffer flushed, when the QFile goes out of scope on return, so
// callers can read the path straight away.
QString TestScripture::writeFile(const QString& p_Name, const QByteArray& p_Bytes)
{
    const QString path = m_Directory.filePath(p_Name);
    QFile out(path);
    // An empty p_Bytes passes, since 0 bytes written equals its size: the "empty file" row gets a
    // real file of no length. A short write or an error (-1) does not match the size.
    if (!out.open(QIODevice::WriteOnly) || out.write(p_Bytes) != p_Bytes.size())
        return QString();
    return path;
}

// qCompress puts the uncompressed length, four bytes with the highest first, before a zlib stream.
// The loader expects this frame: the "not framed" row hands it the same XML bare and gets nothing.
// The level 9 affects the size of the file, not the text that comes out.
static QByteArray framed(const QByteArray& p_Xml)
{
    return qCompress(p_Xml, 9);
}

// The closing tag is added here, so a text meant to break off must not pass through this function;
// those rows write their own opening BIBLE tag.
static QByteArray document(const QByteArray& p_Body)
{
    return "<?xml version=\"1.0\"?>\n<BIBLE NAME=\"Test\">\n" + p_Body + "</BIBLE>\n";
}

// One line per element added after p_First: books, their chapters and the chapters' verses.
static QStringList describe(const QList<BibleElement*>& p_Books, int p_First)
{
    // The lines come depth first, in list order, so one comparison of string lists checks names,
    // nesting, order and texts together. p_First is a position in the book list: passing the count
    // from before a load leaves out the books that were there already.
    QStringList lines;
    for (int i = p_First; i < p_Books.size(); ++i) {
        const BibleElement* book = p_Books.at(i);
        lines << QStringLiteral("B ") + book->getName();
        for (const BibleElement* chapter : book->getChildren()) {
            lines << QStringLiteral(" C ") + chapter->getName();
            for (const BibleElement* verse : chapter->getChildren()) {
                // A verse holds exactly one text and no children; anything else shows.
                QString line = QStringLiteral("  V ") + verse->getName();
                if (verse->textCount() == 1 && verse->getChildren().isEmpty())
                    line += QStringLiteral(" = ") + verse->getText(0);
                else
                    line += QStringLiteral(" has %1 texts and %2 children")
                                .arg(verse->textCount())
                                .arg(verse->getChildren().size());
                lines << line;
            }
        }
    }
    return lines;
}

// A window over the "mini" fixture's books, and how many it had before the loader reads more.
struct MiniWindow
{
    // Members are constructed in the order written and destroyed in reverse. The data must stay
    // above the window, which reads it during construction, and the inspector and the count must
    // stay below, as they need the finished window.
    FixtureData data{QStringLiteral("mini")};
    MainWindow window;
    MainWindowInspector inspector{window};
    // Taken once and never updated, so it goes on marking where newly loaded books start, both in
    // the book list and among the book rows.
    const int before = inspector.books().size();

    // Whether the fixture was there and the window loaded its books.
    bool ready() const { return data.isValid() && before > 0; }
};

void TestScripture::loader_data()
{
    QTest::addColumn<QByteArray>("file");
    // Needed beside the result because a null QString compares equal to an empty one. The loader
    // returns null when it gets no text at all from the file, and an empty string when the text
    // holds no book or breaks off.
    QTest::addColumn<bool>("resultIsNull");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QStringList>("added");

    const QByteArray ruth = "<BOOK NAME=\"Ruth\"><CHAPTER NUMBER=\"1\">"
                            "<VERSE NUMBER=\"1\" TEXT=\"In the days\"/>"
                            "<VERSE NUMBER=\"2\" TEXT=\"The name\"/></CHAPTER></BOOK>\n";
    // A chapter's name is its book's name and its label, "Ruth 1"; a verse's adds a colon and its
    // own label, "Ruth 1:2".
    const QStringList ruthLines = {"B Ruth", " C Ruth 1", "  V Ruth 1:1 = In the days",
                                   "  V Ruth 1:2 = The name"};

    QTest::newRow("empty file") << QByteArray() << true << QString() << QStringList();
    // The length prefix alone: it announces 5 bytes and no stream follows. The size 4 is passed
    // because the literal begins with a NUL, at which a plain conversion would stop.
    QTest::newRow("four bytes") << QByteArray("\x00\x00\x00\x05", 4) << true << QString()
                                << QStringList();
    // Half of the compressed bytes are cut off while the length prefix stays whole. Such a file
    // gives no books at all, unlike one whose stream is sound but whose XML breaks off, where the
    // verses read so far are kept.
    QByteArray damaged = framed(document(ruth));
    damaged.chop(damaged.size() / 2);
    QTest::newRow("damaged stream") << damaged << true << QString() << QStringList();
    QTest::newRow("not framed") << document(ruth) << true << QString() << QStringList();
    // The 9 bytes are the NUL and the eight characters of the tag. A NUL in first place leaves no
    // text, hence the null result; one further on just ends the text there.
    QTest::newRow("starts with NUL")
        << framed(QByteArray("\0<BIBLE/>", 9)) << true << QString() << QStringList();

    QTest::newRow("whole document") << framed(document(ruth)) << false << "Ruth" << ruthLines;
    QTest::newRow("byte-order mark")
        << framed("\xEF\xBB\xBF" + document(ruth)) << false << "Ruth" << ruthLines;
    // The text is read as UTF-8 whatever the declaration says. Were ISO-8859-1 believed, the three
    // bytes of the apostrophe would come out as three characters.
    QTest::newRow("declared encoding ignored")
        << framed("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><BIBLE><BOOK NAME=\"Job\">"
                  "<CHAPTER NUMBER=\"1\"><VERSE NUMBER=\"1\" TEXT=\"Job\xE2\x80\x99s\"/>"
                  "</CHAPTER></BOOK></BIBLE>")
        << false << "Job"
        << QStringList({"B Job", " C Job 1", QStringLiteral("  V Job 1:1 = Job\u2019s")});
    // The NUL falls inside the second verse's TEXT attribute, so that tag is never complete and
    // its verse is not added. The book, the chapter and the first verse stay, and the result is
    // empty but not null.
    QTest::newRow("NUL ends the text")
        << framed(document(ruth).replace("The name", QByteArray("The\0name", 8))) << false << ""
        << QStringList({"B Ruth", " C Ruth 1", "  V Ruth 1:1 = In the days"});

    QByteArray tenBooks;
    for (int i = 1; i <= 9; ++i)
        tenBooks += "<BOOK NAME=\"B" + QByteArray::number(i) +
                    "\"><CHAPTER NUMBER=\"1\"><VERSE NUMBER=\"1\" TEXT=\"t\"/></CHAPTER></BOOK>";
    // The tenth book ends inside the name of an attribute. Its two whole verses are expected along
    // with the nine books before it: nothing already added is taken back when the XML breaks off.
    tenBooks += "<BOOK NAME=\"B10\"><CHAPTER NUMBER=\"1\"><VERSE NUMBER=\"1\" TEXT=\"a\"/>"
                "<VERSE NUMBER=\"2\" TEXT=\"b\"/><VERSE NUMBER=\"3\" TE";
    QStringList tenLines;
    for (int i = 1; i <= 9; ++i)
        tenLines << QStringLiteral("B B%1").arg(i) << QStringLiteral(" C B%1 1").arg(i)
                 << QStringLiteral("  V B%1 1:1 = t").arg(i);
    tenLines << "B B10"
             << " C B10 1"
             << "  V B10 1:1 = a"
             << "  V B10 1:2 = b";
    QTest::newRow("breaks off in the tenth book")
        << framed("<BIBLE>" + tenBooks) << false << "" << tenLines;

    // Texts far longer than any piece the reader may be handed at a time: a tag, an attribute
    // or a pair of surrogates cut where one piece ends reads as it would whole.
    QByteArray manyVerses = "<BOOK NAME=\"Psalms\"><CHAPTER NUMBER=\"119\">";
    QStringList manyLines = {"B Psalms", " C Psalms 119"};
    // This makes 3999 verses, leaving number 4000 for the row that breaks off.
    for (int i = 1; i < 4000; ++i) {
        // The run of x is 0 to 36 long (verse 38 has 38 % 37 = 1), so the tags do not fall at
        // regular distances and a cut between pieces can land in many different spots. Each text
        // also holds an ampersand, a character of several bytes and a space at its end.
        const QByteArray text = "Verse " + QByteArray::number(i) + " of the long psalm, " +
                                QByteArray(i % 37, 'x') + " & \xE2\x80\x99 ";
        // In the XML the ampersand must be escaped, while the expected line keeps it plain. The
        // replacement works on a copy, as it changes the array it is called on.
        manyVerses += "<VERSE NUMBER=\"" + QByteArray::number(i) + "\" TEXT=\"" +
                      QByteArray(text).replace("&", "&amp;") + "\"/>";
        manyLines << QStringLiteral("  V Psalms 119:%1 = ").arg(i) + QString::fromUtf8(text);
    }
    QTest::newRow("many verses") << framed(document(manyVerses + "</CHAPTER></BOOK>")) << false
                                 << "Psalms" << manyLines;
    // The expected lines are those of the complete psalm above: verse 4000 is cut inside its text
    // and must not appear, not even with the part that was there.
    QTest::newRow("breaks off far into the text")
        << framed("<BIBLE>" + manyVerses + "<VERSE NUMBER=\"4000\" TEXT=\"the la") << false << ""
        << manyLines;
    // Each clef is a pair of surrogates; whichever way a run of them lies against where a piece
    // ends, one of these two rows has a pair cut there.
    QByteArray clefs;
    // Each clef takes four bytes in UTF-8 and two units in a QString, so the run is 200,000 bytes
    // long and 100,000 units once decoded.
    for (int i = 0; i < 50000; ++i)
        clefs += "\xF0\x9D\x84\x9E";
    // The leading "a" moves every pair along by one unit: a pair starting at an even offset in one
    // row starts at an odd one in the other.
    for (const QByteArray& lead : {QByteArray(), QByteArray("a")}) {
        const QByteArray body = "<BOOK NAME=\"Clefs\"><CHAPTER NUMBER=\"1\">"
                                "<VERSE NUMBER=\"1\" TEXT=\"" +
                                lead + clefs + "\"/></CHAPTER></BOOK>";
        QTest::newRow(("pairs of surrogates after \"" + lead + "\"").constData())
            << framed(document(body)) << false << "Clefs"
            << QStringList({"B Clefs", " C Clefs 1",
                            QStringLiteral("  V Clefs 1:1 = ") + QString::fromUtf8(lead + clefs)});
    }

    // A sound document without books gives an empty result, not null: the text could be read,
    // there was just no last book to name.
    QTest::newRow("no book") << framed("<?xml version=\"1.0\"?><BIBLE NAME=\"x\"/>") << false << ""
                             << QStringList();
    // With no book to belong to, the chapter is dropped together with its verse; "lost" turns up
    // nowhere in the expected lines.
    QTest::newRow("chapter before the first book")
        << framed(document("<CHAPTER NUMBER=\"9\"><VERSE NUMBER=\"1\" TEXT=\"lost\"/></CHAPTER>" +
                           ruth))
        << false << "Ruth" << ruthLines;
    // A new book does not end the chapter being filled. Verse 26 stands in Acts before any chapter
    // of it, so it joins the last chapter opened and is named after that one, "Jude 1:26".
    QTest::newRow("verse before a new book's first chapter")
        << framed(document("<BOOK NAME=\"Jude\"><CHAPTER NUMBER=\"1\">"
                           "<VERSE NUMBER=\"1\" TEXT=\"a\"/></CHAPTER></BOOK>"
                           "<BOOK NAME=\"Acts\"><VERSE NUMBER=\"26\" TEXT=\"b\"/>"
                           "<CHAPTER NUMBER=\"1\"><VERSE NUMBER=\"1\" TEXT=\"c\"/></CHAPTER>"
                           "</BOOK>"))
        << false << "Acts"
        << QStringList({"B Jude", " C Jude 1", "  V Jude 1:1 = a", "  V Jude 1:26 = b", "B Acts",
                        " C Acts 1", "  V Acts 1:1 = c"});
    // Books are not merged by name, and a book without chapters still gets its element and its
    // row.
    QTest::newRow("two books of the same name")
        << framed(document("<BOOK NAME=\"Mark\"/><BOOK NAME=\"Mark\"/>")) << false << "Mark"
        << QStringList({"B Mark", "B Mark"});
    // The result is the last book's name, here the null string of a missing attribute.
    QTest::newRow("missing name and number")
        << framed(document("<BOOK><CHAPTER NUMBER=\"1\"><VERSE TEXT=\"x\"/></CHAPTER>"
                           "<CHAPTER><VERSE NUMBER=\"2\" TEXT=\"y\"/></CHAPTER></BOOK>"))
        << true << "" << QStringList({"B ", " C  1", "  V  1: = x", " C  ", "  V  :2 = y"});
    // Labels and texts are neither trimmed nor parsed for the name, and the order of the
    // attributes does not matter. The empty TEXT still counts as one text, or the last line would
    // read "has 0 texts".
    QTest::newRow("labels are text")
        << framed(document("<BOOK NAME=\"James\"><CHAPTER NUMBER=\"1\">"
                           "<VERSE TEXT=\"t\" NUMBER=\"7, 8\"/>"
                           "<VERSE NUMBER=\" 024a \" TEXT=\"  spaced  \"/>"
                           "<VERSE NUMBER=\"3\" TEXT=\"\"/></CHAPTER></BOOK>"))
        << false << "James"
        << QStringList({"B James", " C James 1", "  V James 1:7, 8 = t",
                        "  V James 1: 024a  =   spaced  ", "  V James 1:3 = "});
    // XML turns a plain line break inside an attribute into a space, but one written as character
    // references survives, so the carriage return and line feed are both expected.
    QTest::newRow("character references")
        << framed(document("<BOOK NAME=\"Psalms\"><CHAPTER NUMBER=\"1\"><VERSE NUMBER=\"1\" "
                           "TEXT=\"Blessed&#13;&#10;is the man &amp; &lt;x&gt;\"/>"
                           "</CHAPTER></BOOK>"))
        << false << "Psalms"
        << QStringList({"B Psalms", " C Psalms 1", "  V Psalms 1:1 = Blessed\r\nis the man & <x>"});
    // Unknown tags are passed over while the elements inside them are read as usual. Names are
    // matched with their case, so the lower-case book adds nothing and the result stays "Tobit".
    QTest::newRow("foreign elements are skipped, not their content")
        << framed(document("<NOTE NAME=\"n\"><BOOK NAME=\"Tobit\"><note><CHAPTER NUMBER=\"2\">"
                           "<x><VERSE NUMBER=\"1\" TEXT=\"t\"/></x></CHAPTER></note></BOOK>"
                           "<book NAME=\"lower\"/></NOTE>"))
        << false << "Tobit" << QStringList({"B Tobit", " C Tobit 2", "  V Tobit 2:1 = t"});
}

void TestScripture::loader()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, resultIsNull);
    QFETCH(QString, result);
    QFETCH(QStringList, added);

    MiniWindow mini;
    QVERIFY(mini.ready());
    MainWindowInspector& inspector = mini.inspector;
    const int before = mini.before;
    const int rowsBefore = inspector.ui()->book_box->count();
    // Remembered because reading a further file must only append rows: the book the reader has
    // selected has to stay selected.
    const int currentRow = inspector.ui()->book_box->currentRow();

    // The row's tag becomes the file name, so tags must differ from each other and must not
    // contain a slash, which would name a subfolder that does not exist.
    const QString path = writeFile(QString::fromLatin1(QTest::currentDataTag()), file);
    QVERIFY(!path.isEmpty());

    const QString returned = inspector.readBookFromFile(path);
    // Checked first, since the comparison of the two strings after it cannot tell null from empty.
    QCOMPARE(returned.isNull(), resultIsNull);
    QCOMPARE(returned, result);
    QCOMPARE(describe(inspector.books(), before), added);

    // One row per new book, showing its name, in the same order.
    QListWidget* books = inspector.ui()->book_box;
    // The growth is compared, not the totals. The loop after it then relies on row i of the list
    // showing book i.
    QCOMPARE(books->count() - rowsBefore, inspector.books().size() - before);
    for (int i = before; i < inspector.books().size(); ++i)
        QCOMPARE(books->item(i)->text(), inspector.books().at(i)->getName());
    QCOMPARE(books->currentRow(), currentRow);
}

// The name is never written to the folder, so opening it fails. The result is null, as for a file
// without readable text, and the book list does not grow.
void TestScripture::missingFile()
{
    MiniWindow mini;
    const QString returned = mini.inspector.readBookFromFile(m_Directory.filePath("absent.dat"));
    QVERIFY(returned.isNull());
    QCOMPARE(mini.inspector.books().size(), mini.before);
}

void TestScripture::elementsBelongToWindow()
{
    FixtureData data(QStringLiteral("mini"));
    // A QPointer turns null when its object is deleted, so it can still be asked after the window
    // has gone.
    QPointer<BibleElement> verse;
    {
        MainWindow window;
        MainWindowInspector inspector(window);
        BibleElement* book = inspector.books().first();
        verse = book->getChildren().first()->getChildren().first();
        // Verses and chapters have the window itself as their QObject parent, not the element
        // above them. That parent decides who deletes them and is separate from getParent(), the
        // place in the tree of books.
        QCOMPARE(verse->parent(), &window);
        QCOMPARE(book->getChildren().first()->parent(), &window);
        // The child list owns nothing: deleting a book leaves its chapters in place.
        QPointer<BibleElement> chapter = book->getChildren().first();
        delete book;
        QVERIFY(!chapter.isNull());
    }
    QVERIFY(verse.isNull());
}

void TestScripture::elementPlaces_data()
{
    // A chapter's and a verse's label, and the number the loader reads in it.
    QTest::addColumn<QByteArray>("label");
    // The number is what one to six plain digits spell; any other label gives 0, which therefore
    // means "no number".
    QTest::addColumn<int>("number");

    QTest::newRow("one digit") << QByteArray("7") << 7;
    QTest::newRow("three digits") << QByteArray("176") << 176;
    // Read as decimal: 24, not the 20 it would be as an octal number.
    QTest::newRow("leading zero") << QByteArray("024") << 24;
    QTest::newRow("six digits") << QByteArray("999999") << 999999;
    // Six digits are the limit. One more gives 0 instead of a cut or overflowing number.
    QTest::newRow("seven digits") << QByteArray("1234567") << 0;
    QTest::newRow("two verses") << QByteArray("7, 8") << 0;
    QTest::newRow("letter after") << QByteArray("24a") << 0;
    QTest::newRow("space before") << QByteArray(" 3") << 0;
    QTest::newRow("space after") << QByteArray("3 ") << 0;
    QTest::newRow("sign") << QByteArray("+5") << 0;
    QTest::newRow("minus") << QByteArray("-1") << 0;
    QTest::newRow("empty") << QByteArray("") << 0;
    // A digit to QChar::isDigit, yet not one of 0 to 9, so it does not count.
    QTest::newRow("other script's digit") << QByteArray("\xD9\xA3") << 0;
}

// Each element knows its parent in the tree, its position there and its number, set as the
// loader reads it; the book's position is its row in the book list, after the books already
// loaded.
void TestScripture::elementPlaces()
{
    QFETCH(QByteArray, label);
    QFETCH(int, number);

    MiniWindow mini;
    QVERIFY(mini.ready());
    MainWindowInspector& inspector = mini.inspector;
    const int before = mini.before;

    // The label is tried in two places at once, on the second verse of chapter 1 and on the second
    // chapter. It goes into the XML unescaped, so a label in the table must not hold a quote, an
    // ampersand or an angle bracket.
    const QString path =
        writeFile(QStringLiteral("places.dat"),
                  framed(document("<BOOK NAME=\"Tobit\"><CHAPTER NUMBER=\"1\">"
                                  "<VERSE NUMBER=\"1\" TEXT=\"a\"/><VERSE NUMBER=\"" +
                                  label + "\" TEXT=\"b\"/></CHAPTER><CHAPTER NUMBER=\"" + label +
                                  "\"><VERSE NUMBER=\"1\" TEXT=\"c\"/></CHAPTER></BOOK>"
                                  "<BOOK NAME=\"Jude\"/>")));
    QVERIFY(!path.isEmpty());
    QCOMPARE(inspector.readBookFromFile(path), QStringLiteral("Jude"));
    QCOMPARE(inspector.books().size(), before + 2);

    const BibleElement* tobit = inspector.books().at(before);
    const BibleElement* jude = inspector.books().at(before + 1);
    // A book is the top of the tree: no parent, and the number 0, as it has no label to read one
    // from.
    QVERIFY(!tobit->getParent());
    QCOMPARE(tobit->getIndex(), before);
    QCOMPARE(jude->getIndex(), before + 1);
    QCOMPARE(inspector.ui()->book_box->item(jude->getIndex())->text(), QStringLiteral("Jude"));
    QCOMPARE(tobit->getNumber(), 0);

    QCOMPARE(tobit->getChildren().size(), 2);
    const BibleElement* first = tobit->getChildren().at(0);
    const BibleElement* second = tobit->getChildren().at(1);
    QCOMPARE(first->getParent(), tobit);
    QCOMPARE(first->getIndex(), 0);
    QCOMPARE(first->getNumber(), 1);
    QCOMPARE(second->getParent(), tobit);
    QCOMPARE(second->getIndex(), 1);
    QCOMPARE(second->getNumber(), number);
    // The label stays as it is in the name.
    QCOMPARE(second->getName(), QStringLiteral("Tobit ") + QString::fromUtf8(label));

    QCOMPARE(first->getChildren().size(), 2);
    for (int v = 0; v < 2; ++v) {
        const BibleElement* verse = first->getChildren().at(v);
        QCOMPARE(verse->getParent(), first);
        QCOMPARE(verse->getIndex(), v);
        QCOMPARE(verse->getNumber(), v == 0 ? 1 : number);
    }
    // Positions start again from 0 in each chapter, so this verse has index 0 and number 1
    // although its chapter is the second.
    QCOMPARE(second->getChildren().size(), 1);
    QCOMPARE(second->getChildren().at(0)->getParent(), second);
    QCOMPARE(second->getChildren().at(0)->getIndex(), 0);
    QCOMPARE(second->getChildren().at(0)->getNumber(), 1);
}

// Typed references find chapters and verses by their numbers, and a range runs from one number
// to a higher one: every chapter and verse of the text must be numbered, in rising order. Verse
// numbers need not follow on: the translation leaves some verses out (Acts 8:37, Luke 17:36).
void TestScripture::compiledInTextIsNumbered()
{
    // No fixture is set up here, so the window loads the text built into the program.
    MainWindow window;
    MainWindowInspector inspector(window);
    const QList<BibleElement*>& books = inspector.books();
    QCOMPARE(books.size(), 73);
    for (int b = 0; b < books.size(); ++b) {
        const BibleElement* book = books.at(b);
        QCOMPARE(book->getIndex(), b);
        QVERIFY(!book->getParent());
        const QList<BibleElement*>& chapters = book->getChildren();
        for (int c = 0; c < chapters.size(); ++c) {
            const BibleElement* chapter = chapters.at(c);
            // Chapters must run 1, 2, 3 without a gap, as chapter c + 1 is expected at position c.
            // That is stricter than for verses, whose numbers need only rise.
            QVERIFY2(chapter->getNumber() == c + 1, qPrintable(chapter->getName()));
            QCOMPARE(chapter->getParent(), book);
            QCOMPARE(chapter->getIndex(), c);
            // Starting from 0 makes the first verse need at least 1, so a label that gives no
            // number (0) fails wherever it stands.
            int last = 0;
            for (const BibleElement* verse : chapter->getChildren()) {
                QVERIFY2(verse->getNumber() > last, qPrintable(verse->getName()));
                QCOMPARE(verse->getParent(), chapter);
                last = verse->getNumber();
            }
        }
    }
}

// The names readers type are looked up in a table of the book list's names: a book renamed in the
// text, or a row misspelt, would silently lose every reference to that book.
void TestScripture::bookNamesOfCompiledInText()
{
    MainWindow window;
    MainWindowInspector inspector(window);
    QStringList books;
    for (const BibleElement* book : inspector.books()) {
        books << book->getName();
        // The book's own name, as typed, names it.
        QCOMPARE(bookForFoldedName(foldBookName(book->getName())), book->getName());
    }
    QStringList rows;
    for (int row = 0; row < bookNameRowCount(); ++row) {
        const BookNameRow& names = bookNameRow(row);
        const QString book = QString::fromLatin1(names.book);
        // Chapter 0 marks a row that names a whole book. Just these rows are collected for the
        // comparison with the book list; a row for a single chapter is checked on its own below.
        if (names.chapter == 0) {
            rows << book;
            continue;
        }
        // A row for one chapter of a book (the Letter of Jeremiah, Baruch 6): the text has it.
        const int at = books.indexOf(book);
        // Must come before the lookup by this position, since indexOf gives -1 for a book that is
        // not there. The row's chapter must then exist and have at least one verse.
        QVERIFY2(at >= 0, qPrintable(book + QStringLiteral(" is no book of the text")));
        bool found = false;
        for (const BibleElement* chapter : inspector.books().at(at)->getChildren())
            found = found ||
                    (chapter->getNumber() == names.chapter && !chapter->getChildren().isEmpty());
        QVERIFY2(found, qPrintable(book + QStringLiteral(" has no chapter ") +
                                   QString::number(names.chapter)));
    }
    // The two loops look for gaps in each direction and name the book at fault. They would miss a
    // book listed twice or out of order, which the comparison of the whole lists then catches.
    for (const QString& book : books)
        QVERIFY2(rows.contains(book), qPrintable(book + QStringLiteral(" has no row")));
    for (const QString& row : rows)
        QVERIFY2(books.contains(row), qPrintable(row + QStringLiteral(" is no book of the text")));
    // One row per book, in the book list's order.
    QCOMPARE(rows, books);
}

void TestScripture::catalogueOrder_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("smaller file first") << "order" << QStringList({"Small", "Large"});
    QTest::newRow("equal sizes by descending name") << "equal" << QStringList({"Other", "First"});
    QTest::newRow("extension in capitals, no other files, no folders")
        << "names" << QStringList({"Upper"});
}

void TestScripture::catalogueOrder()
{
    QFETCH(QString, fixture);
    QFETCH(QStringList, rows);

    FixtureData data(fixture);
    QVERIFY(data.isValid());
    MainWindow window;
    MainWindowInspector inspector(window);

    QStringList shown;
    for (int i = 0; i < inspector.ui()->book_box->count(); ++i)
        shown << inspector.ui()->book_box->item(i)->text();
    QCOMPARE(shown, rows);
    // Being current and being selected are separate states in a Qt list, so both are checked. The
    // tree must already show the same book, its first chapter at the top.
    QCOMPARE(inspector.ui()->book_box->currentRow(), 0);
    QVERIFY(inspector.ui()->book_box->item(0)->isSelected());
    QCOMPARE(inspector.ui()->contents_list->topLevelItem(0)->text(0), rows.first() + " 1");
}

void TestScripture::catalogueWithoutData()
{
    // The braces matter: written with round brackets, QString() would make this line the
    // declaration of a function and no fixture would be set up.
    FixtureData data(QString{});
    MainWindow window;
    MainWindowInspector inspector(window);
    QCOMPARE(inspector.ui()->book_box->count(), 0);
    QCOMPARE(inspector.ui()->book_box->currentRow(), -1);
    QCOMPARE(inspector.ui()->contents_list->topLevelItemCount(), 0);
    QVERIFY(!inspector.currentVerse());
    QVERIFY(inspector.ui()->name_edit->text().isEmpty());
}

void TestScripture::catalogueWithCompiledInText()
{
    MainWindow window;
    MainWindowInspector inspector(window);
    QListWidget* books = inspector.ui()->book_box;
    QCOMPARE(books->count(), 73);
    QCOMPARE(books->item(0)->text(), QStringLiteral("Genesis"));
    QCOMPARE(books->item(72)->text(), QStringLiteral("Revelation"));
    QCOMPARE(books->currentRow(), 0);
    QVERIFY(books->item(0)->isSelected());

    // The first book is open at its first verse, and nothing else happened on the way.
    QTreeWidgetItem* current = inspector.ui()->contents_list->currentItem();
    QVERIFY(current);
    QCOMPARE(current->text(0), QStringLiteral("Genesis 1:1"));
    QCOMPARE(inspector.ui()->name_edit->text(), QStringLiteral("Genesis 1:1"));
    QCOMPARE(inspector.currentVerse(),
             inspector.books().first()->getChildren().first()->getChildren().first());
    QVERIFY(!inspector.selectLastVerse());

    // The same text is read a second time into a window that already holds it. All 73 books are
    // added again and none is recognised as a duplicate.
    const int before = inspector.books().size();
    QCOMPARE(inspector.readBookFromFile(QStringLiteral("://data/bible.dat")),
             QStringLiteral("Revelation"));
    QCOMPARE(inspector.books().size(), before + 73);
}

// The places of books A (chapter 1 of two verses, chapter 2 of none, chapter 3 of one), B (no
// chapters) and C (one chapter of one verse), by name: a verse's, a chapter's without verses, a
// book's without chapters; an empty name for no place.
static QString placeName(const QList<BibleElement*>& p_Books, const ReadingPlace& p_Place)
{
    // The checks go from the outside in, because a missing level has no valid position to look up:
    // the chapter is -1 for a bare book, and the verse is -1 for a bare chapter.
    if (!p_Place.isValid())
        return QString();
    const BibleElement* book = p_Books.at(p_Place.book);
    if (p_Place.chapter < 0)
        return book->getName();
    const BibleElement* chapter = book->getChildren().at(p_Place.chapter);
    if (!p_Place.hasVerse())
        return chapter->getName();
    return chapter->getChildren().at(p_Place.verse)->getName();
}

// The reverse of placeName: it compares the name with each book, then with its chapters and their
// verses, and puts -1 for the levels the place lacks. An empty or unknown name gives the default
// place, which is not valid.
static ReadingPlace placeNamed(const QList<BibleElement*>& p_Books, const QString& p_Name)
{
    for (int b = 0; b < p_Books.size(); ++b) {
        const BibleElement* book = p_Books.at(b);
        if (book->getName() == p_Name)
            return {b, -1, -1};
        for (int c = 0; c < book->getChildren().size(); ++c) {
            const BibleElement* chapter = book->getChildren().at(c);
            if (chapter->getName() == p_Name)
                return {b, c, -1};
            for (int v = 0; v < chapter->getChildren().size(); ++v)
                if (chapter->getChildren().at(v)->getName() == p_Name)
                    return {b, c, v};
        }
    }
    return {};
}

void TestScripture::readingOrder_data()
{
    QTest::addColumn<QString>("from");
    // "next" or "previous"; any other word runs nextVerse, which takes no setting for the ends, so
    // goRound has no effect in those rows.
    QTest::addColumn<QString>("step");
    QTest::addColumn<bool>("goRound");
    QTest::addColumn<QString>("to");

    QTest::newRow("next in a chapter") << "A 1:1"
                                       << "next" << true << "A 1:2";
    // For next and previous, a chapter without verses is a stop of its own, as is a book without
    // chapters. nextVerse skips both, going from A 1:2 straight to A 3:1.
    QTest::newRow("next into a chapter without verses") << "A 1:2"
                                                        << "next" << true << "A 2";
    QTest::newRow("next out of a chapter without verses") << "A 2"
                                                          << "next" << true << "A 3:1";
    QTest::newRow("next into a book without chapters") << "A 3:1"
                                                       << "next" << true << "B";
    QTest::newRow("next out of a book without chapters") << "B"
                                                         << "next" << true << "C 1:1";
    QTest::newRow("next round the end") << "C 1:1"
                                        << "next" << true << "A 1:1";
    // An empty name stands for the invalid place returned when there is nowhere left to go.
    QTest::newRow("next stops at the end") << "C 1:1"
                                           << "next" << false << "";
    QTest::newRow("previous in a chapter") << "A 1:2"
                                           << "previous" << true << "A 1:1";
    QTest::newRow("previous into a chapter without verses") << "A 3:1"
                                                            << "previous" << true << "A 2";
    QTest::newRow("previous out of a chapter without verses") << "A 2"
                                                              << "previous" << true << "A 1:2";
    QTest::newRow("previous into a book without chapters") << "C 1:1"
                                                           << "previous" << true << "B";
    // Going back enters a book or chapter at its end: from B to the last verse of A, 3:1, not to
    // its first.
    QTest::newRow("previous out of a book without chapters") << "B"
                                                             << "previous" << true << "A 3:1";
    QTest::newRow("previous round the start") << "A 1:1"
                                              << "previous" << true << "C 1:1";
    QTest::newRow("previous stops at the start") << "A 1:1"
                                                 << "previous" << false << "";
    QTest::newRow("next verse over a chapter without verses") << "A 1:2"
                                                              << "nextVerse" << false << "A 3:1";
    QTest::newRow("next verse over a book without chapters") << "A 3:1"
                                                             << "nextVerse" << false << "C 1:1";
    QTest::newRow("no verse after the last") << "C 1:1"
                                             << "nextVerse" << false << "";
    QTest::newRow("no step from no place") << ""
                                           << "next" << true << "";
}

// The one order the arrows (going round) and reading aloud (to the end) step through.
void TestScripture::readingOrder()
{
    QFETCH(QString, from);
    QFETCH(QString, step);
    QFETCH(bool, goRound);
    QFETCH(QString, to);

    QObject owner;
    QList<BibleElement*> books;
    // Each pair is a chapter's number and the numbers of its verses. Together the three books hold
    // the special cases: a chapter without verses between two that have some, and a book without
    // chapters between two others.
    addBook(&owner, books, QStringLiteral("A"), {{1, {1, 2}}, {2, {}}, {3, {1}}});
    addBook(&owner, books, QStringLiteral("B"), {});
    addBook(&owner, books, QStringLiteral("C"), {{1, {1}}});
    const ReadingOrder order(books);

    const ReadingPlace start = placeNamed(books, from);
    // Guards the table: a misspelt start would be found nowhere, and the case would quietly test
    // stepping from no place.
    QCOMPARE(placeName(books, start), from);
    const ReadingOrder::Ends ends =
        goRound ? ReadingOrder::Ends::GoRound : ReadingOrder::Ends::Stop;
    const ReadingPlace reached = step == QLatin1String("next")       ? order.next(start, ends)
                                 : step == QLatin1String("previous") ? order.previous(start, ends)
                                                                     : order.nextVerse(start);
    QCOMPARE(placeName(books, reached), to);
    // A place with a verse is that verse's place, and only a verse of these books has one.
    if (reached.hasVerse())
        QCOMPARE(order.placeOf(order.verseAt(reached)), reached);

    // A second book with the same names and positions, but other objects. Its verse 1:1 must have
    // no place in the order, which shows that placeOf goes by the element and not by its name.
    QObject elsewhere;
    QList<BibleElement*> others;
    addBook(&elsewhere, others, QStringLiteral("A"), {{1, {1, 2}}});
    QVERIFY(!order.placeOf(others.first()->getChildren().first()->getChildren().first()).isValid());
}

// Supplies main(), which creates the application object the widgets need and runs the slots. The
// moc file is included after it because a class with Q_OBJECT defined in a .cpp file needs its
// generated code in the same file.
QTEST_MAIN(TestScripture)
#include "test_scripture.moc"
