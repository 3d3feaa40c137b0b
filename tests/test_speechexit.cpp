// What the speech engines do when the speech server fails them: how long an utterance's end is
// awaited, the report of one that never ends, a program that ends while the server keeps the
// speech connection's thread inside a call of the client library, and no server started where
// the reader's settings forbid it.
//
// The server that never answers is a socket of the test's own that is listened on and never
// read: the client library connects (the connection waits in the socket's backlog), sends its
// first command and waits for the answer for ever. What ends a program runs in a child process
// (this executable, started again with --child), since a program that waited would never end.
#include "enginethread.h"
#include "speechdispatcherengine.h"
#include "utterancewatch.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <cstdio>
#include <cstring>
#include <memory>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const char* const Genesis11 = "Genesis 1. In the beginning, God created the heavens and the earth.";

// Listens at p_Path and never reads what comes: a speech server that stopped answering.
class SilentServer
{
public:
    explicit SilentServer(const QString& p_Path)
    {
        m_Socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = p_Path.toLocal8Bit();
        std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
        if (m_Socket < 0 ||
            ::bind(m_Socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_Socket, 8) != 0) {
            ::close(m_Socket);
            m_Socket = -1;
        }
    }
    ~SilentServer()
    {
        if (m_Socket >= 0)
            ::close(m_Socket);
    }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    bool isListening() const { return m_Socket >= 0; }
    // Whether a client has connected (and waits to be taken).
    bool connected() const
    {
        pollfd waiting{m_Socket, POLLIN, 0};
        return ::poll(&waiting, 1, 0) > 0;
    }

private:
    int m_Socket = -1;
};

// An engine whose voice the test plays: say() and stop() hand over and stop as a real engine's
// do, and the test sends what the voice would.
class PlayedEngine : public SpeechEngine
{
public:
    explicit PlayedEngine(QObject* p_Parent) : SpeechEngine(p_Parent) { setState(State::Ready); }
    void say(const QString& p_Text) override
    {
        watchUtterance(p_Text);
        setState(State::Speaking);
    }
    void stop() override
    {
        unwatchUtterance();
        setState(State::Ready);
    }
    void play(const QString& p_What, int p_Position)
    {
        if (p_What == QLatin1String("begun")) {
            emit begun();
        } else if (p_What == QLatin1String("word")) {
            emit wordReached(p_Position);
        } else if (p_What == QLatin1String("finished")) {
            setState(State::Ready);
            emit finished();
        } else if (p_What == QLatin1String("interrupted")) {
            setState(State::Ready);
            emit interrupted();
        } else if (p_What == QLatin1String("stopped")) {
            stop();
        } else if (p_What == QLatin1String("lost")) {
            failUtterance(QStringLiteral("The speech server went away."));
        }
    }
    int waiting() const { return watchRemaining(); }
};

// The child's part: p_Mode says what it does before it ends as the program does (endProcess)
// or by returning from main. It prints the engine's state before the end.
int child(const QString& p_Mode)
{
    const bool asProgram = p_Mode != QLatin1String("outlives");
    if (asProgram)
        EngineThread::endWithoutJoining();
    std::unique_ptr<SpeechDispatcherEngine> outliving;
    {
        int argc = 1;
        char name[] = "test_speechexit";
        char* argv[] = {name, nullptr};
        QCoreApplication app(argc, argv);
        auto engine = std::make_unique<SpeechDispatcherEngine>(nullptr);
        if (p_Mode == QLatin1String("connecting"))
            engine->prepare();
        else if (p_Mode == QLatin1String("saying"))
            engine->say(QString::fromLatin1(Genesis11));
        QTimer::singleShot(500, &app, &QCoreApplication::quit);
        app.exec();
        std::printf("%s\n",
                    QMetaEnum::fromType<SpeechEngine::State>().valueToKey(int(engine->state())));
        std::fflush(stdout);
        if (p_Mode == QLatin1String("outlives"))
            outliving = std::move(engine);
    }
    outliving.reset();
    if (asProgram)
        EngineThread::endProcess(0);
    return 0;
}

} // namespace

class SpeechExitTest : public QObject
{
    Q_OBJECT

private slots:
    void patience_data();
    void patience();
    void watchFollowsTheVoice_data();
    void watchFollowsTheVoice();
    void endDoesNotWaitForServer_data();
    void endDoesNotWaitForServer();
    void stalledServerIsReported();
    void settingsThatForbidStartingAreFollowed_data();
    void settingsThatForbidStartingAreFollowed();
};

// The wait must outlast what a real voice takes (an English voice's pace at its normal rate, below,
// and its start and the sound device's), and still report a stalled server while the reader
// waits: Genesis 1:1 within half a minute.
void SpeechExitTest::patience_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("from");
    // Where the part waited for ends: -1, the text's end, as from the voice's start; -2, the
    // next word's end, as from a word reached.
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("atLeast");
    QTest::addColumn<int>("atMost");

    const QString verse = QString::fromLatin1(Genesis11);
    // Esther 8:9, the longest verse.
    const QString longest = QString(QLatin1Char('x')).repeated(530);
    // What a real voice takes over p_Characters at p_Rate percent, doubled, with its start: 15
    // characters a second at the normal rate, as espeak-ng speaks English.
    const auto voice = [](int p_Characters, int p_Rate) {
        return 2 * p_Characters * 1000 / 15 * 100 / p_Rate + 2000;
    };
    QTest::newRow("a short verse, normal rate")
        << verse << 0 << -1 << 100 << voice(verse.size(), 100) << 30000;
    QTest::newRow("a short verse, the slowest rate")
        << verse << 0 << -1 << 50 << voice(verse.size(), 50) << 40000;
    QTest::newRow("a short verse, the fastest rate")
        << verse << 0 << -1 << 300 << voice(verse.size(), 300) << 30000;
    QTest::newRow("the longest verse, the slowest rate")
        << longest << 0 << -1 << 50 << voice(longest.size(), 50) << 300000;
    QTest::newRow("its last word, the slowest rate")
        << longest << 525 << -1 << 50 << voice(5, 50) << 15000;
    QTest::newRow("a rate below any offered is taken as the slowest")
        << verse << 0 << -1 << 1 << voice(verse.size(), 50) << 40000;
    QTest::newRow("a position past the end leaves the start's allowance")
        << verse << 1000 << -1 << 100 << 2000 << 15000;
    // A voice that tells its words is waited for from word to word: a stall in the longest verse
    // is reported as soon as in the shortest.
    const QString longWords = QStringLiteral("and the ").repeated(66);
    QTest::newRow("the longest verse, from a word reached at its start, the slowest rate")
        << longWords << 0 << -2 << 50 << voice(7, 50) << 30000;
    QTest::newRow("the longest verse, from a word reached in a word, the slowest rate")
        << longWords << 9 << -2 << 50 << voice(5, 50) << 30000;
    QTest::newRow("its last word reached") << longWords << 524 << -2 << 50 << voice(3, 50) << 30000;
    QTest::newRow("nothing to say") << QString() << 0 << -1 << 100 << 2000 << 15000;
}

void SpeechExitTest::patience()
{
    QFETCH(QString, text);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, rate);
    QFETCH(int, atLeast);
    QFETCH(int, atMost);

    if (to == -1)
        to = text.size();
    else if (to == -2)
        to = UtteranceWatch::nextWordEnd(text, from);
    const int patience = UtteranceWatch::patience(text, from, rate, to);
    QVERIFY2(patience >= atLeast, qPrintable(QString::number(patience)));
    QVERIFY2(patience <= atMost, qPrintable(QString::number(patience)));
    // Less is left to say further on, so less is waited for; never more at a faster rate.
    if (from < to)
        QVERIFY(UtteranceWatch::patience(text, from + 1, rate, to) <= patience);
    QVERIFY(UtteranceWatch::patience(text, from, rate * 2, to) <= patience);
}

// Each sign of life starts the wait again from what is left; an end, a cut, a stop or a loss
// ends it, and only a loss is reported, once.
void SpeechExitTest::watchFollowsTheVoice_data()
{
    QTest::addColumn<QStringList>("played");
    // The wait's length after them, as the patience for the text from this position (-1: none),
    // to the text's end or, after a word, to the next word's end.
    QTest::addColumn<int>("waitsFrom");
    QTest::addColumn<int>("failures");

    QTest::newRow("handed over") << QStringList() << 0 << 0;
    QTest::newRow("begun") << QStringList{QStringLiteral("begun")} << 0 << 0;
    QTest::newRow("a word reached")
        << QStringList{QStringLiteral("begun"), QStringLiteral("word:38")} << 38 << 0;
    QTest::newRow("finished") << QStringList{QStringLiteral("begun"), QStringLiteral("finished")}
                              << -1 << 0;
    QTest::newRow("cut off by other speech")
        << QStringList{QStringLiteral("begun"), QStringLiteral("interrupted")} << -1 << 0;
    QTest::newRow("stopped") << QStringList{QStringLiteral("stopped")} << -1 << 0;
    QTest::newRow("a word after the stop does not start it again")
        << QStringList{QStringLiteral("stopped"), QStringLiteral("word:38")} << -1 << 0;
    QTest::newRow("lost") << QStringList{QStringLiteral("begun"), QStringLiteral("lost")} << -1
                          << 1;
}

void SpeechExitTest::watchFollowsTheVoice()
{
    QFETCH(QStringList, played);
    QFETCH(int, waitsFrom);
    QFETCH(int, failures);

    PlayedEngine engine(nullptr);
    engine.setRate(100);
    QSignalSpy failed(&engine, &SpeechEngine::failed);
    const QString text = QString::fromLatin1(Genesis11);
    engine.say(text);
    for (const QString& each : played) {
        const QStringList parts = each.split(QLatin1Char(':'));
        engine.play(parts.at(0), parts.size() > 1 ? parts.at(1).toInt() : -1);
    }
    if (waitsFrom < 0) {
        QCOMPARE(engine.waiting(), -1);
    } else {
        const bool afterWord = !played.isEmpty() && played.last().startsWith(QLatin1String("word"));
        const int to = afterWord ? UtteranceWatch::nextWordEnd(text, waitsFrom) : text.size();
        const int expected = UtteranceWatch::patience(text, waitsFrom, 100, to);
        // The timer counts down from its start: a little less than the patience by now.
        QVERIFY2(engine.waiting() <= expected && engine.waiting() > expected - 1000,
                 qPrintable(QStringLiteral("%1 of %2").arg(engine.waiting()).arg(expected)));
    }
    QCOMPARE(failed.count(), failures);
    if (failures) {
        QCOMPARE(engine.state(), SpeechEngine::State::Unavailable);
        QCOMPARE(failed.at(0).at(0).toString(), engine.unavailableReason());
    }
}

// However the server holds the connection's thread, the program ends at once: as the program
// does, with the thread inside the library; and an engine that outlives the application object
// in a program that returns from main, without a server.
void SpeechExitTest::endDoesNotWaitForServer_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("silentServer");
    QTest::addColumn<QString>("stateBefore");

    QTest::newRow("connecting to a server that never answers")
        << QStringLiteral("connecting") << true << QStringLiteral("Connecting");
    QTest::newRow("saying a verse to a server that never answers")
        << QStringLiteral("saying") << true << QStringLiteral("Connecting");
    QTest::newRow("an engine that outlives the application, no server")
        << QStringLiteral("outlives") << false << QStringLiteral("Unknown");
}

void SpeechExitTest::endDoesNotWaitForServer()
{
    QFETCH(QString, mode);
    QFETCH(bool, silentServer);
    QFETCH(QString, stateBefore);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("speechd.sock"));
    std::unique_ptr<SilentServer> server;
    if (silentServer) {
        server = std::make_unique<SilentServer>(path);
        QVERIFY(server->isListening());
    }
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("SPEECHD_ADDRESS"), QStringLiteral("unix_socket:") + path);
    program.setProcessEnvironment(environment);
    program.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), mode});
    QVERIFY(program.waitForStarted());
    // Far longer than an end that waits for nothing takes; one that waits for the silent server
    // never ends.
    const bool ended = program.waitForFinished(10000);
    if (!ended) {
        program.kill();
        program.waitForFinished();
    }
    QVERIFY2(ended, "the program waited for the speech server as it ended");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(QString::fromLatin1(program.readAllStandardOutput()).trimmed(), stateBefore);
    if (server)
        QVERIFY2(server->connected(), "the engine never reached the server");
}

// The real engine, saying a verse to a server that never answers: it fails with the reason,
// once, and may try again. This takes the wait's allowance for a voice's start.
void SpeechExitTest::stalledServerIsReported()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("speechd.sock"));
    SilentServer server(path);
    QVERIFY(server.isListening());
    qputenv("SPEECHD_ADDRESS", QByteArrayLiteral("unix_socket:") + path.toLocal8Bit());
    {
        SpeechDispatcherEngine engine(nullptr);
        QSignalSpy failed(&engine, &SpeechEngine::failed);
        const QString text = QString::fromLatin1(Genesis11);
        QElapsedTimer waited;
        waited.start();
        engine.say(text);
        const int patience = UtteranceWatch::patience(text, 0, engine.rate());
        QVERIFY(failed.wait(patience + 5000));
        QVERIFY2(waited.elapsed() >= patience - 100, qPrintable(QString::number(waited.elapsed())));
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.at(0).at(0).toString(),
                 QStringLiteral("The speech server stopped answering."));
        QCOMPARE(engine.state(), SpeechEngine::State::Unavailable);
        QCOMPARE(engine.unavailableReason(), failed.at(0).at(0).toString());
        QVERIFY(server.connected());
        // Nothing more comes of the utterance given up on.
        QTest::qWait(300);
        QCOMPARE(failed.count(), 1);
        QVERIFY(engine.retry());
        QCOMPARE(engine.state(), SpeechEngine::State::Unknown);
    }
    qunsetenv("SPEECHD_ADDRESS");
}

// The reader's settings for the server say that programs are not to start it: with no server
// running, saying something does not start one (the client library would, with settings of its
// own choosing) and says why at once.
void SpeechExitTest::settingsThatForbidStartingAreFollowed_data()
{
    QTest::addColumn<QByteArray>("settings");

    QTest::newRow("the option alone") << QByteArray("DisableAutoSpawn\n");
    QTest::newRow("among others, indented")
        << QByteArray("LogLevel 3\n# DefaultModule espeak-ng\n   DisableAutoSpawn\nLogLevel 0\n");
}

void SpeechExitTest::settingsThatForbidStartingAreFollowed()
{
    QFETCH(QByteArray, settings);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("config/speech-dispatcher")));
    QFile file(folder.filePath(QStringLiteral("config/speech-dispatcher/speechd.conf")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(settings);
    file.close();
    const QByteArray config = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", folder.filePath(QStringLiteral("config")).toLocal8Bit());
    const QString socket = folder.filePath(QStringLiteral("speechd.sock"));
    qputenv("SPEECHD_ADDRESS", QByteArrayLiteral("unix_socket:") + socket.toLocal8Bit());
    {
        SpeechDispatcherEngine engine(nullptr);
        engine.say(QString::fromLatin1(Genesis11));
        QTRY_COMPARE_WITH_TIMEOUT(engine.state(), SpeechEngine::State::Unavailable, 5000);
        QVERIFY2(engine.unavailableReason().contains(QLatin1String("DisableAutoSpawn")),
                 qPrintable(engine.unavailableReason()));
        QVERIFY(!QFileInfo::exists(socket));
        // The reader may start the server later.
        QVERIFY(engine.retry());
    }
    qunsetenv("SPEECHD_ADDRESS");
    if (config.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", config);
}

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--child") == 0)
        return child(QString::fromLatin1(argv[2]));
    // The application object goes with the test; the threads left inside the silent server's
    // calls are not waited for as it does.
    EngineThread::endWithoutJoining();
    int status = 0;
    {
        QCoreApplication app(argc, argv);
        SpeechExitTest test;
        status = QTest::qExec(&test, argc, argv);
    }
    EngineThread::endProcess(status);
}

#include "test_speechexit.moc"
