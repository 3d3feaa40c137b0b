#ifndef QUORVANE_QTCOMPAT_H
#define QUORVANE_QTCOMPAT_H

// The places where Qt 5.15 and Qt 6 differ in what this program relies on, and the one place
// that knows which Qt it is built with. Qt 5's behaviour is the one kept: the program is the same
// under both. Only Qt Core is included here, so every layer may use it; what needs Qt Gui is
// declared here and defined in qtcompat.cpp.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

class QImage;
class QLabel;
class QMouseEvent;
class QPixmap;
class QPointF;

namespace QtCompat {

// The text of UTF-8 bytes up to their first NUL byte. Qt 5's QString::fromUtf8(QByteArray) ends
// the text there, Qt 6's decodes the NUL and everything after it; a data file whose text starts
// with a NUL must give no text under both.
inline QString fromUtf8UpToNul(const QByteArray& p_Bytes)
{
    return QString::fromUtf8(p_Bytes.constData(),
                             static_cast<int>(qstrnlen(p_Bytes.constData(), p_Bytes.size())));
}

// Before the application object is made: let the window grow with a high-density screen. On
// Windows by the exact scale the system gives (125 %, 150 %, 175 %); elsewhere by a whole factor
// as under Qt 5 (Qt 6 would take the screen's fractional factor, and on X11 the factor comes from
// the physical density, which is seldom a step the user chose), and on X11 fonts are sized by
// the screen's resolution as Qt 5 does. Once the application object exists,
// highDpiScalingSetUp() clears what only its start needed.
void setUpHighDpiScaling();
void highDpiScalingSetUp();

// The picture a label shows, a null pixmap if none: Qt 5 hands out a pointer to it, Qt 6 a copy.
QPixmap labelPixmap(const QLabel& p_Label);

// The picture scaled smoothly to the given width, its proportions kept, with Qt 5's height: the
// fraction of a row rounded up. Qt 6's QPixmap::scaledToWidth rounds to the nearest row, which
// makes the book's picture at the window's width of 732 pixels one row short (520, not 521).
// Under both, the pixels are those of Qt 5's scaledToWidth.
QPixmap scaledToWidth(const QPixmap& p_Picture, int p_Width);
// The same for an image, which, unlike a pixmap, may be scaled on any thread.
QImage scaledToWidth(const QImage& p_Picture, int p_Width);

// Where a mouse event happened, in the receiving widget's coordinates and on the screen. Qt 6
// renamed the accessors and deprecates the old names.
QPointF mousePosition(const QMouseEvent& p_Event);
QPointF mouseScreenPosition(const QMouseEvent& p_Event);

// On the X11 platform, whether a compositing manager runs on the application's screen, asked
// over the toolkit's own connection to the display. False on any other platform.
bool x11CompositingManagerRuns();

} // namespace QtCompat

#endif // QUORVANE_QTCOMPAT_H
