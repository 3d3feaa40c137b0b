/*
 * Runs findPassages() on typed texts against a list of books built once in initTestCase(), and
 * checks the book name table separately. Each data row pairs a typed text with the joined names of
 * the passages it must give; passages() runs once per row and also checks the book, the order of
 * the verses and the whole chapters of each result. versesInReadingOrder() goes further and
 * compares the returned elements themselves, by pointer. The tests share the book list and add
 * nothing to it, so they can run singly, but their expected values rest on its chapter sizes and
 * on the order of its first books.
 */
#include "bibleelement.h"
#include "bookfixtures.h"
#include "booknames.h"
#include "scripturereference.h"

#include <QHash>
#include <QSet>
#include <QtTest>

// Bible references typed into the search field, read over a small text built here: which
// passages a typed text names, spelt as the book list does, and the verses they cover.
class TestReference : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this by its name, once, before the first test function, so each of them finds
    // m_Books filled.
    void initTestCase();

    // Qt Test pairs this with passages() through the "_data" ending; renaming one without the
    // other leaves passages() without its rows.
    void passages_data();
    void passages();
    void versesInReadingOrder();
    void everyTableFormNamesItsBookAlone();

private:
    BibleElement* addBook(const QString& p_Name, const QVector<ChapterShape>& p_Chapters)
    {
        // The leading "::" picks the free function from the fixtures. Without it the name would
        // find this member, which hides the free one and takes only two arguments.
        return ::addBook(&m_Owner, m_Books, p_Name, p_Chapters);
    }
    // The entry at index i is the verse count of chapter i + 1: {31, 25} gives chapter 1 with 31
    // verses and chapter 2 with 25. A count of 0 gives a chapter without verses.
    static QVector<ChapterShape> chapters(const QVector<int>& p_VerseCounts)
    {
        return numberedChapters(p_VerseCounts);
    }
    // Searches by chapter number, not by place, and gives nullptr if the book or the chapter is
    // not in the text.
    BibleElement* chapterOf(const QString& p_Book, int p_Chapter) const;

    // Handed as owner to the elements made for the text. m_Books holds plain pointers to them, so
    // this has to outlive their use.
    QObject m_Owner;
    // The order matters: Passage::book is a place in this list, and versesInReadingOrder() counts
    // on Genesis at 0, Esther at 3 and Psalms at 4. New books belong at the end.
    QList<BibleElement*> m_Books;
};

BibleElement* TestReference::chapterOf(const QString& p_Book, int p_Chapter) const
{
    // Names are compared exactly, in the spelling given to addBook(), so no abbreviation works
    // here. For Esther, chapter 3 is found at place 1, since the text has no chapter 2.
    for (const BibleElement* book : m_Books)
        if (book->getName() == p_Book)
            for (BibleElement* chapter : book->getChildren())
                if (chapter->getNumber() == p_Chapter)
                    return chapter;
    return nullptr;
}

void TestReference::initTestCase()
{
    // The counts here and below are the limits the data rows run into: "Gen 1:31-2:99" ends at
    // 2:25 because chapter 2 has 25 verses. Changing a count changes the expected names.
    addBook(QStringLiteral("Genesis"), chapters({31, 25}));
    // Judges, Judith and, further down, Jude share their first letters, so that "Ju" and "Jud"
    // have more than one book to mean and must give nothing.
    addBook(QStringLiteral("Judges"), chapters({36, 23}));
    addBook(QStringLiteral("Judith"), chapters({16, 28}));
    // A chapter missing from the text: numbers, not places in the list, name chapters. Chapter 4
    // leaves a verse out, as the text does.
    addBook(QStringLiteral("Esther"),
            {{1, verseNumbers(22)}, {3, verseNumbers(15)}, {4, verseNumbers(47, {6})}});
    QVector<int> psalms(119, 6);
    // Index 118 is chapter 119. It needs at least 105 verses for the row "Psalm 119:105"; six
    // verses do for the other psalms.
    psalms[118] = 176;
    addBook(QStringLiteral("Psalms"), chapters(psalms));
    addBook(QStringLiteral("Ecclesiastes"), chapters({18, 26}));
    addBook(QStringLiteral("Song of Solomon"), chapters({17, 17}));
    addBook(QStringLiteral("Wisdom"), chapters({16, 24}));
    // Verses the text leaves out, as the World English Bible does: two in a row in Sirach 11,
    // Luke 17:36 and Acts 8:37.
    QVector<ChapterShape> sirach = chapters({30, 18, 31, 31, 15, 37, 36, 19, 18, 31});
    // The ten counts above are chapters 1 to 10, so this appended one must carry the number 11.
    // The second argument lists the numbers to leave out of 1 to 34.
    sirach.append({11, verseNumbers(34, {15, 16})});
    addBook(QStringLiteral("Sirach"), sirach);
    QVector<int> isaiah(40, 20);
    // Index 39 is chapter 40, which must reach verse 31 for "Is 40:31".
    isaiah[39] = 31;
    addBook(QStringLiteral("Isaiah"), chapters(isaiah));
    addBook(QStringLiteral("Mark"), chapters({45}));
    addBook(QStringLiteral("John"), chapters({51, 25, 36}));
    QVector<ChapterShape> acts = chapters({26, 47, 26, 37, 42, 15, 60});
    acts.append({8, verseNumbers(40, {37})});
    addBook(QStringLiteral("Acts"), acts);
    addBook(QStringLiteral("Romans"), chapters({32, 29, 31, 25, 21, 23}));
    addBook(QStringLiteral("1 Corinthians"), chapters(QVector<int>(13, 13)));
    addBook(QStringLiteral("Philippians"), chapters({30, 30}));
    // Stands beside Philippians so that "Ph" fits two books, while "Phil" must still choose
    // Philippians and "Philem" Philemon.
    addBook(QStringLiteral("Philemon"), chapters({25}));
    addBook(QStringLiteral("Jude"), chapters({25}));
    QVector<int> revelation(21, 20);
    revelation[20] = 27;
    addBook(QStringLiteral("Revelation"), chapters(revelation));
    addBook(QStringLiteral("Exodus"), chapters({22, 25, 22, 31}));
    // Twenty verses in each chapter let versesInReadingOrder() count on 3 x 20 = 60 verses for
    // chapters 5 to 7.
    addBook(QStringLiteral("Matthew"), chapters(QVector<int>(28, 20)));
    QVector<ChapterShape> luke = chapters(QVector<int>(16, 30));
    luke.append({17, verseNumbers(37, {36})});
    addBook(QStringLiteral("Luke"), luke);
    QVector<int> jeremiah(29, 20);
    jeremiah[28] = 32;
    addBook(QStringLiteral("Jeremiah"), chapters(jeremiah));
    addBook(QStringLiteral("Lamentations"), chapters({22, 22, 66}));
    addBook(QStringLiteral("Baruch"), chapters({22, 35, 37}));
    addBook(QStringLiteral("Hebrews"), chapters(QVector<int>(11, 40)));
    addBook(QStringLiteral("2 Corinthians"), chapters(QVector<int>(13, 21)));
    addBook(QStringLiteral("1 John"), chapters({10, 29}));
    addBook(QStringLiteral("2 John"), chapters({13}));
    // A chapter without verses, as a damaged data file may hold.
    addBook(QStringLiteral("Joel"), chapters({3, 0, 2}));

    // A chapter whose labels are not all plain numbers: the loader numbers the verse "3, 4" 0.
    auto* tobit = new BibleElement(&m_Owner);
    tobit->setName(QStringLiteral("Tobit"));
    // Taken before the append at the end, so the index equals the place the book is about to get.
    tobit->setIndex(m_Books.size());
    auto* chapter = new BibleElement(&m_Owner);
    chapter->setName(QStringLiteral("Tobit 1"));
    chapter->setNumber(1);
    tobit->addChild(chapter);
    // Built by hand because one label is not a plain number, and the chapters made from verse
    // counts above have no way to give one.
    for (const QString& label :
         {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3, 4"), QStringLiteral("5")}) {
        auto* verse = new BibleElement(&m_Owner);
        verse->setName(chapter->getName() + QLatin1Char(':') + label);
        // One-character labels become their number; "3, 4" has four characters and gets 0, so a
        // search for verse 3 or verse 4 by number does not find it.
        verse->setNumber(label.size() == 1 ? label.toInt() : 0);
        verse->addText(QStringLiteral("text"));
        chapter->addChild(verse);
    }
    m_Books.append(tobit);
}

void TestReference::passages_data()
{
    QTest::addColumn<QString>("typed");
    // The names of the passages offered, joined with "; ", or empty for none.
    QTest::addColumn<QString>("expected");

    // The forms a reference is typed in, spelt back as the book list does.
    QTest::newRow("book chapter:verse") << "John 3:16"
                                        << "John 3:16";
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
    // "Ecclesiasticus" shares its first ten letters with "Ecclesiastes" but names Sirach, so a
    // full other name must not be taken for the nearest spelling.
    QTest::newRow("other names of two books alike") << "Qoheleth 1:2; Ecclesiasticus 1:1"
                                                    << "Ecclesiastes 1:2; Sirach 1:1";
    QTest::newRow("common slip") << "Revelations 21:4"
                                 << "Revelation 21:4";
    QTest::newRow("period after abbreviation") << "Gen. 1:1"
                                               << "Genesis 1:1";
    QTest::newRow("spaces around separators and the whole") << "  John 3 : 16 - 18 "
                                                            << "John 3:16-18";
    QTest::newRow("en dash") << "1 Cor 13:4\u20137"
                             << "1 Corinthians 13:4-7";

    // A reference as it stands in a sentence or a note.
    QTest::newRow("full stop after a verse") << "Gen 1:27."
                                             << "Genesis 1:27";
    QTest::newRow("full stop after a chapter") << "Ps 23."
                                               << "Psalms 23";
    QTest::newRow("round brackets") << "(Gen 1:27)"
                                    << "Genesis 1:27";
    QTest::newRow("square brackets") << "[John 3:16]"
                                     << "John 3:16";
    // The full stop may stand after the closing bracket, as here, or before it, as in "(Ps 23.)".
    // The list inside is read as usual, so 6:23 takes over Romans.
    QTest::newRow("list in brackets, full stop after") << " ( Rom 3:23; 6:23 ). "
                                                       << "Romans 3:23; Romans 6:23";
    QTest::newRow("full stop inside brackets") << "(Ps 23.)"
                                               << "Psalms 23";
    // One full stop at the end is dropped, but a second one makes the whole text no reference.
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
    // The "I" here must not be split off as the number one, which would leave "s" as the name.
    QTest::newRow("Is is Isaiah") << "Is 40:31"
                                  << "Isaiah 40:31";
    QTest::newRow("Isa") << "Isa 40"
                         << "Isaiah 40";
    // Two books could be meant, 1 and 2 Corinthians, and neither is picked for the user.
    QTest::newRow("numbered name without its number") << "Corinthians 13"
                                                      << "";
    // Both letters belong to the number. Reading just the first would leave "ICor" as the name.
    QTest::newRow("roman joined, two") << "IICor 5:17"
                                       << "2 Corinthians 5:17";
    QTest::newRow("roman joined, one") << "IJohn 1:9"
                                       << "1 John 1:9";
    // The text has a single chapter for 2 John, so the lone 3 is a verse, as it is for Jude.
    QTest::newRow("roman joined, lower case, book of one chapter") << "iijohn 3"
                                                                   << "2 John 1:3";
    QTest::newRow("Isaiah in full") << "Isaiah 40:1"
                                    << "Isaiah 40:1";
    // Taking "II" as two leaves "saiah", and taking "I" as one leaves "Isaiah", which is not a
    // numbered book. Neither reading may end up at Isaiah 40:1.
    QTest::newRow("roman joined to no numbered book") << "IIsaiah 40:1"
                                                      << "";

    // A numbered book's name alone can only be a reference: its first chapter.
    QTest::newRow("numbered name alone") << "1 Corinthians"
                                         << "1 Corinthians 1";
    QTest::newRow("numbered abbreviation alone") << "1 Cor"
                                                 << "1 Corinthians 1";
    // With no number after the name the result is the whole chapter, named "2 John 1", even though
    // a number after this name would be a verse.
    QTest::newRow("numbered book of one chapter alone") << "2 John"
                                                        << "2 John 1";
    QTest::newRow("numbered name alone in a list") << "2 John; 1 Cor 13:4"
                                                   << "2 John 1; 1 Corinthians 13:4";
    // "I" is also an ordinary word, so a roman number needs a chapter behind it, as in "I
    // Corinthians 13:4", where a digit does not.
    QTest::newRow("roman name alone: a search") << "I Cor"
                                                << "";
    QTest::newRow("numbered name of no book alone") << "1 Xyz"
                                                    << "";

    // Beginnings of names, and the table before them.
    QTest::newRow("beginning of one book's name") << "Revel 21:4"
                                                  << "Revelation 21:4";
    // "Phil" begins both Philippians and Philemon. As a mere beginning it would be ambiguous and
    // give nothing, so the abbreviation has to be tried first.
    QTest::newRow("abbreviation wins over beginning") << "Phil 1"
                                                      << "Philippians 1";
    QTest::newRow("beginning past the abbreviation") << "Philem 4"
                                                     << "Philemon 1:4";
    QTest::newRow("abbreviation of two names alike") << "Ecc 1:2"
                                                     << "Ecclesiastes 1:2";
    // One or two letters more than "Ecc" turn an abbreviation into a beginning, and this one fits
    // both Ecclesiastes and Ecclesiasticus, the other name of Sirach.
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
    // Wisdom is the only book in this text that starts so, and still two letters are too few for a
    // beginning. The two-letter forms below work because they are known as abbreviations.
    QTest::newRow("beginning of two letters") << "Wi 1:1"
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
    // A name that is not known spoils the whole text, including the valid John 3:16 after it. A
    // missing verse or chapter, in contrast, only drops its own item, as in "John 3:16; 3:99;
    // 3:17".
    QTest::newRow("unknown name") << "Xyz 3; John 3:16"
                                  << "";

    // Books of one chapter: a single number is the verse.
    QTest::newRow("one chapter, verse") << "Jude 3"
                                        << "Jude 1:3";
    QTest::newRow("one chapter, verses") << "Jude 3-5"
                                         << "Jude 1:3-5";
    QTest::newRow("one chapter, chapter and verse") << "Jude 1:3"
                                                    << "Jude 1:3";

    // Ranges.
    QTest::newRow("across chapters") << "Gen 1:31-2:3"
                                     << "Genesis 1:31-2:3";
    // John 3 has 36 verses, so the end 99 is drawn back to 36.
    QTest::newRow("past the chapter's end") << "John 3:35-99"
                                            << "John 3:35-36";
    // After the end is drawn back to 36, start and end are one verse, and the name must be that of
    // a single verse, not "3:36-36".
    QTest::newRow("from the last verse past the end") << "John 3:36-40"
                                                      << "John 3:36";
    QTest::newRow("across chapters, past the end") << "Gen 1:31-2:99"
                                                   << "Genesis 1:31-2:25";
    // A reversed range gives nothing; its ends are not swapped.
    QTest::newRow("reversed") << "John 3:16-10"
                              << "";
    QTest::newRow("reversed across chapters") << "Gen 2:3-1:31"
                                              << "";
    // Only the end is drawn back to the last verse. A start past it leaves no verse to begin with.
    QTest::newRow("start missing") << "John 3:40-45"
                                   << "";
    // The end chapter has to exist when the range ends at a verse. Ranges of whole chapters are
    // more lenient: "Matt 27-30" stops at 28.
    QTest::newRow("end chapter missing") << "Gen 1:31-3:1"
                                         << "";
    // Zero is not treated like a number past the end, so it is neither raised to 1 nor drawn back
    // to the start.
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
    QTest::newRow("end left out, one verse left") << "Luke 17:35-36"
                                                  << "Luke 17:35";
    // Sirach 11 lacks 15 and 16, so the end steps back from 15 to 14.
    QTest::newRow("end one of two left out") << "Sir 11:10-15"
                                             << "Sirach 11:10-14";
    QTest::newRow("start left out") << "Acts 8:37-39"
                                    << "Acts 8:38-39";
    // The start steps the other way, forward from 16 to 17, so a range never grows beyond what was
    // typed.
    QTest::newRow("start one of two left out") << "Sir 11:16-18"
                                               << "Sirach 11:17-18";
    QTest::newRow("left out inside") << "Esth 4:5-7"
                                     << "Esther 4:5-7";
    QTest::newRow("across chapters, end left out") << "Acts 7:60-8:37"
                                                   << "Acts 7:60-8:36";
    // The start would move on to 17 and the end back to 14, so nothing is left between them.
    QTest::newRow("only verses left out") << "Sir 11:15-16"
                                          << "";
    QTest::newRow("verse left out alone") << "Acts 8:37"
                                          << "";
    QTest::newRow("verse left out in a list") << "Acts 8:36, 37, 38"
                                              << "Acts 8:36; Acts 8:38";
    // Both rules at once: the start moves from 36 to 37 and the end from 99 to 37, the last verse,
    // which leaves one verse.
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
    // Chapter 2 is not in the text, so the start moves on to 3, as a verse range moves past a
    // left-out verse.
    QTest::newRow("chapters, the first missing") << "Esth 2-4"
                                                 << "Esther 3-4";
    QTest::newRow("chapters reversed") << "Ps 24-23"
                                       << "";
    QTest::newRow("chapters to zero") << "Ps 23-0"
                                      << "";
    // A range may not begin with a whole chapter and end at a verse, though both places exist.
    QTest::newRow("chapter to a verse") << "Matt 5-6:4"
                                        << "";
    QTest::newRow("comma after chapters: a chapter") << "Matt 5-7, 9"
                                                     << "Matthew 5-7; Matthew 9";
    // The first item gives no passage but still sets how the next is read: it ended in chapter 6
    // at a verse, so 7 is verse 6:7 and not chapter 7.
    QTest::newRow("comma after a chapter to a verse: a verse") << "Matt 5-6:4, 7"
                                                               << "Matthew 6:7";
    QTest::newRow("chapter without verses") << "Joel 2"
                                            << "";
    // A chapter without verses at either end of a range is cut off, and the name shows what
    // remains. In the middle, as in "Joel 1-3", it does not break the range.
    QTest::newRow("chapters ending without verses") << "Joel 1-2"
                                                    << "Joel 1";
    QTest::newRow("chapters starting without verses") << "Joel 2-3"
                                                      << "Joel 3";
    QTest::newRow("chapters around one without verses") << "Joel 1-3"
                                                        << "Joel 1-3";

    // Labels that are not plain numbers belong to a range between numbered verses.
    QTest::newRow("label inside a range") << "Tob 1:2-5"
                                          << "Tobit 1:2-5";
    // No verse is numbered 3, yet the one labelled "3, 4" covers the end. It is included, and the
    // name ends in its label as it stands.
    QTest::newRow("range ending at a label") << "Tob 1:1-3"
                                             << "Tobit 1:1-3, 4";
    QTest::newRow("number inside a label is no verse") << "Tob 1:3"
                                                       << "";

    // Lists.
    QTest::newRow("list takes the book before") << "Rom 3:23; 6:23"
                                                << "Romans 3:23; Romans 6:23";
    QTest::newRow("comma after a verse: a verse") << "John 3:16, 18"
                                                  << "John 3:16; John 3:18";
    QTest::newRow("comma after a chapter: a chapter") << "Ps 23, 24"
                                                      << "Psalms 23; Psalms 24";
    // The 5 belongs to chapter 2, where the range ended, not to chapter 1, where it began.
    QTest::newRow("comma after a range across chapters") << "Gen 1:31-2:3, 5"
                                                         << "Genesis 1:31-2:3; Genesis 2:5";
    QTest::newRow("list of books") << "Jude 3; 1 Cor 13:4"
                                   << "Jude 1:3; 1 Corinthians 13:4";
    QTest::newRow("missing item left out") << "John 3:16; 3:99; 3:17"
                                           << "John 3:16; John 3:17";
    QTest::newRow("missing verse in a list of verses") << "John 3:16, 99, 18"
                                                       << "John 3:16; John 3:18";
    // The 3 is read as verse 22:3, which is missing too. If the missing chapter were forgotten,
    // the 3 would wrongly open chapter 3.
    QTest::newRow("verse after a missing chapter") << "John 22:1, 3"
                                                   << "";
    QTest::newRow("verse after a missing chapter's range") << "John 22:1-5, 7"
                                                           << "";
    // Here the item before is a chapter and not a verse, so 3 is a chapter of its own and exists.
    QTest::newRow("chapter after a missing chapter") << "John 22, 3"
                                                     << "John 3";
    QTest::newRow("verse after a missing end chapter") << "Gen 1:31-3:1, 2"
                                                       << "";

    // A comma between digits: a list after a verse, not read after a chapter.
    QTest::newRow("comma without spaces after a verse") << "John 3:16,18"
                                                        << "John 3:16; John 3:18";
    QTest::newRow("comma without spaces between places") << "Rom 3:23,6:23"
                                                         << "Romans 3:23; Romans 6:23";
    // The 3 is already a verse in a book of one chapter, so the comma follows a verse and 5 is
    // read as another one.
    QTest::newRow("comma without spaces in a book of one chapter") << "Jude 3,5"
                                                                   << "Jude 1:3; Jude 1:5";
    // Without a space, "3,16" could be chapter 3 and verse 16 or chapters 3 and 16, so it gives
    // nothing. "Ps 23, 24" with its space is a list of chapters.
    QTest::newRow("chapter,verse as much of Europe writes it") << "John 3,16"
                                                               << "";
    QTest::newRow("chapters listed without a space") << "Ps 23,24"
                                                     << "";
    // The unclear "2,1" makes the whole text no reference, so even John 3:16 before it is not
    // offered.
    QTest::newRow("chapter,verse after a list") << "John 3:16; 2,1"
                                                << "";
    // A trailing separator is ignored, so the passage stays while the next item is being typed. A
    // trailing dash is not: "John 3:16-" gives nothing.
    QTest::newRow("separator typed before the next item") << "John 3:16; "
                                                          << "John 3:16";

    // What the text lacks.
    QTest::newRow("chapter missing") << "John 22"
                                     << "";
    QTest::newRow("verse missing") << "John 3:99"
                                   << "";
    QTest::newRow("chapter label, not place") << "Esth 3:1"
                                              << "Esther 3:1";
    QTest::newRow("chapter label missing") << "Esth 2"
                                           << "";
    QTest::newRow("verse zero") << "John 3:0"
                                << "";
    // The number is larger than a 32-bit int can hold. It must give nothing, rather than turn into
    // some smaller chapter number.
    QTest::newRow("huge number") << "John 99999999999:1"
                                 << "";
    QTest::newRow("book not in the text") << "Gal 1:1"
                                          << "";

    // What is not a reference at all.
    QTest::newRow("book alone") << "Job"
                                << "";
    // Mark is in the text, unlike Job above, so the empty result comes from the lacking number and
    // not from a lacking book.
    QTest::newRow("book alone, capitalised") << "Mark"
                                             << "";
    QTest::newRow("word beginning like a book") << "mark"
                                                << "";
    QTest::newRow("words beginning like a book") << "acts of"
                                                 << "";
    QTest::newRow("numbers without a book") << "3:16"
                                            << "";
    QTest::newRow("more after the reference") << "John 3:16 love"
                                              << "";
    // Searches written as patterns may hold a book's name and a number; they must not be taken for
    // references. The same goes for the rows below.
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
    QFETCH(QString, typed);
    QFETCH(QString, expected);

    QStringList names;
    for (const Passage& passage : findPassages(typed, m_Books)) {
        QVERIFY(!passage.verses.isEmpty());
        // Has to come before the at() below, which requires an index within the list.
        QVERIFY(passage.book >= 0 && passage.book < m_Books.size());
        const BibleElement* book = m_Books.at(passage.book);
        QVERIFY(passage.name.startsWith(book->getName() + QLatin1Char(' ')));
        // Verses of the named book, in reading order, none twice.
        for (int i = 0; i < passage.verses.size(); ++i) {
            const BibleElement* verse = passage.verses.at(i);
            // The parent of a verse is its chapter, and the parent of that is the book, compared
            // by pointer.
            QCOMPARE(verse->getParent()->getParent(), book);
            if (i > 0) {
                const BibleElement* before = passage.verses.at(i - 1);
                const int chapterBefore = before->getParent()->getIndex();
                const int chapter = verse->getParent()->getIndex();
                // The chapter index decides first, since the verse index drops again at a new
                // chapter, as from Genesis 1:31 to 2:1. Within a chapter the index must grow
                // strictly, which rules out a verse given twice.
                QVERIFY(chapter > chapterBefore ||
                        (chapter == chapterBefore && verse->getIndex() > before->getIndex()));
            }
        }
        // Whole chapters come with all of their verses.
        if (!passage.chapters.isEmpty()) {
            QList<BibleElement*> all;
            for (const BibleElement* chapter : passage.chapters)
                all += chapter->getChildren();
            QCOMPARE(passage.verses, all);
        }
        names << passage.name;
    }
    // Comparing the joined names checks the number of passages, their order and their spelling in
    // one step.
    QCOMPARE(names.join(QStringLiteral("; ")), expected);
}

void TestReference::versesInReadingOrder()
{
    // Looks a verse up by number, so the expected elements do not depend on places in the chapter.
    // Use it only with chapters the text holds, as the result of chapterOf() is used at once.
    auto verse = [&](const QString& p_Book, int p_Chapter, int p_Verse) {
        for (BibleElement* verse : chapterOf(p_Book, p_Chapter)->getChildren())
            if (verse->getNumber() == p_Verse)
                return verse;
        // The cast gives this return the same type as the one in the loop; a lambda without a
        // stated return type needs them to agree.
        return static_cast<BibleElement*>(nullptr);
    };
    const QString genesis = QStringLiteral("Genesis");

    // A range across chapters: to the end of the first, from the start of the next.
    QVector<Passage> found = findPassages(QStringLiteral("Gen 1:30-2:2"), m_Books);
    QCOMPARE(found.size(), 1);
    QCOMPARE(found.at(0).book, 0);
    QVERIFY(found.at(0).chapters.isEmpty());
    // Genesis 1 ends at verse 31, so the range takes two verses from each chapter. The list has
    // its own variable because QCOMPARE, being a macro, would split a bare braced list at its
    // commas.
    const QList<BibleElement*> range = {verse(genesis, 1, 30), verse(genesis, 1, 31),
                                        verse(genesis, 2, 1), verse(genesis, 2, 2)};
    QCOMPARE(found.at(0).verses, range);

    // A whole chapter: the chapter itself and all of its verses.
    found = findPassages(QStringLiteral("Ps 23"), m_Books);
    QCOMPARE(found.size(), 1);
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
    QCOMPARE(found.at(0).verses.size(), 60);
    QCOMPARE(found.at(0).verses.first(), verse(matthew, 5, 1));
    // Chapter 5 fills places 0 to 19, so place 20 is the first verse of chapter 6.
    QCOMPARE(found.at(0).verses.at(20), verse(matthew, 6, 1));
    QCOMPARE(found.at(0).verses.last(), verse(matthew, 7, 20));

    // A verse the text leaves out is stepped over.
    found = findPassages(QStringLiteral("Acts 8:36-38"), m_Books);
    QCOMPARE(found.size(), 1);
    const QString acts = QStringLiteral("Acts");
    // The round brackets around the braces keep the commas of the list from being read as further
    // macro arguments.
    QCOMPARE(found.at(0).verses, QList<BibleElement*>({verse(acts, 8, 36), verse(acts, 8, 38)}));

    // A chapter found by its number, where the list lacks the one before it.
    found = findPassages(QStringLiteral("Esth 3:1-2"), m_Books);
    QCOMPARE(found.size(), 1);
    // Place 1 holds chapter 3, as chapter 2 is missing. Reaching it by place checks the search by
    // number from another side than chapterOf() would.
    const BibleElement* esther3 = m_Books.at(3)->getChildren().at(1);
    QCOMPARE(found.at(0).verses, esther3->getChildren().mid(0, 2));

    // A range in a book of one chapter.
    found = findPassages(QStringLiteral("Jude 3-5"), m_Books);
    QCOMPARE(found.size(), 1);
    // Places count from 0, so mid(2, 3) is verses 3, 4 and 5.
    QCOMPARE(found.at(0).verses, chapterOf(QStringLiteral("Jude"), 1)->getChildren().mid(2, 3));
}

void TestReference::everyTableFormNamesItsBookAlone()
{
    // Maps each folded form to the book that first used it, over all rows, so that a clash between
    // two distant rows is noticed.
    QHash<QString, QString> claimedBy;
    QSet<QString> books;
    for (int row = 0; row < bookNameRowCount(); ++row) {
        const QString book = QString::fromLatin1(bookNameRow(row).book);
        // Each book may have only one row. A second one would also slip past the clash check
        // below, which accepts a form repeated for the same book.
        QVERIFY2(!books.contains(book), qPrintable(book));
        books.insert(book);
        for (const QString& form : bookNameForms(bookNameRow(row))) {
            // Forms are compared as folded, because two that differ as written may become the same
            // once folded.
            const QString folded = foldBookName(form);
            QVERIFY2(!folded.isEmpty(), qPrintable(form));
            // Built before the check so that it names both books. For a form not claimed yet the
            // last part is empty, but then the check passes and the text is not shown.
            const QString message = form + QStringLiteral(" of ") + book +
                                    QStringLiteral(" is claimed by ") + claimedBy.value(folded);
            // Two forms of one book may fold alike; only a form shared with another book fails.
            QVERIFY2(!claimedBy.contains(folded) || claimedBy.value(folded) == book,
                     qPrintable(message));
            claimedBy.insert(folded, book);
            // Besides being unique, the form must lead back to its own book through the lookup.
            QCOMPARE(bookForFoldedName(folded), book);
        }
    }
}

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestReference)
#include "test_reference.moc"
