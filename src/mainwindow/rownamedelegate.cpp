#include "rownamedelegate.h"

#include "readingpage.h"
#include "resultrows.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

namespace {

// The count drawn at the right end of a row of hits, and the room it takes there.
QString countText(const QModelIndex& p_Index)
{
    const QVariant count = p_Index.data(ResultRows::HitCountRole);
    return count.isValid() ? QString::number(count.toInt()) : QString();
}

int countRoom(const QStyleOptionViewItem& p_Option, const QString& p_Count)
{
    return p_Count.isEmpty() ? 0 : p_Option.fontMetrics.horizontalAdvance(p_Count) + 8;
}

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

RowNameDelegate::RowNameDelegate(QObject* p_Parent) : QStyledItemDelegate(p_Parent) {}

// A row of hits: the row drawn as ever, its name kept out of the room the count takes.
void RowNameDelegate::paint(QPainter* p_Painter, const QStyleOptionViewItem& p_Option,
                            const QModelIndex& p_Index) const
{
    const QString count = countText(p_Index);
    if (count.isEmpty()) {
        QStyledItemDelegate::paint(p_Painter, p_Option, p_Index);
        return;
    }
    const QWidget* widget = p_Option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    QStyleOptionViewItem whole = p_Option;
    QStyledItemDelegate::initStyleOption(&whole, p_Index);
    whole.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &whole, p_Painter, widget);

    QStyleOptionViewItem name = p_Option;
    name.rect.setRight(name.rect.right() - countRoom(p_Option, count));
    initStyleOption(&name, p_Index);
    name.backgroundBrush = Qt::NoBrush;
    name.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_MouseOver);
    if (p_Option.state & QStyle::State_Selected)
        name.palette.setColor(QPalette::Text, p_Option.palette.color(QPalette::HighlightedText));
    style->drawControl(QStyle::CE_ItemViewItem, &name, p_Painter, widget);

    p_Painter->save();
    p_Painter->setPen(p_Option.palette.color(p_Option.state & QStyle::State_Selected
                                                 ? QPalette::HighlightedText
                                                 : QPalette::PlaceholderText));
    const QRect room = p_Option.rect.adjusted(0, 0, -4, 0);
    p_Painter->drawText(room, Qt::AlignRight | Qt::AlignVCenter, count);
    p_Painter->restore();
}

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

QString RowNameDelegate::hitTooltip(const QString& p_Name, const QString& p_Text,
                                    const QVector<MatchSpan>& p_Spans)
{
    return QStringLiteral("<b>") + p_Name.toHtmlEscaped() + QStringLiteral("</b>") +
           markedVerseHtml(p_Text, p_Spans);
}

void RowNameDelegate::showMarks(quint64 p_Ticket, const QVector<MatchSpan>& p_Spans)
{
    if (p_Ticket != m_Ticket || !m_TipWidget || !QToolTip::isVisible())
        return;
    QToolTip::showText(m_TipAt, hitTooltip(m_TipName, m_TipText, p_Spans), m_TipWidget, m_TipRow);
}

bool RowNameDelegate::helpEvent(QHelpEvent* p_Event, QAbstractItemView* p_View,
                                const QStyleOptionViewItem& p_Option, const QModelIndex& p_Index)
{
    // A row with a tooltip of its own keeps it; the standard delegate shows that, or hides a
    // tooltip left from another row.
    if (!p_Event || !p_View || p_Event->type() != QEvent::ToolTip || !p_Index.isValid() ||
        p_Index.data(Qt::ToolTipRole).isValid())
        return QStyledItemDelegate::helpEvent(p_Event, p_View, p_Option, p_Index);
    QRect row = p_View->visualRect(p_Index);
    row.setLeft(0);
    // A hit's row: its verse, plain at once and with its marks once they are found.
    const QString verseText = p_Index.data(Qt::AccessibleDescriptionRole).toString();
    if (!m_Query.isNull() && p_Index.data(Qt::UserRole).isValid() && !verseText.isEmpty() &&
        !p_Index.data(ResultRows::BookRole).isValid()) {
        m_TipAt = p_Event->globalPos();
        m_TipRow = row;
        m_TipWidget = p_View->viewport();
        m_TipName = p_Index.data(Qt::DisplayRole).toString();
        m_TipText = verseText;
        QToolTip::showText(m_TipAt, hitTooltip(m_TipName, m_TipText, {}), m_TipWidget, row);
        // The finder's thread is started for the first hit's tooltip: the chapter tree's rows
        // need none.
        if (!m_Marks) {
            m_Marks = new MatchFinder(this);
            connect(m_Marks, &MatchFinder::found, this,
                    [this](quint64 p_Ticket, const QVector<MatchSpan>& p_Spans) {
                        showMarks(p_Ticket, p_Spans);
                    });
        }
        m_Ticket = m_Marks->find(m_Query, verseText);
        return true;
    }
    QStyleOptionViewItem option = p_Option;
    option.rect.setRight(option.rect.right() - countRoom(option, countText(p_Index)));
    initStyleOption(&option, p_Index);
    if (option.text.isEmpty() || shownText(option) == option.text)
        return QStyledItemDelegate::helpEvent(p_Event, p_View, p_Option, p_Index);
    // Shown while the pointer stays on the row, its branch mark included.
    QToolTip::showText(p_Event->globalPos(), option.text, p_View->viewport(), row);
    return true;
}
