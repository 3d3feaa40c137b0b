/*
 * Lays the text out in a QTextDocument that can break inside words, and uses that one layout both
 * to measure and to paint. heightForWidth() takes the margins off the offered width and
 * paintEvent() takes the same margins off the actual rectangle, so at an unchanged width the
 * second call to layOut() finds the layout ready. The palette is applied only when painting, so a
 * change of colour needs no new layout.
 */
#include "wrappinglabel.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextDocument>
#include <QTextOption>
#include <cmath>

QTextDocument& WrappingLabel::layOut(qreal p_Width) const
{
    const int format = int(textFormat());
    const int aligned = int(alignment() & Qt::AlignHorizontal_Mask);
    if (m_Document && m_LaidWidth == p_Width && m_LaidFormat == format &&
        m_LaidAlignment == aligned && m_LaidText == text() && m_LaidFont == font())
        return *m_Document;
    if (!m_Document)
        m_Document = std::make_unique<QTextDocument>();
    QTextDocument& document = *m_Document;
    document.setDefaultFont(font());
    // frame() adds the label's margins; a margin of the document's own would come on top of them.
    document.setDocumentMargin(0);
    QTextOption option(alignment() & Qt::AlignHorizontal_Mask);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document.setDefaultTextOption(option);
    if (textFormat() == Qt::RichText ||
        (textFormat() == Qt::AutoText && Qt::mightBeRichText(text())))
        document.setHtml(text());
    else
        document.setPlainText(text());
    document.setTextWidth(p_Width);
    m_LaidText = text();
    m_LaidFont = font();
    m_LaidWidth = p_Width;
    m_LaidFormat = format;
    m_LaidAlignment = aligned;
    return document;
}

QSize WrappingLabel::frame() const
{
    const QMargins margins = contentsMargins();
    return QSize(margins.left() + margins.right() + 2 * margin(),
                 margins.top() + margins.bottom() + 2 * margin());
}

int WrappingLabel::heightForWidth(int p_Width) const
{
    if (text().isEmpty())
        return frame().height();
    // QTextDocument does not wrap at a negative width: 10 pixels offered with 20 of frame would
    // give -10, hence at least 1.
    const QTextDocument& document = layOut(qMax(1, p_Width - frame().width()));
    return int(std::ceil(document.size().height())) + frame().height();
}

QSize WrappingLabel::minimumSizeHint() const
{
    // Any width will do: the text breaks wherever it has to.
    return QSize(fontMetrics().averageCharWidth() * 2 + frame().width(),
                 fontMetrics().height() + frame().height());
}

void WrappingLabel::paintEvent(QPaintEvent* p_Event)
{
    Q_UNUSED(p_Event)
    if (text().isEmpty())
        return;
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    QTextDocument& document = layOut(area.width());
    qreal top = area.top();
    // With 100 pixels for 40 of text, centring moves it down 30 and bottom alignment 60; text too
    // tall starts at the top.
    const qreal spare = area.height() - document.size().height();
    if (spare > 0 && (alignment() & Qt::AlignVCenter))
        top += spare / 2;
    else if (spare > 0 && (alignment() & Qt::AlignBottom))
        top += spare;

    QPainter painter(this);
    painter.translate(area.left(), top);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    context.palette.setColor(QPalette::Text, palette().color(foregroundRole()));
    // The clip is in the document's coordinates, after the translation: moved down 30 in an area
    // of 100, 70 remain.
    context.clip = QRectF(0, 0, area.width(), area.height() - (top - area.top()));
    document.documentLayout()->draw(&painter, context);
}
