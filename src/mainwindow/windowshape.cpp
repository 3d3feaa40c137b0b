#include "windowshape.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>

#ifdef QUORVANE_HAVE_XCB
#include <cstdlib>
#include <xcb/xcb.h>

namespace {

// A compositing manager announces itself by owning the selection _NET_WM_CM_S<screen>. The
// question goes over a connection of its own to the display named by DISPLAY, which is the one
// the toolkit uses unless it was started with -display.
bool compositingManagerRuns()
{
    int screen = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screen);
    bool runs = false;
    if (!xcb_connection_has_error(connection)) {
        const QByteArray selection = "_NET_WM_CM_S" + QByteArray::number(screen);
        // Only if it exists: an atom nobody ever interned has no owner either.
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            connection,
            xcb_intern_atom(connection, 1, static_cast<uint16_t>(selection.size()),
                            selection.constData()),
            nullptr);
        if (atom && atom->atom != XCB_ATOM_NONE) {
            xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
                connection, xcb_get_selection_owner(connection, atom->atom), nullptr);
            runs = owner && owner->owner != XCB_WINDOW_NONE;
            std::free(owner);
        }
        std::free(atom);
    }
    xcb_disconnect(connection);
    return runs;
}

} // namespace
#endif

bool windowSystemComposites()
{
    // Windows, macOS and Wayland compose every window, and the offscreen platform shows nothing.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return true;
#ifdef QUORVANE_HAVE_XCB
    return compositingManagerRuns();
#else
    return false;
#endif
}

QBitmap windowShape(const QPixmap& p_Picture)
{
    if (p_Picture.isNull() || !p_Picture.hasAlphaChannel())
        return QBitmap();
    // A hard edge at half opacity: the soft rim of the picture would be drawn over black.
    return QBitmap::fromImage(p_Picture.toImage().createAlphaMask(Qt::ThresholdAlphaDither));
}
