#ifndef QUORVANE_WINDOWSHAPE_H
#define QUORVANE_WINDOWSHAPE_H

#include <QBitmap>

class QPixmap;

// Whether the window system blends a translucent window with whatever lies beneath it. X11
// does so only while a compositing manager runs; without one it shows transparent pixels black.
// Where the answer cannot be had, it is no.
bool windowSystemComposites();

// The shape of a window whose background is the given picture: every pixel that is at least
// half opaque. A null picture, or one without an alpha channel, gives a null bitmap.
QBitmap windowShape(const QPixmap& p_Picture);

#endif // QUORVANE_WINDOWSHAPE_H
