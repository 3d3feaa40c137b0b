/*
 * Reads typed references through findPassages and findSlipPassages and compares the answers with
 * expected names and verses. initTestCase builds one list of books in m_Books, which the tests
 * share and leave unchanged, and several tests rely on the places of the first five books in it.
 * The _data methods hold tables of typed text and expected names, and the method of the same name
 * without the suffix runs once for each row. Other tests compare verse pointers directly, send
 * references through VerseCopy and back, and check the table of book names itself for forms
 * claimed twice.
 */
#include "bibleelement.h"
#include "bookfixtures.h"
#include "booknames.h"
#include "scripturereference.h"
#include "versecopy.h"

#include <QHash>
#include <QSet>
#include <QtTest>

// Bible references typed into the search field, read over a small text built here: which
// passages a typed text names, spelt as the book list does, and the verses they cover.
class TestReference : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this by its name once, before the first test function. A failure to build a
    // book here would show up as wrong answers in many rows, since the tests below look things up
    // in the same m_Books.
    void initTestCase();

    // Qt Test pairs a slot with the slot of the same name ending in _data: it runs the data slot
    // first, then the test once for each row added. Renaming one of a pair without the other
    // breaks the link, and QFETCH then finds no columns.
    void passages_data();
    void passages();
    void versesInReadingOrder();
    void slips_data();
    void slips();
    void copiedReferencesReadBack_data();
    void copiedReferencesReadBack();
    void everyTableFormNamesItsBookAlone();
    void twoLetterBeginningsOfOneBookAlone();

private:
    // This member hides the free function of the same name, so the leading "::" is needed; without
    // it the call would look for the function among the members and not compile. It saves handing
    // over the owner and the list for each book.
    BibleElement* addBook(const QString& p_Name, const QVector<ChapterShape>& p_Chapters)
    {
        return ::addBook(&m_Owner, m_Books, p_Name, p_Chapters);
    }
    // Takes one verse count for each chapter, counted from chapter 1: {31, 25} stands for a
    // chapter 1 of 31 verses and a chapter 2 of 25. Chapters with gaps in their numbers or verses
    // are described with verseNumbers instead.
    static QVector<ChapterShape> chapters(const QVector<int>& p_VerseCounts)
    {
        return numberedChapters(p_VerseCounts);
    }
    // Finds a chapter by the number it bears, not by its place in the book, and gives null when
    // the book or the chapter is not there. Callers use the result at once, so they must name a
    // chapter that initTestCase builds.
    BibleElement* chapterOf(const QString& p_Book, int p_Chapter) const;

    // Passed as owner to addBook and as parent to the elements of Tobit, while m_Books holds plain
    // pointers and deletes nothing. Declared before m_Books, it is destroyed after it, as members
    // go in reverse order.
    QObject m_Owner;
    // A book's place here is the number that Passage::book carries. versesInReadingOrder expects
    // Genesis at 0, Esther at 3 and Psalms at 4, so new books belong further down.
    QList<BibleElement*> m_Books;
};

BibleElement* TestReference::chapterOf(const QString& p_Book, int p_Chapter) const
{
    // Compares numbers because a place can differ from them: Esther is built with chapters 1, 3
    // and 4, so its chapter 3 is the second child, and an index of 2 would give chapter 4.
    for (const BibleElement* book : m_Books)
        if (book->getName() == p_Book)
            for (BibleElement* chapter : book->getChildren())
                if (chapter->getNumber() == p_Chapter)
                    return chapter;
    return nullptr;
}

void TestReference::initTestCase()
{
    // The verse counts are part of the expected results. With 31 and 25 verses here, "Gen
    // 1:31-2:99" is cut to 2:25, and "Gen 1:31-3:1" finds no third chapter. Change a count and the
    // rows about the end of a chapter must change with it.
    addBook(QStringLiteral("Genesis"), chapters({31, 25}));
    addBook(QStringLiteral("Judges"), chapters({36, 23}));
    addBook(QStringLiteral("Judith"), chapters({16, 28}));
    // A chapter missing from the text: numbers, not places in the list, name chapters. Chapter 4
    // leaves a verse out, as the text does.
    addBook(QStringLiteral("Esther"),
            {{1, verseNumbers(22)}, {3, verseNumbers(15)}, {4, verseNumbers(47, {6})}});
    // 119 chapters of 6 verses each, filled by count and value. The round brackets matter: braces
    // would make a list of the two numbers 119 and 6.
    QVector<int> psalms(119, 6);
    // The index is the chapter number less one, so 118 is Psalm 119. It needs more than the common
    // 6 verses for the row that asks for 119:105. Isaiah 40, Revelation 21 and Jeremiah 29 are set
    // apart below in the same way.
    psalms[118] = 176;
    addBook(QStringLiteral("Psalms"), chapters(psalms));
    addBook(QStringLiteral("Ecclesiastes"), chapters({18, 26}));
    addBook(QStringLiteral("Song of Solomon"), chapters({17, 17}));
    addBook(QStringLiteral("Wisdom"), chapters({16, 24}));
    // Verses the text leaves out, as the World English Bible does: two in a row in Sirach 11,
    // Luke 17:36 and Acts 8:37.
    QVector<ChapterShape> sirach = chapters({30, 18, 31, 31, 15, 37, 36, 19, 18, 31});
    // The ten counts above give chapters 1 to 10, so this one must carry the number 11. Its verses
    // run from 1 to 34 without 15 and 16: two missing neighbours show that the end of a range
    // steps back more than once if need be, from 16 or 15 to 14.
    sirach.append({11, verseNumbers(34, {15, 16})});
    addBook(QStringLiteral("Sirach"), sirach);
    QVector<int> isaiah(40, 20);
    // Isaiah 40 gets 31 verses where the others have 20, because the typed verse 40:31 must exist,
    // here and in the rows with a misspelt name.
    isaiah[39] = 31;
    addBook(QStringLiteral("Isaiah"), chapters(isaiah));
    addBook(QStringLiteral("Mark"), chapters({45}));
    // John 1 has 51 verses and John 3 has 36. The rows for "ff", "f" and ranges past the end give
    // these numbers back: "Jn 1:1ff" becomes 1:1-51 and "John 3:35-99" becomes 3:35-36.
    addBook(QStringLiteral("John"), chapters({51, 25, 36}));
    QVector<ChapterShape> acts = chapters({26, 47, 26, 37, 42, 15, 60});
    // Chapter 8 follows seven counted chapters and lacks verse 37. Chapter 7 ends at 60, so "Acts
    // 7:60-8:37" starts on a last verse and ends on one that is left out, and comes back as
    // 7:60-8:36.
    acts.append({8, verseNumbers(40, {37})});
    addBook(QStringLiteral("Acts"), acts);
    addBook(QStringLiteral("Romans"), chapters({32, 29, 31, 25, 21, 23}));
    addBook(QStringLiteral("1 Corinthians"), chapters(QVector<int>(13, 13)));
    addBook(QStringLiteral("Philippians"), chapters({30, 30}));
    addBook(QStringLiteral("Philemon"), chapters({25}));
    addBook(QStringLiteral("Jude"), chapters({25}));
    QVector<int> revelation(21, 20);
    revelation[20] = 27;
    addBook(QStringLiteral("Revelation"), chapters(revelation));
    addBook(QStringLiteral("Exodus"), chapters({22, 25, 22, 31}));
    // Chapters of equal length keep the sums in versesInReadingOrder simple: chapters 5 to 7 hold
    // 3 times 20, or 60 verses, and the verse at place 20 is the first of chapter 6.
    addBook(QStringLiteral("Matthew"), chapters(QVector<int>(28, 20)));
    QVector<ChapterShape> luke = chapters(QVector<int>(16, 30));
    luke.append({17, verseNumbers(37, {36})});
    addBook(QStringLiteral("Luke"), luke);
    QVector<int> jeremiah(29, 20);
    jeremiah[28] = 32;
    addBook(QStringLiteral("Jeremiah"), chapters(jeremiah));
    addBook(QStringLiteral("Lamentations"), chapters({22, 22, 66}));
    // Baruch 6 is the Letter of Jeremiah.
    addBook(QStringLiteral("Baruch"), chapters({22, 35, 37, 37, 9, 73}));
    addBook(QStringLiteral("Hebrews"), chapters(QVector<int>(11, 40)));
    addBook(QStringLiteral("2 Corinthians"), chapters(QVector<int>(13, 21)));
    addBook(QStringLiteral("1 John"), chapters({10, 29}));
    // Has one chapter, so a single number typed after its name is a verse: "iijohn 3" is 2 John
    // 1:3. The 2 in front belongs to the name and does not count as that number.
    addBook(QStringLiteral("2 John"), chapters({13}));
    // Books the older Catholic names call otherwise, and books found by two letters.
    addBook(QStringLiteral("Joshua"), chapters({18, 24}));
    addBook(QStringLiteral("1 Kings"), chapters({53, 46, 28}));
    addBook(QStringLiteral("2 Kings"), chapters({18, 25}));
    addBook(QStringLiteral("1 Chronicles"), chapters({54}));
    addBook(QStringLiteral("Hosea"), chapters({11}));
    addBook(QStringLiteral("Obadiah"), chapters({21}));
    addBook(QStringLiteral("Micah"), chapters({16}));
    addBook(QStringLiteral("Zephaniah"), chapters({18}));
    addBook(QStringLiteral("Haggai"), chapters({15}));
    addBook(QStringLiteral("Daniel"), chapters({21}));
    addBook(QStringLiteral("Ephesians"), chapters({23}));
    addBook(QStringLiteral("Colossians"), chapters({29}));
    addBook(QStringLiteral("James"), chapters({27}));
    addBook(QStringLiteral("1 Peter"), chapters({25}));
    addBook(QStringLiteral("2 Peter"), chapters({21}));
    // A chapter without verses, as a damaged data file may hold.
    addBook(QStringLiteral("Joel"), chapters({3, 0, 2}));

    // A chapter whose labels are not all plain numbers: the loader numbers the verse "3, 4" 0.
    auto* tobit = new BibleElement(&m_Owner);
    tobit->setName(QStringLiteral("Tobit"));
    // Taken before the book is appended at the end of this method, so the index equals the place
    // Tobit gets in m_Books. Adding another book in between would make the two differ.
    tobit->setIndex(m_Books.size());
    auto* chapter = new BibleElement(&m_Owner);
    chapter->setName(QStringLiteral("Tobit 1"));
    chapter->setNumber(1);
    // Book holds chapter and chapter holds verse, the same two levels that passages() climbs with
    // getParent() to come from a verse to its book.
    tobit->addChild(chapter);
    for (const QString& label :
         {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3, 4"), QStringLiteral("5")}) {
        auto* verse = new BibleElement(&m_Owner);
        // The name carries the label as it is, so the third verse is called "Tobit 1:3, 4". That
        // is where the odd looking end of "Tobit 1:1-3, 4" in the expected names comes from.
        verse->setName(chapter->getName() + QLatin1Char(':') + label);
        // Labels of one character are turned into their number and longer ones get 0, so "3, 4"
        // becomes 0. The test of the length serves the four labels here; a label such as "12"
        // would get 0 as well.
        verse->setNumber(label.size() == 1 ? label.toInt() : 0);
        verse->addText(QStringLiteral("text"));
        // The order of adding places the labelled verse between 2 and 5. Its number, 0, says
        // nothing about where it stands, so a range has to go by places to include it.
        chapter->addChild(verse);
    }
    m_Books.append(tobit);
}

void TestReference::passages_data()
{
    // Columns must be declared before the first row, and each row then gives its values in the
    // order of the columns. The column names and types must match those that passages() fetches.
    QTest::addColumn<QString>("typed");
    // The names of the passages offered, joined with "; ", or empty for none; each followed by
    // the translation named in square brackets when that is another than this text.
    QTest::addColumn<QString>("expected");

    // The forms a reference is typed in, spelt back as the book list does.
    QTest::newRow("book chapter:verse") << "John 3:16"
                                        << "John 3:16";
    // Letter case in the typed name does not matter when a number follows. Without a number it
    // does, as the rows on a book's name alone show with "Mark" and "mark".
    QTest::newRow("any case") << "jOHN 3:16"
                              << "John 3:16";
    QTest::newRow("period between chapter and verse") << "Jn 3.16"
                                                      << "John 3:16";
    QTest::newRow("chapter alone") << "Ps 23"
                                   << "Psalms 23";
    QTest::newRow("other name, high numbers") << "Psalm 119:105"
                                              << "Psalms 119:105";
    QTest::newRow("other name of several words") << "Song of Songs 2:4"
                                                 << "Song of Solomon 2:4";
    // The two names share their first ten letters, "Ecclesiast" in one case and "Ecclesiast" in
    // the other, yet belong to different books. Both stand in one text, so neither may be settled
    // by its beginning.
    QTest::newRow("other names of two books alike") << "Qoheleth 1:2; Ecclesiasticus 1:1"
                                                    << "Ecclesiastes 1:2; Sirach 1:1";
    QTest::newRow("common slip") << "Revelations 21:4"
                                 << "Revelation 21:4";
    QTest::newRow("period after abbreviation") << "Gen. 1:1"
                                               << "Genesis 1:1";
    // Spaces are dropped around the colon and the dash as well as at both ends, and the name comes
    // back in its tight form.
    QTest::newRow("spaces around separators and the whole") << "  John 3 : 16 - 18 "
                                                            << "John 3:16-18";
    // The typed dash is a Unicode en dash, while the expected name has a plain hyphen. Whatever
    // dash is typed in this and the next rows, the passage is named in the same way, so names can
    // be compared as text.
    QTest::newRow("en dash") << "1 Cor 13:4\u20137"
                             << "1 Corinthians 13:4-7";
    QTest::newRow("em dash") << "Rev 1:1\u20143"
                             << "Revelation 1:1-3";
    QTest::newRow("figure dash") << "Rev 1:1\u20123"
                                 << "Revelation 1:1-3";
    QTest::newRow("em dash between chapters, spaced") << "Matt 5 \u2014 7"
                                                      << "Matthew 5-7";

    // A translation named after the reference, as the program's own copy and other texts write.
    QTest::newRow("translation in brackets") << "John 3:16 (WEB)"
                                             << "John 3:16";
    // WEB is the translation of this text itself. Passage::translation is then empty, and the
    // expected name has nothing in square brackets.
    QTest::newRow("translation after a chapter") << "Psalms 23 (WEB)"
                                                 << "Psalms 23";
    // Naming another translation does not spoil the reference. The passage is still found in this
    // text, and the abbreviation is reported beside it.
    QTest::newRow("translation without brackets") << "Romans 6:23 KJV"
                                                  << "Romans 6:23 [KJV]";
    QTest::newRow("translation in lower case") << "Rom 6:23 niv"
                                               << "Romans 6:23 [NIV]";
    // The translation belongs to its own item in the list: the first carries NRSV, the second ESV.
    // The book still passes over it to the second item, which has none of its own.
    QTest::newRow("translation after each of a list") << "Rom 3:23 NRSV; 6:23 [ESV]"
                                                      << "Romans 3:23 [NRSV]; Romans 6:23 [ESV]";
    QTest::newRow("translation within the brackets") << "(John 3:16 NASB)."
                                                     << "John 3:16 [NASB]";
    QTest::newRow("translation with a number") << "John 3:16 NASB95"
                                               << "John 3:16 [NASB95]";
    // This row, the next and "John 3:16 net" further down go together. An abbreviation that is
    // also an English word counts in capitals or in brackets, but bare and in lower case it turns
    // the whole text into a search. "niv" is no such word and is read in lower case.
    QTest::newRow("translation that is a word, in capitals") << "John 3:16 NET"
                                                             << "John 3:16 [NET]";
    QTest::newRow("translation that is a word, in brackets") << "John 3:16 (net)"
                                                             << "John 3:16 [NET]";
    QTest::newRow("short form and translation in brackets") << "Jn 3:16 (KJV)"
                                                            << "John 3:16 [KJV]";
    QTest::newRow("this text by its full name") << "John 3:16 World English Bible"
                                                << "John 3:16";
    // As Bible web sites copy a verse: the translation's name written out, its abbreviation in
    // brackets after it or not.
    QTest::newRow("full name and abbreviation") << "Isaiah 40:31 New International Version (NIV)"
                                                << "Isaiah 40:31 [NIV]";
    // The full name is reported by its abbreviation, so a written out name and a short one give
    // the same value in Passage::translation.
    QTest::newRow("full name alone") << "John 3:16 English Standard Version"
                                     << "John 3:16 [ESV]";
    QTest::newRow("full name in any case") << "john 3:16 king james version"
                                           << "John 3:16 [KJV]";
    // The comma is part of the translation's name here. Taken as the separator of a list, it would
    // leave "Classic Edition" as an item that is no reference, and the whole text would give
    // nothing.
    QTest::newRow("full name with a comma") << "John 3:16 Amplified Bible, Classic Edition (AMPC)"
                                            << "John 3:16 [AMPC]";
    // Two pairs of brackets follow each other, the first belonging to the name and the second
    // holding the abbreviation. A reading that takes the first pair for the abbreviation fails
    // here.
    QTest::newRow("full name with brackets of its own")
        << "John 3:16 New American Bible (Revised Edition) (NABRE)"
        << "John 3:16 [NABRE]";
    QTest::newRow("full name with an apostrophe") << "Ps 23:1 Young's Literal Translation"
                                                  << "Psalms 23:1 [YLT]";
    // The hyphen and the year must stay within the name and not be taken for a range or for
    // another number after the verse.
    QTest::newRow("full name with a hyphen and a year")
        << "Matt 5:3 Douay-Rheims 1899 American Edition (DRA)"
        << "Matthew 5:3 [DRA]";
    // A full name counts when it is there in full and nothing follows it. This row stops a word
    // short, the next has one letter too many and the third adds a word; each makes the text a
    // search.
    QTest::newRow("full name cut short") << "John 3:16 English Standard"
                                         << "";
    QTest::newRow("full name running on") << "John 3:16 English Standard Versions"
                                          << "";
    QTest::newRow("full name, then a word") << "John 3:16 English Standard Version love"
                                            << "";
    QTest::newRow("full name in a list") << "John 3:16 New Living Translation; Ps 23:1"
                                         << "John 3:16 [NLT]; Psalms 23:1";
    // Chapter and verse spelt out.
    QTest::newRow("chapter and verse as words") << "John chapter 3 verse 16"
                                                << "John 3:16";
    // The word does the work of the colon. In "Psalm 23 verse 1" it follows a bare chapter number,
    // without the word "chapter" in front.
    QTest::newRow("verse as a word") << "Psalm 23 verse 1"
                                     << "Psalms 23:1";
    QTest::newRow("verses as a word") << "John 3 verses 16-18"
                                      << "John 3:16-18";
    QTest::newRow("chapter as a word") << "Romans Chapter 6"
                                       << "Romans 6";
    QTest::newRow("chapter as a word, numbered book") << "1 Corinthians chapter 13 verse 4"
                                                      << "1 Corinthians 13:4";
    QTest::newRow("chapter as a word, then a translation") << "John chapter 3 verse 16 KJV"
                                                           << "John 3:16 [KJV]";
    // The spelt out form needs a book as much as the short one does: with nothing before it in the
    // text, there is no book to take.
    QTest::newRow("chapter without a book") << "chapter 3 verse 16"
                                            << "";
    // Pasted with the reference on a line of its own, as the program's copy writes a verse.
    QTest::newRow("pasted copy, reference last") << "For God so loved the world.\nJohn 3:16 (WEB)"
                                                 << "John 3:16";
    QTest::newRow("pasted copy, lines ending in CR LF")
        << "For God so loved\r\nthe world.\r\nJohn 3:16 (WEB)\r\n"
        << "John 3:16";
    // The line with the reference may come first or last among the pasted lines; the other lines
    // are passed over.
    QTest::newRow("pasted, reference first") << "John 3:16\nFor God so loved the world."
                                             << "John 3:16";
    QTest::newRow("pasted from a site")
        << "For God so loved the world\nJohn 3:16 New King James Version"
        << "John 3:16 [NKJV]";
    QTest::newRow("pasted lines, none a reference")
        << "Yahweh is my shepherd;\nI shall lack nothing."
        << "";
    // A pasted line counts when the whole line is a reference. One in the middle of other words
    // does not, just as "John 3:16 love" gives nothing on a single line.
    QTest::newRow("pasted line with a reference inside") << "love\nsee John 3:16 too"
                                                         << "";
    QTest::newRow("word that is a translation: a search") << "John 3:16 net"
                                                          << "";
    QTest::newRow("word after the translation") << "John 3:16 KJV love"
                                                << "";
    QTest::newRow("word in brackets") << "John 3:16 (love)"
                                      << "";
    // The bracket has to be closed, even though KJV without brackets would be read.
    QTest::newRow("translation not closed") << "John 3:16 (KJV"
                                            << "";
    QTest::newRow("two translations") << "John 3:16 KJV NIV"
                                      << "";

    // A space for the colon, where nothing else could be meant.
    QTest::newRow("space between chapter and verse") << "John 3 16"
                                                     << "John 3:16";
    // The 1 belongs to the book's name, which leaves two numbers for chapter and verse. Counting
    // it with the others would give three, which the row "John 3 16 17" refuses.
    QTest::newRow("space, numbered book") << "1 Cor 13 4"
                                          << "1 Corinthians 13:4";
    QTest::newRow("space, then a translation") << "John 3 16 KJV"
                                               << "John 3:16 [KJV]";
    // The space stands for the colon in a single chapter and verse alone. With a range, a list
    // before or after it, or a third number, as in the next rows, the text gives nothing.
    QTest::newRow("space in a range") << "John 3 16-18"
                                      << "";
    QTest::newRow("space in a list") << "John 3 16; 17"
                                     << "";
    QTest::newRow("space after a list") << "Ps 23; John 3 16"
                                        << "";
    QTest::newRow("three numbers") << "John 3 16 17"
                                   << "";

    // "v" for verse, "ff" and "f" for those following, a part of a verse.
    QTest::newRow("v between chapter and verse") << "John3v16"
                                                 << "John 3:16";
    QTest::newRow("vv, spaced") << "John 3 vv 16-18"
                                << "John 3:16-18";
    QTest::newRow("v. with a period") << "John 3 v. 16"
                                      << "John 3:16";
    // The letter needs a verse number after it; the text does not fall back to the chapter alone.
    QTest::newRow("v without a verse") << "John 3v"
                                       << "";
    QTest::newRow("ff: to the chapter's end") << "Jn 1:1ff"
                                              << "John 1:1-51";
    QTest::newRow("ff, spaced, full stop") << "John 3:16 ff."
                                           << "John 3:16-36";
    // A single "f" adds one verse, so 16 becomes 16-17, where "ff" runs on to the end of the
    // chapter, which is 36 in John 3.
    QTest::newRow("f: and the next verse") << "John 3:16f"
                                           << "John 3:16-17";
    // Verse 36 is the last of John 3, so there is no next verse to add. The passage shrinks to one
    // verse and is named without a range, not as "3:36-36".
    QTest::newRow("f on a chapter's last verse") << "John 3:36f"
                                                 << "John 3:36";
    QTest::newRow("ff after a chapter") << "Ps 23ff"
                                        << "";
    // The "f" must be the whole word. Otherwise "for" would be read as "f" with something left
    // over.
    QTest::newRow("word beginning with f") << "John 3:16 for"
                                           << "";
    // The letter is accepted and dropped, since the text has no smaller unit than the verse. In
    // "3:16b-18a" it goes from both ends, while "z" marks no part and makes the text a search.
    QTest::newRow("part of a verse") << "John 3:16a"
                                     << "John 3:16";
    QTest::newRow("parts at both ends") << "John 3:16b-18a"
                                        << "John 3:16-18";
    QTest::newRow("letter that marks no part") << "John 3:16z"
                                               << "";
    // A part letter can follow a verse but not a chapter, the same limit as for "ff".
    QTest::newRow("part of a chapter") << "Ps 23a"
                                       << "";

    // The older Catholic names, where they cannot be taken for today's.
    QTest::newRow("3 Kings: 1 Kings") << "3 Kings 3:9"
                                      << "1 Kings 3:9";
    // The older counting calls the two books of Samuel the first two of Kings, so 3 and 4 there
    // are 1 and 2 today. The numbers 1 and 2 could mean either counting and keep today's sense, as
    // the rows below fix.
    QTest::newRow("IV Kings: 2 Kings") << "IV Kings 2:11"
                                       << "2 Kings 2:11";
    QTest::newRow("Fourth Kings, abbreviated") << "4 Kgs 2:11"
                                               << "2 Kings 2:11";
    QTest::newRow("1 Kings stays today's") << "1 Kings 3:9"
                                           << "1 Kings 3:9";
    QTest::newRow("2 Kings stays today's") << "2 Kgs 2:11"
                                           << "2 Kings 2:11";
    QTest::newRow("Paralipomenon") << "1 Paralipomenon 1:1"
                                   << "1 Chronicles 1:1";
    QTest::newRow("Apocalypse") << "Apocalypse 21:4"
                                << "Revelation 21:4";
    QTest::newRow("Apoc") << "Apoc 21:4"
                          << "Revelation 21:4";
    QTest::newRow("Tobias") << "Tobias 1:2"
                            << "Tobit 1:2";
    // Two rules meet here: the older name leads to Obadiah, and because that book has one chapter,
    // the 3 is a verse.
    QTest::newRow("Abdias, one chapter") << "Abdias 3"
                                         << "Obadiah 1:3";
    QTest::newRow("Aggeus") << "Aggeus 1:1"
                            << "Haggai 1:1";
    QTest::newRow("Sophonias") << "Soph 1:1"
                               << "Zephaniah 1:1";
    QTest::newRow("Osee") << "Osee 1:1"
                          << "Hosea 1:1";
    QTest::newRow("Micheas") << "Micheas 1:1"
                             << "Micah 1:1";
    QTest::newRow("Josue") << "Josue 1:1"
                           << "Joshua 1:1";
    QTest::newRow("Canticle of Canticles") << "Canticle of Canticles 2:4"
                                           << "Song of Solomon 2:4";

    // The Letter of Jeremiah, a book of one chapter elsewhere, is Baruch 6 here.
    QTest::newRow("Letter of Jeremiah, a verse") << "Letter of Jeremiah 5"
                                                 << "Baruch 6:5";
    // The typed chapter 1 is the letter's own and turns into chapter 6 of Baruch. The letter has
    // no other chapter, so "Ep Jer 2:1" gives nothing and does not reach Baruch 2.
    QTest::newRow("Ep Jer, chapter and verse") << "Ep Jer 1:5"
                                               << "Baruch 6:5";
    QTest::newRow("EpJer, a range") << "EpJer 3-5"
                                    << "Baruch 6:3-5";
    QTest::newRow("Epistle of Jeremiah, past its end") << "Epistle of Jeremiah 70-80"
                                                       << "Baruch 6:70-73";
    QTest::newRow("Letter of Jeremiah has no chapter 2") << "Ep Jer 2:1"
                                                         << "";
    // Typed by its own name, the book keeps its own chapters, so 1:1 stays in chapter 1. The 6:5
    // after it is an ordinary chapter and verse.
    QTest::newRow("Baruch stays Baruch") << "Bar 1:1; 6:5"
                                         << "Baruch 1:1; Baruch 6:5";

    // A reference as it stands in a sentence or a note.
    QTest::newRow("full stop after a verse") << "Gen 1:27."
                                             << "Genesis 1:27";
    // The full stop follows the number of a chapter and must not be taken for the separator in
    // "3.16", which waits for a verse.
    QTest::newRow("full stop after a chapter") << "Ps 23."
                                               << "Psalms 23";
    QTest::newRow("round brackets") << "(Gen 1:27)"
                                    << "Genesis 1:27";
    QTest::newRow("square brackets") << "[John 3:16]"
                                     << "John 3:16";
    // Brackets around the whole list are taken off along with the full stop behind them and the
    // spaces on both sides. The next row has the full stop inside the brackets instead.
    QTest::newRow("list in brackets, full stop after") << " ( Rom 3:23; 6:23 ). "
                                                       << "Romans 3:23; Romans 6:23";
    QTest::newRow("full stop inside brackets") << "(Ps 23.)"
                                               << "Psalms 23";
    // One full stop is dropped, a second is not.
    QTest::newRow("two full stops") << "Gen 1:27.."
                                    << "";
    QTest::newRow("bracket not closed") << "(Gen 1:27"
                                        << "";
    QTest::newRow("brackets that do not match") << "(John 3:16]"
                                                << "";

    // Numbered books and the letters "I" that do not number one.
    QTest::newRow("digit, spaced") << "1 Cor 13"
                                   << "1 Corinthians 13";
    QTest::newRow("digit, unspaced throughout") << "1Cor13:4-7"
                                                << "1 Corinthians 13:4-7";
    QTest::newRow("roman") << "I Corinthians 13:4"
                           << "1 Corinthians 13:4";
    QTest::newRow("word") << "First Corinthians 13:4"
                          << "1 Corinthians 13:4";
    QTest::newRow("1st") << "1st Cor. 13:4"
                         << "1 Corinthians 13:4";
    // The "I" must not be split off as a Roman one, which would leave "s" as the name.
    QTest::newRow("Is is Isaiah") << "Is 40:31"
                                  << "Isaiah 40:31";
    QTest::newRow("Isa") << "Isa 40"
                         << "Isaiah 40";
    // The typed name fits two books, 1 and 2 Corinthians, and neither is picked.
    QTest::newRow("numbered name without its number") << "Corinthians 13"
                                                      << "";
    // Roman numbers may be joined to the name, which takes more care than with digits: the letters
    // before "Cor" have to be split off, and only where a numbered book is left. "Isaiah" below
    // keeps its "I", and "IIsaiah" is neither a book nor a numbered one.
    QTest::newRow("roman joined, two") << "IICor 5:17"
                                       << "2 Corinthians 5:17";
    QTest::newRow("roman joined, one") << "IJohn 1:9"
                                       << "1 John 1:9";
    QTest::newRow("roman joined, lower case, book of one chapter") << "iijohn 3"
                                                                   << "2 John 1:3";
    QTest::newRow("Isaiah in full") << "Isaiah 40:1"
                                    << "Isaiah 40:1";
    QTest::newRow("roman joined to no numbered book") << "IIsaiah 40:1"
                                                      << "";

    // A numbered book's name alone can only be a reference: its first chapter.
    QTest::newRow("numbered name alone") << "1 Corinthians"
                                         << "1 Corinthians 1";
    QTest::newRow("numbered abbreviation alone") << "1 Cor"
                                                 << "1 Corinthians 1";
    // The name alone gives the chapter, "2 John 1", and not a verse. The rule that a single number
    // is a verse applies to a number typed after the name.
    QTest::newRow("numbered book of one chapter alone") << "2 John"
                                                        << "2 John 1";
    QTest::newRow("numbered name alone in a list") << "2 John; 1 Cor 13:4"
                                                   << "2 John 1; 1 Corinthians 13:4";
    // "I" is also an English word, so the Roman form without a chapter stays a search, although "I
    // Corinthians 13:4" is read.
    QTest::newRow("roman name alone: a search") << "I Cor"
                                                << "";
    QTest::newRow("numbered name of no book alone") << "1 Xyz"
                                                    << "";

    // Beginnings of names, and the table before them.
    QTest::newRow("beginning of one book's name") << "Revel 21:4"
                                                  << "Revelation 21:4";
    // "Phil" begins both Philippians and Philemon. The table gives it to the first, and the table
    // is asked before the beginnings of names; "Philem" in the next row then fits one book.
    QTest::newRow("abbreviation wins over beginning") << "Phil 1"
                                                      << "Philippians 1";
    QTest::newRow("beginning past the abbreviation") << "Philem 4"
                                                     << "Philemon 1:4";
    QTest::newRow("abbreviation of two names alike") << "Ecc 1:2"
                                                     << "Ecclesiastes 1:2";
    // "Eccle" is no abbreviation in the table, and it begins both Ecclesiastes and Ecclesiasticus,
    // which are different books. "Ecc" in the row before is settled by the table.
    QTest::newRow("beginning of two names alike") << "Eccle 1:2"
                                                  << "";
    QTest::newRow("Ju: Judges, Judith or Jude") << "Ju 1"
                                                << "";
    QTest::newRow("Jud: Judges, Judith or Jude") << "Jud 1:1"
                                                 << "";
    QTest::newRow("Ph: Philippians or Philemon") << "Ph 1"
                                                 << "";
    QTest::newRow("beginning of three letters") << "Wisd 1:1"
                                                << "Wisdom 1:1";
    QTest::newRow("beginning of two letters of one book") << "Wi 1:1"
                                                          << "Wisdom 1:1";
    QTest::newRow("Lu: Luke") << "Lu 1:1"
                              << "Luke 1:1";
    QTest::newRow("Da: Daniel") << "Da 1:1"
                                << "Daniel 1:1";
    // With two letters, the names of the book list count and the other names do not. "So"
    // therefore begins the Song alone, and Sophonias does not compete; in the same way "Ep" is
    // Ephesians.
    QTest::newRow("So: the Song, though Sophonias begins so") << "So 2:4"
                                                              << "Song of Solomon 2:4";
    QTest::newRow("Ep: Ephesians, though EpJer begins so") << "Ep 1:1"
                                                           << "Ephesians 1:1";
    QTest::newRow("Ja: James") << "Ja 1:1"
                               << "James 1:1";
    QTest::newRow("Co: Colossians") << "Co 1:1"
                                    << "Colossians 1:1";
    QTest::newRow("Ma: Malachi, Matthew or Mark") << "Ma 1:1"
                                                  << "";
    // The other side of the same rule: "Ab" begins Abdias, an older name, but no name in the book
    // list, so it finds nothing.
    QTest::newRow("two letters of an older name only") << "Ab 3"
                                                       << "";
    QTest::newRow("one letter") << "J 1:1"
                                << "";
    QTest::newRow("Es: Esther") << "Es 4:14"
                                << "Esther 4:14";
    QTest::newRow("Je: Jeremiah") << "Je 29:11"
                                  << "Jeremiah 29:11";
    QTest::newRow("La: Lamentations") << "La 3:22"
                                      << "Lamentations 3:22";
    QTest::newRow("Ba: Baruch") << "Ba 3:9"
                                << "Baruch 3:9";
    QTest::newRow("He: Hebrews") << "He 11:1"
                                 << "Hebrews 11:1";
    QTest::newRow("Re: Revelation") << "Re 21:4"
                                    << "Revelation 21:4";
    // A name that belongs to no book spoils the whole text, even though the second item would be
    // read by itself. A known book with a missing place is treated more mildly: "3:99" in a list
    // is left out and the others stay.
    QTest::newRow("unknown name") << "Xyz 3; John 3:16"
                                  << "";

    // Books of one chapter: a single number is the verse.
    QTest::newRow("one chapter, verse") << "Jude 3"
                                        << "Jude 1:3";
    QTest::newRow("one chapter, verses") << "Jude 3-5"
                                         << "Jude 1:3-5";
    // With a chapter typed as well, the short rule for books of one chapter must not turn the 1
    // into a verse.
    QTest::newRow("one chapter, chapter and verse") << "Jude 1:3"
                                                    << "Jude 1:3";

    // Ranges.
    QTest::newRow("across chapters") << "Gen 1:31-2:3"
                                     << "Genesis 1:31-2:3";
    // An end beyond the last verse is moved back to it, here from 99 to 36.
    QTest::newRow("past the chapter's end") << "John 3:35-99"
                                            << "John 3:35-36";
    // After the end is moved back to 36, start and end are the same verse, and the name has to be
    // that of a single verse.
    QTest::newRow("from the last verse past the end") << "John 3:36-40"
                                                      << "John 3:36";
    QTest::newRow("across chapters, past the end") << "Gen 1:31-2:99"
                                                   << "Genesis 1:31-2:25";
    // Ends in the wrong order give nothing; they are not swapped.
    QTest::newRow("reversed") << "John 3:16-10"
                              << "";
    QTest::newRow("reversed across chapters") << "Gen 2:3-1:31"
                                              << "";
    // Verse 40 lies past the last verse, 36, so nothing remains of the range. An end is moved back
    // into the chapter, but a start is not.
    QTest::newRow("start missing") << "John 3:40-45"
                                   << "";
    // A verse number too high in the last chapter is cut, as in "2:99" above, but a last chapter
    // that does not exist gives up the range.
    QTest::newRow("end chapter missing") << "Gen 1:31-3:1"
                                         << "";
    // Zero is not treated as a number that is merely missing: the range is not shortened to its
    // first verse.
    QTest::newRow("end zero") << "John 3:16-0"
                              << "";
    QTest::newRow("end zero across chapters") << "Gen 1:31-2:0"
                                              << "";
    QTest::newRow("end chapter zero") << "Gen 1:31-0:5"
                                      << "";
    QTest::newRow("start zero") << "John 3:0-5"
                                << "";
    QTest::newRow("end not typed yet") << "John 3:16-"
                                       << "";

    // Ranges touching verses the text leaves out keep the verses there are.
    QTest::newRow("end left out") << "Acts 8:35-37"
                                  << "Acts 8:35-36";
    // Verse 36 is not in the text, so the end steps back to 35. That leaves one verse and a name
    // without a range.
    QTest::newRow("end left out, one verse left") << "Luke 17:35-36"
                                                  << "Luke 17:35";
    QTest::newRow("end one of two left out") << "Sir 11:10-15"
                                             << "Sirach 11:10-14";
    // A missing start moves forward to the next verse there is, where a missing end moves back, so
    // the range covers verses that exist and lie between the typed numbers.
    QTest::newRow("start left out") << "Acts 8:37-39"
                                    << "Acts 8:38-39";
    QTest::newRow("start one of two left out") << "Sir 11:16-18"
                                               << "Sirach 11:17-18";
    // Esther 4 has no verse 6. A gap inside the range changes neither its ends nor its name, and
    // the range stays one passage.
    QTest::newRow("left out inside") << "Esth 4:5-7"
                                     << "Esther 4:5-7";
    QTest::newRow("across chapters, end left out") << "Acts 7:60-8:37"
                                                   << "Acts 7:60-8:36";
    QTest::newRow("only verses left out") << "Sir 11:15-16"
                                          << "";
    QTest::newRow("verse left out alone") << "Acts 8:37"
                                          << "";
    // Typed as a list, the missing verse 37 drops out and the others stay two passages. Typed as
    // the range 8:36-38, the same verses are one passage.
    QTest::newRow("verse left out in a list") << "Acts 8:36, 37, 38"
                                              << "Acts 8:36; Acts 8:38";
    // Both ends move: the start from the missing 36 forward to 37, the end from 99 back to 37.
    // They meet on the last verse.
    QTest::newRow("past the end from a verse left out") << "Luke 17:36-99"
                                                        << "Luke 17:37";

    // Ranges of whole chapters.
    QTest::newRow("chapters") << "Matt 5-7"
                              << "Matthew 5-7";
    QTest::newRow("chapters of psalms") << "Ps 23-24"
                                        << "Psalms 23-24";
    QTest::newRow("chapters, en dash") << "Exod 3\u20134"
                                       << "Exodus 3-4";
    QTest::newRow("range of chapters") << "Gen 1-2"
                                       << "Genesis 1-2";
    QTest::newRow("chapters past the end") << "Matt 27-30"
                                           << "Matthew 27-28";
    QTest::newRow("from the last chapter past the end") << "Matt 28-30"
                                                        << "Matthew 28";
    QTest::newRow("chapters wholly past the end") << "Matt 29-30"
                                                  << "";
    // Chapter 2 is missing from Esther, so the start moves on to chapter 3. Chapters follow the
    // rule for verses that are left out.
    QTest::newRow("chapters, the first missing") << "Esth 2-4"
                                                 << "Esther 3-4";
    QTest::newRow("chapters reversed") << "Ps 24-23"
                                       << "";
    QTest::newRow("chapters to zero") << "Ps 23-0"
                                      << "";
    // A range from a whole chapter to a verse mixes two units and gives nothing.
    QTest::newRow("chapter to a verse") << "Matt 5-6:4"
                                        << "";
    QTest::newRow("comma after chapters: a chapter") << "Matt 5-7, 9"
                                                     << "Matthew 5-7; Matthew 9";
    // The range itself gives nothing, but it still sets the place for the next item. Its end was a
    // verse in chapter 6, so the 7 after the comma is read as verse 6:7 and not as chapter 7.
    QTest::newRow("comma after a chapter to a verse: a verse") << "Matt 5-6:4, 7"
                                                               << "Matthew 6:7";
    QTest::newRow("chapter without verses") << "Joel 2"
                                            << "";
    // Chapter 2 exists but holds no verses, so the range ends at chapter 1 and takes the name of
    // one chapter.
    QTest::newRow("chapters ending without verses") << "Joel 1-2"
                                                    << "Joel 1";
    QTest::newRow("chapters starting without verses") << "Joel 2-3"
                                                      << "Joel 3";
    QTest::newRow("chapters around one without verses") << "Joel 1-3"
                                                        << "Joel 1-3";

    // Labels that are not plain numbers belong to a range between numbered verses.
    QTest::newRow("label inside a range") << "Tob 1:2-5"
                                          << "Tobit 1:2-5";
    // No verse has the number 3, but the verse labelled "3, 4" contains it, and the range reaches
    // up to it. Its end is named by the whole label. Asked for by itself in the next row, 3 finds
    // nothing.
    QTest::newRow("range ending at a label") << "Tob 1:1-3"
                                             << "Tobit 1:1-3, 4";
    QTest::newRow("number inside a label is no verse") << "Tob 1:3"
                                                       << "";

    // Lists.
    QTest::newRow("list takes the book before") << "Rom 3:23; 6:23"
                                                << "Romans 3:23; Romans 6:23";
    // What a bare number after a comma means depends on the item before it: after a verse it is a
    // verse of the same chapter, after a chapter, as in the next row, it is a chapter.
    QTest::newRow("comma after a verse: a verse") << "John 3:16, 18"
                                                  << "John 3:16; John 3:18";
    QTest::newRow("comma after a chapter: a chapter") << "Ps 23, 24"
                                                      << "Psalms 23; Psalms 24";
    // The 5 belongs to the chapter in which the range ended, chapter 2, not to the one where it
    // began.
    QTest::newRow("comma after a range across chapters") << "Gen 1:31-2:3, 5"
                                                         << "Genesis 1:31-2:3; Genesis 2:5";
    QTest::newRow("list of books") << "Jude 3; 1 Cor 13:4"
                                   << "Jude 1:3; 1 Corinthians 13:4";
    QTest::newRow("missing item left out") << "John 3:16; 3:99; 3:17"
                                           << "John 3:16; John 3:17";
    QTest::newRow("missing verse in a list of verses") << "John 3:16, 99, 18"
                                                       << "John 3:16; John 3:18";
    // The first item is missing from the text but was still typed as a verse in chapter 22. The 3
    // is therefore verse 22:3, missing too, and must not come out as chapter 3 of John.
    QTest::newRow("verse after a missing chapter") << "John 22:1, 3"
                                                   << "";
    QTest::newRow("verse after a missing chapter's range") << "John 22:1-5, 7"
                                                           << "";
    // Here the missing item is a chapter, so the 3 after it is a chapter as well, and that one
    // exists.
    QTest::newRow("chapter after a missing chapter") << "John 22, 3"
                                                     << "John 3";
    QTest::newRow("verse after a missing end chapter") << "Gen 1:31-3:1, 2"
                                                       << "";

    // A comma between digits: a list after a verse, not read after a chapter.
    QTest::newRow("comma without spaces after a verse") << "John 3:16,18"
                                                        << "John 3:16; John 3:18";
    // The comma needs no space when a verse stands before it, and a new chapter and verse may
    // follow it.
    QTest::newRow("comma without spaces between places") << "Rom 3:23,6:23"
                                                         << "Romans 3:23; Romans 6:23";
    // In a book of one chapter the 3 is already a verse, so the comma without a space can be read
    // as a list.
    QTest::newRow("comma without spaces in a book of one chapter") << "Jude 3,5"
                                                                   << "Jude 1:3; Jude 1:5";
    QTest::newRow("chapter,verse as much of Europe writes it") << "John 3,16"
                                                               << "";
    // After a chapter, two numbers joined by a comma could be two chapters or a chapter and a
    // verse. With a space after the comma, "Ps 23, 24" is read as two chapters.
    QTest::newRow("chapters listed without a space") << "Ps 23,24"
                                                     << "";
    // The semicolon ends the verse before it, so 2 stands as a chapter again and "2,1" is unclear.
    // It spoils the whole text, first item included.
    QTest::newRow("chapter,verse after a list") << "John 3:16; 2,1"
                                                << "";
    // A separator at the end, with nothing after it yet, does not take away the passage already
    // typed.
    QTest::newRow("separator typed before the next item") << "John 3:16; "
                                                          << "John 3:16";

    // What the text lacks.
    QTest::newRow("chapter missing") << "John 22"
                                     << "";
    QTest::newRow("verse missing") << "John 3:99"
                                   << "";
    // Chapter 3 is the second in Esther's list. Found by place, 3:1 would lead to the chapter
    // numbered 4.
    QTest::newRow("chapter label, not place") << "Esth 3:1"
                                              << "Esther 3:1";
    QTest::newRow("chapter label missing") << "Esth 2"
                                           << "";
    QTest::newRow("verse zero") << "John 3:0"
                                << "";
    // The chapter is far beyond the range of a 32-bit int, whose largest value is 2147483647. It
    // must end as no passage, not as some smaller number left after an overflow.
    QTest::newRow("huge number") << "John 99999999999:1"
                                 << "";
    // The name is a known one, but this text has no such book, so there is no place in m_Books to
    // point to.
    QTest::newRow("book not in the text") << "Gal 1:1"
                                          << "";

    // A book's name alone, written with a capital as names are: its first chapter.
    QTest::newRow("book alone") << "Genesis"
                                << "Genesis 1";
    QTest::newRow("book alone that is a word too") << "Mark"
                                                   << "Mark 1";
    QTest::newRow("book alone, in brackets, with a full stop") << "(Romans)."
                                                               << "Romans 1";
    QTest::newRow("book alone by another name") << "Psalm"
                                                << "Psalms 1";
    QTest::newRow("book alone of several words") << "Song of Songs"
                                                 << "Song of Solomon 1";
    QTest::newRow("book alone by an abbreviation") << "Gen"
                                                   << "Genesis 1";
    // Two letters alone count when neither is a vowel, so "Jn" is a book and "Is", further down,
    // is a word. With a number after it, as in "Is 40:31", the same two letters are read.
    QTest::newRow("book alone by two letters without a vowel") << "Jn"
                                                               << "John 1";
    QTest::newRow("book alone in capitals") << "REVELATION"
                                            << "Revelation 1";
    // The number written as a word makes the name plain enough to stand alone, unlike the Roman "I
    // Cor" above.
    QTest::newRow("book alone, numbered in words") << "First Corinthians"
                                                   << "1 Corinthians 1";
    QTest::newRow("book alone of one chapter") << "Jude"
                                               << "Jude 1";
    // The name stands for one chapter of a book, so alone it gives that chapter and not the first
    // of Baruch.
    QTest::newRow("book alone for a chapter of a book") << "Letter of Jeremiah"
                                                        << "Baruch 6";
    QTest::newRow("book alone the text lacks") << "Job"
                                               << "";
    QTest::newRow("two letters with a vowel: a word") << "Is"
                                                      << "";
    // The beginning of a name needs a number after it. Alone, just full names and abbreviations
    // from the table are accepted, and "Lame" is neither.
    QTest::newRow("beginning of a name: a word") << "Lame"
                                                 << "";
    QTest::newRow("abbreviation in lower case: a word") << "gen"
                                                        << "";

    // What is not a reference at all.
    QTest::newRow("word that is a book's name") << "mark"
                                                << "";
    QTest::newRow("word that is a book's name, lower case") << "genesis"
                                                            << "";
    // The first word is a book's name in lower case and more words follow, without a number.
    QTest::newRow("words beginning like a book") << "acts of"
                                                 << "";
    QTest::newRow("numbers without a book") << "3:16"
                                            << "";
    QTest::newRow("more after the reference") << "John 3:16 love"
                                              << "";
    // Patterns with special characters must give no passage, even when they hold a book's name and
    // a number.
    QTest::newRow("pattern: any characters") << "john.*3"
                                             << "";
    QTest::newRow("pattern: word boundaries") << "\\bJohn 3\\b"
                                              << "";
    QTest::newRow("pattern: group") << "gen(1)"
                                    << "";
    QTest::newRow("pattern: alternation") << "John 3|4"
                                          << "";
}

void TestReference::passages()
{
    // QFETCH makes a local variable from the column of that name in the current row. The type must
    // be the one the column was declared with.
    QFETCH(QString, typed);
    QFETCH(QString, expected);

    QStringList names;
    for (const Passage& passage : findPassages(typed, m_Books)) {
        // The checks in this loop hold for any row. A passage without verses must not be offered;
        // a place the text lacks gives no passage at all.
        QVERIFY(!passage.verses.isEmpty());
        // Must come before the lookup that follows, as QList::at requires an index within the
        // list. QVERIFY leaves the method when it fails, so the lookup is then not reached.
        QVERIFY(passage.book >= 0 && passage.book < m_Books.size());
        const BibleElement* book = m_Books.at(passage.book);
        // The space after the book's name makes sure that the whole name stands there, followed by
        // a place, and not a longer name that begins with the same letters.
        QVERIFY(passage.name.startsWith(book->getName() + QLatin1Char(' ')));
        // Verses of the named book, in reading order, none twice.
        for (int i = 0; i < passage.verses.size(); ++i) {
            const BibleElement* verse = passage.verses.at(i);
            // A verse's parent is its chapter and that chapter's parent is the book. Comparing
            // pointers shows that the verse is from this very book and not from one with an equal
            // name.
            QCOMPARE(verse->getParent()->getParent(), book);
            if (i > 0) {
                const BibleElement* before = passage.verses.at(i - 1);
                // Order is judged by index, not by number. In "Tob 1:2-5" the numbers run 2, 0, 5,
                // because the labelled verse has number 0, but the places rise.
                const int chapterBefore = before->getParent()->getIndex();
                const int chapter = verse->getParent()->getIndex();
                // Both comparisons are strict, so a verse that came twice in a row would fail as
                // well as one out of order. The verse index counts just within the same chapter,
                // since it starts again in the next.
                QVERIFY(chapter > chapterBefore ||
                        (chapter == chapterBefore && verse->getIndex() > before->getIndex()));
            }
        }
        // Whole chapters come with all of their verses.
        if (!passage.chapters.isEmpty()) {
            // Collects the children of the chapters one after the other. An empty chapter, such as
            // Joel 2 inside "Joel 1-3", adds nothing and does no harm.
            QList<BibleElement*> all;
            for (const BibleElement* chapter : passage.chapters)
                all += chapter->getChildren();
            QCOMPARE(passage.verses, all);
        }
        // Puts the translation in square brackets behind the name when there is one, in the form
        // the expected column uses.
        names << (passage.translation.isEmpty() ? passage.name
                                                : passage.name + QStringLiteral(" [") +
                                                      passage.translation + QLatin1Char(']'));
    }
    // One comparison of the joined text covers the number of passages, their order, their names
    // and their translations. When nothing is found, the list is empty and joins to an empty
    // string.
    QCOMPARE(names.join(QStringLiteral("; ")), expected);
}

void TestReference::versesInReadingOrder()
{
    // Finds a verse by number within a chapter found by number. The chapter must exist, as the
    // result of chapterOf is used at once; a verse that does not exist gives null, which makes the
    // comparison fail.
    auto verse = [&](const QString& p_Book, int p_Chapter, int p_Verse) {
        for (BibleElement* verse : chapterOf(p_Book, p_Chapter)->getChildren())
            if (verse->getNumber() == p_Verse)
                return verse;
        // The cast is needed because the lambda names no return type. Its two return statements
        // must then give the same type, and a bare nullptr has a type of its own.
        return static_cast<BibleElement*>(nullptr);
    };
    const QString genesis = QStringLiteral("Genesis");

    // A range across chapters: to the end of the first, from the start of the next.
    QVector<Passage> found = findPassages(QStringLiteral("Gen 1:30-2:2"), m_Books);
    // Checked first so that the at(0) calls below have an element to read; on failure QCOMPARE
    // leaves the method.
    QCOMPARE(found.size(), 1);
    // Genesis is the first book that initTestCase adds.
    QCOMPARE(found.at(0).book, 0);
    // The chapter list is filled for whole chapters. A range of verses leaves it empty, even where
    // it crosses from one chapter into another.
    QVERIFY(found.at(0).chapters.isEmpty());
    // Chapter 1 has 31 verses, so from 1:30 two are left there, followed by the first two of
    // chapter 2. A named list is used because the commas in braces would split the arguments of
    // the QCOMPARE macro.
    const QList<BibleElement*> range = {verse(genesis, 1, 30), verse(genesis, 1, 31),
                                        verse(genesis, 2, 1), verse(genesis, 2, 2)};
    QCOMPARE(found.at(0).verses, range);

    // A whole chapter: the chapter itself and all of its verses.
    found = findPassages(QStringLiteral("Ps 23"), m_Books);
    QCOMPARE(found.size(), 1);
    // Psalms is the fifth book added, after Genesis, Judges, Judith and Esther.
    QCOMPARE(found.at(0).book, 4);
    QCOMPARE(found.at(0).chapters, {chapterOf(QStringLiteral("Psalms"), 23)});
    QCOMPARE(found.at(0).verses, chapterOf(QStringLiteral("Psalms"), 23)->getChildren());

    // Whole chapters: each of them, and their verses one chapter after the other.
    found = findPassages(QStringLiteral("Matt 5-7"), m_Books);
    QCOMPARE(found.size(), 1);
    const QString matthew = QStringLiteral("Matthew");
    const QList<BibleElement*> sermon = {chapterOf(matthew, 5), chapterOf(matthew, 6),
                                         chapterOf(matthew, 7)};
    QCOMPARE(found.at(0).chapters, sermon);
    // Three chapters of 20 verses. Places count from 0, so chapter 5 takes 0 to 19, the next check
    // looks at the first verse of chapter 6 at place 20, and the last is 7:20.
    QCOMPARE(found.at(0).verses.size(), 60);
    QCOMPARE(found.at(0).verses.first(), verse(matthew, 5, 1));
    QCOMPARE(found.at(0).verses.at(20), verse(matthew, 6, 1));
    QCOMPARE(found.at(0).verses.last(), verse(matthew, 7, 20));

    // A verse the text leaves out is stepped over.
    found = findPassages(QStringLiteral("Acts 8:36-38"), m_Books);
    QCOMPARE(found.size(), 1);
    const QString acts = QStringLiteral("Acts");
    // Two verses and not three, with no empty entry for 37. The round brackets around the braces
    // keep the comma inside one macro argument.
    QCOMPARE(found.at(0).verses, QList<BibleElement*>({verse(acts, 8, 36), verse(acts, 8, 38)}));

    // A chapter found by its number, where the list lacks the one before it.
    found = findPassages(QStringLiteral("Esth 3:1-2"), m_Books);
    QCOMPARE(found.size(), 1);
    // Fourth book, second chapter: Esther has no chapter 2, so chapter 3 is at place 1. Reached by
    // place on purpose, the expected chapter does not depend on a search by number.
    const BibleElement* esther3 = m_Books.at(3)->getChildren().at(1);
    QCOMPARE(found.at(0).verses, esther3->getChildren().mid(0, 2));

    // A range in a book of one chapter.
    found = findPassages(QStringLiteral("Jude 3-5"), m_Books);
    QCOMPARE(found.size(), 1);
    // Place 2 is verse 3, and three verses from there are 3, 4 and 5.
    QCOMPARE(found.at(0).verses, chapterOf(QStringLiteral("Jude"), 1)->getChildren().mid(2, 3));
}

void TestReference::slips_data()
{
    // Separate from the table above because these texts go to findSlipPassages. For a row with an
    // expected guess, slips() also requires that findPassages gives nothing.
    QTest::addColumn<QString>("typed");
    // The passages offered as a guess, joined with "; ", or empty for none.
    QTest::addColumn<QString>("expected");

    QTest::newRow("a letter left out") << "Isiah 40:31"
                                       << "Isaiah 40:31";
    QTest::newRow("a letter added") << "Revelattion 21:4"
                                    << "Revelation 21:4";
    QTest::newRow("a letter changed") << "Ramans 6:23"
                                      << "Romans 6:23";
    QTest::newRow("a doubled letter single") << "Philipians 1:1"
                                             << "Philippians 1:1";
    // Two neighbouring letters in the wrong order count as one slip. Counted as two changed
    // letters, "Jmaes" would be refused like the row with two slips.
    QTest::newRow("neighbours swapped") << "Jmaes 1:1"
                                        << "James 1:1";
    QTest::newRow("numbered book") << "1 Petr 1:1"
                                   << "1 Peter 1:1";
    // The guess is also made from the other names of a book: the word is one letter away from
    // Apocalypse and leads to Revelation.
    QTest::newRow("older name") << "Apocalipse 21:4"
                                << "Revelation 21:4";
    // One item needs a guess and the other does not. Both come back, in the order typed.
    QTest::newRow("in a list, with a book read as typed") << "Isiah 40:31; John 3:16"
                                                          << "Isaiah 40:31; John 3:16";
    // Changing the 3 into 1 or 2 is one slip either way, so two books fit equally and no guess is
    // made.
    QTest::newRow("slip of two books' names") << "3 Peter 1:1"
                                              << "";
    // In a name this short, one changed place is a large part of it; names under five letters get
    // no guess, even where one book is near.
    QTest::newRow("slip of a name under five letters") << "Jhon 3:16"
                                                       << "";
    // "Jonh" is one slip from John (two letters swapped) and from Jonah (a letter left out): no
    // guess, rather than the wrong book.
    QTest::newRow("slip of two books' names, one short") << "Jonh 1:1"
                                                         << "";
    QTest::newRow("slip of two books' names, in a list") << "Jonh 3:5; 4:11"
                                                         << "";
    QTest::newRow("slip, then another translation") << "Isiah 40:31 KJV"
                                                    << "Isaiah 40:31";
    QTest::newRow("slip on a pasted copy's line") << "They shall run.\nIsiah 40:31 (WEB)"
                                                  << "Isaiah 40:31";
    // One letter is missing and two are swapped, which is more than the single slip allowed.
    QTest::newRow("two slips") << "Isiha 40:31"
                               << "";
    QTest::newRow("read as typed: no guess") << "Isaiah 40:31"
                                             << "";
    // An item that cannot be guessed spoils the whole list, as an unknown name does in
    // passages_data.
    QTest::newRow("a slip, and a name of no book") << "Isiah 40:31; Xyzzy 1:1"
                                                   << "";
    // The name alone is not enough: the guessed book must hold the place as well, and Isaiah has
    // 40 chapters here.
    QTest::newRow("the guess lacks the place") << "Isiah 99:1"
                                               << "";
    QTest::newRow("a word after it") << "Isiah 40:31 love"
                                     << "";
}

void TestReference::slips()
{
    QFETCH(QString, typed);
    QFETCH(QString, expected);

    // A guess is offered only for what cannot be read as it stands.
    if (!expected.isEmpty())
        QVERIFY(findPassages(typed, m_Books).isEmpty());
    // Just the names are collected, without the translation. That is why the row ending in KJV
    // expects a plain "Isaiah 40:31".
    QStringList names;
    for (const Passage& passage : findSlipPassages(typed, m_Books))
        names << passage.name;
    QCOMPARE(names.join(QStringLiteral("; ")), expected);
}

void TestReference::copiedReferencesReadBack_data()
{
    QTest::addColumn<QString>("reference");
    // True for rows that name whole chapters. The test uses it together with the number of
    // chapters found to choose which copy function to call.
    QTest::addColumn<bool>("chapter");

    QTest::newRow("verse") << "John 3:16" << false;
    QTest::newRow("verse of a book of several words") << "Song of Solomon 2:4" << false;
    QTest::newRow("verse of a numbered book") << "1 Corinthians 13:4" << false;
    QTest::newRow("verse of a book of one chapter") << "Jude 1:3" << false;
    // Copied as a verse of Baruch, not under the name of the letter, and must be read back as the
    // same verse.
    QTest::newRow("verse of the Letter of Jeremiah") << "Baruch 6:5" << false;
    QTest::newRow("range") << "1 Corinthians 13:4-7" << false;
    QTest::newRow("range across chapters") << "Genesis 1:31-2:3" << false;
    // Holds two verses, 36 and 38, under a name that spans three numbers. Read back, it must give
    // the same two.
    QTest::newRow("range around a verse left out") << "Acts 8:36-38" << false;
    QTest::newRow("chapter") << "Psalms 23" << true;
    QTest::newRow("chapter of a numbered book") << "1 John 2" << true;
    // Marked as chapters, but there are three of them, so the copy is made by VerseCopy::passage
    // and not by VerseCopy::chapter.
    QTest::newRow("chapters") << "Matthew 5-7" << true;
}

// What the program's copy writes under the text ("John 3:16 (WEB)"), pasted back into the
// search field, goes to the verses copied.
void TestReference::copiedReferencesReadBack()
{
    QFETCH(QString, reference);
    QFETCH(bool, chapter);

    // The first reading turns the reference into elements of m_Books, which the copy functions
    // take. Its result is also what the second reading is compared with.
    const QVector<Passage> found = findPassages(reference, m_Books);
    QCOMPARE(found.size(), 1);
    const Passage& copied = found.first();
    QString copy;
    // section() with -1 takes the last line, the reference under the copied text. One chapter, one
    // verse and longer passages have a copy function each, and the three branches make sure that
    // all of them are read back.
    if (chapter && copied.chapters.size() == 1)
        copy = VerseCopy::chapter(copied.chapters.first()).section(QLatin1Char('\n'), -1);
    else if (copied.verses.size() == 1)
        copy = VerseCopy::verse(copied.verses.first()).section(QLatin1Char('\n'), -1);
    else
        copy = VerseCopy::passage(copied.verses, copied.name).section(QLatin1Char('\n'), -1);
    // Shows that the last line really is the reference with its translation and not a line of the
    // text. On failure the line itself is printed.
    QVERIFY2(copy.endsWith(QStringLiteral(" (WEB)")), qPrintable(copy));

    // Reads the line with "(WEB)" still on it, as a user would paste it.
    const QVector<Passage> pasted = findPassages(copy, m_Books);
    QCOMPARE(pasted.size(), 1);
    QCOMPARE(pasted.first().name, copied.name);
    // The name alone could agree while the verses differ, so the elements themselves are compared
    // too.
    QCOMPARE(pasted.first().verses, copied.verses);
}

void TestReference::everyTableFormNamesItsBookAlone()
{
    // Goes from a folded form to the book it belongs to, with the chapter added for a row that
    // stands for one chapter, such as "Baruch 6".
    QHash<QString, QString> claimedBy;
    QSet<QString> books;
    for (int row = 0; row < bookNameRowCount(); ++row) {
        // A row for one chapter of a book (the Letter of Jeremiah) is told apart by its chapter;
        // it shares the book's name, which names the whole book.
        const int chapter = bookNameRow(row).chapter;
        const QString bookName = QString::fromLatin1(bookNameRow(row).book);
        const QString book =
            chapter ? bookName + QLatin1Char(' ') + QString::number(chapter) : bookName;
        // One row for each book and one for each chapter with a name of its own. The key contains
        // the chapter, so Baruch and Baruch 6 do not clash.
        QVERIFY2(!books.contains(book), qPrintable(book));
        books.insert(book);
        // For a row with a chapter, the first form is the book's own name and is dropped. Kept,
        // "Baruch" would be claimed by two keys, and the lookup would have to answer both chapter
        // 0 and chapter 6.
        QStringList forms = bookNameForms(bookNameRow(row));
        if (chapter)
            forms.removeFirst();
        for (const QString& form : forms) {
            const QString folded = foldBookName(form);
            // A form that folds to nothing could not be told from any other such form.
            QVERIFY2(!folded.isEmpty(), qPrintable(form));
            // Put together before the check because QVERIFY2 takes finished text. For a form not
            // yet claimed, the last part is simply empty and the message is not shown.
            const QString message = form + QStringLiteral(" of ") + book +
                                    QStringLiteral(" is claimed by ") + claimedBy.value(folded);
            // The same book may claim a folded form more than once, as when two spellings fold
            // alike. A second book may not, since the lookup could then give only one of them.
            QVERIFY2(!claimedBy.contains(folded) || claimedBy.value(folded) == book,
                     qPrintable(message));
            claimedBy.insert(folded, book);
            // The lookup gives the plain name of the book, without the chapter, and the chapter
            // comes from a second function. For the Letter of Jeremiah these are Baruch and 6; for
            // a whole book the second is 0.
            QCOMPARE(bookForFoldedName(folded), bookName);
            QCOMPARE(chapterForFoldedName(folded), chapter);
        }
    }
}

// Two letters name a book when they begin the book list's name of that book alone, numbered or
// not ("Lu", "1 Ch"), unless the table gives them to a book as an abbreviation; two letters that
// begin several books' names name none.
void TestReference::twoLetterBeginningsOfOneBookAlone()
{
    QHash<QString, QString> tableForms;
    // Holds the names of whole books only. A row for one chapter repeats its book's name, and with
    // Baruch in the list twice, "ba" would seem to begin two books and expect none.
    QStringList listNames;
    for (int row = 0; row < bookNameRowCount(); ++row) {
        const BookNameRow& names = bookNameRow(row);
        for (const QString& form : bookNameForms(names))
            tableForms.insert(foldBookName(form), QString::fromLatin1(names.book));
        if (names.chapter == 0)
            listNames << QString::fromLatin1(names.book);
    }
    // Counts the two-letter forms that were really looked up and found, so that a loop that
    // skipped everything cannot pass unnoticed.
    int read = 0;
    // The empty text stands for books without a number. With five beginnings and 26 by 26 letters,
    // 3380 forms are tried.
    for (const QString ordinal : {QString(), QStringLiteral("1"), QStringLiteral("2"),
                                  QStringLiteral("3"), QStringLiteral("4")}) {
        for (char first = 'a'; first <= 'z'; ++first) {
            for (char second = 'a'; second <= 'z'; ++second) {
                // Built directly in folded shape, number first, lower case and no spaces, so "1
                // Ch" is tried as "1ch".
                const QString typed = ordinal + QLatin1Char(first) + QLatin1Char(second);
                QStringList beginning;
                for (const QString& name : listNames)
                    if (foldBookName(name).startsWith(typed))
                        beginning << name;
                // One match gives that name, and none or several give a null string. For example,
                // "lu" begins Luke alone, while "ma" begins Malachi, Matthew and Mark.
                QString expected = beginning.size() == 1 ? beginning.first() : QString();
                if (tableForms.contains(typed))
                    expected = tableForms.value(typed);
                else if (expected.isNull())
                    continue; // An ordinal written onto the name may still find a book ("ijo").
                // By now the expected book comes either from the table, which has the first word,
                // or from a beginning that fits one name in the list.
                QCOMPARE(bookForFoldedName(typed), expected);
                if (!expected.isNull())
                    ++read;
            }
        }
    }
    // The table's names reach the check: it is no empty loop.
    QVERIFY(read > 50);
}

QTEST_GUILESS_MAIN(TestReference)
#include "test_reference.moc"
