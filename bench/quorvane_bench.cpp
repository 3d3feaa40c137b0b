// Benchmarks of start-up, reading, stepping and the word search, each next to a floor measured in
// the same run: what the same work costs when nothing is built around it.
#include "bibleelement.h"
#include "compiledexpression.h"
#include "mainwindow.h"
#include "matchingrule.h"
#include "qtcompat.h"
#include "readingaloud.h"
#include "resulttree.h"
#include "scripturereference.h"
#include "searchplan.h"
#include "searchpool.h"
#include "systemspeechengine.h"
#include "verseindex.h"
#include "versematcher.h"
#include "versesearch.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QRegExp>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QTreeWidget>
#include <QXmlStreamReader>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

class MainWindowInspector
{
public:
    static const QList<BibleElement*>& books(const MainWindow& p_Window)
    {
        return p_Window.m_Books;
    }
    static bool searchRunning(const MainWindow& p_Window) { return search(p_Window)->isRunning(); }
    static VerseSearch* search(const MainWindow& p_Window)
    {
        return p_Window.findChild<VerseSearch*>();
    }
    // Return in the search field.
    static void pressReturn(MainWindow& p_Window)
    {
        p_Window.findChild<ResultTree*>()->openAdjacent(true);
    }
    static QString readBookFromFile(MainWindow& p_Window, const QString& p_File)
    {
        return p_Window.readBookFromFile(p_File);
    }
};

// The compiled-in resource collection, so that a window can be built without the text.
int qInitResources_quorvane();
int qCleanupResources_quorvane();

namespace {

const QString g_DataFile = QStringLiteral("://data/bible.dat");

// The queries of the search benchmarks: plain words, near-everything, regular expressions and an
// invalid one.
const char* const g_Queries[] = {"love",
                                 "FAITH",
                                 " hope",
                                 "zzzzq",
                                 "l",
                                 "a",
                                 "",
                                 ".",
                                 "lov.*ness",
                                 "\\bgod\\b",
                                 "the .* of .* the",
                                 "(",
                                 "God's",
                                 "my shepherd; I shall",
                                 "God\u2019s"};

QString queryAt(int64_t p_Index)
{
    return QString::fromUtf8(g_Queries[p_Index]);
}

std::unique_ptr<MainWindow> g_Window;
long g_PeakRssAfterStartUpKb = 0;

MainWindow& window()
{
    if (!g_Window)
        g_Window = std::make_unique<MainWindow>();
    return *g_Window;
}

QVector<QString> verseTexts(const MainWindow& p_Window)
{
    QVector<QString> texts;
    for (const BibleElement* book : MainWindowInspector::books(p_Window))
        for (const BibleElement* chapter : book->getChildren())
            for (const BibleElement* verse : chapter->getChildren())
                texts.append(verse->textCount() > 0 ? verse->getText(0) : QString());
    return texts;
}

int verseCount(const QTreeWidget* p_Tree)
{
    int count = 0;
    for (int b = 0; b < p_Tree->topLevelItemCount(); ++b) {
        const QTreeWidgetItem* book = p_Tree->topLevelItem(b);
        for (int c = 0; c < book->childCount(); ++c)
            count += book->child(c)->childCount();
    }
    return count;
}

void runSearch(MainWindow& p_Window, const QString& p_Query)
{
    QMetaObject::invokeMethod(&p_Window, "findWord", Qt::DirectConnection, Q_ARG(QString, p_Query));
}

// The tree may complete after findWord returns: wait for it.
void finishSearch(MainWindow& p_Window)
{
    while (MainWindowInspector::searchRunning(p_Window))
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Earlier trees are freed while the window is idle; let that happen outside the timed part.
void settle(MainWindow& p_Window)
{
    VerseSearch* search = MainWindowInspector::search(p_Window);
    while (search->isFreeing() || !search->workersIdle())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Starts from a search that finds nothing, every earlier tree freed, so that what is measured
// next does not pay for the trees before it.
void startEmpty(MainWindow& p_Window)
{
    runSearch(p_Window, QStringLiteral("zzzzq"));
    finishSearch(p_Window);
    settle(p_Window);
}

// One search, timed until its tree is complete; freeing the earlier trees afterwards is not.
void searchToTree(benchmark::State& p_State, MainWindow& p_Window, const QString& p_Query)
{
    runSearch(p_Window, p_Query);
    finishSearch(p_Window);
    p_State.PauseTiming();
    settle(p_Window);
    p_State.ResumeTiming();
}

double milliseconds(qint64 p_Nanoseconds)
{
    return double(p_Nanoseconds) / 1e6;
}

// Watches the event loop with a 5 ms timer: the longest time between two of its turns.
class LoopWatch : public QObject
{
public:
    LoopWatch()
    {
        m_Timer.setInterval(5);
        connect(&m_Timer, &QTimer::timeout, this, [this]() { tick(); });
        m_Clock.start();
        m_Last = 0;
        m_Timer.start();
    }
    double longestWaitMs() const { return milliseconds(m_Longest); }
    void tick()
    {
        const qint64 now = m_Clock.nsecsElapsed();
        m_Longest = qMax(m_Longest, now - m_Last);
        m_Last = now;
    }

private:
    QTimer m_Timer;
    QElapsedTimer m_Clock;
    qint64 m_Last = 0;
    qint64 m_Longest = 0;
};

// ---- start-up -----------------------------------------------------------------------------

void BM_StartUp(benchmark::State& p_State)
{
    // Start-up ends with the window built; tearing it down again is not part of it.
    for (auto _ : p_State) {
        auto* startedWindow = new MainWindow;
        benchmark::DoNotOptimize(startedWindow);
        p_State.PauseTiming();
        delete startedWindow;
        p_State.ResumeTiming();
    }
    p_State.counters["peak_rss_after_startup_MB"] = double(g_PeakRssAfterStartUpKb) / 1024.0;
}

// Reading, decompressing, decoding and tokenizing the data file, creating nothing.
void BM_StartUpFloor(benchmark::State& p_State)
{
    qint64 tokens = 0;
    for (auto _ : p_State) {
        QFile file(g_DataFile);
        file.open(QIODevice::ReadOnly);
        const QString text = QtCompat::fromUtf8UpToNul(qUncompress(file.readAll()));
        QXmlStreamReader reader(text);
        while (!reader.atEnd()) {
            reader.readNext();
            ++tokens;
        }
        benchmark::DoNotOptimize(tokens);
    }
}

void BM_ReadBookFromFile(benchmark::State& p_State)
{
    for (auto _ : p_State) {
        p_State.PauseTiming();
        auto* reader = new MainWindow;
        p_State.ResumeTiming();
        QString result;
        QMetaObject::invokeMethod(reader, "readBookFromFile", Qt::DirectConnection,
                                  Q_RETURN_ARG(QString, result), Q_ARG(QString, g_DataFile));
        benchmark::DoNotOptimize(result);
        p_State.PauseTiming();
        delete reader;
        p_State.ResumeTiming();
    }
}

// ---- the whole process ----------------------------------------------------------------------

// One run of a program to the first turn of its event loop, where the preloaded hook ends it.
struct ProcessRun
{
    double wallMs = 0;
    double cpuMs = 0;
    double peakMb = 0;
    bool ok = false;
};

ProcessRun runToFirstTurn(const char* p_Program)
{
    ProcessRun run;
    // The child's environment is made before the fork: between fork and exec a child of a
    // process with threads may only make calls that take no lock, which rules out malloc.
    std::vector<std::string> variables = {"QT_QPA_PLATFORM=offscreen",
                                          std::string("LD_PRELOAD=") + QUORVANE_STARTUP_HOOK};
    for (char** variable = environ; *variable; ++variable) {
        const std::string entry(*variable);
        if (entry.rfind("QT_QPA_PLATFORM=", 0) != 0 && entry.rfind("LD_PRELOAD=", 0) != 0)
            variables.push_back(entry);
    }
    std::vector<char*> environment;
    for (std::string& variable : variables)
        environment.push_back(&variable[0]);
    environment.push_back(nullptr);
    char* const arguments[] = {const_cast<char*>(p_Program), nullptr};

    const auto started = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
        }
        execve(p_Program, arguments, environment.data());
        _exit(127);
    }
    if (child < 0)
        return run;
    int status = 0;
    struct rusage usage = {};
    if (wait4(child, &status, 0, &usage) != child)
        return run;
    run.wallMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
            .count();
    run.cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    run.peakMb = double(usage.ru_maxrss) / 1024.0;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

double median(std::vector<double> p_Values)
{
    if (p_Values.empty())
        return 0;
    std::sort(p_Values.begin(), p_Values.end());
    const size_t middle = p_Values.size() / 2;
    return p_Values.size() % 2 ? p_Values[middle] : (p_Values[middle - 1] + p_Values[middle]) / 2;
}

// The program and the floor, each started p_State.range(0) times in turn (after one start of each
// that is not counted, which reads them into the page cache), each from its own start to the
// first turn of its event loop: medians of wall time, processor time and peak memory, and the
// program's wall and processor time over the floor's. A third program named by
// QUORVANE_STARTUP_COMPARE (another build of Quorvane, say) is started in the same turns.
void BM_ProcessStartUp(benchmark::State& p_State)
{
    struct Runs
    {
        const char* name;
        std::string program;
        std::vector<double> wall, cpu, peak;
    };
    std::vector<Runs> all = {{"floor", QUORVANE_STARTUP_FLOOR, {}, {}, {}},
                             {"", QUORVANE_PROGRAM, {}, {}, {}}};
    if (const char* compare = getenv("QUORVANE_STARTUP_COMPARE"))
        all.push_back({"compare", compare, {}, {}, {}});
    const int count = int(p_State.range(0));
    for (auto _ : p_State) {
        for (Runs& runs : all)
            runToFirstTurn(runs.program.c_str());
        for (int i = 0; i < count; ++i) {
            for (Runs& runs : all) {
                const ProcessRun run = runToFirstTurn(runs.program.c_str());
                if (!run.ok) {
                    p_State.SkipWithError(("did not start: " + runs.program).c_str());
                    return;
                }
                runs.wall.push_back(run.wallMs);
                runs.cpu.push_back(run.cpuMs);
                runs.peak.push_back(run.peakMb);
            }
        }
        p_State.SetIterationTime(median(all[1].wall) / 1e3);
    }
    for (const Runs& runs : all) {
        const std::string prefix = *runs.name ? std::string(runs.name) + "_" : std::string();
        p_State.counters[prefix + "wall_ms"] = median(runs.wall);
        p_State.counters[prefix + "cpu_ms"] = median(runs.cpu);
        p_State.counters[prefix + "peak_MB"] = median(runs.peak);
        if (*runs.name && runs.wall.size() == all[0].wall.size() && &runs != &all[0]) {
            p_State.counters[prefix + "wall_x_floor"] = median(runs.wall) / median(all[0].wall);
            p_State.counters[prefix + "cpu_x_floor"] = median(runs.cpu) / median(all[0].cpu);
        }
    }
    p_State.counters["wall_x_floor"] = median(all[1].wall) / median(all[0].wall);
    p_State.counters["cpu_x_floor"] = median(all[1].cpu) / median(all[0].cpu);
}

// ---- reading and stepping -----------------------------------------------------------------

int largestBook(const MainWindow& p_Window)
{
    int best = 0;
    int bestVerses = -1;
    const QList<BibleElement*>& books = MainWindowInspector::books(p_Window);
    for (int i = 0; i < books.size(); ++i) {
        int verses = 0;
        for (const BibleElement* chapter : books.at(i)->getChildren())
            verses += chapter->getChildren().size();
        if (verses > bestVerses) {
            bestVerses = verses;
            best = i;
        }
    }
    return best;
}

void BM_FillBookContentLargest(benchmark::State& p_State)
{
    MainWindow& w = window();
    const int book = largestBook(w);
    for (auto _ : p_State)
        QMetaObject::invokeMethod(&w, "fillBookContent", Qt::DirectConnection, Q_ARG(int, book));
    p_State.counters["book"] = book;
}

void BM_GoNextAcrossBookEdge(benchmark::State& p_State)
{
    MainWindow& w = window();
    auto* bookBox = w.findChild<QListWidget*>(QStringLiteral("book_box"));
    auto* contents = w.findChild<QTreeWidget*>(QStringLiteral("contents_list"));
    const int row = largestBook(w) > 0 ? largestBook(w) - 1 : 0;
    for (auto _ : p_State) {
        p_State.PauseTiming();
        bookBox->setCurrentRow(row);
        QTreeWidgetItem* lastChapter = contents->topLevelItem(contents->topLevelItemCount() - 1);
        contents->setCurrentItem(lastChapter->child(lastChapter->childCount() - 1), 0);
        p_State.ResumeTiming();
        QMetaObject::invokeMethod(&w, "goNext", Qt::DirectConnection);
    }
}

// ---- search ---------------------------------------------------------------------------------

// p_Query typed over and over, each time until its tree is complete.
void findWordToTree(benchmark::State& p_State, const QString& p_Query)
{
    MainWindow& w = window();
    auto* found = w.findChild<QTreeWidget*>(QStringLiteral("found_tree"));
    runSearch(w, p_Query);
    finishSearch(w);
    for (auto _ : p_State)
        searchToTree(p_State, w, p_Query);
    p_State.SetLabel(p_Query.toStdString());
    p_State.counters["hits"] = verseCount(found);
}

void BM_FindWord(benchmark::State& p_State)
{
    findWordToTree(p_State, queryAt(p_State.range(0)));
}

// A search limited to part of the text beside the same pattern over the whole: the scope narrows
// the verses looked at, so it never takes longer.
const char* const g_ScopedQueries[] = {"love", "love in:John", ".", ". in:NT"};

void BM_ScopedSearch(benchmark::State& p_State)
{
    findWordToTree(p_State, QString::fromUtf8(g_ScopedQueries[p_State.range(0)]));
}

// A plain word typed right after a query that lists every verse: the big tree is still standing
// when the word's search starts, and taking it off is part of the time.
void BM_FindWordAfterEveryVerse(benchmark::State& p_State)
{
    MainWindow& w = window();
    // On screen, as a reader sees it: the view then lays out and paints the rows it shows.
    w.show();
    const QString query = queryAt(p_State.range(0));
    for (auto _ : p_State) {
        p_State.PauseTiming();
        runSearch(w, QString());
        finishSearch(w);
        p_State.ResumeTiming();
        searchToTree(p_State, w, query);
    }
    p_State.SetLabel(query.toStdString());
}

// The first search of a new window, typed p_State.range(0) ms after the window is shown (0: at
// once, before the index built beside it can be ready).
void BM_FirstSearchAfterStartUp(benchmark::State& p_State)
{
    const int delay = int(p_State.range(0));
    for (auto _ : p_State) {
        p_State.PauseTiming();
        auto fresh = std::make_unique<MainWindow>();
        fresh->show();
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < delay)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        p_State.ResumeTiming();
        runSearch(*fresh, QStringLiteral("love"));
        finishSearch(*fresh);
        p_State.PauseTiming();
        fresh.reset();
        p_State.ResumeTiming();
    }
    p_State.SetLabel("love");
}

// The real window shown, one query run to its end: the longest the event loop waits meanwhile,
// and the time to the complete tree.
const char* const g_WaitQueries[] = {"(e|.)*z", "(.*)*x", "(.+)+q", "(.*a){12}", "",
                                     ".",       "e",      "love",   "(e|.)*[z]", "(.*){500}"};

// A pattern that keeps the engine busy on every verse: no literal that the planner could ask
// for, and no match, so that the engine tries every way on every verse.
const QString g_SlowestPattern = QStringLiteral("(e|.)*[z]");

// p_Query searched in the window from an empty field, to its complete tree: that time, and the
// longest wait of the event loop meanwhile.
void searchWatched(benchmark::State& p_State, const QString& p_Query)
{
    MainWindow& w = window();
    w.show();
    double longest = 0;
    double complete = 0;
    for (auto _ : p_State) {
        startEmpty(w);
        LoopWatch watch;
        QElapsedTimer clock;
        clock.start();
        runSearch(w, p_Query);
        watch.tick();
        finishSearch(w);
        complete = milliseconds(clock.nsecsElapsed());
        watch.tick();
        longest = watch.longestWaitMs();
        p_State.SetIterationTime(complete / 1000.0);
    }
    p_State.SetLabel(p_Query.toStdString());
    p_State.counters["longest_wait_ms"] = longest;
    p_State.counters["complete_ms"] = complete;
    p_State.counters["hits"] = verseCount(w.findChild<QTreeWidget*>(QStringLiteral("found_tree")));
}

void BM_EventLoopWait(benchmark::State& p_State)
{
    searchWatched(p_State, QString::fromUtf8(g_WaitQueries[p_State.range(0)]));
}

// Typed into the search field as a reader types, one key at a time, waiting for each tree:
// "l", "lo", "lov", "love", then "(e|.)*z" character by character. Reports each word key's time
// to its tree (the previous tree still standing), the slowest key of the pattern, and the
// longest wait of the event loop over the whole sequence.
void BM_TypedSequence(benchmark::State& p_State)
{
    MainWindow& w = window();
    w.show();
    auto* edit = w.findChild<QLineEdit*>(QStringLiteral("search_edit"));
    for (auto _ : p_State) {
        edit->clear();
        finishSearch(w);
        settle(w);
        LoopWatch watch;
        double slowestPatternKey = 0;
        auto type = [&](const QString& p_Text, bool p_Word) {
            for (int n = 0; n < p_Text.size(); ++n) {
                QElapsedTimer clock;
                clock.start();
                edit->insert(p_Text.mid(n, 1));
                finishSearch(w);
                const double took = milliseconds(clock.nsecsElapsed());
                if (p_Word)
                    p_State.counters["key_" + p_Text.left(n + 1).toStdString() + "_ms"] = took;
                else
                    slowestPatternKey = qMax(slowestPatternKey, took);
            }
        };
        type(QStringLiteral("love"), true);
        edit->clear();
        type(QStringLiteral("(e|.)*z"), false);
        watch.tick();
        p_State.counters["longest_wait_ms"] = watch.longestWaitMs();
        p_State.counters["slowest_pattern_key_ms"] = slowestPatternKey;
    }
}

// What a pathological search still costs once abandoned: start "(e|.)*[z]", abandon it after
// p_State.range(0) ms with a plain word, and time until no worker is busy any more.
void BM_AbandonedSearchTail(benchmark::State& p_State)
{
    MainWindow& w = window();
    const int delay = int(p_State.range(0));
    double longest = 0;
    for (auto _ : p_State) {
        p_State.PauseTiming();
        runSearch(w, g_SlowestPattern);
        QElapsedTimer wait;
        wait.start();
        while (wait.elapsed() < delay)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        p_State.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        runSearch(w, QStringLiteral("love"));
        VerseSearch* search = MainWindowInspector::search(w);
        while (!search->workersIdle())
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        longest = qMax(longest, milliseconds(clock.nsecsElapsed()));
    }
    p_State.counters["longest_tail_ms"] = longest;
}

// A plain pattern typed after two slow ones were typed and abandoned, each left inside a call of
// the engine that takes seconds: the time of "lov." to its complete tree, against the same
// search on a settled window, and how many workers were still inside those calls when it was
// complete.
void BM_AfterAbandonedSlowPatterns(benchmark::State& p_State)
{
    MainWindow& w = window();
    VerseSearch* search = MainWindowInspector::search(w);
    const QString query = QStringLiteral("lov.");
    double settled = 0;
    double afterAbandoned = 0;
    int stillBusy = 0;
    for (auto _ : p_State) {
        p_State.PauseTiming();
        startEmpty(w);
        QElapsedTimer clock;
        clock.start();
        runSearch(w, query);
        finishSearch(w);
        settled = milliseconds(clock.nsecsElapsed());
        startEmpty(w);
        for (const char* slow : {"(.*){10}conspicuous places throughout[z]",
                                 "(.*){11}conspicuous places throughout[z]"}) {
            runSearch(w, QString::fromLatin1(slow));
            QElapsedTimer wait;
            wait.start();
            while (wait.elapsed() < 300)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        p_State.ResumeTiming();
        clock.start();
        runSearch(w, query);
        finishSearch(w);
        afterAbandoned = milliseconds(clock.nsecsElapsed());
        stillBusy = search->busyWorkers();
        p_State.PauseTiming();
        settle(w);
        p_State.ResumeTiming();
    }
    p_State.counters["settled_ms"] = settled;
    p_State.counters["after_abandoned_ms"] = afterAbandoned;
    p_State.counters["workers_still_in_calls"] = stillBusy;
}

// The longest single call of the engine: "(e|.)*[z]" on the longest verse (with "z" for the last
// character, the planner would only ever give the engine verses holding a "z", and this verse
// has none), the same verse as a worker pool's whole search, and how long a pool inside that
// call takes to be destroyed, as closing the window does.
void BM_LongestEngineCall(benchmark::State& p_State)
{
    MainWindow& w = window();
    const auto index = std::make_shared<const VerseIndex>(MainWindowInspector::books(w));
    int longest = 0;
    for (int v = 1; v < index->verses().size(); ++v)
        if (index->verses().at(v).length > index->verses().at(longest).length)
            longest = v;
    const QString text = index->text(longest);
    double call = 0;
    double teardown = 0;
    for (auto _ : p_State) {
        QElapsedTimer clock;
        clock.start();
        const QRegExp pattern(g_SlowestPattern, Qt::CaseInsensitive, QRegExp::RegExp);
        benchmark::DoNotOptimize(pattern.indexIn(text, 0));
        call = milliseconds(clock.nsecsElapsed());

        // A pool whose one search is that verse alone.
        QObject owner;
        auto* book = new BibleElement(&owner);
        auto* chapter = new BibleElement(&owner);
        auto* verse = new BibleElement(&owner);
        verse->addText(text);
        chapter->addChild(verse);
        book->addChild(chapter);
        const auto matcher = std::make_shared<const VerseMatcher>(
            std::make_shared<const VerseIndex>(QList<BibleElement*>{book}), g_SlowestPattern);
        auto pool = std::make_unique<SearchPool>(1);
        clock.restart();
        pool->start(matcher);
        while (!pool->isIdle())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        p_State.counters["pool_alone_ms"] = milliseconds(clock.nsecsElapsed());
        pool->start(matcher);
        QElapsedTimer inside;
        inside.start();
        while (inside.elapsed() < 100)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        clock.restart();
        pool.reset();
        teardown = milliseconds(clock.nsecsElapsed());
    }
    p_State.SetLabel(index->verses().at(longest).element->getName().toStdString());
    p_State.counters["call_ms"] = call;
    p_State.counters["verse_length"] = text.size();
    p_State.counters["teardown_ms"] = teardown;
}

// ---- the search under pressure ---------------------------------------------------------

long residentKb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

// Back-to-back searches of the everyday kind, each awaited to its complete tree and the next
// typed at once, with steps and book changes between: the resident memory and the items still
// waiting to be freed after 100 and after 200 of them, and the longest wait of the event loop.
void BM_SearchSoak(benchmark::State& p_State)
{
    MainWindow& w = window();
    w.show();
    const QStringList mix = {QStringLiteral("love"),      QString(),
                             QStringLiteral("l"),         QStringLiteral("lo"),
                             QStringLiteral("lov"),       QStringLiteral("e"),
                             QStringLiteral("the .* of"), QStringLiteral("\\bgod\\b"),
                             QStringLiteral("("),         QStringLiteral(".")};
    auto* bookBox = w.findChild<QListWidget*>(QStringLiteral("book_box"));
    VerseSearch* search = MainWindowInspector::search(w);
    for (auto _ : p_State) {
        startEmpty(w);
        p_State.counters["rss_start_MB"] = double(residentKb()) / 1024.0;
        LoopWatch watch;
        int largestBacklog = 0;
        for (int n = 1; n <= 220; ++n) {
            runSearch(w, mix.at(n % mix.size()));
            finishSearch(w);
            largestBacklog = qMax(largestBacklog, search->backlog());
            QMetaObject::invokeMethod(&w, "goNext", Qt::DirectConnection);
            if (n % 7 == 0)
                bookBox->setCurrentRow((n * 5) % bookBox->count());
            if (n == 100 || n == 200) {
                const std::string at = std::to_string(n);
                p_State.counters["rss_" + at + "_MB"] = double(residentKb()) / 1024.0;
                p_State.counters["backlog_" + at] = search->backlog();
            }
        }
        watch.tick();
        p_State.counters["largest_backlog"] = largestBacklog;
        p_State.counters["longest_wait_ms"] = watch.longestWaitMs();
        settle(w);
    }
}

// Patterns up to the length limit: how long findWord holds the window, and the longest wait of
// the event loop in the second after it (the engine's part, on the worker, is then abandoned).
QString repeated(const QString& p_Piece, int p_Times)
{
    QString out;
    for (int n = 0; n < p_Times; ++n)
        out += p_Piece;
    return out;
}

QVector<QPair<QString, QString>> longPatterns()
{
    // Pasted text with every space turned into a dot: thousands of different literal runs.
    QString words;
    for (const BibleElement* chapter : MainWindowInspector::books(window()).first()->getChildren())
        for (const BibleElement* verse : chapter->getChildren())
            if (words.size() < 16000 && verse->textCount() > 0)
                words += verse->getText(0) + QLatin1Char(' ');
    words = words.left(16000).replace(QLatin1Char(' '), QLatin1Char('.'));
    words.remove(QRegularExpression(QStringLiteral("[^A-Za-z.]")));
    return {{QStringLiteral("\"e.\" x 8000"), repeated(QStringLiteral("e."), 8000)},
            {QStringLiteral("\"the.\" x 4000"), repeated(QStringLiteral("the."), 4000)},
            {QStringLiteral("text with dots"), words},
            {QStringLiteral("\"love|\" x 3200"), repeated(QStringLiteral("love|"), 3199) + "love"},
            {QStringLiteral("\"[a-z]\" x 3200"), repeated(QStringLiteral("[a-z]"), 3200)},
            {QStringLiteral("\"\\\\.\" x 8000"), repeated(QStringLiteral("\\."), 8000)},
            {QStringLiteral("\"\\\\wa\" x 5333"), repeated(QStringLiteral("\\wa"), 5333)},
            {QStringLiteral("\"(e)\" x 5333"), repeated(QStringLiteral("(e)"), 5333)}};
}

void BM_LongPattern(benchmark::State& p_State)
{
    MainWindow& w = window();
    w.show();
    const auto pattern = longPatterns().at(int(p_State.range(0)));
    double held = 0;
    double longest = 0;
    for (auto _ : p_State) {
        startEmpty(w);
        LoopWatch watch;
        QElapsedTimer clock;
        clock.start();
        runSearch(w, pattern.second);
        held = milliseconds(clock.nsecsElapsed());
        watch.tick();
        while (clock.elapsed() < 1000 && MainWindowInspector::searchRunning(w))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        watch.tick();
        longest = watch.longestWaitMs();
        p_State.SetIterationTime(held / 1000.0);
        runSearch(w, QStringLiteral("zzzzq"));
        settle(w);
    }
    p_State.SetLabel(pattern.first.toStdString() + ", " + std::to_string(pattern.second.size()) +
                     " chars");
    p_State.counters["findword_ms"] = held;
    p_State.counters["longest_wait_ms"] = longest;
}

// What the window's thread does with a pattern before its search starts: the matching rule, then
// the plan (the planner's scan and the count of what the engine would compile), each reading the
// pattern through the one pattern reader. The patterns of LongPattern, and the same pasted past
// the length limit, which only the rule and the scan read whole.
void BM_PatternPlan(benchmark::State& p_State)
{
    const QVector<QPair<QString, QString>> patterns = longPatterns();
    const int index = int(p_State.range(0));
    QPair<QString, QString> pattern;
    if (index < patterns.size())
        pattern = patterns.at(index);
    else if (index == patterns.size())
        pattern = {QStringLiteral("plain, 1 MiB"), QString(1 << 20, QLatin1Char('a'))};
    else
        pattern = {QStringLiteral("\"(a|b)*c.\" x 131072"),
                   repeated(QStringLiteral("(a|b)*c."), 1 << 17)};
    int kind = 0;
    for (auto _ : p_State) {
        kind = SearchPlan::make(matchingPattern(pattern.second)).kind;
        benchmark::DoNotOptimize(kind);
    }
    p_State.SetLabel(pattern.first.toStdString() + ", " + std::to_string(pattern.second.size()) +
                     " chars");
}

// A hit behind a slow pattern: the first verse matches at once, the next thirty keep the engine
// busy some 20 ms each and do not match, the last matches again. Measures when the first hit is
// handed out against one verse's call of the engine and the whole search.
void BM_HitDelay(benchmark::State& p_State)
{
    const QString sentence = QStringLiteral(
        "And the quick brown fox went over the hills, and he saw the fields; and it was good. ");
    QString slow;
    while (slow.size() < 850)
        slow += sentence;
    QObject owner;
    auto* book = new BibleElement(&owner);
    auto* chapter = new BibleElement(&owner);
    book->addChild(chapter);
    for (int v = 0; v < 32; ++v) {
        auto* verse = new BibleElement(&owner);
        verse->addText(v == 0 || v == 31 ? QStringLiteral("z") : slow);
        chapter->addChild(verse);
    }
    const QString pattern = QStringLiteral("(e|.)*[z]");
    const auto index = std::make_shared<const VerseIndex>(QList<BibleElement*>{book});
    double firstHit = 0;
    double whole = 0;
    double call = 0;
    for (auto _ : p_State) {
        QElapsedTimer clock;
        clock.start();
        const QRegExp regex(pattern, Qt::CaseInsensitive, QRegExp::RegExp);
        benchmark::DoNotOptimize(regex.indexIn(slow, 0));
        call = milliseconds(clock.nsecsElapsed());

        SearchPool pool(1);
        firstHit = -1;
        bool finished = false;
        quint64 ticket = 0;
        QObject::connect(
            &pool, &SearchPool::resultsReady, &owner,
            [&]() {
                const QVector<int> hits = pool.takeHits(ticket, &finished);
                if (!hits.isEmpty() && firstHit < 0)
                    firstHit = milliseconds(clock.nsecsElapsed());
            },
            Qt::QueuedConnection);
        clock.restart();
        ticket = pool.start(std::make_shared<const VerseMatcher>(index, pattern));
        while (!finished)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        whole = milliseconds(clock.nsecsElapsed());
        p_State.SetIterationTime(firstHit / 1000.0);
    }
    p_State.counters["first_hit_ms"] = firstHit;
    p_State.counters["one_call_ms"] = call;
    p_State.counters["whole_search_ms"] = whole;
}

// The bare matching: one QRegExp pass over every verse text, no tree.
void BM_QRegExpPass(benchmark::State& p_State)
{
    const QVector<QString> texts = verseTexts(window());
    const QString query = queryAt(p_State.range(0));
    int hits = 0;
    for (auto _ : p_State) {
        const QRegExp pattern(query, Qt::CaseInsensitive, QRegExp::RegExp);
        hits = 0;
        // What Qt 5's QString::indexOf(QRegExp) does, a copy of the expression per text; Qt 6
        // has no such overload.
        for (const QString& text : texts)
            hits += QRegExp(pattern).indexIn(text, 0) >= 0;
        benchmark::DoNotOptimize(hits);
    }
    p_State.SetLabel(query.toStdString());
    p_State.counters["hits"] = hits;
}

// Patterns from everyday ones to counted repeats that the engine's compiler expands. Each is
// compiled once per process (the engine's cache would answer a second time at once), so each
// pattern is run once in each benchmark below, and the two use different halves of the table.
const char* const g_CompiledPatterns[] = {
    "lov.*ness",  "\\bgod\\b",   "(.*a){12}",   "(.*){500}",   "(.*){1000}",   "([a-z]{1000}){200}",
    "lov.*ness+", "\\bgods?\\b", "(.*a){12}b?", "(.*){500}b?", "(.*){1000}b?", "([a-z]{999}){200}"};
constexpr int g_CompiledHalf = int(sizeof(g_CompiledPatterns) / sizeof(g_CompiledPatterns[0])) / 2;

// The compile itself, as a search's worker or the marks' thread does it before matching.
void BM_CompiledExpression(benchmark::State& p_State)
{
    const QString pattern = QString::fromUtf8(g_CompiledPatterns[p_State.range(0)]);
    for (auto _ : p_State) {
        const CompiledExpression expression(pattern);
        benchmark::DoNotOptimize(expression.isValid());
    }
    p_State.SetLabel(pattern.toStdString());
}

// The same patterns searched in the window, compiled for the first time: the window's thread
// must not wait for the compile (longest_wait_ms), and the tree completes (complete_ms).
void BM_CompileInWindow(benchmark::State& p_State)
{
    searchWatched(p_State,
                  QString::fromUtf8(g_CompiledPatterns[g_CompiledHalf + p_State.range(0)]));
}

// Qt's own case-insensitive substring search over every text, for the plain words.
void BM_QtCaseInsensitiveScan(benchmark::State& p_State)
{
    const QVector<QString> texts = verseTexts(window());
    const QString query = queryAt(p_State.range(0));
    int hits = 0;
    for (auto _ : p_State) {
        hits = 0;
        for (const QString& text : texts)
            hits += text.contains(query, Qt::CaseInsensitive);
        benchmark::DoNotOptimize(hits);
    }
    p_State.SetLabel(query.toStdString());
    p_State.counters["hits"] = hits;
}

// A typed Bible reference read and looked up over the whole text, as every keystroke in the
// search field asks; the last is a word, which is no reference.
const char* const g_References[] = {"John 3:16", "1 Cor 13:4-7", "love"};

void BM_FindPassages(benchmark::State& p_State)
{
    const QList<BibleElement*>& books = MainWindowInspector::books(window());
    const QString text = QString::fromUtf8(g_References[p_State.range(0)]);
    int verses = 0;
    for (auto _ : p_State) {
        const QVector<Passage> passages = findPassages(text, books);
        verses = passages.isEmpty() ? 0 : passages.first().verses.size();
        benchmark::DoNotOptimize(verses);
    }
    p_State.SetLabel(text.toStdString());
    p_State.counters["verses"] = verses;
}

// A reference typed in the search field: from its last keystroke to its row above the hits (the
// search of the same text as a pattern included), and, with Return pressed at once, on to its
// verse shown, its book made current and its chapter tree built. Each time from Genesis 1:1,
// so that going there changes the book.
void BM_TypedReference(benchmark::State& p_State)
{
    MainWindow& w = window();
    const QString typed = QString::fromUtf8(g_References[p_State.range(0)]);
    const bool toVerse = p_State.range(1) != 0;
    auto* found = w.findChild<QTreeWidget*>(QStringLiteral("found_tree"));
    auto* books = w.findChild<QListWidget*>(QStringLiteral("book_box"));
    auto* name = w.findChild<QLabel*>(QStringLiteral("name_edit"));
    for (auto _ : p_State) {
        p_State.PauseTiming();
        books->setCurrentRow(0);
        startEmpty(w);
        p_State.ResumeTiming();
        runSearch(w, typed);
        if (toVerse)
            MainWindowInspector::pressReturn(w);
        p_State.PauseTiming();
        const QTreeWidgetItem* first = found->topLevelItem(0);
        if (!first || !first->text(0).startsWith(QStringLiteral("Go to ")) ||
            (toVerse && name->text() == QStringLiteral("Genesis 1:1"))) {
            p_State.SkipWithError("the reference was not offered or not gone to");
            break;
        }
        finishSearch(w);
        p_State.ResumeTiming();
    }
    p_State.SetLabel(typed.toStdString() + (toVerse ? ", Return" : ""));
}

// The whole of Genesis as one range, typed key by key as a reader types it, each tree waited
// for: from the last keystroke to the place's row, and the longest turn of the event loop over
// the whole typing. Then the row opened, which makes its 1,533 verse rows.
void BM_LongRangeTyped(benchmark::State& p_State)
{
    MainWindow& w = window();
    w.show();
    const QString typed = QStringLiteral("Gen 1:1-50:26");
    auto* found = w.findChild<QTreeWidget*>(QStringLiteral("found_tree"));
    double lastKey = 0;
    double longest = 0;
    double opening = 0;
    for (auto _ : p_State) {
        startEmpty(w);
        LoopWatch watch;
        QElapsedTimer clock;
        for (int i = 1; i <= typed.size(); ++i) {
            clock.start();
            runSearch(w, typed.left(i));
            watch.tick();
            finishSearch(w);
            watch.tick();
        }
        lastKey = milliseconds(clock.nsecsElapsed());
        longest = watch.longestWaitMs();
        QTreeWidgetItem* row = found->topLevelItem(0);
        if (!row || row->text(0) != QStringLiteral("Go to Genesis 1:1-50:26")) {
            p_State.SkipWithError("the range was not offered");
            break;
        }
        clock.start();
        row->setExpanded(true);
        opening = milliseconds(clock.nsecsElapsed());
        p_State.SetIterationTime(lastKey / 1000.0);
        p_State.counters["rows_opened"] = row->childCount();
    }
    p_State.counters["last_key_ms"] = lastKey;
    p_State.counters["longest_wait_ms"] = longest;
    p_State.counters["open_row_ms"] = opening;
}

// A window closed while the marks of the hit it shows are still being looked for, in a verse
// where a pattern matches at once and then backtracks for seconds: the time of the window's
// destruction, against the time the marks take.
void BM_CloseDuringSlowMarks(benchmark::State& p_State)
{
    const QString pattern = QStringLiteral("z|(.*a){12}c");
    const QString text = QStringLiteral("z") + QStringLiteral("ab").repeated(1200);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("slow.dat"));
    {
        const QString xml = QStringLiteral("<?xml version=\"1.0\"?>\n<BIBLE NAME=\"slow\">"
                                           "<BOOK NAME=\"Slow\"><CHAPTER NUMBER=\"1\">"
                                           "<VERSE NUMBER=\"1\" TEXT=\"%1\"/>"
                                           "</CHAPTER></BOOK></BIBLE>\n")
                                .arg(text);
        QFile out(file);
        if (out.open(QIODevice::WriteOnly))
            out.write(qCompress(xml.toUtf8(), 9));
    }
    QElapsedTimer clock;
    clock.start();
    QRegExp(pattern, Qt::CaseInsensitive).indexIn(text, 1);
    const double marksTake = milliseconds(clock.nsecsElapsed());
    double closing = 0;
    for (auto _ : p_State) {
        p_State.PauseTiming();
        // A window of the one slow verse: built without the compiled-in text, then given it.
        qCleanupResources_quorvane();
        auto slow = std::make_unique<MainWindow>();
        qInitResources_quorvane();
        MainWindowInspector::readBookFromFile(*slow, file);
        runSearch(*slow, pattern);
        finishSearch(*slow);
        MainWindowInspector::pressReturn(*slow);
        p_State.ResumeTiming();
        clock.start();
        slow.reset();
        closing = milliseconds(clock.nsecsElapsed());
    }
    p_State.counters["close_ms"] = closing;
    p_State.counters["marks_take_ms"] = marksTake;
}

// ---- reading aloud ------------------------------------------------------------------------
// With the real speech-dispatcher (bench/read_aloud.sh starts one of its own, speaking with
// espeak-ng into a null sound device): how long starting to read holds the window, and how long
// until the server reports the verse begun; and, verse after verse, from the end of one to the
// beginning of the next. Skipped when no server answers.

// The first verse of chapter p_Chapter of John (counting from 0), and the p_Verse-th of it.
BibleElement* johnVerse(int p_Chapter, int p_Verse)
{
    for (BibleElement* book : MainWindowInspector::books(window())) {
        if (book->getName() == QLatin1String("John"))
            return book->getChildren().at(p_Chapter)->getChildren().at(p_Verse);
    }
    return nullptr;
}

// Serves the window's events until p_Done says yes; false if it still says no after p_TimeoutMs.
bool serveUntil(const std::function<bool()>& p_Done, int p_TimeoutMs)
{
    QElapsedTimer wait;
    wait.start();
    while (!p_Done() && wait.elapsed() < p_TimeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    return p_Done();
}

// Waits, serving the window's events, until p_Engine is in p_State; false after p_TimeoutMs.
bool awaitState(SpeechEngine* p_Engine, SpeechEngine::State p_State, int p_TimeoutMs)
{
    return serveUntil([&]() { return p_Engine->state() == p_State; }, p_TimeoutMs);
}

ReadingAloud* readyReading(benchmark::State& p_State)
{
    auto* reading = window().findChild<ReadingAloud*>();
    SpeechEngine* engine = reading ? reading->engine() : nullptr;
    if (!engine) {
        p_State.SkipWithError("no reading aloud");
        return nullptr;
    }
    engine->prepare();
    awaitState(engine, SpeechEngine::State::Ready, 10000);
    if (engine->state() != SpeechEngine::State::Ready) {
        static std::string reason;
        reason = ("speech-dispatcher not ready: " + engine->unavailableReason()).toStdString();
        p_State.SkipWithError(reason.c_str());
        return nullptr;
    }
    return reading;
}

void BM_ReadAloudStart(benchmark::State& p_State)
{
    ReadingAloud* reading = readyReading(p_State);
    if (!reading)
        return;
    SpeechEngine* engine = reading->engine();
    BibleElement* verse = johnVerse(2, 15);
    double held = 0;
    double begun = 0;
    for (auto _ : p_State) {
        QElapsedTimer clock;
        clock.start();
        reading->start(verse);
        const qint64 returned = clock.nsecsElapsed();
        if (!awaitState(engine, SpeechEngine::State::Speaking, 10000)) {
            p_State.SkipWithError("the verse never began");
            break;
        }
        const qint64 speaking = clock.nsecsElapsed();
        p_State.SetIterationTime(double(speaking) / 1e9);
        held = qMax(held, milliseconds(returned));
        begun += milliseconds(speaking);
        p_State.PauseTiming();
        reading->stop();
        awaitState(engine, SpeechEngine::State::Ready, 1000);
        p_State.ResumeTiming();
    }
    p_State.counters["longest_hold_ms"] = held;
    p_State.counters["to_speaking_ms"] = begun / double(qMax<int64_t>(1, p_State.iterations()));
}

void BM_ReadAloudNextVerse(benchmark::State& p_State)
{
    ReadingAloud* reading = readyReading(p_State);
    if (!reading)
        return;
    SpeechEngine* engine = reading->engine();
    QElapsedTimer clock;
    clock.start();
    qint64 ended = -1;
    QList<double> gaps;
    QMetaObject::Connection onEnd =
        QObject::connect(engine, &SpeechEngine::finished, [&]() { ended = clock.nsecsElapsed(); });
    QMetaObject::Connection onBegin =
        QObject::connect(engine, &SpeechEngine::stateChanged, [&](SpeechEngine::State p_Now) {
            if (p_Now == SpeechEngine::State::Speaking && ended >= 0) {
                gaps.append(milliseconds(clock.nsecsElapsed() - ended));
                ended = -1;
            }
        });
    // John 1:1 onwards, each verse to its end.
    BibleElement* verse = johnVerse(0, 0);
    for (auto _ : p_State) {
        gaps.clear();
        reading->start(verse);
        serveUntil([&]() { return gaps.size() >= 5; }, 60000);
        reading->stop();
        if (gaps.size() < 5) {
            p_State.SkipWithError("the reading did not go on from verse to verse");
            break;
        }
        std::sort(gaps.begin(), gaps.end());
        p_State.SetIterationTime(gaps.at(gaps.size() / 2) / 1000.0);
        p_State.counters["median_gap_ms"] = gaps.at(gaps.size() / 2);
        p_State.counters["longest_gap_ms"] = gaps.last();
    }
    QObject::disconnect(onEnd);
    QObject::disconnect(onBegin);
}

// The word being said, as the server reports it: from start() to the first word, from pause() to
// the last word reported after it (the voice goes silent between the two), from the resume to its
// first word, and how far the words' reports lag behind the words' own pace: each report's delay
// after the moment the utterance's median pace would have put it (median and longest).
void BM_ReadAloudWords(benchmark::State& p_State)
{
    ReadingAloud* reading = readyReading(p_State);
    if (!reading)
        return;
    SpeechEngine* engine = reading->engine();
    QElapsedTimer clock;
    clock.start();
    QList<qint64> words;
    QMetaObject::Connection onWord = QObject::connect(
        engine, &SpeechEngine::wordReached, [&](int) { words.append(clock.nsecsElapsed()); });
    BibleElement* verse = johnVerse(2, 15);
    QList<double> toFirst, toSilence, toResumed, lags;
    for (auto _ : p_State) {
        words.clear();
        const qint64 started = clock.nsecsElapsed();
        reading->start(verse);
        if (!serveUntil([&]() { return words.size() >= 6; }, 10000)) {
            p_State.SkipWithError("the server reported no words (a module without index marks?)");
            break;
        }
        toFirst.append(milliseconds(words.first() - started));
        // The pace: the median gap between reported words; each report's lag is how much later
        // than the pace it came.
        QList<qint64> gaps;
        for (int i = 1; i < words.size(); ++i)
            gaps.append(words.at(i) - words.at(i - 1));
        std::sort(gaps.begin(), gaps.end());
        const qint64 pace = gaps.at(gaps.size() / 2);
        for (int i = 1; i < words.size(); ++i)
            lags.append(qMax(0.0, milliseconds(words.at(i) - words.at(i - 1) - pace)));
        const qint64 paused = clock.nsecsElapsed();
        words.clear();
        reading->pause();
        serveUntil([]() { return false; }, 500);
        toSilence.append(words.isEmpty() ? 0.0 : milliseconds(words.last() - paused));
        words.clear();
        const qint64 resumed = clock.nsecsElapsed();
        reading->pause();
        if (!serveUntil([&]() { return !words.isEmpty(); }, 10000)) {
            p_State.SkipWithError("the resumed reading reported no word");
            break;
        }
        toResumed.append(milliseconds(words.first() - resumed));
        p_State.SetIterationTime(double(words.first() - started) / 1e9);
        reading->stop();
        awaitState(engine, SpeechEngine::State::Ready, 1000);
    }
    QObject::disconnect(onWord);
    auto median = [](QList<double> p_Values) {
        std::sort(p_Values.begin(), p_Values.end());
        return p_Values.isEmpty() ? 0.0 : p_Values.at(p_Values.size() / 2);
    };
    auto longest = [](const QList<double>& p_Values) {
        return p_Values.isEmpty() ? 0.0 : *std::max_element(p_Values.begin(), p_Values.end());
    };
    p_State.counters["to_first_word_ms"] = median(toFirst);
    p_State.counters["pause_to_silence_ms"] = median(toSilence);
    p_State.counters["pause_to_silence_longest_ms"] = longest(toSilence);
    p_State.counters["resume_to_word_ms"] = median(toResumed);
    p_State.counters["mark_lag_median_ms"] = median(lags);
    p_State.counters["mark_lag_longest_ms"] = longest(lags);
}

// John 3:16 read to its end, each word's time on the system clock taken once the page has
// marked it (the page marks it within the engine's report, on the window's thread). With
// QUORVANE_BENCH_WORD_LOG naming a file, each word is written there ("run marked_us word"), for
// bench/marks_heard.py to set beside the server's log and the sound played.
void BM_ReadAloudMarksHeard(benchmark::State& p_State)
{
    ReadingAloud* reading = readyReading(p_State);
    if (!reading)
        return;
    SpeechEngine* engine = reading->engine();
    auto now = []() {
        return qint64(std::chrono::duration_cast<std::chrono::microseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count());
    };
    QFile log(qEnvironmentVariable("QUORVANE_BENCH_WORD_LOG"));
    if (!log.fileName().isEmpty() && !log.open(QIODevice::WriteOnly | QIODevice::Append)) {
        p_State.SkipWithError("cannot write QUORVANE_BENCH_WORD_LOG");
        return;
    }
    QTextStream out(&log);
    BibleElement* verse = johnVerse(2, 15);
    const QString text = verse->getText(0);
    int run = 0;
    int words = 0;
    bool ended = false;
    QMetaObject::Connection onMarked = QObject::connect(
        reading, &ReadingAloud::wordBeingRead, [&](const BibleElement*, int p_Start, int p_Length) {
            if (p_Start < 0)
                return;
            ++words;
            if (log.isOpen())
                out << run << ' ' << now() << ' ' << text.mid(p_Start, p_Length) << '\n';
        });
    QMetaObject::Connection onEnd =
        QObject::connect(engine, &SpeechEngine::finished, [&]() { ended = true; });
    for (auto _ : p_State) {
        ++run;
        ended = false;
        const qint64 started = now();
        reading->start(verse);
        serveUntil([&]() { return ended; }, 30000);
        reading->stop();
        awaitState(engine, SpeechEngine::State::Ready, 1000);
        if (!ended) {
            p_State.SkipWithError("the verse was not read to its end");
            break;
        }
        p_State.SetIterationTime(double(now() - started) / 1e6);
    }
    out.flush();
    QObject::disconnect(onMarked);
    QObject::disconnect(onEnd);
    p_State.counters["words_marked"] = double(words) / double(qMax(1, run));
}

// No server at the address: how long asking holds the window, and how long until it is known.
void BM_SpeechServerMissing(benchmark::State& p_State)
{
    const QByteArray address = qgetenv("SPEECHD_ADDRESS");
    qputenv("SPEECHD_ADDRESS", "unix_socket:/nonexistent/quorvane-bench.sock");
    double held = 0;
    for (auto _ : p_State) {
        QObject owner;
        SpeechEngine* engine = systemSpeechEngine(&owner);
        QElapsedTimer clock;
        clock.start();
        engine->prepare();
        engine->say(QStringLiteral("Nothing will hear this."));
        held = qMax(held, milliseconds(clock.nsecsElapsed()));
        awaitState(engine, SpeechEngine::State::Unavailable, 30000);
        p_State.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        if (engine->state() != SpeechEngine::State::Unavailable) {
            p_State.SkipWithError("never found out");
            break;
        }
        p_State.SetLabel(engine->unavailableReason().toStdString());
    }
    p_State.counters["longest_hold_ms"] = held;
    if (address.isNull())
        qunsetenv("SPEECHD_ADDRESS");
    else
        qputenv("SPEECHD_ADDRESS", address);
}

// ripgrep over a one-verse-a-line export of the same text, process start included.
QString g_ExportFile;

void BM_Ripgrep(benchmark::State& p_State)
{
    const QString query = queryAt(p_State.range(0));
    const QString rg = QStandardPaths::findExecutable(QStringLiteral("rg"));
    if (rg.isEmpty() || g_ExportFile.isEmpty()) {
        p_State.SkipWithError("rg not installed");
        return;
    }
    QByteArray output;
    for (auto _ : p_State) {
        QProcess process;
        process.start(rg, {QStringLiteral("-c"), QStringLiteral("-i"), QStringLiteral("-e"), query,
                           g_ExportFile});
        process.waitForFinished(-1);
        output = process.readAllStandardOutput();
    }
    p_State.SetLabel(query.toStdString());
    p_State.counters["hits"] = output.trimmed().toInt();
}

void registerAll()
{
    benchmark::RegisterBenchmark("LongRangeTyped", BM_LongRangeTyped)
        ->Iterations(3)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("AfterAbandonedSlowPatterns", BM_AfterAbandonedSlowPatterns)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("CloseDuringSlowMarks", BM_CloseDuringSlowMarks)
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ProcessStartUp", BM_ProcessStartUp)
        ->Arg(11)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("StartUp", BM_StartUp)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("StartUpFloor", BM_StartUpFloor)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ReadBookFromFile", BM_ReadBookFromFile)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("FillBookContentLargest", BM_FillBookContentLargest)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("GoNextAcrossBookEdge", BM_GoNextAcrossBookEdge)
        ->Unit(benchmark::kMillisecond);
    const int queryCount = int(sizeof(g_Queries) / sizeof(g_Queries[0]));
    for (int i = 0; i < queryCount; ++i)
        benchmark::RegisterBenchmark("FindWord", BM_FindWord)
            ->Arg(i)
            ->Unit(benchmark::kMillisecond);
    for (int i = 0; i < int(sizeof(g_ScopedQueries) / sizeof(g_ScopedQueries[0])); ++i)
        benchmark::RegisterBenchmark("ScopedSearch", BM_ScopedSearch)
            ->Arg(i)
            ->Unit(benchmark::kMillisecond);
    for (int i = 0; i < queryCount; ++i)
        benchmark::RegisterBenchmark("QRegExpPass", BM_QRegExpPass)
            ->Arg(i)
            ->Unit(benchmark::kMillisecond);
    for (int i = 0; i < g_CompiledHalf; ++i)
        benchmark::RegisterBenchmark("CompiledExpression", BM_CompiledExpression)
            ->Arg(i)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    for (int i = 0; i < g_CompiledHalf; ++i)
        benchmark::RegisterBenchmark("CompileInWindow", BM_CompileInWindow)
            ->Arg(i)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    for (int i = 0; i < 4; ++i)
        benchmark::RegisterBenchmark("FindWordAfterEveryVerse", BM_FindWordAfterEveryVerse)
            ->Arg(i)
            ->Unit(benchmark::kMillisecond);
    for (int delay : {0, 100})
        benchmark::RegisterBenchmark("FirstSearchAfterStartUp", BM_FirstSearchAfterStartUp)
            ->Arg(delay)
            ->Unit(benchmark::kMillisecond);
    const int waitQueries = int(sizeof(g_WaitQueries) / sizeof(g_WaitQueries[0]));
    for (int i = 0; i < waitQueries; ++i)
        benchmark::RegisterBenchmark("EventLoopWait", BM_EventLoopWait)
            ->Arg(i)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("TypedSequence", BM_TypedSequence)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    for (int delay : {50, 500, 2000})
        benchmark::RegisterBenchmark("AbandonedSearchTail", BM_AbandonedSearchTail)
            ->Arg(delay)
            ->Iterations(3)
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("LongestEngineCall", BM_LongestEngineCall)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("SearchSoak", BM_SearchSoak)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    for (int i = 0; i < 8; ++i)
        benchmark::RegisterBenchmark("LongPattern", BM_LongPattern)
            ->Arg(i)
            ->Iterations(3)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    for (int i = 0; i < 10; ++i)
        benchmark::RegisterBenchmark("PatternPlan", BM_PatternPlan)
            ->Arg(i)
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("HitDelay", BM_HitDelay)
        ->Iterations(3)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    for (int i = 0; i < 4; ++i)
        benchmark::RegisterBenchmark("QtCaseInsensitiveScan", BM_QtCaseInsensitiveScan)
            ->Arg(i)
            ->Unit(benchmark::kMillisecond);
    for (int i = 0; i < queryCount; ++i)
        benchmark::RegisterBenchmark("Ripgrep", BM_Ripgrep)->Arg(i)->Unit(benchmark::kMillisecond);
    for (int i = 0; i < int(sizeof(g_References) / sizeof(g_References[0])); ++i)
        benchmark::RegisterBenchmark("FindPassages", BM_FindPassages)
            ->Arg(i)
            ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("ReadAloudStart", BM_ReadAloudStart)
        ->Iterations(10)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ReadAloudNextVerse", BM_ReadAloudNextVerse)
        ->Iterations(3)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ReadAloudWords", BM_ReadAloudWords)
        ->Iterations(5)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ReadAloudMarksHeard", BM_ReadAloudMarksHeard)
        ->Iterations(3)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("SpeechServerMissing", BM_SpeechServerMissing)
        ->Iterations(2)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    // The two references of the table above.
    for (int i = 0; i < 2; ++i)
        benchmark::RegisterBenchmark("TypedReference", BM_TypedReference)
            ->Args({i, 0})
            ->Args({i, 1})
            ->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    // Peak memory right after the first window is up, before any search has run.
    window();
    struct rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    g_PeakRssAfterStartUpKb = usage.ru_maxrss;

    QTemporaryDir exportDir;
    if (exportDir.isValid()) {
        g_ExportFile = exportDir.filePath(QStringLiteral("verses.txt"));
        QFile file(g_ExportFile);
        if (file.open(QIODevice::WriteOnly)) {
            // UTF-8 written as bytes: a QTextStream would need a codec under Qt 5 and an
            // encoding under Qt 6.
            for (QString text : verseTexts(window())) {
                file.write(text.replace(QLatin1Char('\r'), QLatin1Char(' '))
                               .replace(QLatin1Char('\n'), QLatin1Char(' '))
                               .toUtf8());
                file.write("\n", 1);
            }
        }
    }

    registerAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_Window.reset();
    return 0;
}
