#include "rownamedelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QStyle>
#include <QToolTip>

namespace {

// The text as the style draws it in the option's rectangle: the style keeps a margin on either
// side of the text and elides what does not fit in between, in the option's elide mode.
QString shownText(const QStyleOptionViewItem& p_Option)
{
    const QWidget* widget = p_Option.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &p_Option, widget);
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    return p_Option.fontMetrics.elidedText(p_Option.text, p_Option.textElideMode,
                                           text.width() - 2 * margin);
}

} // namespace

void RowNameDelegate::initStyleOption(QStyleOptionViewItem* p_Option,
                                      const QModelIndex& p_Index) const
{
    QStyledItemDelegate::initStyleOption(p_Option, p_Index);
    // A size asked for has no room to fit in yet.
    if (p_Option->textElideMode != Qt::ElideMiddle || p_Option->rect.isEmpty())
        return;
    // A chapter's or a verse's name ends in its number ("Psalms 119", "Psalms 119:176",
    // "Go to Romans 3:23-26"); a book's does not.
    const QString number = p_Option->text.section(QLatin1Char(' '), -1);
    if (number.isEmpty() || !number.at(0).isDigit())
        return;
    if (!shownText(*p_Option).endsWith(number))
        p_Option->textElideMode = Qt::ElideLeft;
}

bool RowNameDelegate::helpEvent(QHelpEvent* p_Event, QAbstractItemView* p_View,
                                const QStyleOptionViewItem& p_Option, const QModelIndex& p_Index)
{
    // A row with a tooltip of its own keeps it; the standard delegate shows that, or hides a
    // tooltip left from another row.
    if (!p_Event || !p_View || p_Event->type() != QEvent::ToolTip || !p_Index.isValid() ||
        p_Index.data(Qt::ToolTipRole).isValid())
        return QStyledItemDelegate::helpEvent(p_Event, p_View, p_Option, p_Index);
    QStyleOptionViewItem option = p_Option;
    initStyleOption(&option, p_Index);
    if (option.text.isEmpty() || shownText(option) == option.text)
        return QStyledItemDelegate::helpEvent(p_Event, p_View, p_Option, p_Index);
    // Shown while the pointer stays on the row, its branch mark included.
    QRect row = p_View->visualRect(p_Index);
    row.setLeft(0);
    QToolTip::showText(p_Event->globalPos(), option.text, p_View->viewport(), row);
    return true;
}
