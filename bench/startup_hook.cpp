// Loaded into a program with LD_PRELOAD: ends the process at once, with status 0, when its event
// loop first turns. What the process did before that (loading, building and showing its window)
// is then the whole of its run, and a parent can time it from outside, with nothing of the
// program's own changed and no teardown counted.
#include <QCoreApplication>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

namespace {

void endAtFirstTurn()
{
    // A zero timer is a posted event: nothing delivers it before the event loop runs.
    QTimer::singleShot(0, QCoreApplication::instance(), []() {
        std::fflush(nullptr);
        _exit(0);
    });
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(endAtFirstTurn)
