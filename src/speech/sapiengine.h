#ifndef QUORVANE_SAPIENGINE_H
#define QUORVANE_SAPIENGINE_H

#include "speechengine.h"

#include <vector>

class QTimer;
struct IEnumSpObjectTokens;
struct ISpObjectToken;
struct ISpVoice;

// Speech through Windows' own speech API (SAPI) and the voices installed with Windows. Qt's
// text-to-speech module would do the same, but its source is not in the archive the Windows
// toolkit is built from, so the Windows build speaks through this class instead.
//
// Everything happens on the thread that made the engine, the GUI thread, in its COM apartment:
// the voice speaks on SAPI's own thread (every Speak() is asynchronous), and every few
// milliseconds while it speaks, without waiting, the engine collects the voice's news: where the
// utterance begins and ends and each word it reaches. Where the voice sends none, it is asked
// instead where it is, which can miss a short word spoken between two looks.
// stop() purges this voice's own queue only; whatever another program says, a screen reader's
// speech above all, goes on.
//
// The voices offered are the ones installed (Windows' voice tokens), each with its language as
// Windows names it ("en-US"). The engine's own choice, "Default Voice", is the reader's default
// voice where that is an English one (the text is English), else the first English voice there
// is, else the reader's default. The voice and the rate are applied as the next utterance is
// handed over; one Windows refuses is said through refused(), and the utterance goes on without
// it.
class SapiEngine : public SpeechEngine
{
    Q_OBJECT

public:
    explicit SapiEngine(QObject* p_Parent);
    ~SapiEngine() override;

    void prepare() override;
    void say(const QString& p_Text) override;
    void stop() override;
    QList<Voice> voices() const override { return m_Voices; }

private:
    bool make();
    void listVoices(IEnumSpObjectTokens* p_Tokens, ISpObjectToken* p_Default);
    void applyVoice();
    void applyRate();
    void check();
    bool drain();
    void poll();
    void fail(const QString& p_Why, long p_Result);
    // p_Why, with the error code Windows gave.
    static QString withCode(const QString& p_Why, long p_Result);

    ISpVoice* m_Voice = nullptr;
    QTimer* m_Watch = nullptr;
    // The voices installed, and their tokens in the same order (one reference held to each).
    QList<Voice> m_Voices;
    std::vector<ISpObjectToken*> m_Tokens;
    // The voice "Default Voice" speaks with (none: the reader's default), whether a choice has
    // been applied yet, and the id of the one last applied ("": "Default Voice").
    ISpObjectToken* m_DefaultToken = nullptr;
    bool m_VoiceApplied = false;
    QString m_AppliedVoice;
    // The voice's normal rate as the reader set it in Windows (SAPI's units, -10 to 10), whether
    // Windows told it (else the failure's code), and the rate last applied.
    long m_BaseRate = 0;
    long m_BaseRateResult = 0;
    long m_AppliedRate = 0;
    // The number SAPI gave the utterance being spoken.
    unsigned long m_Stream = 0;
    // Whether it has been heard to begin, and the word it was last heard at.
    bool m_Begun = false;
    unsigned long m_Word = 0;
    // Whether the voice sends its news (where each utterance begins and ends, each word), else it
    // is asked where it is.
    bool m_Events = false;
    // Whether this engine's CoInitializeEx() succeeded and is owed a CoUninitialize().
    bool m_ComJoined = false;
};

#endif // QUORVANE_SAPIENGINE_H
