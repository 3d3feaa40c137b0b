#include "windowshape.h"

#include "qtcompat.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace {

// A hard edge at half opacity: a soft rim would be drawn over black.
QBitmap opaquePart(const QImage& p_Image)
{
    return QBitmap::fromImage(p_Image.createAlphaMask(Qt::ThresholdAlphaDither));
}

// What the widget draws, children included, on a transparent ground at its logical size: the
// window's own background is left out, so only the widget's own pixels are opaque.
QImage drawnAlone(QWidget* p_Widget)
{
    QImage image(p_Widget->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    p_Widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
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
    QRegion shape(windowShape(p_Picture));
    if (shape.isEmpty())
        return shape;
    for (QWidget* widget : p_OnTop) {
        if (widget->isHidden() || widget->size().isEmpty())
            continue;
        const QPoint origin = widget->mapTo(widget->window(), QPoint(0, 0));
        shape += QRegion(opaquePart(drawnAlone(widget))).translated(origin);
    }
    return shape;
}
