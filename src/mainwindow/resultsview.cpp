#include "resultsview.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

namespace {

// Space around the notes, in pixels.
constexpr int Margin = 6;

} // namespace

ResultsView::ResultsView(QWidget* p_Parent) : FocusAwareTree(p_Parent)
{
    reserveSummaryLine();
}

void ResultsView::setEmptyNote(const QString& p_Note)
{
    if (m_EmptyNote == p_Note)
        return;
    m_EmptyNote = p_Note;
    viewport()->update();
}

void ResultsView::setSummary(const QString& p_Summary)
{
    if (m_Summary == p_Summary)
        return;
    m_Summary = p_Summary;
    reserveSummaryLine();
    update(summaryRect());
}

void ResultsView::setRunning(bool p_Running)
{
    if (m_Running == p_Running)
        return;
    m_Running = p_Running;
    reserveSummaryLine();
    update(summaryRect());
}

QString ResultsView::summaryShown() const
{
    return m_Running ? QCoreApplication::translate("ResultsView", "Searching\u2026") : m_Summary;
}

// The line beneath the rows lies outside the viewport, so that it never covers a row. A summary
// too long for one line (a note that the place offered is another translation's) wraps onto a
// second and a third.
int ResultsView::summaryHeight() const
{
    const int line = fontMetrics().height();
    const QString shown = summaryShown();
    const int width = viewport()->width() - 2 * Margin;
    if (shown.isEmpty() || width <= 0 || fontMetrics().horizontalAdvance(shown) <= width)
        return line + Margin;
    const QRect wrapped =
        fontMetrics().boundingRect(QRect(0, 0, width, 3 * line), Qt::TextWordWrap, shown);
    return qBound(line, wrapped.height(), 3 * line) + Margin;
}

void ResultsView::reserveSummaryLine()
{
    QMargins margins = viewportMargins();
    const int line = summaryHeight();
    if (margins.bottom() == line)
        return;
    margins.setBottom(line);
    setViewportMargins(margins);
}

void ResultsView::updateGeometries()
{
    FocusAwareTree::updateGeometries();
    reserveSummaryLine();
}

// The strip reserved beneath the rows, found from where the rows end rather than from the
// frame: styles place the viewport inside the frame each in their own way, and a line measured
// from the frame's bottom would lie over the last row wherever a style keeps more of it.
QRect ResultsView::summaryRect() const
{
    const QRect rows = viewport()->geometry();
    const int height = viewportMargins().bottom();
    return QRect(rows.left() + Margin, rows.bottom() + 1, rows.width() - 2 * Margin, height);
}

void ResultsView::changeEvent(QEvent* p_Event)
{
    FocusAwareTree::changeEvent(p_Event);
    if (p_Event->type() == QEvent::FontChange || p_Event->type() == QEvent::StyleChange)
        reserveSummaryLine();
}

// The tree's own paint events (its frame, and the line beneath the rows) come here; the
// viewport's go to paintEvent.
bool ResultsView::event(QEvent* p_Event)
{
    const bool handled = FocusAwareTree::event(p_Event);
    if (p_Event->type() == QEvent::Paint) {
        const QString shown = summaryShown();
        if (!shown.isEmpty()) {
            QPainter painter(this);
            painter.setPen(palette().color(QPalette::PlaceholderText));
            const QRect rect = summaryRect();
            if (rect.height() > fontMetrics().height() + Margin)
                painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, shown);
            else
                painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter,
                                 fontMetrics().elidedText(shown, Qt::ElideRight, rect.width()));
        }
    }
    return handled;
}

void ResultsView::paintEvent(QPaintEvent* p_Event)
{
    FocusAwareTree::paintEvent(p_Event);
    if (topLevelItemCount() > 0 || m_EmptyNote.isEmpty())
        return;
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::PlaceholderText));
    const QRect area = viewport()->rect().adjusted(Margin, Margin, -Margin, -Margin);
    painter.drawText(area, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, m_EmptyNote);
}
