#ifndef QUORVANE_FORMSCALE_H
#define QUORVANE_FORMSCALE_H

#include <QRect>
#include <QSize>

class QWidget;

// The window drawn smaller, for a screen it would not fit on: the book and everything on it,
// the same shape at a smaller size.
namespace FormScale {

// The share of its size (at most 1) that a window of p_Size takes to fit in p_Area whole, keeping
// its shape.
qreal fitting(const QSize& p_Size, const QRect& p_Area);

// The whole form of p_Window made p_Scale times its size: the places and sizes of the widgets
// that stand free, the limits of the others, the layouts' margins and spacings, the icons and
// the type (the style sheets' pixel sizes and the window's font). The window's own size is its
// frame's to set.
void apply(QWidget* p_Window, qreal p_Scale);

// A style sheet with every size in pixels made p_Scale times as large.
QString scaledStyleSheet(const QString& p_Sheet, qreal p_Scale);

} // namespace FormScale

#endif // QUORVANE_FORMSCALE_H
