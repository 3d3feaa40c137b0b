#include "windowshape.h"

#include "qtcompat.h"

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <algorithm>

namespace {

QSize deviceSize(const QSize& p_Size, qreal p_Ratio)
{
    return QSize(qRound(p_Size.width() * p_Ratio), qRound(p_Size.height() * p_Ratio));
}

// A hard edge at half opacity: a soft rim would be drawn over black.
QBitmap opaquePart(const QImage& p_Image)
{
    return QBitmap::fromImage(p_Image.createAlphaMask(Qt::ThresholdAlphaDither));
}

// What the widget draws, children included, on a transparent ground at its size in device
// pixels: the window's own background is left out, so only the widget's own pixels are opaque.
QImage drawnAlone(QWidget* p_Widget, qreal p_Ratio)
{
    QImage image(deviceSize(p_Widget->size(), p_Ratio), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(p_Ratio);
    image.fill(Qt::transparent);
    p_Widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Where coordinate p_Logical begins in device pixels: as Qt rounds a rectangle's edges.
int deviceEdge(int p_Logical, qreal p_Ratio)
{
    return qRound(p_Logical * p_Ratio);
}

} // namespace

bool windowSystemComposites()
{
    // Windows, macOS and Wayland compose every window, and the offscreen platform shows nothing.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return true;
    return QtCompat::x11CompositingManagerRuns();
}

QBitmap windowShape(const QPixmap& p_Picture)
{
    if (p_Picture.isNull() || !p_Picture.hasAlphaChannel())
        return QBitmap();
    return opaquePart(p_Picture.toImage());
}

QRegion windowShape(const QPixmap& p_Picture, const QVector<QWidget*>& p_OnTop)
{
    const QBitmap pictureShape = windowShape(p_Picture);
    if (pictureShape.isNull())
        return QRegion();
    const qreal ratio = p_Picture.devicePixelRatio();
    if (qFuzzyCompare(ratio, 1.0)) {
        QRegion shape(pictureShape);
        if (shape.isEmpty())
            return shape;
        for (QWidget* widget : p_OnTop) {
            if (widget->isHidden() || widget->size().isEmpty())
                continue;
            const QPoint origin = widget->mapTo(widget->window(), QPoint(0, 0));
            shape += QRegion(opaquePart(drawnAlone(widget, 1.0))).translated(origin);
        }
        return shape;
    }

    // On a scaled screen the parts are joined pixel by pixel of the screen, and only the whole
    // becomes the window's coordinates: joined afterwards, each part's rim would be given up
    // separately, and where a tab meets the page a seam would open between them.
    QImage mask = pictureShape.toImage().convertToFormat(QImage::Format_Mono);
    bool empty = true;
    for (int y = 0; y < mask.height() && empty; ++y)
        for (int x = 0; x < mask.width() && empty; ++x)
            empty = mask.pixelIndex(x, y) == 0;
    if (empty)
        return QRegion();
    const int inside = mask.color(0) == QColor(Qt::color1).rgb() ? 0 : 1;
    for (QWidget* widget : p_OnTop) {
        if (widget->isHidden() || widget->size().isEmpty())
            continue;
        const QPoint origin = widget->mapTo(widget->window(), QPoint(0, 0));
        const QImage part = drawnAlone(widget, ratio).createAlphaMask(Qt::ThresholdAlphaDither);
        const int partInside = part.color(0) == QColor(Qt::color1).rgb() ? 0 : 1;
        const int left = deviceEdge(origin.x(), ratio);
        const int top = deviceEdge(origin.y(), ratio);
        for (int y = 0; y < part.height(); ++y) {
            for (int x = 0; x < part.width(); ++x) {
                const QPoint at(left + x, top + y);
                if (part.pixelIndex(x, y) == partInside && mask.valid(at))
                    mask.setPixel(at, inside);
            }
        }
    }
    if (inside != 1)
        mask.invertPixels();
    return logicalShape(mask, ratio);
}

QRegion logicalShape(const QImage& p_Mask, qreal p_Ratio)
{
    const QImage mask = p_Mask.convertToFormat(QImage::Format_Mono);
    const int inside = mask.isNull() || mask.color(1) == QColor(Qt::color1).rgb() ? 1 : 0;
    QVector<QRect> rows;
    // Column by column of the device, whether every device row of the current coordinate row
    // is inside there.
    QVector<char> column(mask.width());
    for (int y = 0; deviceEdge(y + 1, p_Ratio) <= mask.height(); ++y) {
        std::fill(column.begin(), column.end(), 1);
        for (int deviceY = deviceEdge(y, p_Ratio); deviceY < deviceEdge(y + 1, p_Ratio); ++deviceY)
            for (int deviceX = 0; deviceX < mask.width(); ++deviceX)
                column[deviceX] &= mask.pixelIndex(deviceX, deviceY) == inside;
        int runStart = -1;
        int x = 0;
        for (; deviceEdge(x + 1, p_Ratio) <= mask.width(); ++x) {
            bool whole = true;
            for (int deviceX = deviceEdge(x, p_Ratio);
                 whole && deviceX < deviceEdge(x + 1, p_Ratio); ++deviceX)
                whole = column[deviceX];
            if (whole && runStart < 0)
                runStart = x;
            if (!whole && runStart >= 0) {
                rows.append(QRect(runStart, y, x - runStart, 1));
                runStart = -1;
            }
        }
        if (runStart >= 0)
            rows.append(QRect(runStart, y, x - runStart, 1));
    }
    QRegion region;
    // Sorted by row, then column, none overlapping: the order the region keeps its own in.
    region.setRects(rows.constData(), rows.size());
    return region;
}
