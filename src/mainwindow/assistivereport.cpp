#include "assistivereport.h"

#include "accessiblewidgets.h"
#include "bibleelement.h"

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
// Qt 5.15's AT-SPI bridge has no announcement event (Qt 6.8 brought one), and Orca passes over
// most changes away from the focus: it drops name changes of labels, and speaks name,
// description, value and text changes only of the object it believes has the focus. Even there
// Qt's bridge sends a changed name or description with the object as the event's data, not the
// new text, which Orca cannot speak. What Orca does speak from anywhere is a notification that
// becomes showing: its name, then its description; inside a status bar it leaves out the word
// "notification" as well. The bridges of Qt 5.15 and 6.4 both pass a QAccessible::ObjectShow
// event on as "showing" becoming true without the widget having to be shown, so nothing appears
// on the screen, and the focus stays where it was (the end-to-end test screen_reader.py checks
// what Orca says).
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

AssistiveReport::AssistiveReport(QLabel* p_Reference, QLabel* p_Text, QAbstractScrollArea* p_Area,
                                 QTreeWidget* p_Chapters, QLineEdit* p_Search, QWidget* p_Window)
    : QObject(p_Window), m_Reference(p_Reference), m_Text(p_Text), m_Area(p_Area),
      m_Chapters(p_Chapters), m_Search(p_Search), m_Window(p_Window)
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

    // The count is spoken once the search has completed its tree and the typing has paused.
    m_TypingPause = new QTimer(this);
    m_TypingPause->setSingleShot(true);
    m_TypingPause->setInterval(TypingPause);
    // A coarse timer may end up to a twentieth early: the pause is a pause of the whole length.
    m_TypingPause->setTimerType(Qt::PreciseTimer);
    connect(m_TypingPause, &QTimer::timeout, this, &AssistiveReport::speakCount);
}

// The verse labels' accessible names and the reading area's description follow the verse
// shown, and a screen reader is told the new verse.
void AssistiveReport::announceVerse(const BibleElement* p_Verse)
{
    m_Shown = p_Verse;
    const QString reference = p_Verse ? p_Verse->getName() : QString();
    const QString text = p_Verse && p_Verse->textCount() > 0 ? p_Verse->getText(0) : QString();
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

void AssistiveReport::setReadingAloud(bool p_Reading)
{
    m_ReadingAloud = p_Reading;
}

void AssistiveReport::say(const QString& p_Message)
{
    m_Spoken->say(p_Message);
}

void AssistiveReport::speakVerse()
{
    // While reading aloud, the verse shown is the one being read (or where the reading goes on
    // from): it is heard once, from the reading.
    if (!m_Shown || m_ReadingAloud)
        return;
    // Nothing is said while the reader is in another window, nor at start-up before the window
    // is there.
    if (!m_Window->isActiveWindow())
        return;
    // Where the focus is on the chapter tree, its new current row reads the verse itself, text
    // and all.
    if (m_Chapters->hasFocus())
        return;
    m_Spoken->say(m_Shown->getName(), m_Shown->textCount() > 0 ? m_Shown->getText(0) : QString());
}

// Each search waits for the typing to pause before its count is spoken.
void AssistiveReport::awaitCount()
{
    m_CountWanted = true;
    m_Count.clear();
    m_TypingPause->start();
}

void AssistiveReport::reportCount(const QString& p_Description)
{
    if (!m_CountWanted)
        return;
    m_Count = p_Description;
    speakCount();
}

// The verse is what the reader wants to hear now, not the count of the search before it.
void AssistiveReport::forgetCount()
{
    m_CountWanted = false;
    m_Count.clear();
    m_TypingPause->stop();
}

// The count of the last search, spoken once, when the search is complete and the typing has
// paused, and only to a reader still in the search field. The search says when it starts and
// then when its tree is complete, in that order, whatever else listens to the field.
void AssistiveReport::speakCount()
{
    if (!m_CountWanted || m_Count.isEmpty() || m_TypingPause->isActive())
        return;
    m_CountWanted = false;
    if (m_Search->hasFocus())
        m_Spoken->say(m_Count);
}
