#include "bibleelement.h"
#include "mainwindow.h"
#include "matchfinder.h"
#include "ui_mainwindow.h"

#include <QLabel>
#include <QLineEdit>

namespace {

// A marker's yellow under black type: 14:1, and the page's own dark type around it keeps its
// contrast on the paper. Bold as well, so that the marks do not rest on colour alone.
const QString MarkStart =
    QStringLiteral("<span style=\"background-color:#ffe066; color:#000000; font-weight:bold\">");
const QString MarkEnd = QStringLiteral("</span>");

// The verse as rich text with its matches marked. Everything of the verse is escaped, so that
// a "<" or "&" in it shows as itself, and its line breaks (the lines of poetry) stay breaks.
QString escaped(const QString& p_Text)
{
    // Line breaks are stored as CR LF; a lone LF is the one break that rich text keeps as such.
    QString text = p_Text.toHtmlEscaped();
    text.remove(QLatin1Char('\r'));
    return text;
}

QString markedText(const QString& p_Text, const QVector<MatchSpan>& p_Spans)
{
    QString html = QStringLiteral("<div style=\"white-space:pre-wrap\">");
    int at = 0;
    for (const MatchSpan& span : p_Spans) {
        if (span.start < at || span.start + span.length > p_Text.size())
            continue;
        html += escaped(p_Text.mid(at, span.start - at));
        html += MarkStart + escaped(p_Text.mid(span.start, span.length)) + MarkEnd;
        at = span.start + span.length;
    }
    html += escaped(p_Text.mid(at));
    html += QStringLiteral("</div>");
    return html;
}

} // namespace

// The hit just shown gets the search's matches marked once they are found. They are looked for
// on the finder's thread, so the verse shows at once, plain, and gains its marks a moment later;
// a pattern that takes long to run holds up only that thread.
void MainWindow::markShownHit()
{
    const QString text = shownVerseText();
    const QString pattern = ui->search_edit->text();
    if (text.isEmpty() || pattern.isEmpty())
        return;
    m_MarkedVerse = m_CurrentVerse;
    m_MarkTicket = m_Marks->find(pattern, text);
}

void MainWindow::showMarks(quint64 p_Ticket, const QVector<MatchSpan>& p_Spans)
{
    if (p_Ticket != m_MarkTicket || !m_MarkedVerse || m_MarkedVerse != m_CurrentVerse ||
        p_Spans.isEmpty())
        return;
    ui->text_label->setTextFormat(Qt::RichText);
    ui->text_label->setText(markedText(shownVerseText(), p_Spans));
}

// Whatever is shown next is shown plain, and marks still being looked for are not wanted.
void MainWindow::dropMarks()
{
    m_MarkTicket = 0;
    m_MarkedVerse = nullptr;
    m_Marks->cancel();
    ui->text_label->setTextFormat(Qt::PlainText);
}

QString MainWindow::shownVerseText() const
{
    if (ui->name_edit->text().isEmpty() || !m_CurrentVerse || m_CurrentVerse->textCount() == 0)
        return QString();
    return m_CurrentVerse->getText(0);
}
