#ifndef QUORVANE_ROWNAMEDELEGATE_H
#define QUORVANE_ROWNAMEDELEGATE_H

#include <QStyledItemDelegate>

// A tree's rows drawn as the standard delegate draws them, except that a row cut short still says
// which chapter and verse it is, and shows its whole name as a tooltip.
//
// The trees are narrower than the longest names ("1 Thessalonians 5:23"), and what tells one
// row from the next is the number at the end. The view's elide mode (the form's, in the middle:
// "1 Thessa…ans 5:23") keeps both ends of a name; where the room is so small that the middle's
// cut would reach into the number, the row is elided at its left instead and the number stays
// whole. The pointer resting on a row that is cut shows its name in full; a row that fits shows
// no tooltip of its own. The item texts are never changed, and with them what a screen reader
// hears of each row.
class RowNameDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    bool helpEvent(QHelpEvent* p_Event, QAbstractItemView* p_View,
                   const QStyleOptionViewItem& p_Option, const QModelIndex& p_Index) override;

protected:
    void initStyleOption(QStyleOptionViewItem* p_Option, const QModelIndex& p_Index) const override;
};

#endif // QUORVANE_ROWNAMEDELEGATE_H
