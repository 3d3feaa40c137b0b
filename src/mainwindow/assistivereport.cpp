#include "assistivereport.h"

#include "accessiblewidgets.h"
#include "readingaloud.h"
#include "readingpage.h"
#include "versesearch.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>

// How the program says something to a screen reader without moving the focus and without
// anything to see: an object of the accessible role "notification", inside one of the role
// "status bar", both hidden, reported as just shown.
//
// Qt 5.15's AT-SPI bridge has no announcement event (Qt 6.8 brought one), and Orca 43 passes
// over most changes away from the focus: it drops name changes of labels ("Ignoring event type
// due to role"), and speaks name, description, value and text changes only of the object it
// believes has the focus. Even there Qt's bridge sends a changed name or description with the
// object as the event's data, not the new text, and Orca cannot speak that (measured for the
// focused reading area's description: "SPEECH: bad content sent to speak()"). What Orca does
// speak from anywhere is a notification that becomes showing: its name, then its description.
// Inside a status bar it leaves out the word "notification" as well. The bridges of Qt 5.15 and
// 6.4 both pass a QAccessible::ObjectShow event on as "showing" becoming true, without the
// widget having to be shown, so nothing appears on the screen. Measured with Orca's own record
// under both: stepping to Genesis 1:2 gives "SPEECH OUTPUT: 'Genesis 1:2.'" and then the verse's
// text, with the focus left where it was (the end-to-end test screen_reader.py checks this).
class SpokenStatus : public QStatusBar
{
public:
    explicit SpokenStatus(QWidget* p_Parent) : QStatusBar(p_Parent)
    {
        setObjectName(QStringLiteral("spoken_status"));
        setSizeGripEnabled(false);
        m_Message = new Message(this);
        hide();
    }

    void say(const QString& p_Title, const QString& p_Detail = QString())
    {
        m_Message->title = p_Title;
        m_Message->detail = p_Detail;
        QAccessibleEvent shown(m_Message, QAccessible::ObjectShow);
        QAccessible::updateAccessibility(&shown);
#ifdef Q_OS_WIN
        // Qt 5.15's Windows bridge (UI Automation) drops ObjectShow: it passes on only focus,
        // state, value, name, selection and text events. A value change whose value is a string
        // it raises as a UI Automation notification ("important, most recent"; before Windows 10
        // version 1709 as a change of the value property), which NVDA and Narrator speak
        // wherever the focus is. The message's interface is a plain widget one, which the
        // bridge takes like any other. Not sent elsewhere: the AT-SPI bridge wants a value
        // interface for a value change, and drops this one with a warning.
        QAccessibleValueChangeEvent spoken(
            m_Message, p_Detail.isEmpty() ? p_Title : p_Title + QStringLiteral(". ") + p_Detail);
        QAccessible::updateAccessibility(&spoken);
#endif
    }

    static QAccessibleInterface* accessibleMessage(const QString&, QObject* p_Object);

private:
    // The message itself: never shown, only reported.
    class Message : public QWidget
    {
    public:
        explicit Message(QWidget* p_Parent) : QWidget(p_Parent)
        {
            setObjectName(QStringLiteral("spoken_message"));
            hide();
        }
        QString title;
        QString detail;
    };

    class MessageInterface : public QAccessibleWidget
    {
    public:
        explicit MessageInterface(Message* p_Message)
            : QAccessibleWidget(p_Message, QAccessible::Notification)
        {
        }
        QString text(QAccessible::Text p_Text) const override
        {
            const auto* message = static_cast<const Message*>(widget());
            if (p_Text == QAccessible::Name)
                return message->title;
            if (p_Text == QAccessible::Description)
                return message->detail;
            return QAccessibleWidget::text(p_Text);
        }
    };

    Message* m_Message = nullptr;
};

QAccessibleInterface* SpokenStatus::accessibleMessage(const QString&, QObject* p_Object)
{
    if (auto* message = dynamic_cast<Message*>(p_Object))
        return new MessageInterface(message);
    return nullptr;
}

namespace {

// The footer's link: a link to a screen reader, named and described as the form says, which
// Orca announces as "link" (a label it would call a label).
QAccessibleInterface* accessibleLink(const QString&, QObject* p_Object)
{
    if (auto* label = dynamic_cast<LinkLabel*>(p_Object))
        return new QAccessibleWidget(label, QAccessible::Link);
    return nullptr;
}

} // namespace

void AssistiveReport::installAccessibleKinds()
{
    QAccessible::installFactory(&SpokenStatus::accessibleMessage);
    QAccessible::installFactory(&accessibleLink);
}

AssistiveReport::AssistiveReport(ReadingPage* p_Page, QLabel* p_Reference, QLabel* p_Text,
                                 QAbstractScrollArea* p_Area, QTreeWidget* p_Chapters,
                                 QLineEdit* p_Search, QTreeWidget* p_Results, VerseSearch* p_Engine,
                                 ReadingAloud* p_Reading, QWidget* p_Window)
    : QObject(p_Window), m_Page(p_Page), m_Reference(p_Reference), m_Text(p_Text), m_Area(p_Area),
      m_Chapters(p_Chapters), m_Search(p_Search), m_Results(p_Results), m_Engine(p_Engine),
      m_Reading(p_Reading), m_Window(p_Window)
{
    m_IdleReferenceName = p_Reference->accessibleName();
    m_IdleTextName = p_Text->accessibleName();
    m_IdleReadingDescription = p_Area->accessibleDescription();
    m_Spoken = new SpokenStatus(p_Window);

    // The verse is spoken once the change that showed it is complete: one step that rebuilds
    // the chapter tree passes through an empty display first.
    m_VerseToSpeak = new QTimer(this);
    m_VerseToSpeak->setSingleShot(true);
    m_VerseToSpeak->setInterval(0);
    connect(m_VerseToSpeak, &QTimer::timeout, this, &AssistiveReport::speakVerse);

    // The count is spoken once the search has completed its tree (and the tree has described
    // itself) and the typing has paused.
    m_TypingPause = new QTimer(this);
    m_TypingPause->setSingleShot(true);
    m_TypingPause->setInterval(TypingPause);
    // A coarse timer may end up to a twentieth early: the pause is a pause of the whole length.
    m_TypingPause->setTimerType(Qt::PreciseTimer);
    connect(m_TypingPause, &QTimer::timeout, this, &AssistiveReport::speakCount);
    connect(p_Search, &QLineEdit::textChanged, this, &AssistiveReport::searchEdited);
    connect(p_Engine, &VerseSearch::finished, this, &AssistiveReport::speakCount);
    // Reading aloud tells the reader why it cannot start, and when it has stopped by itself.
    connect(p_Reading, &ReadingAloud::told, this,
            [this](const QString& p_Message) { m_Spoken->say(p_Message); });
}

// The verse labels' accessible names and the reading area's description follow the verse
// shown, and a screen reader is told the new verse.
void AssistiveReport::announceVerse()
{
    const QString reference = m_Reference->text();
    const QString text = m_Page->shownText();
    m_Reference->setAccessibleName(reference.isEmpty() ? m_IdleReferenceName : reference);
    m_Text->setAccessibleName(text.isEmpty() ? m_IdleTextName : text);
    const QString reading =
        reference.isEmpty() ? m_IdleReadingDescription
        : text.isEmpty()    ? reference
                         : QCoreApplication::translate("MainWindow", "%1. %2").arg(reference, text);
    if (m_Area->accessibleDescription() != reading)
        m_Area->setAccessibleDescription(reading);
    m_VerseToSpeak->start();
}

void AssistiveReport::speakVerse()
{
    const QString reference = m_Reference->text();
    // While reading aloud, the verse shown is the one being read (or where the reading goes on
    // from): it is heard once, from the reading.
    if (!reference.isEmpty() && m_Reading->follow(m_Page->shownVerse()))
        return;
    // Nothing is said while the reader is in another window, nor at start-up before the window
    // is there.
    if (reference.isEmpty() || !m_Window->isActiveWindow())
        return;
    // Where the focus is on the chapter tree, its new current row reads the verse itself, text
    // and all.
    if (m_Chapters->hasFocus())
        return;
    m_Spoken->say(reference, m_Page->shownText());
}

// Each change of the search text starts a search; the count waits for the typing to pause.
void AssistiveReport::searchEdited()
{
    m_CountToSpeak = true;
    m_PauseText = m_Search->text();
    m_TypingPause->start();
}

// The verse is what the reader wants to hear now, not the count of the search before it.
void AssistiveReport::forgetCount()
{
    m_CountToSpeak = false;
    m_TypingPause->stop();
}

// The count of the last search, spoken once, when the search is complete and the typing has
// paused, and only to a reader still in the search field.
//
// The field's text changes before either of its two handlers runs, the search's and the one that
// times the pause, in whichever order they were connected. A plain word's search completes inside
// the first; if that is the search's, the pause still being timed (or long over) is the one of
// the text before. The pause counts only once it was timed for the text now in the field.
void AssistiveReport::speakCount()
{
    if (!m_CountToSpeak || m_TypingPause->isActive() || m_Engine->isRunning() ||
        m_PauseText != m_Search->text())
        return;
    m_CountToSpeak = false;
    if (m_Search->hasFocus())
        m_Spoken->say(m_Results->accessibleDescription());
}
