// Reads the file version of its own executable, as the program does at start-up, and prints it,
// or "no-version" when the file carries none.
#include "fileversion.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    FileVersion version;
    if (readFileVersion(QCoreApplication::applicationFilePath().toStdWString(), version))
        std::printf("%s\n", qPrintable(fileVersionText(version)));
    else
        std::printf("no-version\n");
    return 0;
}
