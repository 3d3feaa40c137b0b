#include "readingaloud.h"

#include "bibleelement.h"
#include "systemspeechengine.h"

#include <QAction>
#include <QActionGroup>
#include <QEvent>
#include <QMenu>
#include <QRegularExpression>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <tuple>

namespace {

ReadingAloud::EngineFactory& engineFactory()
{
    static ReadingAloud::EngineFactory factory;
    return factory;
}

// A verse cut off by other speech is read again once that speech is over (the server holds it
// until then); cut off this often in a row, the reading gives way.
constexpr int MostInterruptions = 3;

// Whoever waits longer than this for the voice to begin hears that it did not: long enough for
// a speech server to be started on the first utterance (bench/README.md, "Reading aloud"),
// short enough that nobody sits in front of a silent program wondering.
int s_Patience = 6000;
int s_Minute = 60 * 1000;

// The speaking rate, in percent of the voice's normal one.
constexpr int NormalSpeed = 100;
constexpr int SpeedStep = 10;
constexpr int SlowestSpeed = 50;
constexpr int FastestSpeed = 300;

// Minutes the sleep timer offers.
constexpr int SleepMinutes[] = {15, 30, 60};

// Names said otherwise than they are written: a chapter of the Psalms is "Psalm 23".
struct SpokenBook
{
    const char* written;
    const char* spoken;
};
constexpr SpokenBook SpokenBooks[] = {{"Psalms", "Psalm"}};

// How an element's name is said: a chapter or verse of a book in the list above by the book's
// spoken name.
QString spokenName(const BibleElement* p_Element)
{
    const QString name = p_Element->getName();
    for (const SpokenBook& book : SpokenBooks) {
        const QString written = QLatin1String(book.written) + QLatin1Char(' ');
        if (name.startsWith(written))
            return QLatin1String(book.spoken) + name.mid(written.size() - 1);
    }
    return name;
}

} // namespace

ReadingAloud::ReadingAloud(const ReadingOrder& p_Order, QWidget* p_Window)
    : QObject(p_Window), m_Order(p_Order), m_Window(p_Window)
{
    setObjectName(QStringLiteral("reading_aloud"));
    // One step that rebuilds the chapter tree shows other verses on the way (the new book's
    // first, or none): the reading goes on from where the step ends.
    m_GoOn = new QTimer(this);
    m_GoOn->setSingleShot(true);
    m_GoOn->setInterval(0);
    connect(m_GoOn, &QTimer::timeout, this, &ReadingAloud::goOnFromShown);
    m_Engine = engineFactory() ? engineFactory()(this) : systemSpeechEngine(this);
    connect(m_Engine, &SpeechEngine::finished, this, &ReadingAloud::finished);
    connect(m_Engine, &SpeechEngine::interrupted, this, &ReadingAloud::interrupted);
    connect(m_Engine, &SpeechEngine::stateChanged, this, &ReadingAloud::engineChanged);
    connect(m_Engine, &SpeechEngine::begun, this, &ReadingAloud::begun);
    connect(m_Engine, &SpeechEngine::refused, this, &ReadingAloud::refused);
    connect(m_Engine, &SpeechEngine::wordReached, this, &ReadingAloud::wordReached);
    m_StartWatch = new QTimer(this);
    m_StartWatch->setSingleShot(true);
    connect(m_StartWatch, &QTimer::timeout, this, &ReadingAloud::didNotStart);
    m_Sleep = new QTimer(this);
    m_Sleep->setSingleShot(true);
    connect(m_Sleep, &QTimer::timeout, this, [this]() {
        m_SleepDue = true;
        // Paused, it ends now; reading, at the end of the verse; idle, there is nothing to end.
        if (m_Reading && m_Paused)
            stopBecause(tr("Reading aloud stopped: the sleep timer ran out."));
        else if (!m_Reading)
            setSleep(0);
    });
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
    connect(m_StopAction, &QAction::triggered, this, &ReadingAloud::stopByReader);
    p_Window->addAction(m_StopAction);
    connect(this, &ReadingAloud::readingChanged, this, [this](bool p_Reading) {
        m_StopAction->setEnabled(p_Reading);
        m_ReadAction->setText(p_Reading ? tr("Stop Reading") : tr("Read Aloud"));
    });
    p_Window->installEventFilter(this);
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
    s_Patience = p_Milliseconds;
}

void ReadingAloud::setMinute(int p_Milliseconds)
{
    s_Minute = p_Milliseconds;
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
        std::function<void(ReadingAloud&)> run;
    };
    const Command commands[] = {
        {"pause_reading_action", QT_TR_NOOP("Pause Reading"),
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P),
         [](ReadingAloud& p_Reading) { p_Reading.pause(); }},
        {"faster_speech_action", QT_TR_NOOP("Faster"),
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Up),
         [](ReadingAloud& p_Reading) { p_Reading.changeSpeed(1); }},
        {"slower_speech_action", QT_TR_NOOP("Slower"),
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Down),
         [](ReadingAloud& p_Reading) { p_Reading.changeSpeed(-1); }},
        {"normal_speech_action", QT_TR_NOOP("Normal Speed"),
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N),
         [](ReadingAloud& p_Reading) { p_Reading.changeSpeed(0); }},
    };
    m_Options = new QMenu(tr("Read Aloud Options"), p_Window);
    m_Options->setObjectName(QStringLiteral("read_aloud_options_menu"));
    for (const Command& command : commands) {
        auto* action = new QAction(tr(command.text), p_Window);
        action->setObjectName(QLatin1String(command.name));
        action->setShortcut(command.key);
        const auto run = command.run;
        connect(action, &QAction::triggered, this, [this, run]() { run(*this); });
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
    connect(markWords, &QAction::toggled, this, [this](bool p_On) {
        m_MarkWords = p_On;
        markWord(p_On ? m_Resume : -1);
    });

    // The engine's voices, asked for each time the menu opens: the text's language (English)
    // first, the others beneath by language. None is remembered after the program ends.
    QMenu* voices = m_Options->addMenu(tr("Voice"));
    voices->setObjectName(QStringLiteral("voice_menu"));
    connect(voices, &QMenu::aboutToShow, this, [this, voices]() { fillVoices(voices); });

    m_ChapterEndAction = m_Options->addAction(tr("Stop at the End of the Chapter"));
    m_ChapterEndAction->setObjectName(QStringLiteral("chapter_end_action"));
    m_ChapterEndAction->setCheckable(true);
    connect(m_ChapterEndAction, &QAction::toggled, this,
            [this](bool p_On) { m_ChapterEnd = p_On; });

    QMenu* sleep = m_Options->addMenu(tr("Sleep Timer"));
    sleep->setObjectName(QStringLiteral("sleep_timer_menu"));
    m_SleepGroup = new QActionGroup(this);
    QAction* off = sleep->addAction(tr("Off"));
    off->setObjectName(QStringLiteral("sleep_off_action"));
    off->setCheckable(true);
    off->setChecked(true);
    m_SleepGroup->addAction(off);
    connect(off, &QAction::triggered, this, [this]() { setSleep(0); });
    for (int minutes : SleepMinutes) {
        QAction* after = sleep->addAction(tr("Stop After %n Minutes", nullptr, minutes));
        after->setObjectName(QStringLiteral("sleep_%1_action").arg(minutes));
        after->setCheckable(true);
        after->setData(minutes);
        m_SleepGroup->addAction(after);
        connect(after, &QAction::triggered, this, [this, minutes]() { setSleep(minutes); });
    }
}

bool ReadingAloud::eventFilter(QObject* p_Watched, QEvent* p_Event)
{
    // Whether anything can speak is found out once the window is there, without waiting for it,
    // so that the menu tells the truth when it is first opened.
    if (p_Event->type() == QEvent::Show && p_Watched == m_Window && !m_Prepared) {
        m_Prepared = true;
        m_Engine->prepare();
    }
    return false;
}

void ReadingAloud::toggle()
{
    if (m_Reading) {
        stopByReader();
        return;
    }
    const BibleElement* from = m_MenuVerse ? m_MenuVerse : m_Shown;
    // A chapter's row with no verse shown: the chapter, from its first verse.
    if (!from && m_ShownChapter && !m_ShownChapter->getChildren().isEmpty())
        from = m_ShownChapter->getChildren().constFirst();
    if (!from) {
        emit told(tr("No verse is shown to read aloud."));
        return;
    }
    start(from, m_MenuVerse ? m_MenuEnd : nullptr);
}

void ReadingAloud::start(const BibleElement* p_Verse, const BibleElement* p_End)
{
    // A speech server that went away may be back: asked again, the engine tries once more.
    if (!m_Engine->isAvailable() && !m_Engine->retry()) {
        tell(m_Engine->unavailableReason());
        return;
    }
    const ReadingPlace place = m_Order.placeOf(p_Verse);
    if (!place.hasVerse())
        return;
    m_Place = place;
    m_End = p_End ? m_Order.placeOf(p_End) : ReadingPlace();
    m_Interruptions = 0;
    m_Lead.clear();
    m_LastMessage.clear();
    m_Refusal.clear();
    m_Paused = false;
    if (!m_Reading) {
        m_Reading = true;
        emit readingChanged(true);
    }
    showStatus();
    read();
}

void ReadingAloud::stop()
{
    if (!m_Reading)
        return;
    m_Reading = false;
    m_Paused = false;
    emit wordBeingRead(m_Verse, -1, 0);
    m_Verse = nullptr;
    m_StartWatch->stop();
    m_Engine->stop();
    m_LastMessage.clear();
    if (m_SleepDue)
        setSleep(0);
    emit readingChanged(false);
    showStatus();
}

// Stopped by the reader: the verse shown is where it stopped, and the reader is told so once
// (a screen reader's reader hears where the reading left off).
void ReadingAloud::stopByReader()
{
    const BibleElement* verse = m_Verse;
    stop();
    if (verse)
        tell(tr("Reading stopped at %1").arg(verse->getName()));
}

void ReadingAloud::stopBecause(const QString& p_Why)
{
    stop();
    tell(p_Why);
}

void ReadingAloud::tell(const QString& p_Message)
{
    m_LastMessage = p_Message;
    emit told(p_Message);
    showStatus();
}

void ReadingAloud::showStatus()
{
    if (m_PauseAction)
        m_PauseAction->setText(m_Paused ? tr("Resume Reading") : tr("Pause Reading"));
    QString status = m_LastMessage;
    if (m_Reading && m_Paused) {
        //: %1 is the key that resumes, %2 the one that stops.
        status = tr("Paused \u00b7 %1 resumes \u00b7 %2 stops")
                     .arg(m_PauseAction->shortcut().toString(QKeySequence::NativeText),
                          QKeySequence(Qt::Key_Escape).toString(QKeySequence::NativeText));
    } else if (m_Reading) {
        const QString reading =
            m_Speed == NormalSpeed ? tr("Reading aloud") : tr("Reading aloud at %1 %").arg(m_Speed);
        //: %1 says that the text is read aloud, %2 is the key that stops it.
        status = tr("%1 \u00b7 %2 stops")
                     .arg(reading, QKeySequence(Qt::Key_Escape).toString(QKeySequence::NativeText));
        // A setting the voice refused stays in sight while it reads without it.
        if (!m_Refusal.isEmpty())
            status = tr("%1 \u00b7 %2").arg(status, m_Refusal);
    }
    emit statusChanged(status);
    const bool speaking = m_Reading && !m_Paused;
    if (speaking != m_Speaking) {
        m_Speaking = speaking;
        emit speakingChanged(speaking);
    }
}

void ReadingAloud::pause()
{
    if (!m_Reading) {
        tell(tr("Nothing is being read aloud."));
        return;
    }
    m_Paused = !m_Paused;
    if (m_Paused) {
        m_StartWatch->stop();
        m_Engine->stop();
        tell(tr("Reading paused"));
        // Left until later, the sleep timer's end comes now.
        if (m_SleepDue)
            stopBecause(tr("Reading aloud stopped: the sleep timer ran out."));
        return;
    }
    m_Interruptions = 0;
    showStatus();
    sayFrom(m_Resume);
}

void ReadingAloud::changeSpeed(int p_Steps)
{
    const int speed = p_Steps == 0
                          ? NormalSpeed
                          : qBound(SlowestSpeed, m_Speed + p_Steps * SpeedStep, FastestSpeed);
    const bool atLimit = p_Steps != 0 && speed == m_Speed;
    m_Speed = speed;
    if (atLimit && p_Steps > 0)
        tell(tr("Speed %1 %, the fastest").arg(speed));
    else if (atLimit)
        tell(tr("Speed %1 %, the slowest").arg(speed));
    else
        tell(tr("Speed %1 %").arg(speed));
    if (!m_Reading || m_Paused || atLimit)
        return;
    // A screen reader speaking the new speed cuts the verse off; that is not the other speech
    // that the reading gives way to.
    m_Interruptions = -1;
    // Where the engine tells the words, the new speed starts at the word being said; elsewhere
    // with the next verse.
    if (m_Resume > m_From)
        sayFrom(m_Resume);
}

void ReadingAloud::fillVoices(QMenu* p_Menu)
{
    p_Menu->clear();
    delete m_VoiceGroup;
    m_VoiceGroup = new QActionGroup(this);
    const QString chosen = m_Engine->voice();
    auto add = [this, &chosen](QMenu* p_To, const QString& p_Id, const QString& p_Name) {
        QAction* action = p_To->addAction(p_Name);
        action->setCheckable(true);
        action->setChecked(p_Id == chosen);
        m_VoiceGroup->addAction(action);
        connect(action, &QAction::triggered, this, [this, p_Id, p_Name]() {
            m_Engine->setVoice(p_Id);
            //: %1 is the voice's name; it speaks from the next verse on.
            tell(tr("Voice %1").arg(p_Name));
        });
    };
    add(p_Menu, QString(), tr("Default Voice"));
    // The text's language first; voices whose language the engine does not tell beneath them,
    // since they may speak it; the others in a menu of their own.
    QList<SpeechEngine::Voice> text, unknown, others;
    for (const SpeechEngine::Voice& voice : m_Engine->voices()) {
        const bool english = voice.language.startsWith(QLatin1String("en"), Qt::CaseInsensitive);
        (english ? text : voice.language.isEmpty() ? unknown : others).append(voice);
    }
    const auto byName = [](const SpeechEngine::Voice& p_A, const SpeechEngine::Voice& p_B) {
        return std::make_tuple(p_A.language, p_A.name) < std::make_tuple(p_B.language, p_B.name);
    };
    for (QList<SpeechEngine::Voice>* voices : {&text, &unknown, &others})
        std::sort(voices->begin(), voices->end(), byName);
    for (const SpeechEngine::Voice& voice : text + unknown)
        add(p_Menu, voice.id, voice.name);
    if (!others.isEmpty()) {
        QMenu* more = p_Menu->addMenu(tr("Other Languages"));
        for (const SpeechEngine::Voice& voice : others)
            add(more, voice.id, tr("%1 (%2)").arg(voice.name, voice.language));
    }
    // Why there are no others, or not all, where the engine knows: shown in the menu, not only
    // told when reading is tried.
    QString trouble = m_Engine->voicesTrouble();
    if (!m_Engine->isAvailable())
        trouble = m_Engine->unavailableReason();
    if (!trouble.isEmpty())
        p_Menu->addAction(trouble)->setEnabled(false);
    else if (text.isEmpty() && unknown.isEmpty() && others.isEmpty())
        p_Menu->addAction(tr("The voice lists no others"))->setEnabled(false);
}

void ReadingAloud::setSleep(int p_Minutes)
{
    m_SleepDue = false;
    for (QAction* action : m_SleepGroup->actions()) {
        if (action->data().toInt() == p_Minutes)
            action->setChecked(true);
    }
    if (p_Minutes == 0) {
        if (m_Sleep->isActive()) {
            m_Sleep->stop();
            tell(tr("Sleep timer off"));
        }
        return;
    }
    m_Sleep->start(p_Minutes * s_Minute);
    tell(tr("Reading aloud stops in %n minutes, at the end of a verse.", nullptr, p_Minutes));
}

void ReadingAloud::setShownChapter(const BibleElement* p_Chapter)
{
    m_ShownChapter = p_Chapter;
}

void ReadingAloud::setShownVerse(const BibleElement* p_Verse)
{
    m_Shown = p_Verse;
    m_ShownChapter = nullptr;
    if (m_Reading)
        m_GoOn->start();
}

void ReadingAloud::goOnFromShown()
{
    if (!m_Reading || !m_Shown || m_Shown == m_Verse)
        return;
    const ReadingPlace place = m_Order.placeOf(m_Shown);
    if (place.hasVerse()) {
        m_Place = place;
        m_Interruptions = 0;
        // A passage's end stays while the reading is still within the passage; past its end it
        // reads on.
        const auto order = [](const ReadingPlace& p_Place) {
            return std::make_tuple(p_Place.book, p_Place.chapter, p_Place.verse);
        };
        if (m_End.hasVerse() && order(m_End) < order(place))
            m_End = ReadingPlace();
        // The listener is told where the reading has gone.
        m_Lead = spokenName(m_Shown);
        read();
    }
}

void ReadingAloud::addTo(QMenu* p_Menu, const BibleElement* p_Verse, const BibleElement* p_End)
{
    if (!m_Reading && !p_Verse)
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
    if (m_Reading)
        p_Menu->addAction(m_PauseAction);
    p_Menu->addMenu(m_Options);
}

// The verse at m_Place is shown and said: at a chapter's first verse after the chapter's name,
// at a verse the reader opened after its reference.
void ReadingAloud::read()
{
    m_Verse = m_Order.verseAt(m_Place);
    if (!m_Verse) {
        stop();
        return;
    }
    const BibleElement* chapter = m_Place.verse == 0 ? m_Verse->getParent() : nullptr;
    m_Spoken = spokenText(m_Verse, m_Lead.isEmpty() ? chapter : nullptr);
    if (!m_Lead.isEmpty())
        m_Spoken = tr("%1. %2").arg(m_Lead, m_Spoken);
    m_TextStart = m_Spoken.size() - spokenText(m_Verse, nullptr).size();
    m_Lead.clear();
    m_From = 0;
    m_Resume = 0;
    emit reached(m_Place.book, m_Verse);
    // Showing the verse may have ended the reading (the window's own doing).
    if (m_Reading && !m_Paused)
        sayFrom(0);
}

// The verse being read is said from p_Position of what is said for it, at the speed chosen.
void ReadingAloud::sayFrom(int p_Position)
{
    m_From = qBound(0, p_Position, int(m_Spoken.size()));
    m_Resume = m_From;
    m_Begun = false;
    m_Engine->setRate(m_Speed);
    // Watched from now: an engine may begin within say().
    m_StartWatch->start(s_Patience);
    m_Engine->say(m_Spoken.mid(m_From));
}

// The engine could not apply a setting asked for (the voice, the speed) and reads on without it.
void ReadingAloud::refused(const QString& p_Why)
{
    m_Refusal = p_Why;
    tell(p_Why);
}

void ReadingAloud::begun()
{
    m_Begun = true;
    m_StartWatch->stop();
}

void ReadingAloud::wordReached(int p_Position)
{
    if (!m_Reading || m_Paused)
        return;
    m_StartWatch->stop();
    m_Resume = qBound(m_From, m_From + p_Position, int(m_Spoken.size()));
    markWord(m_Resume);
}

// What is said for a verse has its words in the order of the verse's text, each one whole (a
// line's end becomes a space, or a comma after the line's last word): the n-th word said after
// the chapter's name or reference is the n-th word of the text.
void ReadingAloud::markWord(int p_Position)
{
    if (!m_MarkWords || !m_Verse || p_Position < m_TextStart) {
        emit wordBeingRead(m_Verse, -1, 0);
        return;
    }
    auto startsWord = [](const QString& p_Text, int p_At) {
        return !p_Text.at(p_At).isSpace() && (p_At == 0 || p_Text.at(p_At - 1).isSpace());
    };
    int words = 0;
    for (int i = m_TextStart; i <= p_Position && i < m_Spoken.size(); ++i)
        words += startsWord(m_Spoken, i) ? 1 : 0;
    const QString text = m_Verse->textCount() > 0 ? m_Verse->getText(0) : QString();
    for (int i = 0; i < text.size(); ++i) {
        if (!startsWord(text, i) || --words > 0)
            continue;
        int end = i;
        while (end < text.size() && !text.at(end).isSpace())
            ++end;
        emit wordBeingRead(m_Verse, i, end - i);
        return;
    }
    emit wordBeingRead(m_Verse, -1, 0);
}

void ReadingAloud::didNotStart()
{
    if (!m_Reading || m_Paused)
        return;
    //: %1 is the number of seconds waited.
    stopBecause(tr("The voice did not start: nothing was heard of it %1 seconds after it was "
                   "asked to speak, and reading aloud has stopped. Its sound output may have "
                   "failed.")
                    .arg(s_Patience / 1000.0));
}

void ReadingAloud::finished()
{
    if (!m_Reading || m_Paused)
        return;
    m_StartWatch->stop();
    if (m_SleepDue) {
        stopBecause(tr("Reading aloud stopped: the sleep timer ran out."));
        return;
    }
    const ReadingPlace next = m_Order.nextVerse(m_Place);
    if (!next.isValid()) {
        stopBecause(tr("Reading aloud has come to the end of the text."));
        return;
    }
    if (m_End.hasVerse() && m_Place == m_End) {
        stopBecause(tr("Reading aloud has come to the end of the passage."));
        return;
    }
    if (m_ChapterEnd && (next.book != m_Place.book || next.chapter != m_Place.chapter)) {
        stopBecause(tr("Reading aloud stopped at the end of the chapter."));
        return;
    }
    m_Place = next;
    m_Interruptions = 0;
    read();
}

void ReadingAloud::interrupted()
{
    if (!m_Reading || m_Paused)
        return;
    m_StartWatch->stop();
    // Cut off after words were heard, the reading made headway: only cuts in a row with nothing
    // heard in between count.
    if (m_Resume > m_From)
        m_Interruptions = qMin(m_Interruptions, 0);
    // Cut off before it began, the utterance was still waiting behind the other speech (a screen
    // reader says several things in a row when a menu closes): that is no cut to give way to.
    if (m_Begun && ++m_Interruptions >= MostInterruptions) {
        stopBecause(tr("Reading aloud stopped: other speech kept cutting it off."));
        return;
    }
    // It goes on from the word where it was cut off, or the verse's start.
    sayFrom(m_Resume);
}

void ReadingAloud::engineChanged()
{
    if (m_Reading && !m_Engine->isAvailable())
        stopBecause(m_Engine->unavailableReason());
}

QString ReadingAloud::spokenText(const BibleElement* p_Verse, const BibleElement* p_Chapter)
{
    static const QRegularExpression lineBreak(QStringLiteral("\\r\\n|\\r|\\n"));
    const QString text = p_Verse->textCount() > 0 ? p_Verse->getText(0) : QString();
    QString spoken;
    for (const QString& part : text.split(lineBreak, Qt::SkipEmptyParts)) {
        const QString line = part.trimmed();
        if (line.isEmpty())
            continue;
        // A line of poetry (or a psalm's title, a speaker's name) that ends in no punctuation of
        // its own is followed by a comma, which every voice takes as a short pause.
        if (!spoken.isEmpty())
            spoken += spoken.back().isPunct() ? QStringLiteral(" ") : QStringLiteral(", ");
        spoken += line;
    }
    if (p_Chapter)
        spoken = tr("%1. %2").arg(spokenName(p_Chapter), spoken);
    return spoken;
}
