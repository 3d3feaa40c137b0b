#include "speechdispatcherengine.h"

#include "enginethread.h"
#include "threadwake.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <functional>
#include <libspeechd.h>
#include <mutex>
#include <poll.h>
#include <unistd.h>
#include <vector>

namespace {

QString tr(const char* p_Text)
{
    return QCoreApplication::translate("SpeechDispatcherEngine", p_Text);
}

void onSpeechEvent(size_t p_Message, size_t p_Client, SPDNotificationType p_Event);
void onIndexMark(size_t p_Message, size_t p_Client, SPDNotificationType p_Event, char* p_Mark);

} // namespace

// The connection and its thread. The engine and the thread share it; the library's callbacks
// find it through the list of open links by the connection's client id. Locks are taken in the
// order: the list of links, then a link's own mutex; no lock is held while the library is
// called, since its callbacks take them.
struct SpeechDispatcherEngine::Link
{
    std::mutex mutex;
    std::condition_variable wake;
    // Jobs for the link's thread, run in order.
    std::deque<std::function<void(Link&)>> jobs;
    bool closing = false;
    // Cleared under the mutex as the engine lets the link go: nothing is posted to it after
    // that, and what was posted before is dropped with it.
    SpeechDispatcherEngine* engine = nullptr;
    // Calls for the engine's thread, run in order, and what wakes that thread's event loop for
    // them. The calls pass under the mutex alone, so every hand-over is one that the program
    // itself orders (and that ThreadSanitizer sees).
    std::deque<std::function<void(SpeechDispatcherEngine&)>> calls;
    ThreadWake* woken = nullptr;

    Link() = default;
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    // Used on the link's thread only: the connection, a descriptor of its socket of the link's
    // own (which stays open however the library handles its own when the server goes), whether
    // the server was found gone, and the rate last set on it.
    SPDConnection* connection = nullptr;
    int watched = -1;
    bool gone = false;
    int rate = 0;
    QByteArray voice;
    // Read by the callbacks under the list's lock.
    int client = -1;
    // The utterance each of the server's message ids stands for, and the notifications that
    // came before spd_say() returned the message's id.
    QHash<int, quint64> utterances;
    // (event, index mark) pairs; the mark is -1 for events other than index marks.
    QHash<int, QList<QPair<int, int>>> early;

    // Runs p_Call on the engine's thread, if the engine is still there. Called with the mutex
    // held.
    void post(std::function<void(SpeechDispatcherEngine&)> p_Call)
    {
        if (!engine)
            return;
        calls.push_back(std::move(p_Call));
        woken->wake();
    }

    // The server closed the connection.
    void tellGone()
    {
        std::lock_guard<std::mutex> lock(mutex);
        post([](SpeechDispatcherEngine& p_Engine) { p_Engine.serverWentAway(); });
    }

    void add(std::function<void(Link&)> p_Job)
    {
        std::lock_guard<std::mutex> lock(mutex);
        jobs.push_back(std::move(p_Job));
        wake.notify_one();
    }

    // A notification for message p_Message (p_Mark: the index mark reached, or -1); with the
    // mutex held.
    void heard(int p_Message, int p_Event, int p_Mark)
    {
        const auto it = utterances.constFind(p_Message);
        if (it == utterances.constEnd()) {
            early[p_Message].append({p_Event, p_Mark});
            return;
        }
        const quint64 utterance = it.value();
        if (p_Event == SPD_EVENT_END || p_Event == SPD_EVENT_CANCEL)
            utterances.remove(p_Message);
        post([utterance, p_Event, p_Mark](SpeechDispatcherEngine& p_Engine) {
            p_Engine.heard(utterance, p_Event, p_Mark);
        });
    }
};

namespace {

using Link = SpeechDispatcherEngine::Link;

// The open links, for the library's callbacks, which carry no pointer of the caller's. Made once
// and never destroyed: a link's thread may still be ending while the program exits.
std::mutex& linksMutex()
{
    static auto* mutex = new std::mutex;
    return *mutex;
}

std::vector<Link*>& openLinks()
{
    static auto* links = new std::vector<Link*>;
    return *links;
}

void hearEvent(size_t p_Message, size_t p_Client, int p_Event, int p_Mark)
{
    std::lock_guard<std::mutex> links(linksMutex());
    for (Link* link : openLinks()) {
        std::lock_guard<std::mutex> lock(link->mutex);
        if (link->client == int(p_Client)) {
            link->heard(int(p_Message), p_Event, p_Mark);
            return;
        }
    }
}

void onSpeechEvent(size_t p_Message, size_t p_Client, SPDNotificationType p_Event)
{
    hearEvent(p_Message, p_Client, int(p_Event), -1);
}

// The program's marks are named by the position of their word in the text given.
void onIndexMark(size_t p_Message, size_t p_Client, SPDNotificationType, char* p_Mark)
{
    bool ok = false;
    const int position = p_Mark ? QByteArray(p_Mark).toInt(&ok) : -1;
    if (ok && position >= 0)
        hearEvent(p_Message, p_Client, SPD_EVENT_INDEX_MARK, position);
}

// The text as SSML, every word led by a mark named after its position in p_Text: the server
// reports each mark as the voice reaches it. Only the text's own characters are in it, with
// those that SSML would read as markup written as entities.
QByteArray markedText(const QString& p_Text)
{
    QString ssml = QStringLiteral("<speak>");
    bool inWord = false;
    for (int i = 0; i < p_Text.size(); ++i) {
        const QChar c = p_Text.at(i);
        const bool space = c.isSpace();
        if (!space && !inWord)
            ssml += QStringLiteral("<mark name=\"%1\"/>").arg(i);
        inWord = !space;
        switch (c.unicode()) {
        case '<':
            ssml += QStringLiteral("&lt;");
            break;
        case '>':
            ssml += QStringLiteral("&gt;");
            break;
        case '&':
            ssml += QStringLiteral("&amp;");
            break;
        default:
            ssml += c;
        }
    }
    ssml += QStringLiteral("</speak>");
    return ssml.toUtf8();
}

bool serverInstalled()
{
    return !QStandardPaths::findExecutable(QStringLiteral("speech-dispatcher")).isEmpty();
}

// Whether the server's own socket, where the client library would look for it, is plainly not
// there: then no connection is tried at all. The library copies a string that it never frees on
// each failed attempt, and asking at every start of the program, with no server running, would
// lose one each time. An address the library reaches otherwise (a network socket named in
// SPEECHD_ADDRESS) is always tried.
bool serverSocketMissing()
{
    const QByteArray address = qgetenv("SPEECHD_ADDRESS");
    QString socket;
    if (!address.isEmpty()) {
        const QByteArray unixSocket("unix_socket:");
        if (!address.startsWith(unixSocket))
            return false;
        socket = QString::fromLocal8Bit(address.mid(unixSocket.size()));
    } else {
        // The library's default: the user's runtime folder, else the cache folder.
        QByteArray base = qgetenv("XDG_RUNTIME_DIR");
        if (base.isEmpty())
            base = qgetenv("XDG_CACHE_HOME");
        const QString folder = base.isEmpty() ? QDir::homePath() + QStringLiteral("/.cache")
                                              : QString::fromLocal8Bit(base);
        socket = folder + QStringLiteral("/speech-dispatcher/speechd.sock");
    }
    return !socket.isEmpty() && !QFileInfo::exists(socket);
}

// Whether the reader's settings for the server let a program start it: speech-dispatcher reads
// the reader's own settings where there are any, the system's otherwise, and the option that
// keeps programs from starting it is DisableAutoSpawn. The client library would start one even
// so, with settings that need not be the reader's.
bool startingAllowed()
{
    QString folder = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"));
    if (folder.isEmpty())
        folder = QDir::homePath() + QStringLiteral("/.config");
    QFile settings(folder + QStringLiteral("/speech-dispatcher/speechd.conf"));
    if (!settings.exists())
        settings.setFileName(QStringLiteral("/etc/speech-dispatcher/speechd.conf"));
    if (!settings.open(QIODevice::ReadOnly | QIODevice::Text))
        return true;
    static const QRegularExpression disabled(QStringLiteral("^\\s*DisableAutoSpawn\\b"),
                                             QRegularExpression::MultilineOption |
                                                 QRegularExpression::CaseInsensitiveOption);
    return !disabled.match(QString::fromUtf8(settings.readAll())).hasMatch();
}

// Whether the server has an output module that speaks: a bare installation has only the dummy
// module, which plays a recorded message saying that speech is not set up, whatever it is
// asked to say.
bool hasVoice(SPDConnection* p_Connection)
{
    char** modules = spd_list_modules(p_Connection);
    if (!modules)
        return false;
    bool voice = false;
    for (char** module = modules; *module; ++module)
        voice = voice || std::strcmp(*module, "dummy") != 0;
    free_spd_modules(modules);
    return voice;
}

// Opens the connection; false and why not when there is none.
bool openConnection(Link& p_Link, bool p_MayStartServer, QString* p_Reason, bool* p_MayStart,
                    bool* p_MayReturn)
{
    *p_MayReturn = false;
    SPDConnection* connection = nullptr;
    const bool start = p_MayStartServer && startingAllowed();
    if (start || !serverSocketMissing()) {
        char* error = nullptr;
        connection = spd_open2("quorvane", "reading", nullptr, SPD_MODE_THREADED, nullptr,
                               start ? 1 : 0, &error);
        std::free(error);
    }
    if (!connection && p_MayStartServer && !start) {
        *p_MayStart = false;
        *p_MayReturn = true;
        *p_Reason = tr("Speech Dispatcher is not running, and its settings keep programs from "
                       "starting it (DisableAutoSpawn).");
        return false;
    }
    if (!connection) {
        const bool installed = serverInstalled();
        *p_MayStart = installed && !p_MayStartServer;
        *p_MayReturn = installed;
        *p_Reason = installed ? tr("Speech Dispatcher is not running and could not be started.")
                              : tr("Speech Dispatcher is not installed: install speech-dispatcher "
                                   "and a voice such as speech-dispatcher-espeak-ng.");
        return false;
    }
    if (!hasVoice(connection)) {
        spd_close(connection);
        *p_MayStart = false;
        *p_Reason = tr("Speech Dispatcher has no voice: install one such as "
                       "speech-dispatcher-espeak-ng.");
        return false;
    }
    connection->callback_begin = onSpeechEvent;
    connection->callback_end = onSpeechEvent;
    connection->callback_cancel = onSpeechEvent;
    connection->callback_im = onIndexMark;
    spd_set_notification_on(connection, SPD_BEGIN);
    spd_set_notification_on(connection, SPD_END);
    spd_set_notification_on(connection, SPD_CANCEL);
    // The text goes as SSML with a mark before each word, so that the window knows the word
    // being said; modules that speak no SSML are given the text without the marks by the server.
    spd_set_notification_on(connection, SPD_INDEX_MARKS);
    spd_set_data_mode(connection, SPD_DATA_SSML);
    // The text is English, whatever language the reader's other programs speak.
    spd_set_language(connection, "en");
    const int client = spd_get_client_id(connection);
    p_Link.connection = connection;
    p_Link.watched = ::fcntl(connection->socket, F_DUPFD_CLOEXEC, 0);
    std::lock_guard<std::mutex> links(linksMutex());
    std::lock_guard<std::mutex> lock(p_Link.mutex);
    p_Link.client = client;
    openLinks().push_back(&p_Link);
    return true;
}

void closeConnection(Link& p_Link)
{
    if (!p_Link.connection)
        return;
    {
        std::lock_guard<std::mutex> links(linksMutex());
        auto& all = openLinks();
        all.erase(std::remove(all.begin(), all.end(), &p_Link), all.end());
    }
    // The program's own speech ends with it; a server that has gone is not spoken to.
    if (!p_Link.gone)
        spd_cancel(p_Link.connection);
    spd_close(p_Link.connection);
    p_Link.connection = nullptr;
    if (p_Link.watched >= 0)
        ::close(p_Link.watched);
    p_Link.watched = -1;
}

// Whether the server has closed its end of the connection: it ended, or was killed. The library
// notices that only in its next call, and tells no one; the link looks at the socket itself.
bool serverGone(const Link& p_Link)
{
    if (p_Link.watched < 0)
        return false;
    pollfd socket{p_Link.watched, POLLRDHUP, 0};
    if (::poll(&socket, 1, 0) <= 0)
        return false;
    return (socket.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) != 0;
}

// The link's thread: runs its jobs in order until the engine lets it go. Between jobs, while
// connected, it looks at the socket at short intervals, so that a server that went away while
// an utterance was being spoken is told within a few seconds.
void runLink(const std::shared_ptr<Link>& p_Link)
{
    constexpr std::chrono::milliseconds look(500);
    for (;;) {
        std::function<void(Link&)> job;
        bool lookAtServer = false;
        {
            std::unique_lock<std::mutex> lock(p_Link->mutex);
            const auto due = [&]() { return !p_Link->jobs.empty() || p_Link->closing; };
            if (p_Link->connection && !p_Link->gone)
                lookAtServer = !p_Link->wake.wait_for(lock, look, due);
            else
                p_Link->wake.wait(lock, due);
            if (p_Link->closing)
                break;
            if (!lookAtServer) {
                job = std::move(p_Link->jobs.front());
                p_Link->jobs.pop_front();
            }
        }
        if (job) {
            job(*p_Link);
        } else if (serverGone(*p_Link)) {
            p_Link->gone = true;
            p_Link->tellGone();
        }
    }
    closeConnection(*p_Link);
}

} // namespace

SpeechDispatcherEngine::SpeechDispatcherEngine(QObject* p_Parent)
    : SpeechEngine(p_Parent), m_Wake(new ThreadWake(this)), m_Thread(new EngineThread)
{
    connect(m_Wake, &ThreadWake::woken, this, &SpeechDispatcherEngine::runCalls);
    makeLink();
}

SpeechDispatcherEngine::~SpeechDispatcherEngine()
{
    dropLink();
}

bool SpeechDispatcherEngine::makeLink()
{
    m_Link = std::make_shared<Link>();
    m_Connected = false;
    m_Link->woken = m_Wake;
    m_Link->engine = this;
    // The thread may outlive the engine while the server keeps it inside a call of the library;
    // it ends alone once it sees that the link was let go, and nothing waits for it.
    const std::shared_ptr<Link> link = m_Link;
    *m_Thread = EngineThread([link]() { runLink(link); },
                             [link]() {
                                 std::lock_guard<std::mutex> lock(link->mutex);
                                 link->closing = true;
                                 link->wake.notify_one();
                             });
    return true;
}

// The link's thread closes its connection and ends; nothing it still hands over arrives.
void SpeechDispatcherEngine::dropLink()
{
    {
        std::lock_guard<std::mutex> lock(m_Link->mutex);
        m_Link->engine = nullptr;
        m_Link->woken = nullptr;
        m_Link->calls.clear();
        m_Link->jobs.clear();
        m_Link->closing = true;
        m_Link->wake.notify_one();
    }
    m_Thread->leave();
}

// A server that stopped answering, or was not running and could not be started, may be there
// now: a fresh connection is tried with the next say(). One that is not installed or has no
// voice stays so until the program is started again.
bool SpeechDispatcherEngine::retry()
{
    if (state() != State::Unavailable || !m_MayReturn)
        return false;
    return reconnect();
}

bool SpeechDispatcherEngine::reconnect()
{
    dropLink();
    if (!makeLink())
        return false;
    m_Awaited = 0;
    m_Holding = false;
    setState(State::Unknown);
    return true;
}

void SpeechDispatcherEngine::runCalls()
{
    std::deque<std::function<void(SpeechDispatcherEngine&)>> calls;
    {
        std::lock_guard<std::mutex> lock(m_Link->mutex);
        calls.swap(m_Link->calls);
    }
    // A call may lead to the engine's end (a window closed from a slot); the rest go with it.
    const QPointer<SpeechDispatcherEngine> alive(this);
    for (const auto& call : calls) {
        if (!alive)
            return;
        call(*this);
    }
}

void SpeechDispatcherEngine::prepare()
{
    if (state() == State::Unknown && !m_Connected)
        open(false);
}

void SpeechDispatcherEngine::open(bool p_MayStartServer)
{
    setState(State::Connecting);
    m_Link->add([p_MayStartServer](Link& p_Link) {
        QString reason;
        bool mayStart = false;
        bool mayReturn = false;
        const bool ok = openConnection(p_Link, p_MayStartServer, &reason, &mayStart, &mayReturn);
        // The voices of the server's module, for the reader to choose from.
        QList<Voice> voices;
        if (ok) {
            if (SPDVoice** listed = spd_list_synthesis_voices(p_Link.connection)) {
                for (SPDVoice** voice = listed; *voice; ++voice) {
                    const QString name = QString::fromUtf8((*voice)->name);
                    const QString variant = QString::fromUtf8((*voice)->variant);
                    voices.append({name,
                                   variant.isEmpty() || variant == QLatin1String("none")
                                       ? name
                                       : QStringLiteral("%1 (%2)").arg(name, variant),
                                   QString::fromUtf8((*voice)->language)});
                }
                free_spd_voices(listed);
            }
        }
        std::lock_guard<std::mutex> lock(p_Link.mutex);
        p_Link.post([ok, mayStart, mayReturn, reason, voices](SpeechDispatcherEngine& p_Engine) {
            p_Engine.m_MayReturn = mayReturn;
            p_Engine.m_Voices = voices;
            p_Engine.opened(ok, mayStart, reason);
        });
    });
}

void SpeechDispatcherEngine::opened(bool p_Ok, bool p_MayStartServer, const QString& p_Reason)
{
    m_Connected = p_Ok;
    if (p_Ok) {
        setState(State::Ready);
    } else if (p_MayStartServer) {
        // Installed but not running: started when something is to be said.
        if (m_Holding) {
            open(true);
            return;
        }
        setState(State::Unknown);
    } else {
        m_Holding = false;
        setState(State::Unavailable, p_Reason);
        return;
    }
    if (m_Holding) {
        m_Holding = false;
        speak(m_Held);
    }
}

void SpeechDispatcherEngine::say(const QString& p_Text)
{
    if (state() == State::Unavailable)
        return;
    // From the hand-over on, connecting included: a server that accepts the connection and then
    // never answers is reported as one that stops answering mid-verse is.
    watchUtterance(p_Text);
    switch (state()) {
    case State::Unavailable:
        return;
    case State::Unknown:
        m_Held = p_Text;
        m_Holding = true;
        open(true);
        return;
    case State::Connecting:
        m_Held = p_Text;
        m_Holding = true;
        return;
    case State::Ready:
    case State::Speaking:
        speak(p_Text);
        return;
    }
}

void SpeechDispatcherEngine::speak(const QString& p_Text)
{
    const quint64 utterance = ++m_Utterance;
    const bool cancel = m_Awaited != 0;
    m_Awaited = utterance;
    const QByteArray text = markedText(p_Text);
    // The server's rates run from -100 to 100 around the voice's own (0), the module deciding
    // how fast each of them is. Half the normal rate is -100, three times it 100.
    const int percent = rate();
    const int rate = percent >= 100 ? (percent - 100) / 2 : (percent - 100) * 2;
    const QByteArray voice = this->voice().toUtf8();
    m_Link->add([utterance, cancel, text, rate, p_Text, voice](Link& p_Link) {
        if (!p_Link.connection)
            return;
        // The voice chosen, or back to the server's own choice for the text's language.
        if (voice != p_Link.voice) {
            const int set = voice.isEmpty()
                                ? spd_set_voice_type(p_Link.connection, SPD_MALE1)
                                : spd_set_synthesis_voice(p_Link.connection, voice.constData());
            if (set == 0)
                p_Link.voice = voice;
        }
        if (cancel)
            spd_cancel(p_Link.connection);
        if (rate != p_Link.rate &&
            spd_set_voice_rate(p_Link.connection, qBound(-100, rate, 100)) == 0)
            p_Link.rate = rate;
        const int message = spd_say(p_Link.connection, SPD_TEXT, text.constData());
        std::lock_guard<std::mutex> lock(p_Link.mutex);
        if (message < 0) {
            // The server has gone: a new one is asked for once (the library starts it), and
            // only if that fails too does the reader hear nothing more, and is told so.
            p_Link.post([p_Text](SpeechDispatcherEngine& p_Engine) { p_Engine.lost(p_Text); });
            return;
        }
        p_Link.utterances.insert(message, utterance);
        const QList<QPair<int, int>> early = p_Link.early.take(message);
        for (const auto& event : early)
            p_Link.heard(message, event.first, event.second);
    });
}

void SpeechDispatcherEngine::lost(const QString& p_Text)
{
    m_Connected = false;
    m_Awaited = 0;
    m_MayReturn = true;
    if (m_Reconnected) {
        setState(State::Unavailable, tr("Speech Dispatcher stopped answering."));
        return;
    }
    m_Reconnected = true;
    if (reconnect())
        say(p_Text);
}

void SpeechDispatcherEngine::stop()
{
    unwatchUtterance();
    m_Holding = false;
    if (state() == State::Connecting)
        return;
    const bool speaking = m_Awaited != 0;
    m_Awaited = 0;
    if (!m_Connected || !speaking)
        return;
    m_Link->add([](Link& p_Link) {
        if (p_Link.connection)
            spd_cancel(p_Link.connection);
    });
    setState(State::Ready);
}

void SpeechDispatcherEngine::serverWentAway()
{
    // Nothing was being said: nothing is lost, and the next say() connects anew (to a server
    // started again, or one the library starts where the reader's settings let it).
    if (m_Awaited == 0 && !m_Holding) {
        m_MayReturn = true;
        reconnect();
        return;
    }
    loseConnection(tr("The speech server went away."));
}

void SpeechDispatcherEngine::stalled()
{
    loseConnection(tr("The speech server stopped answering."));
}

void SpeechDispatcherEngine::loseConnection(const QString& p_Why)
{
    // Its thread may be inside a call of the library that a stopped server never answers: it is
    // left to end alone, and retry() makes a new one.
    dropLink();
    m_Connected = false;
    m_Awaited = 0;
    m_Holding = false;
    m_MayReturn = true;
    failUtterance(p_Why);
}

void SpeechDispatcherEngine::heard(quint64 p_Utterance, int p_Event, int p_Mark)
{
    if (p_Utterance != m_Awaited)
        return;
    switch (p_Event) {
    case SPD_EVENT_BEGIN:
        m_Reconnected = false;
        setState(State::Speaking);
        emit begun();
        break;
    case SPD_EVENT_END:
        m_Awaited = 0;
        setState(State::Ready);
        emit finished();
        break;
    case SPD_EVENT_CANCEL:
        m_Awaited = 0;
        setState(State::Ready);
        emit interrupted();
        break;
    case SPD_EVENT_INDEX_MARK:
        // A mark can come before the module's "begun".
        if (state() != State::Speaking) {
            setState(State::Speaking);
            emit begun();
        }
        emit wordReached(p_Mark);
        break;
    default:
        break;
    }
}
