// The rows of the chapter tree and the result tree at the trees' real width, over the whole text:
// what the view draws of a long name keeps its chapter and verse, and a row cut short shows its
// whole name as a tooltip.
#include "testsupport.h"

#include <QHelpEvent>
#include <QLineEdit>
#include <QPaintEngine>
#include <QPainter>
#include <QPicture>
#include <QToolTip>
#include <QTreeWidget>
#include <QtTest>
#include <algorithm>

namespace {

// A piece of text drawn, where its baseline starts on the device.
struct DrawnText
{
    QPointF at;
    QString text;
};

// Keeps the text drawn through it and nothing else.
class TextRecordingEngine : public QPaintEngine
{
public:
    TextRecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
    void drawTextItem(const QPointF& p_At, const QTextItem& p_Item) override
    {
        drawn.append({painter()->deviceTransform().map(p_At), p_Item.text()});
    }
    Type type() const override { return QPaintEngine::User; }

    QVector<DrawnText> drawn;
};

class TextRecorder : public QPaintDevice
{
public:
    QPaintEngine* paintEngine() const override { return &m_Engine; }
    const QVector<DrawnText>& drawn() const { return m_Engine.drawn; }

protected:
    int metric(PaintDeviceMetric p_Metric) const override
    {
        switch (p_Metric) {
        case PdmWidth:
        case PdmHeight:
            return 4000;
        case PdmWidthMM:
        case PdmHeightMM:
            return 4000 * 254 / 960;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        default:
            return QPaintDevice::metric(p_Metric);
        }
    }

private:
    mutable TextRecordingEngine m_Engine;
};

// The text the tree really draws on p_Row's line: the viewport painted into a picture, the
// picture played back into a recorder, the pieces on the row's line joined left to right.
QString drawnText(QTreeWidget* p_Tree, QTreeWidgetItem* p_Row)
{
    QWidget* viewport = p_Tree->viewport();
    const QRect row(0, p_Tree->visualItemRect(p_Row).top(), viewport->width(),
                    p_Tree->visualItemRect(p_Row).height());
    QPicture picture;
    viewport->render(&picture);
    TextRecorder recorder;
    {
        QPainter painter(&recorder);
        picture.play(&painter);
    }
    QVector<DrawnText> pieces;
    for (const DrawnText& piece : recorder.drawn()) {
        if (piece.at.y() > row.top() && piece.at.y() <= row.bottom() + 1)
            pieces.append(piece);
    }
    std::sort(pieces.begin(), pieces.end(),
              [](const DrawnText& a, const DrawnText& b) { return a.at.x() < b.at.x(); });
    QString text;
    for (const DrawnText& piece : pieces)
        text += piece.text;
    return text;
}

} // namespace

class TestRowNames : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void numberStaysVisible_data();
    void numberStaysVisible();
    void wholeNameAsTooltip_data();
    void wholeNameAsTooltip();

private:
    static void addRowColumns();
    // The row p_Name of the chosen tree after p_Query was typed in the search field and Return
    // pressed, in view, its type p_Scale times the usual size.
    QTreeWidgetItem* showRow(bool p_Results, const QString& p_Query, const QString& p_Name,
                             qreal p_Scale);

    MainWindow* m_Window = nullptr;
    Ui::MainWindow* ui = nullptr;
};

void TestRowNames::init()
{
    m_Window = new MainWindow;
    ui = MainWindowInspector(*m_Window).ui();
    m_Window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_Window));
    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible());
}

void TestRowNames::cleanup()
{
    delete m_Window;
    m_Window = nullptr;
}

void TestRowNames::addRowColumns()
{
    // Whether the row is in the result tree (else the chapter tree), what is typed in the search
    // field, the row's text and the size of the tree's type against the usual one.
    QTest::addColumn<bool>("results");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("name");
    QTest::addColumn<qreal>("scale");
}

QTreeWidgetItem* TestRowNames::showRow(bool p_Results, const QString& p_Query,
                                       const QString& p_Name, qreal p_Scale)
{
    ui->search_edit->setText(p_Query);
    if (!searchFinished(*m_Window))
        return nullptr;
    QTest::keyClick(ui->search_edit, Qt::Key_Return);
    QTreeWidget* tree = p_Results ? ui->found_tree : ui->contents_list;
    if (p_Scale != 1.0) {
        QFont font = tree->font();
        font.setPointSizeF(font.pointSizeF() * p_Scale);
        tree->setFont(font);
    }
    // A place's rows (a range's verses) are made when it is opened, as a reader opens it.
    if (p_Results) {
        for (int r = 0; r < tree->topLevelItemCount(); ++r)
            tree->topLevelItem(r)->setExpanded(true);
    }
    // The view lays its rows out anew from the event loop.
    QCoreApplication::processEvents();
    const QList<QTreeWidgetItem*> rows =
        tree->findItems(p_Name, Qt::MatchExactly | Qt::MatchRecursive);
    if (rows.size() != 1)
        return nullptr;
    QTreeWidgetItem* row = rows.first();
    tree->scrollToItem(row);
    QCoreApplication::processEvents();
    return tree->viewport()->rect().contains(tree->visualItemRect(row)) ? row : nullptr;
}

void TestRowNames::numberStaysVisible_data()
{
    addRowColumns();
    QTest::addColumn<QString>("number");

    // The books with the longest names, each at its longest chapter and verse number.
    QTest::newRow("1 Thessalonians") << false << "1 Thess 5:23"
                                     << "1 Thessalonians 5:23" << 1.0 << "5:23";
    QTest::newRow("Song of Solomon") << false << "Song 8:14"
                                     << "Song of Solomon 8:14" << 1.0 << "8:14";
    QTest::newRow("2 Chronicles") << false << "2 Chr 36:23"
                                  << "2 Chronicles 36:23" << 1.0 << "36:23";
    QTest::newRow("Psalms") << false << "Ps 119:176"
                            << "Psalms 119:176" << 1.0 << "119:176";
    QTest::newRow("2 Maccabees") << false << "2 Macc 15:39"
                                 << "2 Maccabees 15:39" << 1.0 << "15:39";
    // The place as the reader first met it, and a chapter's own row.
    QTest::newRow("1 Corinthians, a range") << false << "1 Cor 13:4-7"
                                            << "1 Corinthians 13:4" << 1.0 << "13:4";
    QTest::newRow("a chapter's row") << false << "Song 8:14"
                                     << "Song of Solomon 8" << 1.0 << " 8";
    // A larger type (a reader's desktop font) leaves less room for the number; the result tree
    // is wider, and such a type cuts its rows too.
    QTest::newRow("Psalms, larger type") << false << "Ps 119:176"
                                         << "Psalms 119:176" << 1.5 << "119:176";
    QTest::newRow("result tree, a reference") << true << "1 Thess 5:23"
                                              << "Go to 1 Thessalonians 5:23" << 2.5 << "5:23";
    QTest::newRow("result tree, a range's verse") << true << "2 Macc 15:38-39"
                                                  << "2 Maccabees 15:39" << 2.5 << "15:39";
}

void TestRowNames::numberStaysVisible()
{
    QFETCH(bool, results);
    QFETCH(QString, query);
    QFETCH(QString, name);
    QFETCH(qreal, scale);
    QFETCH(QString, number);

    QTreeWidgetItem* row = showRow(results, query, name, scale);
    QVERIFY2(row, qPrintable(name));
    QTreeWidget* tree = results ? ui->found_tree : ui->contents_list;
    const QString drawn = drawnText(tree, row);
    QVERIFY2(drawn.endsWith(number), qPrintable(drawn));
    // Whatever is left out gives way to one ellipsis; the rest is the name's own beginning and
    // end.
    if (drawn != name) {
        const QString ellipsis(QChar(0x2026));
        QCOMPARE(drawn.count(ellipsis), 1);
        const QString head = drawn.section(ellipsis, 0, 0);
        const QString tail = drawn.section(ellipsis, 1);
        QVERIFY2(name.startsWith(head) && name.endsWith(tail), qPrintable(drawn));
        QVERIFY(head.size() + tail.size() < name.size());
    }
    // The item itself, what a screen reader hears, keeps the whole name.
    QCOMPARE(row->text(0), name);
}

void TestRowNames::wholeNameAsTooltip_data()
{
    addRowColumns();
    QTest::addColumn<bool>("cut");

    // A larger type (a reader's desktop font) cuts what the usual type may leave whole.
    QTest::newRow("a long name") << false << "1 Thess 5:23"
                                 << "1 Thessalonians 5:23" << 2.0 << true;
    QTest::newRow("a long number") << false << "Ps 119:176"
                                   << "Psalms 119:176" << 2.0 << true;
    QTest::newRow("a short name") << false << "Ruth 1:1"
                                  << "Ruth 1:1" << 1.0 << false;
    QTest::newRow("a chapter's row") << false << "Ruth 1:1"
                                     << "Ruth 1" << 1.0 << false;
    QTest::newRow("result tree, usual type") << true << "1 Thess 5:23"
                                             << "Go to 1 Thessalonians 5:23" << 1.0 << false;
    QTest::newRow("result tree, larger type") << true << "1 Thess 5:23"
                                              << "Go to 1 Thessalonians 5:23" << 2.5 << true;
}

void TestRowNames::wholeNameAsTooltip()
{
    QFETCH(bool, results);
    QFETCH(QString, query);
    QFETCH(QString, name);
    QFETCH(qreal, scale);
    QFETCH(bool, cut);

    QTreeWidgetItem* row = showRow(results, query, name, scale);
    QVERIFY2(row, qPrintable(name));
    QTreeWidget* tree = results ? ui->found_tree : ui->contents_list;
    // Cut or whole as the view really draws it.
    QCOMPARE(drawnText(tree, row) != name, cut);

    // A tooltip left from elsewhere goes as well when the pointer rests on a row that fits.
    QWidget* viewport = tree->viewport();
    QToolTip::showText(viewport->mapToGlobal(QPoint(1, 1)), QStringLiteral("elsewhere"), viewport);
    QVERIFY(QToolTip::isVisible());

    const QPoint at = tree->visualItemRect(row).center();
    QHelpEvent rest(QEvent::ToolTip, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &rest);
    if (cut) {
        QVERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), name);
    } else if (tree->toolTip().isEmpty()) {
        QTRY_VERIFY(!QToolTip::isVisible());
    } else {
        // A row that fits has no tip of its own: the tree's (its keys) shows instead.
        QTRY_COMPARE(QToolTip::text(), tree->toolTip());
    }
}

QTEST_MAIN(TestRowNames)
#include "test_rownames.moc"
