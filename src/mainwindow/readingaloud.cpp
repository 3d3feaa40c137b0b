#include "readingaloud.h"

#include "bibleelement.h"
#include "systemspeechengine.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QRegularExpression>
#include <QShortcut>
#include <QTimer>
#include <QWidget>

namespace {

ReadingAloud::EngineFactory& engineFactory()
{
    static ReadingAloud::EngineFactory factory;
    return factory;
}

// A verse cut off by other speech is read again once that speech is over (the server holds it
// until then); cut off this often in a row, the reading gives way.
constexpr int MostInterruptions = 3;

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

    auto* shortcut = new QShortcut(key(), p_Window);
    connect(shortcut, &QShortcut::activated, this, &ReadingAloud::toggle);
    // A shortcut is offered the key before the widget that has the focus, so that Escape stops
    // the reading before it empties the search field or does anything else; while nothing is
    // read it is off and Escape does what it always does. A menu open over the window keeps
    // its Escape, as the shortcut belongs to the window alone.
    auto* stopKey = new QShortcut(QKeySequence(Qt::Key_Escape), p_Window);
    stopKey->setEnabled(false);
    connect(stopKey, &QShortcut::activated, this, &ReadingAloud::stop);
    connect(this, &ReadingAloud::readingChanged, stopKey, &QShortcut::setEnabled);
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
        stop();
        return;
    }
    if (!m_Shown) {
        emit told(tr("No verse is shown to read aloud."));
        return;
    }
    start(m_Shown);
}

void ReadingAloud::start(const BibleElement* p_Verse)
{
    if (!m_Engine->isAvailable()) {
        emit told(m_Engine->unavailableReason());
        return;
    }
    const ReadingPlace place = m_Order.placeOf(p_Verse);
    if (!place.hasVerse())
        return;
    m_Place = place;
    m_Interruptions = 0;
    if (!m_Reading) {
        m_Reading = true;
        emit readingChanged(true);
    }
    read();
}

void ReadingAloud::stop()
{
    if (!m_Reading)
        return;
    m_Reading = false;
    m_Verse = nullptr;
    m_Engine->stop();
    emit readingChanged(false);
}

void ReadingAloud::setShownVerse(const BibleElement* p_Verse)
{
    m_Shown = p_Verse;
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
        read();
    }
}

void ReadingAloud::addTo(QMenu* p_Menu, const BibleElement* p_Verse)
{
    if (!m_Reading && !p_Verse)
        return;
    p_Menu->addSeparator();
    QAction* action = p_Menu->addAction(m_Reading ? tr("Stop Reading") : tr("Read Aloud"));
    action->setObjectName(QStringLiteral("read_aloud_action"));
    // Shown beside the words, as the copy's Ctrl+C is; the key itself is the window's.
    action->setShortcut(key());
    if (!m_Engine->isAvailable()) {
        action->setEnabled(false);
        action->setToolTip(m_Engine->unavailableReason());
        action->setStatusTip(m_Engine->unavailableReason());
        p_Menu->setToolTipsVisible(true);
    }
    connect(action, &QAction::triggered, this, [this, p_Verse]() {
        if (m_Reading)
            stop();
        else
            start(p_Verse);
    });
}

// The verse at m_Place is shown and said; at a chapter's first verse, after the chapter's name.
void ReadingAloud::read()
{
    m_Verse = m_Order.verseAt(m_Place);
    if (!m_Verse) {
        stop();
        return;
    }
    const BibleElement* chapter = m_Place.verse == 0 ? m_Verse->getParent() : nullptr;
    emit reached(m_Place.book, m_Verse);
    // Showing the verse may have ended the reading (the window's own doing).
    if (m_Reading)
        m_Engine->say(spokenText(m_Verse, chapter));
}

void ReadingAloud::finished()
{
    if (!m_Reading)
        return;
    const ReadingPlace next = m_Order.nextVerse(m_Place);
    if (!next.isValid()) {
        stop();
        emit told(tr("Reading aloud has come to the end of the text."));
        return;
    }
    m_Place = next;
    m_Interruptions = 0;
    read();
}

void ReadingAloud::interrupted()
{
    if (!m_Reading)
        return;
    if (++m_Interruptions >= MostInterruptions) {
        stop();
        emit told(tr("Reading aloud stopped: other speech kept cutting it off."));
        return;
    }
    read();
}

void ReadingAloud::engineChanged()
{
    if (m_Reading && !m_Engine->isAvailable()) {
        stop();
        emit told(m_Engine->unavailableReason());
    }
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
        spoken = tr("%1. %2").arg(p_Chapter->getName(), spoken);
    return spoken;
}
