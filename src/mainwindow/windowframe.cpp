#include "windowframe.h"

#include "formscale.h"
#include "qtcompat.h"
#include "windowshape.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QRegion>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtMath>

namespace {

// The file of the book for a screen of the given scale: the picture drawn for twice the density
// wherever the scale is above 1 (the name Qt's own high-density lookup would find), so that
// nothing is enlarged.
QByteArray bookFile(qreal p_Ratio)
{
    QFile file(p_Ratio > 1.0 ? QStringLiteral("://images/the_book@2x.png")
                             : QStringLiteral("://images/the_book.png"));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// The book decoded from p_File and scaled to a window of the given width on a screen of the
// given scale, pixel for pixel of the screen. An image, not a pixmap, so that it can be made on
// any thread; in the format a pixmap loaded from the file would have, so that the scaled pixels
// are the same.
QImage bookImage(const QByteArray& p_File, int p_Width, qreal p_Ratio)
{
    const QImage source = QImage::fromData(p_File);
    return QtCompat::scaledToWidth(source.hasAlphaChannel()
                                       ? source.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                                       : source,
                                   qRound(p_Width * p_Ratio));
}

} // namespace

WindowFrame::WindowFrame(QWidget* p_Window, QLabel* p_Background, const QVector<QWidget*>& p_Tabs,
                         const QVector<QWidget*>& p_KeepMouse)
    : QObject(p_Window), m_Window(p_Window), m_Background(p_Background), m_Tabs(p_Tabs)
{
    for (QWidget* widget : p_KeepMouse)
        m_KeepMouse.append(widget);
    // The window is the book, drawn for one size: the window system is told that it takes no
    // other (the least and greatest size alike, which its platform window hands on as the size
    // hints of X11 and the limits Windows asks for), so that no window manager's resize
    // stretches the picture under widgets that stay where they are. In coordinates, so the same
    // at every display scale.
    p_Window->setFixedSize(p_Window->size());
    // The window's resizes and its first showing are seen here before the window's own handlers.
    p_Window->installEventFilter(this);
    // Decoding and scaling the picture is the slowest step of showing the window: it is done
    // beside the loading of the text, for the size and scale the window will most likely be
    // shown at.
    // The file is read here, so that the worker touches nothing but its own bytes.
    m_PreparedWidth = p_Window->width();
    m_PreparedRatio = p_Window->devicePixelRatioF();
    m_Prepared = std::async(std::launch::async, bookImage, bookFile(m_PreparedRatio),
                            m_PreparedWidth, m_PreparedRatio);
}

QPixmap WindowFrame::bookPicture(int p_Width, qreal p_Ratio)
{
    QImage image;
    if (m_Prepared.valid()) {
        image = m_Prepared.get();
        if (p_Width != m_PreparedWidth || !qFuzzyCompare(p_Ratio, m_PreparedRatio))
            image = QImage();
    }
    if (image.isNull())
        image = bookImage(bookFile(p_Ratio), p_Width, p_Ratio);
    QPixmap picture = QPixmap::fromImage(image);
    picture.setDevicePixelRatio(p_Ratio);
    return picture;
}

bool WindowFrame::eventFilter(QObject* p_Watched, QEvent* p_Event)
{
    if (p_Watched != m_Window)
        return false;
    if (p_Event->type() == QEvent::Resize) {
        // A size imposed all the same (a window system that ignores the hints, a program that
        // resizes the window from outside) is undone: the window goes back to its own.
        const QSize own = m_Window->minimumSize();
        if (m_Window->size() != own && own == m_Window->maximumSize()) {
            QTimer::singleShot(0, m_Window, [window = m_Window]() {
                if (window->size() != window->minimumSize())
                    window->resize(window->minimumSize());
            });
        }
        m_Background->move(0, 0);
        m_Background->resize(m_Window->width(), m_Window->height());
        drawBackground();
    } else if (p_Event->type() == QEvent::Show && !m_FollowsScreen && !p_Event->spontaneous()) {
        m_FollowsScreen = true;
        // A move to a screen of another scale brings no resize (the window keeps its size in
        // coordinates): the book is drawn again for the new density. (The window's own signal,
        // not the screen's: a connection to a screen would live as long as the screen.)
        if (QWindow* handle = m_Window->windowHandle())
            connect(handle, &QWindow::screenChanged, this, &WindowFrame::drawBackground);
        drawBackground();
    }
    return false;
}

void WindowFrame::drawBackground()
{
    const qreal ratio = m_Window->devicePixelRatioF();
    const QPixmap shown = QtCompat::labelPixmap(*m_Background);
    if (!shown.isNull() && qFuzzyCompare(shown.devicePixelRatio(), ratio) &&
        shown.width() == qRound(m_Window->width() * ratio))
        return;
    const QPixmap scaled = bookPicture(m_Window->width(), ratio);
    m_Background->setPixmap(scaled);
    // Without a compositing manager X11 draws the transparent pixels black: there the window
    // takes the book's outline as its shape instead. The three tabs hang over the pages' upper
    // edge, so their own outlines belong to the shape as well.
    const QRegion shape = windowSystemComposites() ? QRegion() : windowShape(scaled, m_Tabs);
    if (shape.isEmpty())
        m_Window->clearMask();
    else
        m_Window->setMask(shape);
}

void WindowFrame::placeOnScreen()
{
    QWindow* handle = m_Window->windowHandle();
    QScreen* screen = handle ? handle->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // Wholly inside the area the taskbar and panels leave, centred where the window fits (Qt
    // itself centres only a window well smaller than the area, and may leave a large one
    // reaching under the taskbar); where it does not, from the area's top or left edge, so that
    // the title and the buttons on the top edge stay reachable.
    const QRect area = screen->availableGeometry();
    // A book larger than the area (a small screen, a large display scale) would be cut off by
    // its edges, and cannot be made smaller by the reader: it is drawn smaller, keeping its
    // shape, and keeps that size as the one it takes.
    const qreal scale = FormScale::fitting(m_Window->frameGeometry().size(), area);
    if (scale < 1.0) {
        const QSize own = m_Window->size();
        FormScale::apply(m_Window, scale);
        const QSize fitted(qMin(area.width(), qFloor(own.width() * scale)),
                           qMin(area.height(), qFloor(own.height() * scale)));
        m_Window->setFixedSize(fitted);
        emit scaled(scale);
    }
    const QSize size = m_Window->frameGeometry().size();
    const int x =
        size.width() <= area.width() ? area.x() + (area.width() - size.width()) / 2 : area.x();
    const int y =
        size.height() <= area.height() ? area.y() + (area.height() - size.height()) / 2 : area.y();
    m_Window->move(x, y);
}

void WindowFrame::pressed()
{
    m_DragOffered = false;
    m_SystemMoves = false;
}

bool WindowFrame::windowFollowsPointer(const QMouseEvent& p_Event)
{
    // Dragging starts on the book list's scroll bar or on a button as well; those keep the mouse.
    for (const QPointer<QWidget>& widget : m_KeepMouse) {
        if (widget && widget->underMouse())
            return false;
    }
    // Under Wayland only the compositor can move a window (move() does nothing there): a drag
    // with the left button is handed to the window system wherever it takes it. Elsewhere, and
    // with the other buttons, the window follows the pointer itself.
    if (!m_DragOffered && (p_Event.buttons() & Qt::LeftButton)) {
        m_DragOffered = true;
        QWindow* handle = m_Window->windowHandle();
        m_SystemMoves = handle && handle->startSystemMove();
    }
    return !m_SystemMoves;
}
