#include "readingaloud.h"

#include "bibleelement.h"
#include "readingsession.h"
#include "systemspeechengine.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionMenuItem>
#include <QWidget>
#include <QWindow>

namespace {

ReadingAloud::EngineFactory& engineFactory()
{
    static ReadingAloud::EngineFactory factory;
    return factory;
}

// Minutes the sleep timer offers.
constexpr int SleepMinutes[] = {15, 30, 60};

// An Escape this soon after one that closed a menu is taken as one too many for the menus, not
// as the reader's wish to stop: about the time it takes to hear that the menu has closed.
constexpr int MenuEscapeGrace = 1500;

// No menu of voices holds more entries than this, even on a screen that would show more: a
// longer one is hard to read through.
constexpr int MostMenuEntries = 40;

} // namespace

ReadingAloud::ReadingAloud(const ReadingOrder& p_Order, QWidget* p_Window)
    : QObject(p_Window), m_Window(p_Window)
{
    setObjectName(QStringLiteral("reading_aloud"));
    m_Engine = engineFactory() ? engineFactory()(this) : systemSpeechEngine(this);
    m_Session = new ReadingSession(p_Order, m_Engine, this);
    connect(m_Session, &ReadingSession::reached, this, &ReadingAloud::reached);
    connect(m_Session, &ReadingSession::told, this, &ReadingAloud::told);
    connect(m_Session, &ReadingSession::readingChanged, this, &ReadingAloud::readingChanged);
    connect(m_Session, &ReadingSession::wordBeingRead, this, &ReadingAloud::wordBeingRead);
    connect(m_Session, &ReadingSession::speakingChanged, this, &ReadingAloud::speakingChanged);
    connect(m_Session, &ReadingSession::statusChanged, this, &ReadingAloud::statusChanged);
    makeCommands(p_Window);

    // Reading aloud and stopping: actions of the window, which the key and every menu share.
    // The first starts from the verse shown (from a menu's place, in that menu) and stops while
    // reading; its words say which it does.
    m_ReadAction = new QAction(tr("Read Aloud"), p_Window);
    m_ReadAction->setObjectName(QStringLiteral("read_aloud_action"));
    m_ReadAction->setShortcut(key());
    connect(m_ReadAction, &QAction::triggered, this, &ReadingAloud::toggle);
    p_Window->addAction(m_ReadAction);
    // A shortcut is offered the key before the widget that has the focus, so that Escape stops
    // the reading before it empties the search field or does anything else; while nothing is
    // read it is off and Escape does what it always does. A menu open over the window keeps
    // its Escape, as the shortcut belongs to the window alone.
    m_StopAction = new QAction(tr("Stop Reading"), p_Window);
    m_StopAction->setObjectName(QStringLiteral("stop_reading_action"));
    m_StopAction->setShortcut(QKeySequence(Qt::Key_Escape));
    m_StopAction->setEnabled(false);
    connect(m_StopAction, &QAction::triggered, this, &ReadingAloud::escape);
    p_Window->addAction(m_StopAction);
    m_Session->setKeys(m_PauseAction->shortcut(), m_StopAction->shortcut());
    connect(m_Session, &ReadingSession::readingChanged, this, [this](bool p_Reading) {
        m_StopAction->setEnabled(p_Reading);
        m_ReadAction->setText(p_Reading ? tr("Stop Reading") : tr("Read Aloud"));
    });
    connect(m_Session, &ReadingSession::pausedChanged, this, [this](bool p_Paused) {
        m_PauseAction->setText(p_Paused ? tr("Resume Reading") : tr("Pause Reading"));
    });
    // The window's showing, and the keys that close menus, are watched.
    qApp->installEventFilter(this);
}

ReadingAloud::~ReadingAloud() = default;

void ReadingAloud::setEngineFactory(EngineFactory p_Factory)
{
    engineFactory() = std::move(p_Factory);
}

QKeySequence ReadingAloud::key()
{
    return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_U);
}

void ReadingAloud::setPatience(int p_Milliseconds)
{
    ReadingSession::setPatience(p_Milliseconds);
}

void ReadingAloud::setMinute(int p_Milliseconds)
{
    ReadingSession::setMinute(p_Milliseconds);
}

bool ReadingAloud::isReading() const
{
    return m_Session->isReading();
}

bool ReadingAloud::isPaused() const
{
    return m_Session->isPaused();
}

int ReadingAloud::speed() const
{
    return m_Session->speed();
}

void ReadingAloud::start(const BibleElement* p_Verse, const BibleElement* p_End)
{
    m_Session->start(p_Verse, p_End);
}

void ReadingAloud::stop()
{
    m_Session->stop();
}

void ReadingAloud::setShownVerse(const BibleElement* p_Verse)
{
    m_Session->setShownVerse(p_Verse);
}

void ReadingAloud::setShownChapter(const BibleElement* p_Chapter)
{
    m_Session->setShownChapter(p_Chapter);
}

void ReadingAloud::pause()
{
    m_Session->pause();
}

void ReadingAloud::changeSpeed(int p_Steps)
{
    m_Session->changeSpeed(p_Steps);
}

QString ReadingAloud::spokenText(const BibleElement* p_Verse, const BibleElement* p_Chapter)
{
    return ReadingSession::spokenText(p_Verse, p_Chapter);
}

// The commands beside starting and stopping, each a named action of the window: its key works
// anywhere in the window, and the menus offer the same action. Ctrl+Shift with a letter or an
// arrow is left alone by Orca, NVDA, JAWS and Narrator, which take Insert, Caps Lock or the
// Windows key as their own modifier.
void ReadingAloud::makeCommands(QWidget* p_Window)
{
    struct Command
    {
        const char* name;
        const char* text;
        QKeySequence key;
        std::function<void(ReadingSession&)> run;
    };
    const Command commands[] = {
        {"pause_reading_action", QT_TR_NOOP("Pause Reading"),
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P),
         [](ReadingSession& p_Reading) { p_Reading.pause(); }},
        {"faster_speech_action", QT_TR_NOOP("Faster"),
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Up),
         [](ReadingSession& p_Reading) { p_Reading.changeSpeed(1); }},
        {"slower_speech_action", QT_TR_NOOP("Slower"),
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Down),
         [](ReadingSession& p_Reading) { p_Reading.changeSpeed(-1); }},
        {"normal_speech_action", QT_TR_NOOP("Normal Speed"),
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N),
         [](ReadingSession& p_Reading) { p_Reading.changeSpeed(0); }},
    };
    m_Options = new QMenu(tr("Read Aloud Options"), p_Window);
    m_Options->setObjectName(QStringLiteral("read_aloud_options_menu"));
    for (const Command& command : commands) {
        auto* action = new QAction(tr(command.text), p_Window);
        action->setObjectName(QLatin1String(command.name));
        action->setShortcut(command.key);
        const auto run = command.run;
        connect(action, &QAction::triggered, this, [this, run]() { run(*m_Session); });
        p_Window->addAction(action);
        if (action->objectName() == QLatin1String("pause_reading_action"))
            m_PauseAction = action;
        else
            m_Options->addAction(action);
    }
    m_Options->addSeparator();

    QAction* markWords = m_Options->addAction(tr("Mark the Word Being Read"));
    markWords->setObjectName(QStringLiteral("mark_word_action"));
    markWords->setCheckable(true);
    markWords->setChecked(true);
    connect(markWords, &QAction::toggled, m_Session, &ReadingSession::setMarkWords);

    // The engine's voices, asked for each time the menu opens: the text's language (English)
    // first, the others beneath by language, in menus that each fit on the screen (see
    // VoiceChoice). None is remembered after the program ends.
    QMenu* voices = m_Options->addMenu(tr("Voice"));
    voices->setObjectName(QStringLiteral("voice_menu"));
    connect(voices, &QMenu::aboutToShow, this, [this, voices]() { fillVoices(voices); });

    m_ChapterEndAction = m_Options->addAction(tr("Stop at the End of the Chapter"));
    m_ChapterEndAction->setObjectName(QStringLiteral("chapter_end_action"));
    m_ChapterEndAction->setCheckable(true);
    connect(m_ChapterEndAction, &QAction::toggled, m_Session, &ReadingSession::setChapterEnd);

    QMenu* sleep = m_Options->addMenu(tr("Sleep Timer"));
    sleep->setObjectName(QStringLiteral("sleep_timer_menu"));
    m_SleepGroup = new QActionGroup(this);
    QAction* off = sleep->addAction(tr("Off"));
    off->setObjectName(QStringLiteral("sleep_off_action"));
    off->setCheckable(true);
    off->setChecked(true);
    off->setData(0);
    m_SleepGroup->addAction(off);
    connect(off, &QAction::triggered, m_Session, [this]() { m_Session->setSleep(0); });
    for (int minutes : SleepMinutes) {
        QAction* after = sleep->addAction(tr("Stop After %n Minutes", nullptr, minutes));
        after->setObjectName(QStringLiteral("sleep_%1_action").arg(minutes));
        after->setCheckable(true);
        after->setData(minutes);
        m_SleepGroup->addAction(after);
        connect(after, &QAction::triggered, m_Session,
                [this, minutes]() { m_Session->setSleep(minutes); });
    }
    connect(m_Session, &ReadingSession::sleepChanged, this, [this](int p_Minutes) {
        for (QAction* action : m_SleepGroup->actions()) {
            if (action->data().toInt() == p_Minutes)
                action->setChecked(true);
        }
    });
}

bool ReadingAloud::eventFilter(QObject* p_Watched, QEvent* p_Event)
{
    switch (p_Event->type()) {
    case QEvent::Show:
        // Whether anything can speak is found out once the window is there, without waiting
        // for it, so that the menu tells the truth when it is first opened.
        if (p_Watched == m_Window && !m_Prepared) {
            m_Prepared = true;
            m_Engine->prepare();
        }
        break;
    case QEvent::KeyPress: {
        // Only an Escape that a menu takes, with nothing else pressed after it, makes the next
        // Escape wait.
        const auto* key = static_cast<QKeyEvent*>(p_Event);
        if (key->key() == Qt::Key_Escape && qobject_cast<QMenu*>(p_Watched))
            m_MenuEscape.start();
        else if (key->key() != Qt::Key_Escape)
            m_MenuEscape.invalidate();
        break;
    }
    case QEvent::MouseButtonPress:
        m_MenuEscape.invalidate();
        break;
    default:
        break;
    }
    return false;
}

void ReadingAloud::escape()
{
    if (m_MenuEscape.isValid() && m_MenuEscape.elapsed() < MenuEscapeGrace)
        return;
    m_Session->stopByReader();
}

void ReadingAloud::toggle()
{
    if (m_Session->isReading())
        m_Session->stopByReader();
    else if (m_MenuVerse)
        m_Session->start(m_MenuVerse, m_MenuEnd);
    else
        m_Session->startFromShown();
}

int ReadingAloud::mostEntries(const QMenu* p_Menu)
{
    const QWidget* shown = p_Menu->parentWidget() ? p_Menu->parentWidget()->window() : p_Menu;
    QScreen* screen = shown->windowHandle() ? shown->windowHandle()->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return MostMenuEntries;
    QStyleOptionMenuItem option;
    option.initFrom(p_Menu);
    option.menuItemType = QStyleOptionMenuItem::Normal;
    option.checkType = QStyleOptionMenuItem::NonExclusive;
    option.text = QStringLiteral("Xg");
    QStyle* style = p_Menu->style();
    const int line =
        std::max(1, style
                        ->sizeFromContents(QStyle::CT_MenuItem, &option,
                                           QSize(0, p_Menu->fontMetrics().height()), p_Menu)
                        .height());
    const int frame = 2 * (style->pixelMetric(QStyle::PM_MenuPanelWidth, nullptr, p_Menu) +
                           style->pixelMetric(QStyle::PM_MenuVMargin, nullptr, p_Menu));
    // A line to spare for a separator and the screen's own rounding.
    const int fits = (screen->availableGeometry().height() - frame) / line - 1;
    return qBound(8, fits, MostMenuEntries);
}

void ReadingAloud::fillVoices(QMenu* p_Menu)
{
    p_Menu->clear();
    qDeleteAll(p_Menu->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly));
    const QString chosen = m_Engine->voice();
    QAction* standard = p_Menu->addAction(tr("Default Voice"));
    standard->setCheckable(true);
    standard->setChecked(chosen.isEmpty());
    connect(standard, &QAction::triggered, m_Session,
            [this]() { m_Session->chooseVoice(QString(), tr("Default Voice")); });

    // Why there are no others, or not all, where the engine knows: shown in the menu, not only
    // told when reading is tried.
    QString trouble = m_Engine->voicesTrouble();
    if (!m_Engine->isAvailable())
        trouble = m_Engine->unavailableReason();
    const QList<SpeechEngine::Voice> voices = m_Engine->voices();
    if (trouble.isEmpty() && voices.isEmpty())
        trouble = tr("The voice lists no others");
    m_Voices = VoiceChoice::arrange(voices, chosen, mostEntries(p_Menu), trouble.isEmpty() ? 1 : 2);
    fillVoiceEntries(p_Menu, m_Voices);
    if (!trouble.isEmpty())
        p_Menu->addAction(trouble)->setEnabled(false);
}

// Each group's menu is filled as it opens: a real voice list makes thousands of entries, of
// which a reader opens a few.
void ReadingAloud::fillVoiceEntries(QMenu* p_Menu, const QList<VoiceEntry>& p_Entries)
{
    for (const VoiceEntry& entry : p_Entries) {
        if (entry.isVoice) {
            QAction* action = p_Menu->addAction(entry.title);
            action->setCheckable(true);
            action->setChecked(entry.current);
            const QString id = entry.id;
            const QString name = entry.name;
            connect(action, &QAction::triggered, m_Session,
                    [this, id, name]() { m_Session->chooseVoice(id, name); });
            continue;
        }
        auto* group = new QMenu(entry.title, p_Menu);
        // The group that holds the voice chosen is marked too, so that the way to it shows.
        QAction* opens = p_Menu->addMenu(group);
        opens->setCheckable(entry.current);
        opens->setChecked(entry.current);
        const QList<VoiceEntry> entries = entry.entries;
        connect(group, &QMenu::aboutToShow, this, [this, group, entries]() {
            group->clear();
            qDeleteAll(group->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly));
            fillVoiceEntries(group, entries);
        });
    }
}

void ReadingAloud::addTo(QMenu* p_Menu, const BibleElement* p_Verse, const BibleElement* p_End)
{
    if (!m_Session->isReading() && !p_Verse)
        return;
    p_Menu->addSeparator();
    p_Menu->addAction(m_ReadAction);
    // In this menu the reading starts from the menu's place. Unavailable for a reason that
    // asking again cannot change, the entry is off there, with the reason as its tip (the key
    // still says the reason); an engine that may be back is asked once more when it is picked.
    m_MenuVerse = p_Verse;
    m_MenuEnd = p_End;
    const bool available = m_Engine->isAvailable() || m_Engine->retry();
    if (!available) {
        m_ReadAction->setEnabled(false);
        m_ReadAction->setToolTip(m_Engine->unavailableReason());
        m_ReadAction->setStatusTip(m_Engine->unavailableReason());
        p_Menu->setToolTipsVisible(true);
    }
    connect(p_Menu, &QObject::destroyed, this, [this, available]() {
        m_MenuVerse = nullptr;
        m_MenuEnd = nullptr;
        if (!available) {
            m_ReadAction->setEnabled(true);
            m_ReadAction->setToolTip(QString());
            m_ReadAction->setStatusTip(QString());
        }
    });
    if (m_Session->isReading())
        p_Menu->addAction(m_PauseAction);
    p_Menu->addMenu(m_Options);
}
