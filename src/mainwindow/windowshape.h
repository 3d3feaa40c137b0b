#ifndef QUORVANE_WINDOWSHAPE_H
#define QUORVANE_WINDOWSHAPE_H

#include <QBitmap>
#include <QRegion>
#include <QVector>

class QPixmap;
class QWidget;

// Whether the window system blends a translucent window with whatever lies beneath it. X11
// does so only while a compositing manager runs; without one it shows transparent pixels black.
// Where the answer cannot be had, it is no.
bool windowSystemComposites();

// The shape of a window whose background is the given picture: every pixel that is at least
// half opaque. A null picture, or one without an alpha channel, gives a null bitmap.
QBitmap windowShape(const QPixmap& p_Picture);

// The shape of a window whose background is the given picture, with the given child widgets
// drawn over it where they may reach beyond the picture's outline: the picture's shape joined
// with every pixel that each shown widget draws at least half opaque, in window coordinates.
// A picture without a shape gives an empty region: then there is no outline to keep.
QRegion windowShape(const QPixmap& p_Picture, const QVector<QWidget*>& p_OnTop);

#endif // QUORVANE_WINDOWSHAPE_H
