#ifndef QUORVANE_SPEECHENGINE_H
#define QUORVANE_SPEECHENGINE_H

#include <QList>
#include <QObject>
#include <QString>

// A voice the program speaks with: one utterance at a time, which say() replaces and stop()
// silences. Only the program's own speech is ever stopped; whatever else speaks on the machine,
// a screen reader above all, is left alone. An engine may find out slowly whether it can speak
// (a speech server to reach, voices to list); it never holds the caller for that, and says what
// it found through stateChanged().
class SpeechEngine : public QObject
{
    Q_OBJECT

public:
    enum class State {
        // Not asked yet, or waiting to be started when it is first needed: say() will try.
        Unknown,
        // Finding out; say() is held until it knows.
        Connecting,
        Ready,
        Speaking,
        // It cannot speak; unavailableReason() says why, in words for the reader.
        Unavailable
    };
    Q_ENUM(State)

    explicit SpeechEngine(QObject* p_Parent) : QObject(p_Parent) {}

    State state() const { return m_State; }
    bool isAvailable() const { return m_State != State::Unavailable; }
    QString unavailableReason() const { return m_Reason; }

    // Starts finding out whether it can speak, without waiting for it and without starting
    // anything a reader did not ask for.
    virtual void prepare() {}
    // Speaks p_Text in place of whatever this engine is saying.
    virtual void say(const QString& p_Text) = 0;
    // Silences this engine's own utterance; finished() does not follow.
    virtual void stop() = 0;
    // After it found it could not speak: tries again from the next say() where that can help (a
    // speech server that went away may be back), and says whether it will.
    virtual bool retry() { return false; }

    // The speaking rate from the next utterance on, in percent of the voice's normal rate.
    void setRate(int p_Percent) { m_Rate = p_Percent; }
    int rate() const { return m_Rate; }

    // A voice the engine offers: what setVoice() takes, its name and its language ("en",
    // "en-GB", as the engine writes it).
    struct Voice
    {
        QString id;
        QString name;
        QString language;
    };
    // The voices it knows of once it is ready; none where it cannot list them.
    virtual QList<Voice> voices() const { return {}; }
    // Why voices() lists none, or not all there are, where the engine tried and failed to read
    // them, in words for the reader; empty otherwise.
    QString voicesTrouble() const { return m_VoicesTrouble; }
    // The voice for the next utterance on; empty: the engine's own choice.
    virtual void setVoice(const QString& p_Id) { m_Voice = p_Id; }
    QString voice() const { return m_Voice; }

signals:
    void stateChanged(SpeechEngine::State p_State);
    // The utterance last handed over is being heard.
    void begun();
    // The word starting at p_Position of the text last handed over is being heard. Engines that
    // cannot tell never send it.
    void wordReached(int p_Position);
    // The utterance was spoken to its end.
    void finished();
    // The utterance was cut off by other speech, a screen reader's for one, not by stop().
    void interrupted();
    // A setting asked for (the voice, the rate) could not be applied; the utterance is spoken
    // without it. p_Why says so in words for the reader.
    void refused(const QString& p_Why);
    // The utterance being spoken was lost after it was handed over: the speech server went away
    // or stopped answering. The engine is Unavailable by then, p_Why its reason in words for the
    // reader ("The speech server stopped answering." / "The speech server went away."); retry()
    // lets the next say() connect again.
    void failed(const QString& p_Why);

protected:
    void setState(State p_State, const QString& p_Reason = QString())
    {
        const bool changed = p_State != m_State || p_Reason != m_Reason;
        m_State = p_State;
        m_Reason = p_State == State::Unavailable ? p_Reason : QString();
        if (changed)
            emit stateChanged(p_State);
    }

    void setVoicesTrouble(const QString& p_Why) { m_VoicesTrouble = p_Why; }

private:
    State m_State = State::Unknown;
    QString m_Reason;
    int m_Rate = 100;
    QString m_Voice;
    QString m_VoicesTrouble;
};

#endif // QUORVANE_SPEECHENGINE_H
