#include "qtcompat.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>

#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
#ifdef QUORVANE_HAVE_QX11INFO
#include <QX11Info>
#endif
#elif defined(QUORVANE_HAVE_XCB) && QT_CONFIG(xcb)
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>
#endif

namespace QtCompat {

#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0) && defined(QUORVANE_HAVE_XCB) && QT_CONFIG(xcb)
namespace {

struct FreeReply
{
    void operator()(void* p_Reply) const { std::free(p_Reply); }
};
template <typename Reply> using ReplyPointer = std::unique_ptr<Reply, FreeReply>;

// What Qt 5's QX11Info::isCompositingManagerRunning() answers: a compositing manager announces
// itself by owning the selection _NET_WM_CM_S<screen>. The screen is the one the display name
// chooses ($DISPLAY, as the toolkit takes it).
bool compositingManagerOwnsSelection(xcb_connection_t* p_Connection)
{
    char* host = nullptr;
    int display = 0;
    int screen = 0;
    if (xcb_parse_display(nullptr, &host, &display, &screen))
        std::free(host);
    else
        screen = 0;
    const QByteArray selection = "_NET_WM_CM_S" + QByteArray::number(screen);
    // Only if it exists: an atom nobody ever interned has no owner either.
    const ReplyPointer<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
        p_Connection,
        xcb_intern_atom(p_Connection, 1, static_cast<uint16_t>(selection.size()),
                        selection.constData()),
        nullptr));
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return false;
    const ReplyPointer<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
        p_Connection, xcb_get_selection_owner(p_Connection, atom->atom), nullptr));
    return owner && owner->owner != XCB_WINDOW_NONE;
}

// The screen resolution Qt 5 sizes fonts by on X11 where the desktop sets no Xft.dpi resource:
// the root window's, from its size in pixels and millimetres. Qt 6 takes 96 dots per inch there
// instead, which makes every font given in points smaller on a bare X server. Zero where Qt 6
// does as Qt 5 anyway (an Xft.dpi resource, QT_FONT_DPI, another platform) or nothing is known.
int qt5X11FontDpi()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (qEnvironmentVariableIsSet("QT_FONT_DPI") || qEnvironmentVariableIsEmpty("DISPLAY") ||
        (!platform.isEmpty() && !platform.startsWith("xcb")))
        return 0;
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    int dpi = 0;
    if (!xcb_connection_has_error(connection)) {
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
        for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
            xcb_screen_next(&screens);
        if (screens.rem > 0) {
            const xcb_screen_t* screen = screens.data;
            const ReplyPointer<xcb_get_property_reply_t> resources(xcb_get_property_reply(
                connection,
                xcb_get_property(connection, 0, screen->root, XCB_ATOM_RESOURCE_MANAGER,
                                 XCB_ATOM_STRING, 0, 1 << 20),
                nullptr));
            const QByteArray database =
                resources
                    ? QByteArray(static_cast<const char*>(xcb_get_property_value(resources.get())),
                                 xcb_get_property_value_length(resources.get()))
                    : QByteArray();
            const bool xftDpiSet =
                database.startsWith("Xft.dpi:") || database.contains("\nXft.dpi:");
            if (!xftDpiSet && screen->height_in_millimeters > 0)
                dpi = qRound(25.4 * screen->height_in_pixels / screen->height_in_millimeters);
        }
    }
    xcb_disconnect(connection);
    return dpi;
}

bool g_FontDpiSet = false;

} // namespace
#endif

void setUpHighDpiScaling()
{
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
#endif
#ifdef Q_OS_WIN
    // Windows offers its scales in quarter steps (125 %, 150 %, 175 %) and gives the exact one.
    // Qt's default rounding would make 125 % no scaling at all and 150 % twice the size, taller
    // than a 1080-row screen's work area; the window takes the scale as Windows gives it, and
    // draws its pictures at that density. Elsewhere the rounding stays: Qt 5 derives the factor
    // from the physical density on X11, and passed through, a 96-100 dpi screen would become
    // 1.04.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
#elif QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    // Scaling and high-density pixmaps are always on; Qt 5's rounding of the factor has to be
    // asked for, and on X11 its font resolution, which only the environment can hand to Qt 6.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::Round);
#endif
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
#if defined(QUORVANE_HAVE_XCB) && QT_CONFIG(xcb)
    if (const int dpi = qt5X11FontDpi()) {
        qputenv("QT_FONT_DPI", QByteArray::number(dpi));
        g_FontDpiSet = true;
    }
#endif
#endif
}

void highDpiScalingSetUp()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0) && defined(QUORVANE_HAVE_XCB) && QT_CONFIG(xcb)
    // Read by the application object as it starts; programs started from here (the web browser)
    // must not inherit it.
    if (g_FontDpiSet) {
        qunsetenv("QT_FONT_DPI");
        g_FontDpiSet = false;
    }
#endif
}

QPixmap labelPixmap(const QLabel& p_Label)
{
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    return p_Label.pixmap(Qt::ReturnByValue);
#else
    return p_Label.pixmap();
#endif
}

QPixmap scaledToWidth(const QPixmap& p_Picture, int p_Width)
{
    if (p_Picture.isNull() || p_Width <= 0)
        return QPixmap();
    const qreal factor = static_cast<qreal>(p_Width) / p_Picture.width();
    const int height = static_cast<int>(factor * p_Picture.height() + 0.9999);
    return p_Picture.scaled(p_Width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage scaledToWidth(const QImage& p_Picture, int p_Width)
{
    if (p_Picture.isNull() || p_Width <= 0)
        return QImage();
    const qreal factor = static_cast<qreal>(p_Width) / p_Picture.width();
    const int height = static_cast<int>(factor * p_Picture.height() + 0.9999);
    return p_Picture.scaled(p_Width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QPointF mousePosition(const QMouseEvent& p_Event)
{
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    return p_Event.localPos();
#else
    return p_Event.position();
#endif
}

QPointF mouseScreenPosition(const QMouseEvent& p_Event)
{
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    return p_Event.screenPos();
#else
    return p_Event.globalPosition();
#endif
}

bool x11CompositingManagerRuns()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
#ifdef QUORVANE_HAVE_QX11INFO
    return QX11Info::isCompositingManagerRunning();
#else
    return false;
#endif
#elif defined(QUORVANE_HAVE_XCB) && QT_CONFIG(xcb)
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    return connection && compositingManagerOwnsSelection(connection);
#else
    return false;
#endif
}

} // namespace QtCompat
