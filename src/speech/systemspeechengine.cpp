#include "systemspeechengine.h"

#ifdef QUORVANE_HAVE_SAPI
#include "sapiengine.h"
#endif
#ifdef QUORVANE_HAVE_SPEECHD
#include "speechdispatcherengine.h"
#endif
#ifdef QUORVANE_HAVE_QTSPEECH
#include "qtspeechengine.h"

#include <QStandardPaths>
#include <QTextToSpeech>
#endif

namespace {

// A build without any speech: it says so.
class NoSpeechEngine : public SpeechEngine
{
public:
    explicit NoSpeechEngine(QObject* p_Parent) : SpeechEngine(p_Parent)
    {
        setState(State::Unavailable, tr("This build of Quorvane cannot speak."));
    }
    void say(const QString&) override {}
    void stop() override {}
};

} // namespace

SpeechEngine* systemSpeechEngine(QObject* p_Parent)
{
#if defined(QUORVANE_HAVE_SAPI)
    // Windows' own voices, through SAPI directly, even where Qt's module is there as well: the
    // one engine that is built with every Windows build and behaves the same in each.
    return new SapiEngine(p_Parent);
#elif defined(QUORVANE_HAVE_SPEECHD)
#if defined(QUORVANE_HAVE_QTSPEECH)
    // Without speech-dispatcher, an engine of Qt's module that does not need it (Flite) still
    // speaks; with speech-dispatcher, Qt's engine for it would stop every client's speech.
    if (QStandardPaths::findExecutable(QStringLiteral("speech-dispatcher")).isEmpty()) {
        for (const QString& engine : QTextToSpeech::availableEngines()) {
            if (engine != QLatin1String("speechd"))
                return new QtSpeechEngine(engine, p_Parent);
        }
    }
#endif
    return new SpeechDispatcherEngine(p_Parent);
#elif defined(QUORVANE_HAVE_QTSPEECH)
    return new QtSpeechEngine(QString(), p_Parent);
#else
    return new NoSpeechEngine(p_Parent);
#endif
}
