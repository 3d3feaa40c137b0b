/*
 * Decompresses the scripture resource, walks its XML once into a list of books and a table of
 * verse texts, and holds both to what a reader should see. The first step fills the shared members
 * and the later tests only read them, so those tests do not depend on one another's order. The
 * checks go from the whole to the particular: order of books and chapters, rules for every text,
 * then single verses word for word. One test drives the real window and compares what it shows
 * with the same table, and the last compares the raw XML with a freshly generated copy.
 */
#include "testsupport.h"

#include <QFile>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QXmlStreamReader>
#include <QtTest>

// The scripture text compiled into the program, read straight from the resource with the
// toolkit's own decompressor and XML reader, independent of the program's loader; and a few
// searches of it through the program's own window.
class TestBibleText : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void bookOrder();
    void textsAreClean();
    void verses_data();
    void verses();
    void search_data();
    void search();
    void regeneratedXmlMatches();

private:
    // Chapter labels stay as the text of the attribute, not as numbers, so that bookOrder() can
    // notice a gap, a repeat or an odd spelling.
    struct Book
    {
        QString name;
        QStringList chapterLabels;
    };

    // Kept whole after parsing because regeneratedXmlMatches() compares it byte for byte.
    QByteArray m_Xml;
    // In document order, which is what bookOrder() compares.
    QList<Book> m_Books;
    // The key has the same form as the name the window gives a verse, and search() relies on that
    // to look up a clicked hit. A hash has no order, so a walk over it meets the verses in no
    // particular sequence.
    QHash<QString, QString> m_Texts; // "Book chapter:verse" -> TEXT
};

// Qt Test runs this once, before the other slots, and runs none of them if it fails. A failing
// QVERIFY or QCOMPARE returns from the function at once, so each check here also guards the lines
// below it.
void TestBibleText::initTestCase()
{
    QFile file(QStringLiteral("://data/bible.dat"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray framed = file.readAll();
    // The framing written by qCompress at its strongest level: big-endian length, zlib header.
    QVERIFY(framed.size() > 6);
    // The four bytes of the length come first, so the zlib header sits at offsets 4 and 5; the
    // size check above makes both safe to index.
    QCOMPARE(quint8(framed.at(4)), quint8(0x78));
    QCOMPARE(quint8(framed.at(5)), quint8(0xDA));
    // qUncompress() reports damaged data by returning an empty array, hence the check that
    // follows.
    m_Xml = qUncompress(framed);
    QVERIFY(!m_Xml.isEmpty());
    // Each byte becomes unsigned before it is widened: where char is signed, 0x80 would otherwise
    // turn into 0xFFFFFF80 and spoil the higher bytes. For example, 00 4C 4B 40 gives 0x004C4B40,
    // a length of 5,000,000.
    const quint32 length = (quint32(quint8(framed.at(0))) << 24) |
                           (quint32(quint8(framed.at(1))) << 16) |
                           (quint32(quint8(framed.at(2))) << 8) | quint32(quint8(framed.at(3)));
    QCOMPARE(quint32(m_Xml.size()), length);
    QVERIFY(m_Xml.startsWith("<?xml version=\"1.0\"?>\n<BIBLE NAME=\""));
    QVERIFY(m_Xml.endsWith("    </BOOK>\n</BIBLE>\n"));
    // The verse texts do contain carriage returns, yet none may stand raw in the XML: a parser
    // turns raw line ends inside an attribute into spaces. They have to be written as character
    // references to come through.
    QVERIFY(!m_Xml.contains('\r'));

    QXmlStreamReader reader(m_Xml);
    // Lives outside the loop because a VERSE element carries only its own number; the book and
    // chapter come from the elements read before it.
    QString chapter;
    // atEnd() also becomes true on a parse error, so leaving the loop does not prove that the
    // whole document was read.
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        if (reader.name() == QLatin1String("BOOK")) {
            m_Books.append({attributes.value(QLatin1String("NAME")).toString(), {}});
        } else if (reader.name() == QLatin1String("CHAPTER")) {
            // last() must not be called on an empty list, so a chapter ahead of the first book
            // stops the test here.
            QVERIFY(!m_Books.isEmpty());
            chapter = attributes.value(QLatin1String("NUMBER")).toString();
            m_Books.last().chapterLabels.append(chapter);
        } else if (reader.name() == QLatin1String("VERSE")) {
            const QString key = m_Books.last().name + QLatin1Char(' ') + chapter +
                                QLatin1Char(':') +
                                attributes.value(QLatin1String("NUMBER")).toString();
            // insert() would silently replace an earlier text under the same key, and a repeated
            // verse would go unnoticed.
            QVERIFY2(!m_Texts.contains(key), qPrintable(key));
            // value() returns an empty string for a missing attribute as well as for an empty one;
            // this tells the two apart.
            QVERIFY2(attributes.hasAttribute(QLatin1String("TEXT")), qPrintable(key));
            m_Texts.insert(key, attributes.value(QLatin1String("TEXT")).toString());
        }
    }
    // Without this a document broken halfway would simply leave fewer books and verses behind.
    QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
}

void TestBibleText::bookOrder()
{
    const QStringList expected = {"Genesis",
                                  "Exodus",
                                  "Leviticus",
                                  "Numbers",
                                  "Deuteronomy",
                                  "Joshua",
                                  "Judges",
                                  "Ruth",
                                  "1 Samuel",
                                  "2 Samuel",
                                  "1 Kings",
                                  "2 Kings",
                                  "1 Chronicles",
                                  "2 Chronicles",
                                  "Ezra",
                                  "Nehemiah",
                                  "Tobit",
                                  "Judith",
                                  "Esther",
                                  "1 Maccabees",
                                  "2 Maccabees",
                                  "Job",
                                  "Psalms",
                                  "Proverbs",
                                  "Ecclesiastes",
                                  "Song of Solomon",
                                  "Wisdom",
                                  "Sirach",
                                  "Isaiah",
                                  "Jeremiah",
                                  "Lamentations",
                                  "Baruch",
                                  "Ezekiel",
                                  "Daniel",
                                  "Hosea",
                                  "Joel",
                                  "Amos",
                                  "Obadiah",
                                  "Jonah",
                                  "Micah",
                                  "Nahum",
                                  "Habakkuk",
                                  "Zephaniah",
                                  "Haggai",
                                  "Zechariah",
                                  "Malachi",
                                  "Matthew",
                                  "Mark",
                                  "Luke",
                                  "John",
                                  "Acts",
                                  "Romans",
                                  "1 Corinthians",
                                  "2 Corinthians",
                                  "Galatians",
                                  "Ephesians",
                                  "Philippians",
                                  "Colossians",
                                  "1 Thessalonians",
                                  "2 Thessalonians",
                                  "1 Timothy",
                                  "2 Timothy",
                                  "Titus",
                                  "Philemon",
                                  "Hebrews",
                                  "James",
                                  "1 Peter",
                                  "2 Peter",
                                  "1 John",
                                  "2 John",
                                  "3 John",
                                  "Jude",
                                  "Revelation"};
    QStringList names;
    // qAsConst() keeps the range-for from calling the non-const begin(), which could detach the
    // list.
    for (const Book& book : qAsConst(m_Books))
        names.append(book.name);
    QCOMPARE(names, expected);

    // Chapters run from 1 without a gap in every book; the books whose extent differs between
    // canons have the chapters of this one.
    QHash<QString, int> chapterCounts;
    for (const Book& book : qAsConst(m_Books)) {
        // Labels are compared as text, so 1, 2, 4 fails at i = 2, where "3" is expected, and "01"
        // fails at once.
        for (int i = 0; i < book.chapterLabels.size(); ++i)
            QCOMPARE(book.chapterLabels.at(i), QString::number(i + 1));
        chapterCounts.insert(book.name, book.chapterLabels.size());
    }
    // value() gives 0 for a name that is not in the hash, so a misspelt book fails here instead of
    // passing.
    QCOMPARE(chapterCounts.value(QStringLiteral("Esther")), 10);
    QCOMPARE(chapterCounts.value(QStringLiteral("Baruch")), 6);
    QCOMPARE(chapterCounts.value(QStringLiteral("Daniel")), 12);
    QCOMPARE(chapterCounts.value(QStringLiteral("Psalms")), 150);
    QCOMPARE(chapterCounts.value(QStringLiteral("Sirach")), 51);
}

void TestBibleText::textsAreClean()
{
    // Markup, notes' brackets and stray control characters have no place in a reader's text;
    // a line break is always a carriage return and a line feed between two non-empty lines.
    static const QRegularExpression forbidden(
        QStringLiteral("[<>&{}|\\\\*\\t\\x{0}-\\x{9}\\x{B}\\x{C}\\x{E}-\\x{1F}]"));
    // The alternatives are, in order: a return without a line feed, a line feed without a return,
    // two breaks in a row (an empty line), and a space just before or just after a break.
    static const QRegularExpression badBreak(
        QStringLiteral("\\r(?!\\n)|(?<!\\r)\\n|\\r\\n\\r\\n| \\r\\n|\\r\\n "));
    int lineBreaks = 0;
    for (auto it = m_Texts.cbegin(); it != m_Texts.cend(); ++it) {
        const QString& text = it.value();
        // Held in a named variable because the messages below use a pointer into its data.
        const QByteArray where = it.key().toUtf8();
        QVERIFY2(!text.isEmpty(), where.constData());
        // This covers what badBreak lets through: a text that begins or ends with a complete,
        // well-formed break.
        QVERIFY2(text == text.trimmed(), where.constData());
        QVERIFY2(!text.contains(QLatin1String("  ")), where.constData());
        // The control ranges leave out 0x0A and 0x0D, the two halves of a line break, which
        // badBreak judges. Square brackets are allowed too, as some Esther verses open with one.
        QVERIFY2(!text.contains(forbidden), where.constData());
        QVERIFY2(!text.contains(badBreak), where.constData());
        // U+FFFD is what a decoder puts in place of bytes it cannot read.
        QVERIFY2(!text.contains(QChar::ReplacementCharacter), where.constData());
        lineBreaks += text.count(QLatin1String("\r\n"));
    }
    // With no breaks at all, the rules about them would pass without having tested anything.
    // Psalms 23:1 alone adds two.
    QVERIFY(lineBreaks > 0);
    // No verse text is longer than the longest one, a long passage of Greek Esther.
    QVERIFY(m_Texts.value(QStringLiteral("Esther 8:13")).size() > 4000);
}

void TestBibleText::verses_data()
{
    // The columns must be declared before the first row, and each row must stream its values in
    // this order and with these types. A plain literal is stored as a QString.
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("text"); // a null string: the verse is left out

    const QString crLf = QStringLiteral("\r\n");
    // The module glues the words around a footnote here: "Godcreated".
    QTest::newRow("Genesis 1:1") << "Genesis 1:1"
                                 << "In the beginning, God created the heavens and the earth.";
    // A footnote between a comma and the next word.
    QTest::newRow("Genesis 4:1")
        << "Genesis 4:1"
        << QString::fromUtf8("The man knew Eve his wife. She conceived, and gave birth to "
                             "Cain, and said, \xE2\x80\x9CI have gotten a man with "
                             "Yahweh\xE2\x80\x99s help.\xE2\x80\x9D");
    QTest::newRow("Tobit 1:1")
        << "Tobit 1:1"
        << "The book of the words of Tobit, the son of Tobiel, the son of Ananiel, the son "
           "of Aduel, the son of Gabael, of the seed of Asiel, of the tribe of Naphtali;";
    // The plus signs bind tighter than <<, so the joined lines form one value for the second
    // column. The break replaces the space between the lines and is not added to it.
    QTest::newRow("Sirach 1:1") << "Sirach 1:1"
                                << "All wisdom comes from the Lord," + crLf +
                                       "and is with him forever.";
    QTest::newRow("Baruch 6:1")
        << "Baruch 6:1"
        << "A copy of a letter that Jeremy sent to those who were to be led captives into "
           "Babylon by the king of the Babylonians, to give them the message that God "
           "commanded him.";
    // The prayers of Greek Esther, at the end of chapter 4 where they belong.
    QTest::newRow("Esther 4:18")
        << "Esther 4:18"
        << "[He prayed to the Lord, making mention of all the works of the Lord.";
    // The added prayers carry on the numbering of chapter 4, so its verses run well past 18.
    QTest::newRow("Esther 4:32") << "Esther 4:32"
                                 << "for my danger is near at hand.";
    QTest::newRow("Esther 5:8")
        << "Esther 5:8"
        << QString::fromUtf8("if I have found favor in the king\xE2\x80\x99s sight, let the "
                             "king and Haman come again tomorrow to the feast which I shall "
                             "prepare for them, and tomorrow I will do as I have done "
                             "today.\xE2\x80\x9D");
    // A hex escape takes in every hex digit that follows it. Here the T ends it, but a text going
    // on with a digit or a letter from A to F would need the literal split after the escape.
    QTest::newRow("Esther 10:4")
        << "Esther 10:4"
        << QString::fromUtf8("[Mordecai said, \xE2\x80\x9CThese things have come from God.");
    // Lines of poetry, the psalm's title first: the translators' own words, a line of its own.
    QTest::newRow("Psalms 23:1") << "Psalms 23:1"
                                 << "A Psalm by David." + crLf + "Yahweh is my shepherd;" + crLf +
                                        "I shall lack nothing.";
    // search_data() looks for words of this title, so the two rows have to change together.
    QTest::newRow("Psalms 3:1") << "Psalms 3:1"
                                << "A Psalm by David, when he fled from Absalom his son." + crLf +
                                       "Yahweh, how my adversaries have increased!" + crLf +
                                       "Many are those who rise up against me.";
    // Each stanza of Psalm 119 opens with its letter.
    QTest::newRow("Psalms 119:9") << "Psalms 119:9"
                                  << "BETH" + crLf + "How can a young man keep his way pure?" +
                                         crLf + "By living according to your word.";
    // A psalm without a title gains nothing.
    QTest::newRow("Psalms 1:1")
        << "Psalms 1:1"
        << QString::fromUtf8("Blessed is the man who doesn\xE2\x80\x99t walk in the counsel of "
                             "the wicked,") +
               crLf + "nor stand on the path of sinners," + crLf +
               "nor sit in the seat of scoffers;";
    // The words that open Sirach 51 stand in the chapter's heading entry: they open its first
    // verse.
    QTest::newRow("Sirach 51:1") << "Sirach 51:1"
                                 << "A Prayer of Jesus the son of Sirach." + crLf +
                                        "I will give thanks to you, O Lord, O King," + crLf +
                                        "and will praise you, O God my Savior." + crLf +
                                        "I give thanks to your name,";
    QTest::newRow("Psalms 117:2") << "Psalms 117:2"
                                  << "For his loving kindness is great toward us." + crLf +
                                         QString::fromUtf8(
                                             "Yahweh\xE2\x80\x99s faithfulness endures forever.") +
                                         crLf + "Praise Yah!";
    // Who speaks in the Song of Solomon: a name before the verse, in its middle, or filed with
    // the chapter's heading (Lover, before 5:1).
    QTest::newRow("Song of Solomon 1:2")
        << "Song of Solomon 1:2"
        << "Beloved" + crLf + "Let him kiss me with the kisses of his mouth;" + crLf +
               "for your love is better than wine.";
    QTest::newRow("Song of Solomon 1:4")
        << "Song of Solomon 1:4"
        << "Take me away with you." + crLf + QString::fromUtf8("Let\xE2\x80\x99s hurry.") + crLf +
               "The king has brought me into his rooms." + crLf + "Friends" + crLf +
               "We will be glad and rejoice in you." + crLf +
               "We will praise your love more than wine!" + crLf + "Beloved" + crLf +
               "They are right to love you.";
    QTest::newRow("Song of Solomon 5:1")
        << "Song of Solomon 5:1"
        << "Lover" + crLf + "I have come into my garden, my sister, my bride." + crLf +
               "I have gathered my myrrh with my spice;" + crLf +
               "I have eaten my honeycomb with my honey;" + crLf +
               "I have drunk my wine with my milk." + crLf + "Friends" + crLf + "Eat, friends!" +
               crLf + "Drink, yes, drink abundantly, beloved.";
    // The words of Christ end right before the next word in the module's markup.
    QTest::newRow("Matthew 8:3")
        << "Matthew 8:3"
        << QString::fromUtf8("Jesus stretched out his hand and touched him, saying, "
                             "\xE2\x80\x9CI want to. Be made clean.\xE2\x80\x9D Immediately "
                             "his leprosy was cleansed.");
    // The value must be a null QString. An empty literal would be empty but not null, and verses()
    // would then demand that the verse exist.
    QTest::newRow("Luke 17:36 left out") << "Luke 17:36" << QString();
    // The verse after the omitted one keeps its number; the gap is not closed up.
    QTest::newRow("Luke 17:37")
        << "Luke 17:37"
        << QString::fromUtf8("They, answering, asked him, \xE2\x80\x9CWhere, "
                             "Lord?\xE2\x80\x9D He said to them, \xE2\x80\x9CWhere the body "
                             "is, there the vultures will also be gathered together.\xE2\x80\x9D");
    // The last verse of the last book, so a text cut short at its end shows up here.
    QTest::newRow("Revelation 22:21")
        << "Revelation 22:21"
        << "The grace of the Lord Jesus Christ be with all the saints. Amen.";
}

void TestBibleText::verses()
{
    QFETCH(QString, reference);
    QFETCH(QString, text);
    // Absence has to be asked of the table itself: value() returns a null string for a missing
    // key, which would compare equal to the expected one.
    if (text.isNull()) {
        QVERIFY(!m_Texts.contains(reference));
        return;
    }
    // Checked first so that a missing verse is reported as missing and not as a difference from an
    // empty text.
    QVERIFY(m_Texts.contains(reference));
    QCOMPARE(m_Texts.value(reference), text);
}

void TestBibleText::search_data()
{
    QTest::addColumn<QString>("query");
    // Rows are listed in tree order, parents before children. Each needs at least one hit, because
    // search() goes on to click the last one.
    QTest::addColumn<QStringList>("hits"); // the result tree, one indent per level

    // The words of a psalm's title find its verse, and only that one.
    QTest::newRow("a psalm's title")
        << "when he fled from absalom" << QStringList({"Psalms", " Psalms 3", "  Psalms 3:1"});
}

// The program itself, on the compiled-in text: typed into its search field, a query lists its
// hits, and a hit shows its verse whole, the title line first.
void TestBibleText::search()
{
    QFETCH(QString, query);
    QFETCH(QStringList, hits);

    // A new window for each row, so no query or selection carries over from the one before.
    MainWindow window;
    Ui::MainWindow* ui = MainWindowInspector(window).ui();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // setText() emits textChanged just as typing does. The tree is read straight afterwards with
    // no return to the event loop, so a row needs a query whose search ends within this call.
    ui->search_edit->setText(query);

    QStringList shape;
    QTreeWidgetItem* lastHit = nullptr;
    // The iterator visits each item before its children and goes into collapsed branches too, so
    // nothing has to be expanded yet.
    for (QTreeWidgetItemIterator it(ui->found_tree); *it; ++it) {
        int depth = 0;
        // Counts the ancestors: a verse under a chapter under a book has two, so "Psalms 3:1" is
        // recorded with two leading spaces.
        for (QTreeWidgetItem* up = (*it)->parent(); up; up = up->parent())
            ++depth;
        shape << QString(depth, QLatin1Char(' ')) + (*it)->text(0);
        // An item without children is a verse; after the loop this holds the last one in the tree.
        if ((*it)->childCount() == 0)
            lastHit = *it;
    }
    QCOMPARE(shape, hits);

    QVERIFY(lastHit);
    // An item inside a collapsed branch has no usable rectangle, and one scrolled out of sight
    // cannot be hit by the click, so both steps come before visualItemRect().
    ui->found_tree->expandAll();
    ui->found_tree->scrollToItem(lastHit);
    // The click goes to the viewport because the rectangle is in the viewport's coordinates, not
    // those of the tree widget around it.
    QTest::mouseClick(ui->found_tree->viewport(), Qt::LeftButton, {},
                      ui->found_tree->visualItemRect(lastHit).center());
    QCOMPARE(ui->name_edit->text(), lastHit->text(0));
    // The hit's own label serves as the key, so this also ties the window's naming of verses to
    // the one used here. Line breaks have to match as well.
    QCOMPARE(ui->text_label->text(), m_Texts.value(lastHit->text(0)));
    // The query is escaped to be matched literally, and case is ignored because the row has
    // "absalom" where the verse has "Absalom".
    QVERIFY(ui->text_label->text().contains(QRegularExpression(
        QRegularExpression::escape(query), QRegularExpression::CaseInsensitiveOption)));
}

// Where the generator can run, its output for the installed module is exactly the XML compiled
// in (the test script builds and runs it, then points this test at its output).
void TestBibleText::regeneratedXmlMatches()
{
    const QString path = qEnvironmentVariable("QUORVANE_REGENERATED_XML");
    // An unset variable and an empty one both skip the test; a path that is set but cannot be
    // opened fails it.
    if (path.isEmpty())
        QSKIP("run by the bibletext_regenerate test where the SWORD module is installed");
    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
    const QByteArray regenerated = file.readAll();
    // The lines are split only after a mismatch, to report the first one that differs instead of
    // two whole documents.
    if (regenerated != m_Xml) {
        const QList<QByteArray> ours = m_Xml.split('\n');
        const QList<QByteArray> theirs = regenerated.split('\n');
        // Stops at the shorter list so that both indexes stay valid. In the message the line
        // number is filled in first and the two texts together in one call, so a percent sign and
        // digit inside a verse is not taken for a placeholder.
        for (int i = 0; i < qMin(ours.size(), theirs.size()); ++i)
            QVERIFY2(ours.at(i) == theirs.at(i),
                     qPrintable(
                         QStringLiteral("line %1 differs:\n  committed:   %2\n  regenerated: %3")
                             .arg(i + 1)
                             .arg(QString::fromUtf8(ours.at(i)), QString::fromUtf8(theirs.at(i)))));
        // Reached when every shared line agrees. The documents still differ, so one must have more
        // lines than the other, and this comparison fails with both counts.
        QCOMPARE(theirs.size(), ours.size());
    }
}

// Supplies main() with the application object that the window in search() needs. The moc output is
// included below because the Q_OBJECT class is declared in a source file, not a header.
QTEST_MAIN(TestBibleText)
#include "test_bibletext.moc"
