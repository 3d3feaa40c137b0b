/*
 * Speaks one utterance at a time through QTextToSpeech and turns the module's state changes into
 * this class's states and signals. The module object is made on first need by make(), which both
 * prepare() and say() go through. say() marks an utterance as awaited, and follow() then takes
 * Speaking as its beginning and the next Ready as its end. stop() and stalled() clear that mark,
 * so that a late Ready is not reported as a finished utterance.
 */
#include "qtspeechengine.h"

#include <QLocale>
#include <QTextToSpeech>

QtSpeechEngine::QtSpeechEngine(const QString& p_Engine, QObject* p_Parent)
    : SpeechEngine(p_Parent), m_Engine(p_Engine)
{
}

void QtSpeechEngine::prepare()
{
    // The result can be ignored: a failure is told through the state.
    make();
}

// Made when first needed: the module loads its engine's plug-in and opens the engine then.
bool QtSpeechEngine::make()
{
    if (m_Speech || state() == State::Unavailable)
        return m_Speech != nullptr;
    const QStringList engines = QTextToSpeech::availableEngines();
    if (engines.isEmpty() || (!m_Engine.isEmpty() && !engines.contains(m_Engine))) {
        setState(State::Unavailable, tr("No text-to-speech engine is installed."));
        return false;
    }
    m_Speech = m_Engine.isEmpty() ? new QTextToSpeech(this) : new QTextToSpeech(m_Engine, this);
    if (m_Speech->state() != QTextToSpeech::Ready && m_Speech->state() != QTextToSpeech::Speaking) {
        setState(State::Unavailable, tr("The text-to-speech engine could not be started."));
        return false;
    }
    if (m_Speech->availableVoices().isEmpty()) {
        setState(State::Unavailable, tr("The text-to-speech engine has no voice."));
        return false;
    }
    // The text is English, whatever language the reader's system speaks.
    for (const QLocale& locale : m_Speech->availableLocales()) {
        if (locale.language() == QLocale::English) {
            m_Speech->setLocale(locale);
            break;
        }
    }
    // Connected after the checks above, so state changes during the set-up do not reach follow().
    connect(m_Speech, &QTextToSpeech::stateChanged, this,
            [this](QTextToSpeech::State p_State) { follow(int(p_State)); });
    setState(State::Ready);
    return true;
}

void QtSpeechEngine::say(const QString& p_Text)
{
    if (!make())
        return;
    // The mark is cleared before stop(), so a Ready that stop() causes does not count as the old
    // utterance's end.
    if (m_Awaited) {
        m_Awaited = false;
        m_Speech->stop();
    }
    m_Awaited = true;
    m_Begun = false;
    // The rate is the module's from -1 to 1 around the voice's own: half the normal rate is -1,
    // three times it 1.
    const int percent = rate();
    // Each side has its own scale: 50 gives -1, 75 gives -0.5, 100 gives 0, 200 gives 0.5 and 300
    // gives 1.
    m_Speech->setRate(percent >= 100 ? (percent - 100) / 200.0 : (percent - 100) / 50.0);
    for (const QVoice& voice : m_Speech->availableVoices()) {
        if (voice.name() == this->voice() && m_Speech->voice().name() != voice.name())
            m_Speech->setVoice(voice);
    }
    watchUtterance(p_Text);
    m_Speech->say(p_Text);
}

QList<SpeechEngine::Voice> QtSpeechEngine::voices() const
{
    QList<Voice> voices;
    if (!m_Speech)
        return voices;
    // The name comes first as well because say() finds a voice by its name; the language is the
    // module's current one for all of them.
    for (const QVoice& voice : m_Speech->availableVoices())
        voices.append({voice.name(), voice.name(), m_Speech->locale().bcp47Name()});
    return voices;
}

void QtSpeechEngine::stop()
{
    unwatchUtterance();
    if (!m_Speech || !m_Awaited)
        return;
    m_Awaited = false;
    m_Speech->stop();
    setState(State::Ready);
}

// The engine that stopped answering goes; the next say() makes one anew.
void QtSpeechEngine::stalled()
{
    if (m_Speech) {
        // Cut off at once, since deleteLater() leaves the object alive for a while and it could
        // still report a state.
        m_Speech->disconnect(this);
        m_Speech->deleteLater();
        m_Speech = nullptr;
    }
    m_Awaited = false;
    m_Stalled = true;
    SpeechEngine::stalled();
}

bool QtSpeechEngine::retry()
{
    if (state() != State::Unavailable || !m_Stalled)
        return false;
    // One stall allows one retry. Leaving Unavailable is what lets make() build a new module
    // object.
    m_Stalled = false;
    setState(State::Unknown);
    return true;
}

void QtSpeechEngine::follow(int p_State)
{
    switch (p_State) {
    case QTextToSpeech::Speaking:
        if (m_Awaited && !m_Begun) {
            m_Begun = true;
            setState(State::Speaking);
            emit begun();
        }
        break;
    case QTextToSpeech::Ready:
        if (m_Awaited && m_Begun) {
            // Cleared before the signal, so that a listener may call say() from finished() without
            // its new utterance being stopped or unmarked.
            m_Awaited = false;
            setState(State::Ready);
            emit finished();
        }
        break;
    case QTextToSpeech::Paused:
        break;
    default:
        // The module's error state (BackendError in Qt 5, Error in Qt 6).
        m_Awaited = false;
        setState(State::Unavailable, tr("The text-to-speech engine reported an error."));
        break;
    }
}
