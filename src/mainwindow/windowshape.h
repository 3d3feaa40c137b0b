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
// A picture drawn for a scaled screen (its device pixel ratio above 1) is taken pixel by pixel
// of the screen, the widgets drawn at the same density; see logicalShape() for how that becomes
// the window's coordinates.
QRegion windowShape(const QPixmap& p_Picture, const QVector<QWidget*>& p_OnTop);

// The region in a window's own coordinates that covers, on a screen p_Ratio device pixels to a
// coordinate, only device pixels inside the mask (p_Mask: one bit per device pixel, set inside).
// Qt hands a window's mask to the window system scaled by that ratio, each rectangle's edges
// rounded to the nearest device pixel: coordinate x then stands for the device pixels from
// round(x * ratio) up to round((x + 1) * ratio), with neither gap nor overlap. A coordinate
// belongs to the region only if all the device pixels it stands for are inside: at a fractional
// ratio the outline gives up a device pixel of the rim here and there, but shows none that the
// picture leaves transparent (drawn black where nothing blends) and no seam across the inside.
QRegion logicalShape(const QImage& p_Mask, qreal p_Ratio);

#endif // QUORVANE_WINDOWSHAPE_H
