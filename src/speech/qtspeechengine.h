#ifndef QUORVANE_QTSPEECHENGINE_H
#define QUORVANE_QTSPEECHENGINE_H

#include "speechengine.h"

class QTextToSpeech;

// Speech through Qt's text-to-speech module, on Linux where speech-dispatcher is missing (and
// wherever a build has the module but no engine of its own). Written against what Qt 5.15's and
// Qt 6's QTextToSpeech both offer.
//
// The module knows only its own states, Ready and Speaking: an utterance has finished when the
// engine is ready again after speaking it, and what another program says cannot be told apart
// from that. stop() is the module's own; with its speech-dispatcher engine on Linux that stops
// every client of the server, which is why Linux speaks through SpeechDispatcherEngine instead.
class QtSpeechEngine : public SpeechEngine
{
    Q_OBJECT

public:
    // p_Engine names one of QTextToSpeech::availableEngines(); empty for the module's default.
    QtSpeechEngine(const QString& p_Engine, QObject* p_Parent);

    void prepare() override;
    void say(const QString& p_Text) override;
    void stop() override;
    bool retry() override;
    QList<Voice> voices() const override;

private:
    void stalled() override;
    bool make();
    void follow(int p_State);

    QString m_Engine;
    QTextToSpeech* m_Speech = nullptr;
    // Whether an utterance was handed over and not yet finished or stopped, and whether the
    // module has been heard speaking it (a Ready before that belongs to what came before).
    bool m_Awaited = false;
    bool m_Begun = false;
    // Whether the engine was given up on because an utterance's end stopped coming: a new one
    // is made for the next utterance.
    bool m_Stalled = false;
};

#endif // QUORVANE_QTSPEECHENGINE_H
