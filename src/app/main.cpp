#include "enginethread.h"
#include "fileversion.h"
#include "mainwindow.h"
#include "qtcompat.h"

#include <QApplication>
#include <QIcon>
#include <string>

namespace {

int runWindow(int argc, char* argv[])
{
    // The window has a fixed pixel size; on high-density screens it must grow with the screen.
    QtCompat::setUpHighDpiScaling();

    QApplication application(argc, argv);
    QtCompat::highDpiScalingSetUp();

    QString version;
    {
        const std::wstring path = QCoreApplication::applicationFilePath().toStdWString();
        FileVersion fileVersion;
        if (readFileVersion(path, fileVersion))
            version = fileVersionText(fileVersion);
    }

    QCoreApplication::setApplicationName(QStringLiteral("Quorvane"));
    QCoreApplication::setApplicationVersion(version);
    QCoreApplication::setOrganizationName(QStringLiteral("Drevalin"));
    QCoreApplication::setOrganizationDomain(QStringLiteral(QUORVANE_ORGANIZATION_DOMAIN));

    QIcon icon;
    icon.addFile(QStringLiteral("://images/main_icon.ico"), QSize(), QIcon::Normal, QIcon::Off);
    QGuiApplication::setWindowIcon(icon);

    int result = 0;
    {
        MainWindow window;
        window.setWindowTitle(QCoreApplication::applicationName());
        window.show();
        result = application.exec();
    }
    return result;
}

} // namespace

// A search or the marks may have left a thread inside one call of the regular-expression engine,
// which cannot be interrupted and may run for minutes on a pattern that backtracks, and reading
// aloud one inside a call of the speech server's client that a server which stopped answering
// never returns from. Closing must wait for neither, and returning from main would run the
// static destructors, freeing the toolkit's cache of compiled patterns under such a thread. So
// the window and the application object go as usual (the settings are written, and the
// application object hands the clipboard's contents over to the system as it goes), and the
// process then ends at once, with the standard streams flushed.
int main(int argc, char* argv[])
{
    EngineThread::endWithoutJoining();
    EngineThread::endProcess(runWindow(argc, argv));
}
