#include "formscale.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QGridLayout>
#include <QLayout>
#include <QRegularExpression>
#include <QSpacerItem>
#include <QTreeView>
#include <QWidget>

namespace {

int scaled(int p_Value, qreal p_Scale)
{
    return qRound(p_Value * p_Scale);
}

QSize scaled(const QSize& p_Size, qreal p_Scale)
{
    return QSize(scaled(p_Size.width(), p_Scale), scaled(p_Size.height(), p_Scale));
}

// The form's own widgets and layouts have names; the parts the toolkit makes inside them (a
// scroll area's viewport, a tree's header) have none, or one that starts with "qt_", and follow
// what they are in.
bool isFormPart(const QObject* p_Object)
{
    const QString name = p_Object->objectName();
    return !name.isEmpty() && !name.startsWith(QLatin1String("qt_"));
}

// Whether a layout places p_Widget, rather than the form's fixed geometry.
bool isLaidOut(const QWidget* p_Widget)
{
    const QWidget* parent = p_Widget->parentWidget();
    // The main window's own layout places its central widget.
    if (!parent || !isFormPart(parent) || parent->isWindow())
        return true;
    return parent->layout() && parent->layout()->indexOf(const_cast<QWidget*>(p_Widget)) >= 0;
}

void scaleLimits(QWidget* p_Widget, qreal p_Scale)
{
    const QSize least = p_Widget->minimumSize();
    const QSize most = p_Widget->maximumSize();
    p_Widget->setMinimumSize(scaled(least, p_Scale));
    p_Widget->setMaximumSize(
        most.width() == QWIDGETSIZE_MAX ? QWIDGETSIZE_MAX : scaled(most.width(), p_Scale),
        most.height() == QWIDGETSIZE_MAX ? QWIDGETSIZE_MAX : scaled(most.height(), p_Scale));
}

void scaleLayout(QLayout* p_Layout, qreal p_Scale)
{
    const QMargins margins = p_Layout->contentsMargins();
    p_Layout->setContentsMargins(scaled(margins.left(), p_Scale), scaled(margins.top(), p_Scale),
                                 scaled(margins.right(), p_Scale),
                                 scaled(margins.bottom(), p_Scale));
    if (auto* grid = qobject_cast<QGridLayout*>(p_Layout)) {
        grid->setHorizontalSpacing(scaled(grid->horizontalSpacing(), p_Scale));
        grid->setVerticalSpacing(scaled(grid->verticalSpacing(), p_Scale));
    } else if (p_Layout->spacing() > 0) {
        p_Layout->setSpacing(scaled(p_Layout->spacing(), p_Scale));
    }
    for (int i = 0; i < p_Layout->count(); ++i) {
        if (QSpacerItem* spacer = p_Layout->itemAt(i)->spacerItem()) {
            const QSize hint = spacer->sizeHint();
            const QSizePolicy policy = spacer->sizePolicy();
            spacer->changeSize(scaled(hint.width(), p_Scale), scaled(hint.height(), p_Scale),
                               policy.horizontalPolicy(), policy.verticalPolicy());
        }
    }
    p_Layout->invalidate();
}

} // namespace

qreal FormScale::fitting(const QSize& p_Size, const QRect& p_Area)
{
    if (p_Size.isEmpty() || p_Area.isEmpty())
        return 1.0;
    const qreal across = qreal(p_Area.width()) / p_Size.width();
    const qreal down = qreal(p_Area.height()) / p_Size.height();
    return qMin(1.0, qMin(across, down));
}

QString FormScale::scaledStyleSheet(const QString& p_Sheet, qreal p_Scale)
{
    static const QRegularExpression pixels(QStringLiteral("(\\d+(?:\\.\\d+)?)px"));
    QString sheet;
    int from = 0;
    QRegularExpressionMatchIterator it = pixels.globalMatch(p_Sheet);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        sheet += p_Sheet.mid(from, match.capturedStart() - from);
        // Type no smaller than a pixel, whatever the scale.
        const int size = qMax(1, qRound(match.captured(1).toDouble() * p_Scale));
        sheet += QString::number(size) + QLatin1String("px");
        from = match.capturedEnd();
    }
    return sheet + p_Sheet.mid(from);
}

void FormScale::apply(QWidget* p_Window, qreal p_Scale)
{
    if (qFuzzyCompare(p_Scale, 1.0))
        return;
    // The type: the sizes the style sheets give, for widgets polished from now on, and each
    // widget's font as it is now (whether the window's, a sheet's or its own), made smaller on
    // the widget itself. The window's font stays: the dialogs it opens keep the usual type.
    // (A window not yet polished takes a new sheet without going over the widgets polished by
    // the old one, which then keep their old type: it is polished first.)
    p_Window->ensurePolished();
    p_Window->setStyleSheet(scaledStyleSheet(p_Window->styleSheet(), p_Scale));
    for (QWidget* widget : p_Window->findChildren<QWidget*>()) {
        if (!isFormPart(widget))
            continue;
        if (!widget->styleSheet().isEmpty())
            widget->setStyleSheet(scaledStyleSheet(widget->styleSheet(), p_Scale));
        QFont font = widget->font();
        if (font.pixelSize() > 0)
            font.setPixelSize(qMax(1, scaled(font.pixelSize(), p_Scale)));
        else
            font.setPointSizeF(font.pointSizeF() * p_Scale);
        widget->setFont(font);
        // Its place as the form has it, before the new limits squeeze it.
        const QRect place = widget->geometry();
        scaleLimits(widget, p_Scale);
        if (!isLaidOut(widget)) {
            widget->setGeometry(scaled(place.x(), p_Scale), scaled(place.y(), p_Scale),
                                scaled(place.width(), p_Scale), scaled(place.height(), p_Scale));
        }
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            button->setIconSize(scaled(button->iconSize(), p_Scale));
        if (auto* tree = qobject_cast<QTreeView*>(widget))
            tree->setIndentation(scaled(tree->indentation(), p_Scale));
    }
    for (QLayout* layout : p_Window->findChildren<QLayout*>()) {
        // The main window's own layout holds nothing of the form's but its central widget.
        if (isFormPart(layout) && layout->parentWidget() != p_Window)
            scaleLayout(layout, p_Scale);
    }
}
