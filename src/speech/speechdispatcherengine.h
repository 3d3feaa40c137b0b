#ifndef QUORVANE_SPEECHDISPATCHERENGINE_H
#define QUORVANE_SPEECHDISPATCHERENGINE_H

#include "speechengine.h"

#include <memory>

class QSocketNotifier;

// Speech through speech-dispatcher, the speech server that Linux screen readers speak through
// too, over a connection of the program's own.
//
// Why not Qt's text-to-speech module here: Debian's speech-dispatcher plug-in of that module
// (qtspeech5-speechd-plugin and qt6-speech-speechd-plugin alike) stops with spd_cancel_all, and
// imports neither spd_cancel nor spd_stop (nm -D on its libqtexttospeech_speechd.so): stopping
// the program's voice would silence every client of the server, Orca included. This engine
// cancels its own connection's messages only (spd_cancel), and speaks at the priority meant for
// reading long texts, which a screen reader's messages interrupt at once.
//
// Nothing here ever waits for the server on the window's thread: connecting (which may start
// the server, and that takes a while), speaking and cancelling run on a thread of the connection's
// own, and the library's notifications arrive on its thread; both hand their results to the
// window's thread as calls in a queue of the connection's, for which its event loop is woken.
class SpeechDispatcherEngine : public SpeechEngine
{
    Q_OBJECT

public:
    explicit SpeechDispatcherEngine(QObject* p_Parent);
    ~SpeechDispatcherEngine() override;

    // Connects to a server that is already running; one that is not is started only when
    // something is first said.
    void prepare() override;
    void say(const QString& p_Text) override;
    void stop() override;
    bool retry() override;
    QList<Voice> voices() const override { return m_Voices; }

    struct Link;

private:
    bool makeLink();
    void dropLink();
    bool reconnect();
    // The server did not take p_Text: it has gone.
    void lost(const QString& p_Text);
    void open(bool p_MayStartServer);
    void opened(bool p_Ok, bool p_MayStartServer, const QString& p_Reason);
    void speak(const QString& p_Text);
    void heard(quint64 p_Utterance, int p_Event, int p_Mark);
    // Runs the calls that the connection's thread has handed over.
    void runCalls();

    std::shared_ptr<Link> m_Link;
    QSocketNotifier* m_Wake = nullptr;
    bool m_Connected = false;
    // The last utterance handed over, and the one whose end is awaited (0: none).
    quint64 m_Utterance = 0;
    quint64 m_Awaited = 0;
    // What was said while the connection was still being made.
    QString m_Held;
    bool m_Holding = false;
    // Whether a server that could not be reached may be there when asked again, and whether
    // the connection was made anew for an utterance that has not begun yet.
    bool m_MayReturn = false;
    bool m_Reconnected = false;
    QList<Voice> m_Voices;
};

#endif // QUORVANE_SPEECHDISPATCHERENGINE_H
