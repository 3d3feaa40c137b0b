#ifndef QUORVANE_SAPIENGINE_H
#define QUORVANE_SAPIENGINE_H

#include "speechengine.h"

class QTimer;
struct ISpVoice;

// Speech through Windows' own speech API (SAPI) and the voices installed with Windows. Qt's
// text-to-speech module would do the same, but its source is not in the archive the Windows
// toolkit is built from, so the Windows build speaks through this class instead.
//
// Everything happens on the thread that made the engine, the GUI thread, in its COM apartment:
// the voice speaks on SAPI's own thread (every Speak() is asynchronous), and whether it has come
// to the end of the utterance is asked every few milliseconds while it speaks, without waiting.
// stop() purges this voice's own queue only; whatever another program says, a screen reader's
// speech above all, goes on.
class SapiEngine : public SpeechEngine
{
    Q_OBJECT

public:
    explicit SapiEngine(QObject* p_Parent);
    ~SapiEngine() override;

    void prepare() override;
    void say(const QString& p_Text) override;
    void stop() override;

private:
    bool make();
    void check();
    void fail(const QString& p_Why, long p_Result);

    ISpVoice* m_Voice = nullptr;
    QTimer* m_Watch = nullptr;
    // The number SAPI gave the utterance being spoken.
    unsigned long m_Stream = 0;
    // Whether it has been heard to begin, and the word it was last heard at.
    bool m_Begun = false;
    unsigned long m_Word = 0;
    // Whether this engine's CoInitializeEx() succeeded and is owed a CoUninitialize().
    bool m_ComJoined = false;
};

#endif // QUORVANE_SAPIENGINE_H
