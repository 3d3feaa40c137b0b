// What a row of the result tree is, asked of rows made as the window makes them: the places a
// typed reference names (with the rows beneath them made when they are opened) and the hits'
// books, chapters and verses.
#include "bibleelement.h"
#include "bookfixtures.h"
#include "resultrows.h"
#include "scripturereference.h"

#include <QTreeWidgetItem>
#include <QtTest>
#include <memory>

using ResultRows::RowKind;

Q_DECLARE_METATYPE(RowKind)

class TestResultRows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void kinds_data();
    void kinds();
    void openingMakesTheRowsBeneath_data();
    void openingMakesTheRowsBeneath();

private:
    BibleElement* addBook(const QString& p_Name, const QVector<int>& p_VerseCounts)
    {
        return ::addBook(&m_Owner, m_Books, p_Name, numberedChapters(p_VerseCounts));
    }
    QTreeWidgetItem* placeRow(const QString& p_Typed);

    QObject m_Owner;
    QList<BibleElement*> m_Books;
    std::vector<std::unique_ptr<QTreeWidgetItem>> m_Rows;
};

QTreeWidgetItem* TestResultRows::placeRow(const QString& p_Typed)
{
    const QVector<Passage> passages = findPassages(p_Typed, m_Books);
    if (passages.size() != 1)
        return nullptr;
    m_Rows.emplace_back(ResultRows::placeRow(passages.first()));
    return m_Rows.back().get();
}

void TestResultRows::initTestCase()
{
    addBook(QStringLiteral("Matthew"), {25, 23, 17, 25, 48, 34, 29});
    addBook(QStringLiteral("John"), {51, 25, 36});
}

// "row" names the row: "place:<typed>", "beneath:<typed>:<n>" (the nth row beneath the place,
// once opened), "hit book", "hit chapter", "hit verse", "none".
void TestResultRows::kinds_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<RowKind>("kind");
    QTest::addColumn<bool>("goesToPlace");
    QTest::addColumn<bool>("isGroup");

    QTest::newRow("a verse") << "place:John 3:16" << RowKind::Place << true << false;
    QTest::newRow("a range") << "place:John 3:16-18" << RowKind::Place << true << false;
    QTest::newRow("a chapter") << "place:John 3" << RowKind::Place << true << false;
    QTest::newRow("a chapter range") << "place:Matt 5-7" << RowKind::Place << true << false;
    QTest::newRow("a range's verse")
        << "beneath:John 3:16-18:1" << RowKind::PlaceVerse << true << false;
    QTest::newRow("a chapter range's chapter")
        << "beneath:Matt 5-7:2" << RowKind::PlaceChapter << true << false;
    QTest::newRow("a book of hits") << "hit book" << RowKind::HitBook << false << true;
    QTest::newRow("a chapter of hits") << "hit chapter" << RowKind::HitChapter << false << true;
    QTest::newRow("a hit") << "hit verse" << RowKind::Hit << false << false;
    QTest::newRow("no row") << "none" << RowKind::None << false << false;
}

void TestResultRows::kinds()
{
    QFETCH(QString, row);
    QFETCH(RowKind, kind);
    QFETCH(bool, goesToPlace);
    QFETCH(bool, isGroup);

    QTreeWidgetItem* item = nullptr;
    // The hits' rows as the search makes them: a book, its chapter, the verse found, which
    // carries its verse and nothing more.
    QTreeWidgetItem hitBook(QStringList(QStringLiteral("John")));
    auto* hitChapter = new QTreeWidgetItem(&hitBook, QStringList(QStringLiteral("John 3")));
    auto* hit = new QTreeWidgetItem(hitChapter, QStringList(QStringLiteral("John 3:16")));
    hit->setData(0, Qt::UserRole,
                 QVariant::fromValue(m_Books.at(1)->getChildren().at(2)->getChildren().at(15)));
    if (row.startsWith(QLatin1String("place:"))) {
        item = placeRow(row.mid(6));
    } else if (row.startsWith(QLatin1String("beneath:"))) {
        const int last = row.lastIndexOf(QLatin1Char(':'));
        QTreeWidgetItem* place = placeRow(row.mid(8, last - 8));
        QVERIFY(place);
        ResultRows::fillPlace(place);
        item = place->child(row.mid(last + 1).toInt());
    } else if (row == QLatin1String("hit book")) {
        item = &hitBook;
    } else if (row == QLatin1String("hit chapter")) {
        item = hitChapter;
    } else if (row == QLatin1String("hit verse")) {
        item = hit;
    }
    QVERIFY(row == QLatin1String("none") || item);
    QCOMPARE(ResultRows::rowKind(item), kind);
    QCOMPARE(ResultRows::goesToPlace(kind), goesToPlace);
    QCOMPARE(ResultRows::isGroup(kind), isGroup);
}

// A place's row is made alone, ready to be opened; opening it makes the rows beneath it once,
// each carrying the verse it goes to.
void TestResultRows::openingMakesTheRowsBeneath_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("beneath");
    QTest::addColumn<QString>("firstVerse");

    QTest::newRow("a verse") << "John 3:16" << QStringList() << "John 3:16";
    QTest::newRow("a chapter") << "John 3" << QStringList() << "John 3:1";
    QTest::newRow("a range") << "John 3:16-18"
                             << QStringList({"John 3:16", "John 3:17", "John 3:18"}) << "John 3:16";
    QTest::newRow("a range across chapters")
        << "John 2:25-3:2" << QStringList({"John 2:25", "John 3:1", "John 3:2"}) << "John 2:25";
    QTest::newRow("a chapter range")
        << "Matt 5-7" << QStringList({"Matthew 5", "Matthew 6", "Matthew 7"}) << "Matthew 5:1";
}

void TestResultRows::openingMakesTheRowsBeneath()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, beneath);
    QFETCH(QString, firstVerse);

    QTreeWidgetItem* row = placeRow(typed);
    QVERIFY(row);
    QCOMPARE(row->childCount(), 0);
    QCOMPARE(ResultRows::verseOf(row)->getName(), firstVerse);
    QCOMPARE(row->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator, !beneath.isEmpty());

    ResultRows::fillPlace(row);
    ResultRows::fillPlace(row);
    QStringList made;
    for (int r = 0; r < row->childCount(); ++r) {
        made << row->child(r)->text(0);
        QVERIFY(ResultRows::verseOf(row->child(r)));
        QCOMPARE(row->child(r)->data(0, ResultRows::BookRole), row->data(0, ResultRows::BookRole));
    }
    QCOMPARE(made, beneath);
}

QTEST_MAIN(TestResultRows)
#include "test_resultrows.moc"
