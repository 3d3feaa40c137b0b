#include "formscale.h"
#include "mainwindow.h"
#include "qtcompat.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QWindow>
#include <QtMath>
#include <QtTest>

// The window on a screen of Windows' display scales (100 % to 200 %): ctest runs this program
// once per scale with QT_SCALE_FACTOR set, the offscreen platform having no scale of its own.
// The window keeps its size in coordinates and grows on the screen where it fits, and is drawn
// smaller, in the book's shape, where it would not; its book is drawn pixel for pixel of the
// screen and from the picture drawn for scaled screens, never enlarged; it opens inside the
// screen's free area, centred.
class TestWindowScale : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void bookDrawnForTheScreen();
    void iconsAtTheScreensSize_data();
    void iconsAtTheScreensSize();
    void placedInsideTheFreeArea();
    void sizeIsFixed();
    void fittingScale_data();
    void fittingScale();
    void wholeWindowOnTheScreen();

private:
    qreal m_Ratio = 1.0;
    // The size the window takes on the test's screen: the book's own where it fits.
    QSize m_Book{732, 521};
};

namespace {

// How much fine detail a picture holds: the mean of the squared differences between
// neighbouring pixels' grey levels. An enlarged picture spreads each edge over more pixels and
// so holds less of it than one drawn at that size.
double detail(const QImage& p_Image)
{
    const QImage image = p_Image.convertToFormat(QImage::Format_ARGB32);
    double sum = 0;
    for (int y = 0; y + 1 < image.height(); ++y)
        for (int x = 0; x + 1 < image.width(); ++x) {
            const int here = qGray(image.pixel(x, y));
            const int right = qGray(image.pixel(x + 1, y));
            const int below = qGray(image.pixel(x, y + 1));
            sum += (here - right) * (here - right) + (here - below) * (here - below);
        }
    return sum / (image.width() * image.height());
}

} // namespace

void TestWindowScale::initTestCase()
{
    QCoreApplication::setApplicationName(QStringLiteral("Quorvane"));
    m_Ratio = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble();
    QVERIFY(m_Ratio >= 1.0);
    // The offscreen screen is 800 x 600 pixels: from 125 % on the book does not fit it.
    MainWindow window;
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    if (area.width() < 732 || area.height() < 521) {
        QVERIFY(m_Ratio > 1.0);
        m_Book = window.size();
        QVERIFY2(m_Book.width() < 732 && m_Book.height() < 521,
                 qPrintable(QStringLiteral("%1x%2").arg(m_Book.width()).arg(m_Book.height())));
    }
}

void TestWindowScale::bookDrawnForTheScreen()
{
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.devicePixelRatioF(), m_Ratio);
    QCOMPARE(window.size(), m_Book);

    // As wide in pixels as the window is on the screen, and marked for that density: drawn
    // one to one, neither enlarged nor reduced by the painter.
    const QPixmap book = QtCompat::labelPixmap(*window.findChild<QLabel*>("backgroung_label"));
    QCOMPARE(book.devicePixelRatio(), m_Ratio);
    QCOMPARE(book.width(), qRound(m_Book.width() * m_Ratio));
    QVERIFY2(qAbs(book.height() - m_Book.height() * m_Ratio) <= 1.0 + m_Ratio,
             qPrintable(QString::number(book.height())));

    // Wider than the 100 % picture, the window shows more of the book's detail than that
    // picture enlarged to the same width: it comes from the picture drawn for scaled screens.
    const QPixmap plain(QStringLiteral("://images/the_book.png"));
    if (book.width() > plain.width()) {
        const double shown = detail(book.toImage());
        const double enlarged = detail(QtCompat::scaledToWidth(plain, book.width()).toImage());
        QVERIFY2(shown > enlarged * 1.2,
                 qPrintable(QStringLiteral("detail %1, enlarged %2").arg(shown).arg(enlarged)));
    }
}

void TestWindowScale::iconsAtTheScreensSize_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("size"); // at 100 %
    for (const char* tab : {"help_button", "minimize_button", "close_button"})
        QTest::newRow(tab) << tab << 32;
    for (const char* arrow : {"prev_button", "next_button"})
        QTest::newRow(arrow) << arrow << 16;
}

// The buttons' icons have an image of exactly the size the screen asks for, so none is drawn
// enlarged or reduced: Qt adds the "@2x" file's images to an icon where the screen's scale is
// above 1.
void TestWindowScale::iconsAtTheScreensSize()
{
    QFETCH(QString, button);
    QFETCH(int, size);
    MainWindow window;
    auto* widget = window.findChild<QAbstractButton*>(button);
    QVERIFY(widget);
    const QIcon icon = widget->icon();
    const int wanted = qRound(size * m_Ratio);
    QVERIFY2(icon.availableSizes().contains(QSize(wanted, wanted)),
             qPrintable(QStringLiteral("no %1 pixel image").arg(wanted)));
    // What the button draws: the icon's picture for the window's screen.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    const QPixmap drawn = icon.pixmap(window.windowHandle(), QSize(size, size));
#else
    const QPixmap drawn = icon.pixmap(QSize(size, size), window.devicePixelRatio());
#endif
    QCOMPARE(drawn.size(), QSize(wanted, wanted));
}

void TestWindowScale::placedInsideTheFreeArea()
{
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QRect area = window.screen()->availableGeometry();
    const QRect frame = window.frameGeometry();
    // Centred, fitted to the area where the book would not fit it.
    QVERIFY2(area.contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                  .arg(frame.x())
                                                  .arg(frame.y())
                                                  .arg(frame.width())
                                                  .arg(frame.height())));
    QVERIFY(qAbs(frame.center().x() - area.center().x()) <= 1);
    QVERIFY(qAbs(frame.center().y() - area.center().y()) <= 1);
}

// The window system is told that the window takes its book's size alone, in coordinates: the
// least and the greatest size of its platform window are that size, a request for another size
// leaves it as it is, and another size imposed is undone.
void TestWindowScale::sizeIsFixed()
{
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QSize book = m_Book;
    QCOMPARE(window.size(), book);
    QWindow* handle = window.windowHandle();
    QVERIFY(handle);
    QCOMPARE(handle->minimumSize(), book);
    QCOMPARE(handle->maximumSize(), book);

    window.resize(1000, 800);
    QApplication::processEvents();
    QCOMPARE(window.size(), book);
    QCOMPARE(handle->size(), book);
    // A size imposed through the platform window all the same, as a window system that ignores
    // the hints does (wine's, resized by another program): the window goes back to its own.
    handle->resize(1000, 800);
    QTRY_COMPARE(window.size(), book);
    QTRY_COMPARE(handle->size(), book);
    // The book still fills the window, drawn for it and the screen.
    const QPixmap shown = QtCompat::labelPixmap(*window.findChild<QLabel*>("backgroung_label"));
    QCOMPARE(shown.width(), qRound(book.width() * m_Ratio));
}

void TestWindowScale::fittingScale_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QSize>("fitted");
    // The book's own size where it fits, however much room there is.
    QTest::newRow("room to spare") << QRect(0, 0, 1280, 776) << QSize(732, 521);
    QTest::newRow("exactly") << QRect(0, 0, 732, 521) << QSize(732, 521);
    // 1280 x 800 at 200 % is 640 x 400, less a panel of 24: the height decides.
    QTest::newRow("1280x800 at 200 %, a panel") << QRect(0, 24, 640, 376) << QSize(528, 376);
    // 1366 x 768 at 150 %, a taskbar of 40: the height decides.
    QTest::newRow("1366x768 at 150 %") << QRect(0, 0, 910, 485) << QSize(681, 485);
    // A narrow screen: the width decides.
    QTest::newRow("narrow") << QRect(0, 0, 600, 900) << QSize(600, 427);
}

// The share of its size the book is drawn at to fit an area: the whole book inside it, in the
// same shape, as large as the area lets it be.
void TestWindowScale::fittingScale()
{
    QFETCH(QRect, area);
    QFETCH(QSize, fitted);
    const qreal scale = FormScale::fitting(QSize(732, 521), area);
    QVERIFY(scale <= 1.0);
    QCOMPARE(QSize(qFloor(732 * scale), qFloor(521 * scale)), fitted);
}

// Drawn smaller or not, the whole window is on the screen: the book, its buttons and arrows,
// and the verse with room for its words.
void TestWindowScale::wholeWindowOnTheScreen()
{
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QRect area = window.screen()->availableGeometry();
    QVERIFY(area.contains(window.frameGeometry()));
    // The book's shape: its width to its height as the picture's.
    QVERIFY2(qAbs(window.width() * 521.0 / 732.0 - window.height()) <= 1.5,
             qPrintable(QStringLiteral("%1x%2").arg(window.width()).arg(window.height())));
    for (QWidget* part : window.findChildren<QWidget*>()) {
        const QString name = part->objectName();
        if (name != QLatin1String("next_button") && name != QLatin1String("prev_button") &&
            name != QLatin1String("close_button") && name != QLatin1String("help_button") &&
            name != QLatin1String("search_edit") && name != QLatin1String("scrollArea"))
            continue;
        // The tabs on the top edge hang over it by a pixel or two, as the book draws them.
        const QRect placed(part->mapTo(&window, QPoint(0, 0)), part->size());
        QVERIFY2(window.rect().contains(placed.center()) &&
                     window.rect().adjusted(0, -3, 0, 0).contains(placed),
                 qPrintable(name));
    }
    // The page and the arrows under it reach as far across and down the book as at its own
    // size: the form is drawn smaller as a whole, not squeezed into a corner.
    auto* arrow = window.findChild<QWidget*>(QStringLiteral("next_button"));
    const QRect arrowPlaced(arrow->mapTo(&window, QPoint(0, 0)), arrow->size());
    QVERIFY2(arrowPlaced.right() > window.width() * 0.9 &&
                 arrowPlaced.bottom() > window.height() * 0.9,
             qPrintable(QStringLiteral("%1,%2 in %3x%4")
                            .arg(arrowPlaced.right())
                            .arg(arrowPlaced.bottom())
                            .arg(window.width())
                            .arg(window.height())));
    // The verse's words wrap inside the page rather than run off it.
    auto* text = window.findChild<QLabel*>(QStringLiteral("text_label"));
    auto* page = window.findChild<QWidget*>(QStringLiteral("scrollArea"));
    QVERIFY(text && page);
    QVERIFY(!text->text().isEmpty());
    QVERIFY2(text->width() <= page->width(),
             qPrintable(QStringLiteral("%1 > %2").arg(text->width()).arg(page->width())));
    // The type is drawn smaller with the book: the reference keeps its share of the page.
    auto* reference = window.findChild<QLabel*>(QStringLiteral("name_edit"));
    const qreal share = reference->fontMetrics().height() / qreal(window.height());
    QVERIFY2(share > 0.04 && share < 0.08, qPrintable(QString::number(share)));
}

// The application set up as the program's main() sets it up: high-density pictures on.
int main(int argc, char* argv[])
{
    QtCompat::setUpHighDpiScaling();
    QApplication application(argc, argv);
    QtCompat::highDpiScalingSetUp();
    TestWindowScale test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_windowscale.moc"
