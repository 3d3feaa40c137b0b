// The speech connection's thread does not run past the end of the program: an engine still
// there as the application object goes has its thread told to close and joined then. Without
// QtTest, whose own application object would outlive the check.
#include "speechdispatcherengine.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <memory>

static int threadCount()
{
    return int(QDir(QStringLiteral("/proc/self/task"))
                   .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                   .size());
}

int main(int argc, char** argv)
{
    std::unique_ptr<SpeechDispatcherEngine> engine;
    {
        QCoreApplication app(argc, argv);
        // Made without a parent and never asked to speak: its thread waits for work until told
        // to close.
        engine = std::make_unique<SpeechDispatcherEngine>(nullptr);
        if (threadCount() < 2) {
            std::fprintf(stderr, "the engine started no thread of its own\n");
            return 1;
        }
    }
    const int left = threadCount();
    if (left != 1) {
        std::fprintf(stderr, "%d threads still run after the application object went\n", left);
        return 1;
    }
    return 0;
}
