#include "qtcompat.h"
#include "windowshape.h"

#include <QBitmap>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QRegion>
#include <QVector>
#include <QtMath>
#include <QtTest>

// The window's shape where the window system cannot blend: the picture's opaque part.
class TestWindowShape : public QObject
{
    Q_OBJECT

private slots:
    // The background picture at a given width: a fraction of a row counts as a whole row, the
    // way Qt 5 sizes it (Qt 6's own scaledToWidth would round 520.4 rows down to 520).
    void pictureScaledToWidth_data()
    {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<int>("width");
        QTest::addColumn<QSize>("scaled");
        QTest::newRow("the window's width") << QSize(1024, 728) << 732 << QSize(732, 521);
        QTest::newRow("half of it") << QSize(1024, 728) << 366 << QSize(366, 261);
        QTest::newRow("a fraction below one half") << QSize(1024, 728) << 500 << QSize(500, 356);
        QTest::newRow("whole rows") << QSize(1024, 728) << 512 << QSize(512, 364);
        QTest::newRow("twice the window") << QSize(1024, 728) << 1464 << QSize(1464, 1041);
        QTest::newRow("same width") << QSize(1024, 728) << 1024 << QSize(1024, 728);
        QTest::newRow("null picture") << QSize() << 732 << QSize(0, 0);
        QTest::newRow("no width") << QSize(1024, 728) << 0 << QSize(0, 0);
    }
    void pictureScaledToWidth()
    {
        QFETCH(QSize, source);
        QFETCH(int, width);
        QFETCH(QSize, scaled);
        // Top half opaque brown, bottom half transparent: the content is scaled, not cut off.
        QImage image(source.isValid() ? source : QSize(0, 0), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        for (int y = 0; y < image.height() / 2; ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgba(132, 52, 0, 255));
        const QImage result = QtCompat::scaledToWidth(QPixmap::fromImage(image), width).toImage();
        QCOMPARE(result.size(), scaled);
        if (result.isNull())
            return;
        QCOMPARE(qAlpha(result.pixel(scaled.width() - 1, scaled.height() / 4)), 255);
        QCOMPARE(qAlpha(result.pixel(scaled.width() - 1, scaled.height() * 3 / 4)), 0);
    }

    void opacityDecidesInside_data()
    {
        QTest::addColumn<int>("alpha");
        QTest::addColumn<bool>("inside");
        QTest::newRow("transparent") << 0 << false;
        QTest::newRow("faint rim") << 40 << false;
        QTest::newRow("mostly opaque rim") << 200 << true;
        QTest::newRow("opaque") << 255 << true;
    }
    void opacityDecidesInside()
    {
        QFETCH(int, alpha);
        QFETCH(bool, inside);
        // A transparent frame around a 6 x 4 block of the given opacity.
        QImage image(10, 8, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        for (int y = 2; y < 6; ++y)
            for (int x = 2; x < 8; ++x)
                image.setPixel(x, y, qRgba(132, 52, 0, alpha));

        const QImage shape = windowShape(QPixmap::fromImage(image)).toImage();
        QCOMPARE(shape.size(), image.size());
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 10; ++x) {
                const bool block = x >= 2 && x < 8 && y >= 2 && y < 6;
                QCOMPARE(shape.pixelIndex(x, y) != 0, block && inside);
            }
    }

    void noShapeWithoutAlpha_data()
    {
        QTest::addColumn<QPixmap>("picture");
        QTest::newRow("null picture") << QPixmap();
        QTest::newRow("missing file") << QPixmap(QStringLiteral("://images/no-such.png"));
        QImage opaque(4, 4, QImage::Format_RGB32);
        opaque.fill(Qt::white);
        QTest::newRow("no alpha channel") << QPixmap::fromImage(opaque);
    }
    void noShapeWithoutAlpha()
    {
        QFETCH(QPixmap, picture);
        QVERIFY(windowShape(picture).isNull());
    }

    // A tab that hangs from above the picture's outline, as the window's tabs hang over the
    // pages' edge: the picture is transparent in its top four rows, and the tab is a label whose
    // picture is opaque only in a 4 x 6 block at its top. Where the tab is shown, its opaque
    // block belongs to the shape and its transparent rest does not.
    void widgetsOnTopJoinTheShape_data()
    {
        QTest::addColumn<bool>("shown");
        QTest::addColumn<qreal>("ratio"); // device pixels to a coordinate
        QTest::newRow("tab shown") << true << 1.0;
        QTest::newRow("tab hidden") << false << 1.0;
        QTest::newRow("tab shown at 150 %") << true << 1.5;
        QTest::newRow("tab shown at 200 %") << true << 2.0;
    }
    void widgetsOnTopJoinTheShape()
    {
        QFETCH(bool, shown);
        QFETCH(qreal, ratio);
        QImage page(20, 10, QImage::Format_ARGB32);
        page.fill(Qt::transparent);
        for (int y = 4; y < 10; ++y)
            for (int x = 0; x < 20; ++x)
                page.setPixel(x, y, qRgba(245, 245, 245, 255));
        QImage tabPicture(8, 8, QImage::Format_ARGB32);
        tabPicture.fill(Qt::transparent);
        for (int y = 0; y < 6; ++y)
            for (int x = 2; x < 6; ++x)
                tabPicture.setPixel(x, y, qRgba(140, 20, 20, 255));

        QWidget window;
        window.setAttribute(Qt::WA_TranslucentBackground);
        window.resize(20, 10);
        auto* tab = new QLabel(&window);
        tab->setPixmap(QPixmap::fromImage(tabPicture));
        tab->setGeometry(6, 0, 8, 8);
        tab->setVisible(shown);

        // The page as drawn for the screen: each of its pixels ratio x ratio device pixels.
        QPixmap pagePicture = QPixmap::fromImage(
            page.scaled(QSize(20, 10) * ratio, Qt::IgnoreAspectRatio, Qt::FastTransformation));
        pagePicture.setDevicePixelRatio(ratio);
        const QRegion shape = windowShape(pagePicture, {tab});
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 20; ++x) {
                const bool tabBlock = x >= 8 && x < 12 && y < 6;
                QVERIFY2(shape.contains(QPoint(x, y)) == (y >= 4 || (shown && tabBlock)),
                         qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
            }
    }

    // Without the picture's outline there is nothing to keep, and the tabs alone are no shape.
    void noOutlineNoShape()
    {
        QWidget window;
        auto* tab = new QLabel(QStringLiteral("tab"), &window);
        tab->setGeometry(0, 0, 30, 20);
        QVERIFY(windowShape(QPixmap(), {tab}).isEmpty());
    }

    // The window's own picture at the window's width on screens of Windows' scales: the region in
    // the window's coordinates, scaled back to device pixels the way Qt hands a mask to the
    // window system, covers no device pixel the picture leaves transparent and leaves out no
    // opaque one but along the rim: no seam across the book and no stray line beside it.
    void bookOutlineOnScaledScreens_data()
    {
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<QSize>("deviceSize");
        QTest::newRow("100 %") << 1.0 << QSize(732, 521);
        QTest::newRow("150 %") << 1.5 << QSize(1098, 781);
        QTest::newRow("200 %") << 2.0 << QSize(1464, 1041);
        // The window takes a shape only on X11 without a compositing manager, and there the
        // factor is a whole number unless the user sets one. Qt 5 scales a mask rectangle by
        // rectangle, which is what the shape is made for at every factor; Qt 6 maps it as a
        // path, whose edges at a quarter step fall a pixel otherwise.
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
        QTest::newRow("125 %") << 1.25 << QSize(915, 651);
        QTest::newRow("175 %") << 1.75 << QSize(1281, 911);
#endif
    }
    void bookOutlineOnScaledScreens()
    {
        QFETCH(qreal, ratio);
        QFETCH(QSize, deviceSize);
        const QPixmap source(ratio > 1 ? QStringLiteral("://images/the_book@2x.png")
                                       : QStringLiteral("://images/the_book.png"));
        QPixmap picture = QtCompat::scaledToWidth(source, deviceSize.width());
        picture.setDevicePixelRatio(ratio);
        QCOMPARE(picture.size(), deviceSize);
        const QImage alpha = picture.toImage().convertToFormat(QImage::Format_ARGB32);

        const QRegion shape = windowShape(picture, {});
        QVERIFY(!shape.isEmpty());
        QVector<char> covered(deviceSize.width() * deviceSize.height(), 0);
        for (const QRect& rect : shape) {
            // As Qt scales a region for the window system.
            const QRect device = QRectF(rect.x() * ratio, rect.y() * ratio, rect.width() * ratio,
                                        rect.height() * ratio)
                                     .toRect();
            for (int y = device.top(); y <= device.bottom(); ++y)
                for (int x = device.left(); x <= device.right(); ++x) {
                    QVERIFY2(alpha.valid(x, y),
                             qPrintable(QStringLiteral("%1,%2 is off the picture").arg(x).arg(y)));
                    covered[y * deviceSize.width() + x] = 1;
                }
        }
        const auto opaque = [&](int p_X, int p_Y) {
            return alpha.valid(p_X, p_Y) && qAlpha(alpha.pixel(p_X, p_Y)) >= 128;
        };
        const int reach = qCeil(ratio); // how far from the rim an opaque pixel may be left out
        int shownTransparent = 0;
        int lostInside = 0;
        for (int y = 0; y < deviceSize.height(); ++y) {
            for (int x = 0; x < deviceSize.width(); ++x) {
                const bool shown = covered.at(y * deviceSize.width() + x);
                if (shown && !opaque(x, y))
                    ++shownTransparent;
                if (!shown && opaque(x, y)) {
                    bool nearRim = false;
                    for (int dy = -reach; dy <= reach && !nearRim; ++dy)
                        for (int dx = -reach; dx <= reach && !nearRim; ++dx)
                            nearRim = !opaque(x + dx, y + dy);
                    if (!nearRim)
                        ++lostInside;
                }
            }
        }
        QCOMPARE(shownTransparent, 0);
        QCOMPARE(lostInside, 0);
    }

    // The window's own picture at the window's size: the arched page tops and the cover are
    // inside; the corners and the dip above the spine between the arches are not.
    void bookPictureGivesBookOutline()
    {
        const QPixmap picture(QStringLiteral("://images/the_book.png"));
        QVERIFY(!picture.isNull());
        const QPixmap scaled = QtCompat::scaledToWidth(picture, 732);
        const QImage shape = windowShape(scaled).toImage();
        QCOMPARE(shape.size(), QSize(732, 521));

        const QVector<QPoint> outside = {{0, 0}, {731, 0}, {366, 0}, {366, 4}, {40, 3}, {690, 3}};
        const QVector<QPoint> inside = {{212, 3},   {520, 3}, {183, 260}, {549, 260},
                                        {366, 260}, {5, 300}, {726, 300}, {366, 515}};
        for (const QPoint& point : outside)
            QVERIFY2(shape.pixelIndex(point) == 0,
                     qPrintable(QStringLiteral("%1,%2 is inside").arg(point.x()).arg(point.y())));
        for (const QPoint& point : inside)
            QVERIFY2(shape.pixelIndex(point) != 0,
                     qPrintable(QStringLiteral("%1,%2 is outside").arg(point.x()).arg(point.y())));
    }
};

QTEST_MAIN(TestWindowShape)
#include "test_windowshape.moc"
