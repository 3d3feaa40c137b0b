#include "accessiblewidgets.h"
#include "mainwindow.h"
#include "readingaloud.h"
#include "resultrows.h"
#include "ui_mainwindow.h"
#include "versesearch.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItem>

// What assistive technology is told beyond what the widgets report by themselves: verses and
// search counts spoken without a move of the focus, the verse labels' and result tree's names
// and descriptions, and the accessible kinds of the program's own objects.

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

// Before the form is made: Qt asks the factories once per object, as soon as anything is told
// about the object, and setting up the form already does.
void MainWindow::installAccessibleKinds()
{
    QAccessible::installFactory(&SpokenStatus::accessibleMessage);
    QAccessible::installFactory(&accessibleLink);
}

void MainWindow::setUpAccessibility()
{
    m_IdleReferenceName = ui->name_edit->accessibleName();
    m_IdleTextName = ui->text_label->accessibleName();
    m_IdleReadingDescription = ui->scrollArea->accessibleDescription();
    m_Spoken = new SpokenStatus(this);

    // The verse is spoken once the change that showed it is complete: one step that rebuilds
    // the chapter tree passes through an empty display first.
    m_VerseToSpeak = new QTimer(this);
    m_VerseToSpeak->setSingleShot(true);
    m_VerseToSpeak->setInterval(0);
    connect(m_VerseToSpeak, &QTimer::timeout, this, &MainWindow::speakVerse);

    // The result tree describes itself each time a search has completed its tree; the count is
    // spoken once the typing pauses.
    m_TypingPause = new QTimer(this);
    m_TypingPause->setSingleShot(true);
    m_TypingPause->setInterval(TypingPause);
    connect(m_TypingPause, &QTimer::timeout, this, &MainWindow::speakCount);
    connect(ui->search_edit, &QLineEdit::textChanged, this, &MainWindow::searchEdited);
    connect(m_Search, &VerseSearch::finished, this, &MainWindow::describeResults);
    connect(m_Search, &VerseSearch::finished, this, &MainWindow::speakCount);
    describeResults();
    // Reading aloud tells the reader why it cannot start, and when it has stopped by itself.
    connect(m_ReadingAloud, &ReadingAloud::told, m_Spoken,
            [this](const QString& p_Message) { m_Spoken->say(p_Message); });
}

// The verse labels' accessible names and the reading area's description follow the verse
// shown, and a screen reader is told the new verse.
void MainWindow::announceVerse()
{
    const QString reference = ui->name_edit->text();
    const QString text = shownVerseText();
    ui->name_edit->setAccessibleName(reference.isEmpty() ? m_IdleReferenceName : reference);
    ui->text_label->setAccessibleName(text.isEmpty() ? m_IdleTextName : text);
    const QString reading = reference.isEmpty() ? m_IdleReadingDescription
                            : text.isEmpty()    ? reference
                                                : tr("%1. %2").arg(reference, text);
    if (ui->scrollArea->accessibleDescription() != reading)
        ui->scrollArea->setAccessibleDescription(reading);
    m_VerseToSpeak->start();
}

void MainWindow::speakVerse()
{
    const QString reference = ui->name_edit->text();
    // While reading aloud, the verse shown is the one being read (or where the reading goes on
    // from): it is heard once, from the reading.
    if (!reference.isEmpty() && m_ReadingAloud->follow(m_CurrentVerse))
        return;
    // Nothing is said while the reader is in another window, nor at start-up before the window
    // is there.
    if (reference.isEmpty() || !isActiveWindow())
        return;
    // Where the focus is on the chapter tree, its new current row reads the verse itself, text
    // and all.
    if (ui->contents_list->hasFocus())
        return;
    m_Spoken->say(reference, shownVerseText());
}

// Each change of the search text starts a search. Until its tree is complete the results say
// that they are being searched, and the count waits for the typing to pause.
void MainWindow::searchEdited()
{
    m_CountToSpeak = true;
    m_PauseText = ui->search_edit->text();
    m_TypingPause->start();
    if (m_Search->isRunning())
        ui->found_tree->setAccessibleDescription(tr("Searching"));
}

// The count of the last search, spoken once, when the search is complete and the typing has
// paused, and only to a reader still in the search field.
//
// The field's text changes before either of its two handlers runs, the search's and the one that
// times the pause, in whichever order they were connected. A plain word's search completes inside
// the first; if that is the search's, the pause still being timed (or long over) is the one of
// the text before. The pause counts only once it was timed for the text now in the field.
void MainWindow::speakCount()
{
    if (!m_CountToSpeak || m_TypingPause->isActive() || m_Search->isRunning() ||
        m_PauseText != ui->search_edit->text())
        return;
    m_CountToSpeak = false;
    if (ui->search_edit->hasFocus())
        m_Spoken->say(ui->found_tree->accessibleDescription());
}

// "12 verses in 3 books": the result tree holds books, their chapters and, beneath those, the
// verses found. The rows of a typed reference go first and are no hits: they are not counted.
void MainWindow::describeResults()
{
    QTreeWidget* tree = ui->found_tree;
    int books = 0;
    int verses = 0;
    for (int b = 0; b < tree->topLevelItemCount(); ++b) {
        const QTreeWidgetItem* book = tree->topLevelItem(b);
        if (book->data(0, ResultRows::BookRole).isValid())
            continue;
        ++books;
        for (int c = 0; c < book->childCount(); ++c)
            verses += book->child(c)->childCount();
    }

    QString description;
    if (books == 0) {
        description =
            ui->search_edit->text().isEmpty() ? tr("No verses listed") : tr("No verses found");
    } else {
        const QString versePart =
            verses == 1 ? tr("1 verse") : tr("%1 verses").arg(locale().toString(verses));
        const QString bookPart = books == 1 ? tr("1 book") : tr("%1 books").arg(books);
        description = tr("%1 in %2").arg(versePart, bookPart);
    }
    if (tree->accessibleDescription() != description)
        tree->setAccessibleDescription(description);
}
