#include "accessiblewidgets.h"
#include "bibleelement.h"
#include "mainwindow.h"
#include "ui_mainwindow.h"
#include "versesearch.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <algorithm>
#include <functional>

namespace {

// A ring drawn over the edge of the widget that has the focus. It lies on a layer above the
// whole form, because the arrow buttons fill their row exactly and their container would cut
// off anything drawn around them (as QFocusFrame does).
class FocusRing : public QWidget
{
public:
    FocusRing(QWidget* p_Target, QWidget* p_Layer) : QWidget(p_Layer), m_Target(p_Target)
    {
        setObjectName(QStringLiteral("focus_ring"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        p_Target->installEventFilter(this);
        follow();
        raise();
        show();
    }

    bool eventFilter(QObject* p_Watched, QEvent* p_Event) override
    {
        if (p_Watched == m_Target &&
            (p_Event->type() == QEvent::Move || p_Event->type() == QEvent::Resize))
            follow();
        return false;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(QPen(palette().color(QPalette::Highlight), Width));
        painter.drawRect(
            QRectF(rect()).adjusted(Width / 2.0, Width / 2.0, -Width / 2.0, -Width / 2.0));
    }

private:
    static constexpr int Width = 2;

    void follow()
    {
        if (m_Target)
            setGeometry(QRect(m_Target->mapTo(parentWidget(), QPoint(0, 0)), m_Target->size()));
    }

    QPointer<QWidget> m_Target;
};

// Keyboard help that the standard widgets do not give by themselves: Escape empties the search
// field, Return or Enter on a row of the result tree opens it, and a picture button or the
// footer gets a frame around it while it has the focus. The window's style sheet takes the tool
// buttons' border away, and with it the only sign of their focus; a label shows none of its own.
// (Enter on the footer's link is the label's own business: it opens links from the keyboard.)
class KeyboardAid : public QObject
{
public:
    KeyboardAid(QLineEdit* p_Search, QTreeWidget* p_Results,
                std::function<void(QTreeWidgetItem*)> p_Open, const QList<QWidget*>& p_Framed,
                QWidget* p_Layer, QObject* p_Parent)
        : QObject(p_Parent), m_Search(p_Search), m_Results(p_Results), m_Open(std::move(p_Open)),
          m_Layer(p_Layer)
    {
        for (QWidget* widget : p_Framed)
            m_Framed.append(widget);
        p_Search->installEventFilter(this);
        p_Results->installEventFilter(this);
        connect(qApp, &QApplication::focusChanged, this,
                [this](QWidget*, QWidget* p_Now) { followFocus(p_Now); });
    }

    bool eventFilter(QObject* p_Watched, QEvent* p_Event) override
    {
        if (p_Event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(p_Event);
        if (key->modifiers() & ~Qt::KeypadModifier)
            return false;
        if (p_Watched == m_Search && key->key() == Qt::Key_Escape) {
            // An empty field lets Escape go on to whatever else wants it.
            if (m_Search->text().isEmpty())
                return false;
            m_Search->clear();
            return true;
        }
        if (p_Watched == m_Results &&
            (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            QTreeWidgetItem* item = m_Results->currentItem();
            if (!item)
                return false;
            // A verse row shows its verse, as a click on it does; a book or chapter row opens
            // or closes, as a double click on it does.
            if (item->childCount() > 0)
                item->setExpanded(!item->isExpanded());
            else
                m_Open(item);
            return true;
        }
        return false;
    }

private:
    void followFocus(QWidget* p_Now)
    {
        const bool framed = p_Now && std::any_of(m_Framed.cbegin(), m_Framed.cend(),
                                                 [p_Now](const QPointer<QWidget>& p_Widget) {
                                                     return p_Widget == p_Now;
                                                 });
        // Made anew each time, so that the form's widget tree holds no stranger while none of
        // these widgets has the focus.
        delete m_Ring;
        if (framed && m_Layer)
            m_Ring = new FocusRing(p_Now, m_Layer);
    }

    QPointer<QLineEdit> m_Search;
    QPointer<QTreeWidget> m_Results;
    std::function<void(QTreeWidgetItem*)> m_Open;
    QList<QPointer<QWidget>> m_Framed;
    QPointer<QWidget> m_Layer;
    QPointer<FocusRing> m_Ring;
};

} // namespace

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

    new KeyboardAid(
        ui->search_edit, ui->found_tree,
        [this](QTreeWidgetItem* p_Item) { itemClicked(p_Item, 0); },
        {ui->prev_button, ui->next_button, ui->label_4, ui->help_button, ui->minimize_button,
         ui->close_button},
        ui->centralWidget, this);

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
}

// The verse labels' accessible names and the reading area's description follow the verse
// shown, and a screen reader is told the new verse.
void MainWindow::announceVerse()
{
    const QString reference = ui->name_edit->text();
    const QString text = ui->text_label->text();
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
    // Nothing is said while the reader is in another window, nor at start-up before the window
    // is there.
    if (reference.isEmpty() || !isActiveWindow())
        return;
    // Where the focus is on the chapter tree, its new current row reads the verse itself, text
    // and all.
    if (ui->contents_list->hasFocus())
        return;
    m_Spoken->say(reference, ui->text_label->text());
}

// Each change of the search text starts a search. Until its tree is complete the results say
// that they are being searched, and the count waits for the typing to pause.
void MainWindow::searchEdited()
{
    m_CountToSpeak = true;
    m_TypingPause->start();
    if (m_Search->isRunning())
        ui->found_tree->setAccessibleDescription(tr("Searching"));
}

// The count of the last search, spoken once, when the search is complete and the typing has
// paused, and only to a reader still in the search field.
void MainWindow::speakCount()
{
    if (!m_CountToSpeak || m_TypingPause->isActive() || m_Search->isRunning())
        return;
    m_CountToSpeak = false;
    if (ui->search_edit->hasFocus())
        m_Spoken->say(ui->found_tree->accessibleDescription());
}

// "12 verses in 3 books": the result tree holds books, their chapters and, beneath those, the
// verses found.
void MainWindow::describeResults()
{
    QTreeWidget* tree = ui->found_tree;
    const int books = tree->topLevelItemCount();
    int verses = 0;
    for (int b = 0; b < books; ++b) {
        const QTreeWidgetItem* book = tree->topLevelItem(b);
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
