#include "readingsession.h"

#include "bibleelement.h"
#include "speechengine.h"

#include <QRegularExpression>
#include <QTimer>
#include <tuple>

namespace {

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

ReadingSession::ReadingSession(const ReadingOrder& p_Order, SpeechEngine* p_Engine,
                               QObject* p_Parent)
    : QObject(p_Parent), m_Order(p_Order), m_Engine(p_Engine),
      m_StopKey(QKeySequence(Qt::Key_Escape))
{
    // One step that rebuilds the chapter tree shows other verses on the way (the new book's
    // first, or none): the reading goes on from where the step ends.
    m_GoOn = new QTimer(this);
    m_GoOn->setSingleShot(true);
    m_GoOn->setInterval(0);
    connect(m_GoOn, &QTimer::timeout, this, &ReadingSession::goOnFromShown);
    connect(m_Engine, &SpeechEngine::finished, this, &ReadingSession::finished);
    connect(m_Engine, &SpeechEngine::interrupted, this, &ReadingSession::interrupted);
    connect(m_Engine, &SpeechEngine::stateChanged, this, &ReadingSession::engineChanged);
    connect(m_Engine, &SpeechEngine::failed, this, &ReadingSession::failed);
    connect(m_Engine, &SpeechEngine::begun, this, &ReadingSession::begun);
    connect(m_Engine, &SpeechEngine::refused, this, &ReadingSession::refused);
    connect(m_Engine, &SpeechEngine::wordReached, this, &ReadingSession::wordReached);
    m_StartWatch = new QTimer(this);
    m_StartWatch->setSingleShot(true);
    connect(m_StartWatch, &QTimer::timeout, this, &ReadingSession::didNotStart);
    // The sleep timer's time left is read off it for the status line: a coarse timer's may be
    // short by a twentieth, which would show a minute too few.
    m_Sleep = new QTimer(this);
    m_Sleep->setSingleShot(true);
    m_Sleep->setTimerType(Qt::PreciseTimer);
    connect(m_Sleep, &QTimer::timeout, this, &ReadingSession::sleepRanOut);
    m_SleepTick = new QTimer(this);
    m_SleepTick->setTimerType(Qt::PreciseTimer);
    connect(m_SleepTick, &QTimer::timeout, this, &ReadingSession::showStatus);
}

void ReadingSession::setPatience(int p_Milliseconds)
{
    s_Patience = p_Milliseconds;
}

void ReadingSession::setMinute(int p_Milliseconds)
{
    s_Minute = p_Milliseconds;
}

void ReadingSession::setKeys(const QKeySequence& p_Resume, const QKeySequence& p_Stop)
{
    m_ResumeKey = p_Resume;
    m_StopKey = p_Stop;
}

void ReadingSession::startFromShown()
{
    const BibleElement* from = m_Shown;
    // A chapter's row with no verse shown: the chapter, from its first verse.
    if (!from && m_ShownChapter && !m_ShownChapter->getChildren().isEmpty())
        from = m_ShownChapter->getChildren().constFirst();
    if (!from) {
        emit told(tr("No verse is shown to read aloud."));
        return;
    }
    start(from);
}

void ReadingSession::start(const BibleElement* p_Verse, const BibleElement* p_End)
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
    const bool wasPaused = m_Paused;
    m_Paused = false;
    if (wasPaused)
        emit pausedChanged(false);
    if (!m_Reading) {
        m_Reading = true;
        emit readingChanged(true);
    }
    showStatus();
    read();
}

void ReadingSession::stop()
{
    if (!m_Reading)
        return;
    m_Reading = false;
    const bool wasPaused = m_Paused;
    m_Paused = false;
    emit wordBeingRead(m_Verse, -1, 0);
    m_Verse = nullptr;
    m_StartWatch->stop();
    m_Engine->stop();
    m_LastMessage.clear();
    if (m_SleepDue)
        setSleep(0);
    if (wasPaused)
        emit pausedChanged(false);
    emit readingChanged(false);
    showStatus();
}

// The verse shown is where it stopped, and the reader is told so once (a screen reader's
// reader hears where the reading left off).
void ReadingSession::stopByReader()
{
    const BibleElement* verse = m_Verse;
    stop();
    if (verse)
        tell(tr("Reading stopped at %1").arg(verse->getName()));
}

void ReadingSession::stopBecause(const QString& p_Why)
{
    stop();
    tell(p_Why);
}

void ReadingSession::tell(const QString& p_Message)
{
    m_LastMessage = p_Message;
    emit told(p_Message);
    showStatus();
}

int ReadingSession::sleepMinutesLeft() const
{
    if (!m_Sleep->isActive())
        return 0;
    // Shown at each minute's tick, when the time left is whole minutes but for the timers'
    // own lateness.
    return qMax(1, int((m_Sleep->remainingTime() + s_Minute / 2) / s_Minute));
}

void ReadingSession::showStatus()
{
    const QString resume = m_ResumeKey.toString(QKeySequence::NativeText);
    const QString stopKey = m_StopKey.toString(QKeySequence::NativeText);
    QString status = m_LastMessage;
    if (m_Reading && m_Paused) {
        //: %1 is the key that resumes, %2 the one that stops.
        status = tr("Paused \u00b7 %1 resumes \u00b7 %2 stops").arg(resume, stopKey);
    } else if (m_Reading) {
        const QString reading =
            m_Speed == NormalSpeed ? tr("Reading aloud") : tr("Reading aloud at %1 %").arg(m_Speed);
        //: %1 says that the text is read aloud, %2 is the key that stops it.
        status = tr("%1 \u00b7 %2 stops").arg(reading, stopKey);
        // A setting the voice refused stays in sight while it reads without it.
        if (!m_Refusal.isEmpty())
            status = tr("%1 \u00b7 %2").arg(status, m_Refusal);
    }
    // The sleep timer's time left stays in sight while it runs, and once it has run out, that
    // the reading ends with the verse.
    QString sleep;
    if (m_Reading && m_SleepDue)
        sleep = tr("Stops at the end of this verse");
    else if (m_Sleep->isActive())
        sleep = sleepMinutesLeft() == 1
                    ? tr("Sleep timer: 1 minute left")
                    : tr("Sleep timer: %1 minutes left").arg(sleepMinutesLeft());
    if (!sleep.isEmpty())
        status = status.isEmpty() ? sleep : tr("%1 \u00b7 %2").arg(status, sleep);
    if (status != m_Status) {
        m_Status = status;
        emit statusChanged(status);
    }
    const bool speaking = m_Reading && !m_Paused;
    if (speaking != m_Speaking) {
        m_Speaking = speaking;
        emit speakingChanged(speaking);
    }
}

void ReadingSession::pause()
{
    if (!m_Reading) {
        tell(tr("Nothing is being read aloud."));
        return;
    }
    m_Paused = !m_Paused;
    emit pausedChanged(m_Paused);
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

void ReadingSession::changeSpeed(int p_Steps)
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

void ReadingSession::setMarkWords(bool p_On)
{
    m_MarkWords = p_On;
    markWord(p_On ? m_Resume : -1);
}

void ReadingSession::chooseVoice(const QString& p_Id, const QString& p_Name)
{
    m_Engine->setVoice(p_Id);
    //: %1 is the voice's name; it speaks from the next verse on.
    tell(tr("Voice %1").arg(p_Name));
}

void ReadingSession::setSleep(int p_Minutes)
{
    m_SleepDue = false;
    const bool wasRunning = m_Sleep->isActive();
    m_SleepMinutes = p_Minutes;
    emit sleepChanged(p_Minutes);
    if (p_Minutes == 0) {
        m_Sleep->stop();
        m_SleepTick->stop();
        if (wasRunning)
            tell(tr("Sleep timer off"));
        else
            showStatus();
        return;
    }
    m_Sleep->start(p_Minutes * s_Minute);
    m_SleepTick->start(s_Minute);
    tell(tr("Reading aloud stops in %n minutes, at the end of a verse.", nullptr, p_Minutes));
}

void ReadingSession::sleepRanOut()
{
    m_SleepTick->stop();
    m_SleepDue = true;
    // Paused, it ends now; reading, at the end of the verse; idle, there is nothing to end.
    if (m_Reading && m_Paused)
        stopBecause(tr("Reading aloud stopped: the sleep timer ran out."));
    else if (!m_Reading)
        setSleep(0);
    else
        showStatus();
}

void ReadingSession::setShownChapter(const BibleElement* p_Chapter)
{
    m_ShownChapter = p_Chapter;
}

void ReadingSession::setShownVerse(const BibleElement* p_Verse)
{
    m_Shown = p_Verse;
    m_ShownChapter = nullptr;
    if (m_Reading)
        m_GoOn->start();
}

void ReadingSession::goOnFromShown()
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

// The verse at m_Place is shown and said: at a chapter's first verse after the chapter's name,
// at a verse the reader opened after its reference.
void ReadingSession::read()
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
void ReadingSession::sayFrom(int p_Position)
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
void ReadingSession::refused(const QString& p_Why)
{
    m_Refusal = p_Why;
    tell(p_Why);
}

void ReadingSession::begun()
{
    m_Begun = true;
    m_StartWatch->stop();
}

void ReadingSession::wordReached(int p_Position)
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
void ReadingSession::markWord(int p_Position)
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

void ReadingSession::didNotStart()
{
    if (!m_Reading || m_Paused)
        return;
    //: %1 is the number of seconds waited.
    stopBecause(tr("The voice did not start: nothing was heard of it %1 seconds after it was "
                   "asked to speak, and reading aloud has stopped. Its sound output may have "
                   "failed.")
                    .arg(s_Patience / 1000.0));
}

void ReadingSession::finished()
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

void ReadingSession::interrupted()
{
    if (!m_Reading || m_Paused)
        return;
    m_StartWatch->stop();
    // Cut off after words were heard, the reading made headway: only cuts in a row with nothing
    // heard in between count.
    if (m_Resume > m_From)
        m_Interruptions = qMin(m_Interruptions, 0);
    // Cut off before it began, the utterance was still waiting behind other speech (a screen
    // reader says several things in a row when a menu closes): that is no cut to give way to.
    if (m_Begun && ++m_Interruptions >= MostInterruptions) {
        stopBecause(tr("Reading aloud stopped: other speech kept cutting it off."));
        return;
    }
    // It goes on from the word where it was cut off, or the verse's start.
    sayFrom(m_Resume);
}

// An engine that finds it cannot speak before an utterance was handed over says so through its
// state; one that loses an utterance it was speaking says so through failed() as well. Either
// way the reading stops once and says why once.
void ReadingSession::engineChanged()
{
    if (m_Reading && !m_Engine->isAvailable())
        stopBecause(m_Engine->unavailableReason());
}

void ReadingSession::failed(const QString& p_Why)
{
    if (m_Reading)
        stopBecause(p_Why.isEmpty() ? m_Engine->unavailableReason() : p_Why);
}

QString ReadingSession::spokenText(const BibleElement* p_Verse, const BibleElement* p_Chapter)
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
