/*
 * Ties an utterance's time limit to the engine's own signals: signs of life restart the wait, an
 * ending clears it, and silence beyond it becomes a failure.
 */
#include "speechengine.h"

#include "utterancewatch.h"

SpeechEngine::SpeechEngine(QObject* p_Parent) : QObject(p_Parent), m_Stall(new UtteranceWatch(this))
{
    connect(this, &SpeechEngine::begun, m_Stall, &UtteranceWatch::begun);
    connect(this, &SpeechEngine::wordReached, m_Stall, &UtteranceWatch::reached);
    connect(this, &SpeechEngine::finished, m_Stall, &UtteranceWatch::end);
    connect(this, &SpeechEngine::interrupted, m_Stall, &UtteranceWatch::end);
    connect(this, &SpeechEngine::stateChanged, m_Stall, [this](State p_State) {
        if (p_State == State::Unavailable)
            m_Stall->end();
    });
    connect(m_Stall, &UtteranceWatch::overdue, this, &SpeechEngine::stalled);
}

void SpeechEngine::watchUtterance(const QString& p_Text)
{
    m_Stall->start(p_Text, m_Rate);
}

// stop() brings neither finished() nor interrupted(), so the wait is ended through this instead.
void SpeechEngine::unwatchUtterance()
{
    m_Stall->end();
}

int SpeechEngine::watchRemaining() const
{
    return m_Stall->remaining();
}

void SpeechEngine::failUtterance(const QString& p_Why)
{
    m_Stall->end();
    // The state changes before failed() goes out, so its slots already find the engine Unavailable
    // with its reason.
    setState(State::Unavailable, p_Why);
    emit failed(p_Why);
}

void SpeechEngine::stalled()
{
    failUtterance(tr("The speech server stopped answering."));
}
