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
// The window keeps its size in coordinates and grows on the screen, its book drawn pixel for
// pixel of the screen and from the picture drawn for scaled screens, never enlarged; it opens
// inside the screen's free area, centred where it fits.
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

private:
    qreal m_Ratio = 1.0;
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
}

void TestWindowScale::bookDrawnForTheScreen()
{
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.devicePixelRatioF(), m_Ratio);
    QCOMPARE(window.size(), QSize(732, 521));

    // As wide in pixels as the window is on the screen, and marked for that density: drawn
    // one to one, neither enlarged nor reduced by the painter.
    const QPixmap book = QtCompat::labelPixmap(*window.findChild<QLabel*>("backgroung_label"));
    QCOMPARE(book.devicePixelRatio(), m_Ratio);
    QCOMPARE(book.width(), qRound(732 * m_Ratio));
    QVERIFY2(qAbs(book.height() - 521 * m_Ratio) <= 1.0,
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
    // The offscreen screen is 800 x 600 pixels: at 100 % the window fits and is centred; from
    // 125 % on it is larger than the screen in coordinates and starts at its top-left corner.
    if (frame.width() <= area.width() && frame.height() <= area.height()) {
        QVERIFY2(area.contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                      .arg(frame.x())
                                                      .arg(frame.y())
                                                      .arg(frame.width())
                                                      .arg(frame.height())));
        QVERIFY(qAbs(frame.center().x() - area.center().x()) <= 1);
        QVERIFY(qAbs(frame.center().y() - area.center().y()) <= 1);
    } else {
        QVERIFY(m_Ratio > 1.0);
        QCOMPARE(frame.topLeft(), area.topLeft());
    }
}

// The window system is told that the window takes its book's size alone, in coordinates: the
// least and the greatest size of its platform window are that size, a request for another size
// leaves it as it is, and another size imposed is undone.
void TestWindowScale::sizeIsFixed()
{
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QSize book(732, 521);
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
