#include "readingpage.h"

#include "bibleelement.h"
#include "copymenu.h"
#include "matchfinder.h"
#include "qtcompat.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>
#include <iterator>

namespace {

// The sizes the reading area's type takes, as a share of its usual size, from half to three
// times; the name and the text keep their proportion.
constexpr int TextSizes[] = {50, 67, 75, 90, 100, 110, 125, 150, 175, 200, 250, 300};
constexpr int UsualTextSize = 4;
constexpr int TextSizeCount = int(std::size(TextSizes));
// The usual sizes in pixels, as the window's style sheet gives them.
constexpr int NamePixels = 24;
constexpr int TextPixels = 16;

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

// The word being read aloud: underlined on a paler paper of its own, beside the search's marks,
// which it may fall inside of.
const QString WordStart = QStringLiteral("<span style=\"background-color:#d9ecff; color:#000000; "
                                         "text-decoration:underline\">");

// The verse as rich text with its matches marked, and the word p_Word (start, length; none when
// the start is negative) marked in its own style.
QString markedText(const QString& p_Text, const QVector<MatchSpan>& p_Spans, QPair<int, int> p_Word)
{
    // Each character's marks: 1 a match, 2 the word being read.
    QVector<int> marks(p_Text.size(), 0);
    int at = 0;
    for (const MatchSpan& span : p_Spans) {
        if (span.start < at || span.start + span.length > p_Text.size())
            continue;
        for (int i = span.start; i < span.start + span.length; ++i)
            marks[i] |= 1;
        at = span.start + span.length;
    }
    if (p_Word.first >= 0 && p_Word.first + p_Word.second <= p_Text.size()) {
        for (int i = p_Word.first; i < p_Word.first + p_Word.second; ++i)
            marks[i] |= 2;
    }
    QString html = QStringLiteral("<div style=\"white-space:pre-wrap\">");
    for (int start = 0; start < p_Text.size();) {
        int end = start;
        while (end < p_Text.size() && marks[end] == marks[start])
            ++end;
        const QString run = escaped(p_Text.mid(start, end - start));
        const int mark = marks[start];
        html += mark == 0
                    ? run
                    : (mark & 1 ? MarkStart : QString()) + (mark & 2 ? WordStart : QString()) +
                          run + (mark & 2 ? MarkEnd : QString()) + (mark & 1 ? MarkEnd : QString());
        start = end;
    }
    html += QStringLiteral("</div>");
    return html;
}

} // namespace

QString markedVerseHtml(const QString& p_Text, const QVector<MatchSpan>& p_Spans)
{
    return markedText(p_Text, p_Spans, qMakePair(-1, 0));
}

ReadingPage::ReadingPage(QLabel* p_Reference, QLabel* p_Text, QAbstractScrollArea* p_Area,
                         QWidget* p_Window)
    : QObject(p_Window), m_Reference(p_Reference), m_Text(p_Text), m_Area(p_Area),
      m_Viewport(p_Area->viewport()), m_TextSize(UsualTextSize)
{
    m_Text->setTextFormat(Qt::PlainText);
    m_Marks = new MatchFinder(this);
    connect(m_Marks, &MatchFinder::found, this, &ReadingPage::showMarks);

    // Larger, smaller and normal type: actions of the window with the platform's own zoom keys
    // (Ctrl+plus and Ctrl+minus on Linux and Windows alike), and Ctrl+=, which is how Ctrl+plus
    // comes on keyboards where plus needs Shift. The keypad's keys are taken by the same
    // shortcuts. A key named twice would make both shortcuts ambiguous, so each is taken once.
    QList<QKeySequence> taken;
    const auto keysOf = [&taken](QList<QKeySequence> p_Keys) {
        QList<QKeySequence> keys;
        for (const QKeySequence& key : qAsConst(p_Keys)) {
            if (!taken.contains(key) && !keys.contains(key))
                keys.append(key);
        }
        taken += keys;
        return keys;
    };
    const struct
    {
        const char* name;
        const char* text;
        QList<QKeySequence> keys;
        int steps;
    } commands[] = {
        {"larger_type_action", QT_TR_NOOP("Larger Type"),
         QKeySequence::keyBindings(QKeySequence::ZoomIn) << QKeySequence(Qt::CTRL | Qt::Key_Equal),
         1},
        {"smaller_type_action", QT_TR_NOOP("Smaller Type"),
         QKeySequence::keyBindings(QKeySequence::ZoomOut), -1},
        {"normal_type_action", QT_TR_NOOP("Normal Type"), {QKeySequence(Qt::CTRL | Qt::Key_0)}, 0},
    };
    for (const auto& command : commands) {
        auto* action = new QAction(tr(command.text), p_Window);
        action->setObjectName(QLatin1String(command.name));
        action->setShortcuts(keysOf(command.keys));
        const int steps = command.steps;
        connect(action, &QAction::triggered, this, [this, steps]() {
            if (steps == 0)
                setTextSize(UsualTextSize);
            else
                zoomText(steps);
        });
        p_Window->addAction(action);
    }

    // Ctrl+C and the copy menu on the page, and the wheel, which comes to the viewport. A right
    // click comes to the label under the pointer first, and on to the viewport if that is
    // where it is.
    p_Area->installEventFilter(this);
    p_Area->viewport()->installEventFilter(this);
    m_Reference->installEventFilter(this);
    m_Text->installEventFilter(this);
}

void ReadingPage::setCopyCommands(CopyMenu::Commands* p_Commands)
{
    m_Copy = p_Commands;
    p_Commands->addPlace(
        m_Area, [this]() { return m_Shown ? CopyMenu::verse(m_Shown) : CopyMenu::Choice(); });
}

void ReadingPage::setScale(qreal p_Scale)
{
    m_Scale = p_Scale;
    // The usual size is the window's style sheet's, which is scaled with the window.
    if (m_TextSize != UsualTextSize)
        setTextSize(m_TextSize);
}

void ReadingPage::show(const BibleElement* p_Verse)
{
    dropMarks();
    m_Text->setText(QString());
    m_Reference->setText(QString());
    m_Shown = p_Verse;
    m_Word = {-1, 0};
    if (p_Verse) {
        m_Reference->setText(p_Verse->getName());
        m_Text->setText(p_Verse->textCount() > 0 ? p_Verse->getText(0) : QString());
    }
    emit verseShown(p_Verse);
}

QString ReadingPage::shownText() const
{
    if (!m_Shown || m_Shown->textCount() == 0)
        return QString();
    return m_Shown->getText(0);
}

// The matches are looked for on the finder's thread, so the verse shows at once, plain, and
// gains its marks a moment later; a pattern that takes long to run holds up only that thread.
void ReadingPage::markMatches(const QString& p_Pattern)
{
    const QString text = shownText();
    if (text.isEmpty() || p_Pattern.isEmpty())
        return;
    m_MarkedVerse = m_Shown;
    m_MarkTicket = m_Marks->find(p_Pattern, text);
}

void ReadingPage::followSearch(const QString& p_Pattern)
{
    if (!m_Shown || m_MarkedVerse != m_Shown)
        return;
    dropMarks();
    showText();
    markMatches(p_Pattern);
}

void ReadingPage::showMarks(quint64 p_Ticket, const QVector<MatchSpan>& p_Spans)
{
    if (p_Ticket != m_MarkTicket || !m_MarkedVerse || m_MarkedVerse != m_Shown || p_Spans.isEmpty())
        return;
    m_Spans = p_Spans;
    showText();
}

void ReadingPage::markWord(const BibleElement* p_Verse, int p_Start, int p_Length)
{
    if (!p_Verse || p_Verse != m_Shown)
        return;
    const QPair<int, int> word(p_Start, p_Length);
    if (word == m_Word)
        return;
    m_Word = word;
    showText();
}

// The verse shown plain, or with its marks: the search's, the word being read.
void ReadingPage::showText()
{
    if (m_Spans.isEmpty() && m_Word.first < 0) {
        m_Text->setTextFormat(Qt::PlainText);
        m_Text->setText(shownText());
        return;
    }
    m_Text->setTextFormat(Qt::RichText);
    m_Text->setText(markedText(shownText(), m_Spans, m_Word));
}

// Whatever is shown next is shown plain, and marks still being looked for are not wanted.
void ReadingPage::dropMarks()
{
    m_MarkTicket = 0;
    m_MarkedVerse = nullptr;
    m_Spans.clear();
    m_Marks->cancel();
    m_Text->setTextFormat(Qt::PlainText);
}

bool ReadingPage::rightClick(QObject* p_Watched, QEvent* p_Event)
{
    if (p_Watched != m_Reference && p_Watched != m_Text && p_Watched != m_Viewport)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(p_Event);
    if (mouse->button() != Qt::RightButton)
        return false;
    const QPoint at = QtCompat::mouseScreenPosition(*mouse).toPoint();
    if (p_Event->type() == QEvent::MouseButtonPress) {
        m_RightPressedAt = at;
        m_RightHeld = true;
        // Not taken: the window still starts its drag from this press.
        return false;
    }
    // The release comes to each widget it passes on its way up the page; the first opens the
    // menu.
    if (!m_RightHeld)
        return false;
    m_RightHeld = false;
    if ((at - m_RightPressedAt).manhattanLength() >= QApplication::startDragDistance())
        return false;
    QContextMenuEvent menu(QContextMenuEvent::Mouse, m_Area->mapFromGlobal(at), at);
    return m_Copy && m_Copy->handle(m_Area, &menu, true);
}

bool ReadingPage::eventFilter(QObject* p_Watched, QEvent* p_Event)
{
    const QEvent::Type type = p_Event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease)
        return rightClick(p_Watched, p_Event);
    if (type != QEvent::KeyPress && type != QEvent::ContextMenu && type != QEvent::Wheel)
        return false;
    if (p_Watched != m_Area && p_Watched != m_Viewport)
        return false;
    if (type == QEvent::KeyPress && turnPage(*static_cast<QKeyEvent*>(p_Event)))
        return true;
    if (type != QEvent::Wheel) {
        // A press on the page with any button drags the window, so the platform's own menu
        // event for the mouse (on the press, on X11) is not taken: the menu comes from the
        // keyboard, or from a right click that did not move (rightClick).
        return m_Copy && m_Copy->handle(m_Area, p_Event, false);
    }
    const auto* wheel = static_cast<QWheelEvent*>(p_Event);
    if (!(wheel->modifiers() & Qt::ControlModifier))
        return false;
    // Whole notches of the wheel, and the fine steps of a touchpad added up into them.
    m_WheelTurn += wheel->angleDelta().y();
    const int steps = m_WheelTurn / QWheelEvent::DefaultDeltasPerStep;
    m_WheelTurn -= steps * QWheelEvent::DefaultDeltasPerStep;
    if (steps != 0)
        zoomText(steps);
    return true;
}

bool ReadingPage::turnPage(const QKeyEvent& p_Key)
{
    if (p_Key.modifiers() & ~Qt::KeypadModifier)
        return false;
    QScrollBar* bar = m_Area->verticalScrollBar();
    // The keys that scroll first, and the step they take the scroll bar by.
    bool forward = true;
    QAbstractSlider::SliderAction scroll = QAbstractSlider::SliderNoAction;
    switch (p_Key.key()) {
    case Qt::Key_Right:
    case Qt::Key_Space:
        break;
    case Qt::Key_Left:
    case Qt::Key_Backspace:
        forward = false;
        break;
    case Qt::Key_PageDown:
        scroll = QAbstractSlider::SliderPageStepAdd;
        break;
    case Qt::Key_Down:
        scroll = QAbstractSlider::SliderSingleStepAdd;
        break;
    case Qt::Key_PageUp:
        forward = false;
        scroll = QAbstractSlider::SliderPageStepSub;
        break;
    case Qt::Key_Up:
        forward = false;
        scroll = QAbstractSlider::SliderSingleStepSub;
        break;
    default:
        return false;
    }
    if (scroll != QAbstractSlider::SliderNoAction &&
        (forward ? bar->value() < bar->maximum() : bar->value() > bar->minimum())) {
        bar->triggerAction(scroll);
        return true;
    }
    emit turned(forward);
    // A page turned by scrolling opens where the reader goes on: the next verse at its top, the
    // one before at its end.
    if (scroll == QAbstractSlider::SliderNoAction || forward) {
        bar->setValue(bar->minimum());
    } else {
        QTimer::singleShot(0, bar, [bar]() { bar->setValue(bar->maximum()); });
    }
    return true;
}

void ReadingPage::zoomText(int p_Steps)
{
    setTextSize(qBound(0, m_TextSize + p_Steps, TextSizeCount - 1));
}

// The window's style sheet gives the type its size in pixels, so the size changes here, on the
// two labels, where it wins over the window's own rules.
void ReadingPage::setTextSize(int p_Step)
{
    m_TextSize = qBound(0, p_Step, TextSizeCount - 1);
    const qreal percent = TextSizes[m_TextSize] * m_Scale;
    if (m_TextSize == UsualTextSize) {
        m_Reference->setStyleSheet(QString());
        m_Text->setStyleSheet(QString());
        return;
    }
    m_Reference->setStyleSheet(QStringLiteral("font-size: %1px; font-weight: bold;")
                                   .arg(qRound(NamePixels * percent / 100.0)));
    m_Text->setStyleSheet(
        QStringLiteral("font-size: %1px;").arg(qRound(TextPixels * percent / 100.0)));
}
