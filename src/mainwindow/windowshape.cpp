#include "windowshape.h"

#include "qtcompat.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>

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
    // A hard edge at half opacity: the soft rim of the picture would be drawn over black.
    return QBitmap::fromImage(p_Picture.toImage().createAlphaMask(Qt::ThresholdAlphaDither));
}
