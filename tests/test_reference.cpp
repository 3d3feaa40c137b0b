#include "bibleelement.h"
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
    void initTestCase();

    void passages_data();
    void passages();
    void versesInReadingOrder();
    void everyTableFormNamesItsBookAlone();

private:
    // Chapters labelled 1, 2, ... with these verse counts.
    BibleElement* addBook(const QString& p_Name, const QVector<int>& p_VerseCounts);
    // Chapters with the labels given, each with its verse count.
    BibleElement* addBook(const QString& p_Name, const QVector<QPair<int, int>>& p_Chapters);

    QObject m_Owner;
    QList<BibleElement*> m_Books;
};

BibleElement* TestReference::addBook(const QString& p_Name, const QVector<int>& p_VerseCounts)
{
    QVector<QPair<int, int>> chapters;
    for (int i = 0; i < p_VerseCounts.size(); ++i)
        chapters.append({i + 1, p_VerseCounts.at(i)});
    return addBook(p_Name, chapters);
}

BibleElement* TestReference::addBook(const QString& p_Name,
                                     const QVector<QPair<int, int>>& p_Chapters)
{
    // Named as the loader names them: "<book> <chapter>", "<chapter name>:<verse>".
    auto* book = new BibleElement(&m_Owner);
    book->setName(p_Name);
    for (const auto& labelAndVerses : p_Chapters) {
        auto* chapter = new BibleElement(&m_Owner);
        chapter->setName(p_Name + QLatin1Char(' ') + QString::number(labelAndVerses.first));
        for (int v = 1; v <= labelAndVerses.second; ++v) {
            auto* verse = new BibleElement(&m_Owner);
            verse->setName(chapter->getName() + QLatin1Char(':') + QString::number(v));
            verse->addText(QStringLiteral("text"));
            chapter->addChild(verse);
        }
        book->addChild(chapter);
    }
    m_Books.append(book);
    return book;
}

void TestReference::initTestCase()
{
    addBook(QStringLiteral("Genesis"), QVector<int>{31, 25});
    addBook(QStringLiteral("Judges"), QVector<int>{36, 23});
    addBook(QStringLiteral("Judith"), QVector<int>{16, 28});
    // A chapter missing from the text: labels, not places in the list, name chapters.
    addBook(QStringLiteral("Esther"), QVector<QPair<int, int>>{{1, 22}, {3, 15}});
    QVector<int> psalms(119, 6);
    psalms[118] = 176;
    addBook(QStringLiteral("Psalms"), psalms);
    addBook(QStringLiteral("Ecclesiastes"), QVector<int>{18, 26});
    addBook(QStringLiteral("Song of Solomon"), QVector<int>{17, 17});
    addBook(QStringLiteral("Wisdom"), QVector<int>{16, 24});
    addBook(QStringLiteral("Sirach"), QVector<int>{30, 18});
    QVector<int> isaiah(40, 20);
    isaiah[39] = 31;
    addBook(QStringLiteral("Isaiah"), isaiah);
    addBook(QStringLiteral("Mark"), QVector<int>{45});
    addBook(QStringLiteral("John"), QVector<int>{51, 25, 36});
    addBook(QStringLiteral("Acts"), QVector<int>{26, 47});
    addBook(QStringLiteral("Romans"), QVector<int>{32, 29, 31, 25, 21, 23});
    addBook(QStringLiteral("1 Corinthians"), QVector<int>(13, 13));
    addBook(QStringLiteral("Philippians"), QVector<int>{30, 30});
    addBook(QStringLiteral("Philemon"), QVector<int>{25});
    addBook(QStringLiteral("Jude"), QVector<int>{25});
    QVector<int> revelation(21, 20);
    revelation[20] = 27;
    addBook(QStringLiteral("Revelation"), revelation);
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
    QTest::newRow("Is is Isaiah") << "Is 40:31"
                                  << "Isaiah 40:31";
    QTest::newRow("Isa") << "Isa 40"
                         << "Isaiah 40";
    QTest::newRow("numbered name without its number") << "Corinthians 13"
                                                      << "";

    // Beginnings of names, and the table before them.
    QTest::newRow("beginning of one book's name") << "Revel 21:4"
                                                  << "Revelation 21:4";
    QTest::newRow("abbreviation wins over beginning") << "Phil 1"
                                                      << "Philippians 1";
    QTest::newRow("beginning past the abbreviation") << "Philem 4"
                                                     << "Philemon 1:4";
    QTest::newRow("abbreviation of two names alike") << "Ecc 1:2"
                                                     << "Ecclesiastes 1:2";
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
    QTest::newRow("beginning of two letters") << "Wi 1:1"
                                              << "";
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
    QTest::newRow("past the chapter's end") << "John 3:35-99"
                                            << "John 3:35-36";
    QTest::newRow("from the last verse past the end") << "John 3:36-40"
                                                      << "John 3:36";
    QTest::newRow("across chapters, past the end") << "Gen 1:31-2:99"
                                                   << "Genesis 1:31-2:25";
    QTest::newRow("reversed") << "John 3:16-10"
                              << "";
    QTest::newRow("reversed across chapters") << "Gen 2:3-1:31"
                                              << "";
    QTest::newRow("start missing") << "John 3:40-45"
                                   << "";
    QTest::newRow("end chapter missing") << "Gen 1:31-3:1"
                                         << "";
    QTest::newRow("range of chapters") << "Gen 1-2"
                                       << "";
    QTest::newRow("end not typed yet") << "John 3:16-"
                                       << "";

    // Lists.
    QTest::newRow("list takes the book before") << "Rom 3:23; 6:23"
                                                << "Romans 3:23; Romans 6:23";
    QTest::newRow("comma after a verse: a verse") << "John 3:16, 18"
                                                  << "John 3:16; John 3:18";
    QTest::newRow("comma after a chapter: a chapter") << "Ps 23, 24"
                                                      << "Psalms 23; Psalms 24";
    QTest::newRow("comma after a range across chapters") << "Gen 1:31-2:3, 5"
                                                         << "Genesis 1:31-2:3; Genesis 2:5";
    QTest::newRow("list of books") << "Jude 3; 1 Cor 13:4"
                                   << "Jude 1:3; 1 Corinthians 13:4";
    QTest::newRow("missing item left out") << "John 3:16; 3:99; 3:17"
                                           << "John 3:16; John 3:17";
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
    QTest::newRow("huge number") << "John 99999999999:1"
                                 << "";
    QTest::newRow("book not in the text") << "Gal 1:1"
                                          << "";

    // What is not a reference at all.
    QTest::newRow("book alone") << "Job"
                                << "";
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
        QVERIFY(passage.book >= 0 && passage.book < m_Books.size());
        QVERIFY(passage.name.startsWith(m_Books.at(passage.book)->getName() + QLatin1Char(' ')));
        names << passage.name;
    }
    QCOMPARE(names.join(QStringLiteral("; ")), expected);
}

void TestReference::versesInReadingOrder()
{
    auto chapterOf = [this](const QString& p_Book, int p_Chapter) {
        for (const BibleElement* book : qAsConst(m_Books))
            if (book->getName() == p_Book)
                return book->getChildren().at(p_Chapter - 1);
        return static_cast<BibleElement*>(nullptr);
    };
    auto verse = [&](const QString& p_Book, int p_Chapter, int p_Verse) {
        return chapterOf(p_Book, p_Chapter)->getChildren().at(p_Verse - 1);
    };
    const QString genesis = QStringLiteral("Genesis");

    // A range across chapters: to the end of the first, from the start of the next.
    QVector<Passage> found = findPassages(QStringLiteral("Gen 1:30-2:2"), m_Books);
    QCOMPARE(found.size(), 1);
    QCOMPARE(found.at(0).book, 0);
    QVERIFY(found.at(0).chapters.isEmpty());
    const QList<BibleElement*> range = {verse(genesis, 1, 30), verse(genesis, 1, 31),
                                        verse(genesis, 2, 1), verse(genesis, 2, 2)};
    QCOMPARE(found.at(0).verses, range);

    // A whole chapter: the chapter itself and all of its verses.
    found = findPassages(QStringLiteral("Ps 23"), m_Books);
    QCOMPARE(found.size(), 1);
    QCOMPARE(found.at(0).book, 4);
    QCOMPARE(found.at(0).chapters.value(0), chapterOf(QStringLiteral("Psalms"), 23));
    QCOMPARE(found.at(0).verses, chapterOf(QStringLiteral("Psalms"), 23)->getChildren());

    // A chapter found by its label, where the list lacks the one before it.
    found = findPassages(QStringLiteral("Esth 3:1-2"), m_Books);
    QCOMPARE(found.size(), 1);
    const BibleElement* esther3 = m_Books.at(3)->getChildren().at(1);
    QCOMPARE(found.at(0).verses, esther3->getChildren().mid(0, 2));

    // A range in a book of one chapter.
    found = findPassages(QStringLiteral("Jude 3-5"), m_Books);
    QCOMPARE(found.size(), 1);
    QCOMPARE(found.at(0).verses, chapterOf(QStringLiteral("Jude"), 1)->getChildren().mid(2, 3));
}

void TestReference::everyTableFormNamesItsBookAlone()
{
    QHash<QString, QString> claimedBy;
    QSet<QString> books;
    for (int row = 0; row < bookNameRowCount(); ++row) {
        const QString book = QString::fromLatin1(bookNameRow(row).book);
        QVERIFY2(!books.contains(book), qPrintable(book));
        books.insert(book);
        for (const QString& form : bookNameForms(bookNameRow(row))) {
            const QString folded = foldBookName(form);
            QVERIFY2(!folded.isEmpty(), qPrintable(form));
            const QString message = form + QStringLiteral(" of ") + book +
                                    QStringLiteral(" is claimed by ") + claimedBy.value(folded);
            QVERIFY2(!claimedBy.contains(folded) || claimedBy.value(folded) == book,
                     qPrintable(message));
            claimedBy.insert(folded, book);
            QCOMPARE(bookForFoldedName(folded), book);
        }
    }
}

QTEST_GUILESS_MAIN(TestReference)
#include "test_reference.moc"
