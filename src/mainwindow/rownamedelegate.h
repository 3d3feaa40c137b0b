#ifndef QUORVANE_ROWNAMEDELEGATE_H
#define QUORVANE_ROWNAMEDELEGATE_H

#include "matchfinder.h"

#include <QPointer>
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
//
// A book's or chapter's row of hits shows its number of hits at its right end, in the grey of a
// field's placeholder; the name gives way to it. A hit's row shows, as its tooltip, its verse's
// text with what the search found marked, once the marks are found on their own thread.
class RowNameDelegate : public QStyledItemDelegate
{
public:
    explicit RowNameDelegate(QObject* p_Parent = nullptr);

    void paint(QPainter* p_Painter, const QStyleOptionViewItem& p_Option,
               const QModelIndex& p_Index) const override;
    bool helpEvent(QHelpEvent* p_Event, QAbstractItemView* p_View,
                   const QStyleOptionViewItem& p_Option, const QModelIndex& p_Index) override;

    // The search whose matches a hit's tooltip marks: the query as typed.
    void setQuery(const QString& p_Query) { m_Query = p_Query; }
    // A hit's tooltip as it is shown once its marks are found: rich text.
    static QString hitTooltip(const QString& p_Name, const QString& p_Text,
                              const QVector<MatchSpan>& p_Spans);

protected:
    void initStyleOption(QStyleOptionViewItem* p_Option, const QModelIndex& p_Index) const override;

private:
    void showMarks(quint64 p_Ticket, const QVector<MatchSpan>& p_Spans);

    QString m_Query;
    MatchFinder* m_Marks = nullptr;
    // The tooltip waiting for its marks: the ticket, where it was asked for and the row.
    quint64 m_Ticket = 0;
    QPoint m_TipAt;
    QRect m_TipRow;
    QPointer<QWidget> m_TipWidget;
    QString m_TipName;
    QString m_TipText;
};

#endif // QUORVANE_ROWNAMEDELEGATE_H
