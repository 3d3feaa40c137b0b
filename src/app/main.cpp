/*
 * Sets up scaling, the application object, its version, names and icon, then runs the main window
 * until the event loop ends.
 */
#include "fileversion.h"
#include "mainwindow.h"
#include "qtcompat.h"

#include <QApplication>
#include <QIcon>
#include <string>

int main(int argc, char* argv[])
{
    // The window has a fixed pixel size; on high-density screens it must grow with the screen.
    QtCompat::setUpHighDpiScaling();

    QApplication application(argc, argv);
    QtCompat::highDpiScalingSetUp();

    QString version;
    {
        // Qt can give this path only once the application object exists.
        const std::wstring path = QCoreApplication::applicationFilePath().toStdWString();
        FileVersion fileVersion;
        // On failure version stays empty and startup goes on.
        if (readFileVersion(path, fileVersion))
            version = fileVersionText(fileVersion);
    }

    // The window title and the about dialog read these values back.
    QCoreApplication::setApplicationName(QStringLiteral("Quorvane"));
    QCoreApplication::setApplicationVersion(version);
    QCoreApplication::setOrganizationName(QStringLiteral("Drevalin"));
    QCoreApplication::setOrganizationDomain(QStringLiteral(QUORVANE_ORGANIZATION_DOMAIN));

    QIcon icon;
    icon.addFile(QStringLiteral("://images/main_icon.ico"), QSize(), QIcon::Normal, QIcon::Off);
    QGuiApplication::setWindowIcon(icon);

    int result = 0;
    {
        // The block destroys the window while the application object still exists.
        MainWindow window;
        window.setWindowTitle(QCoreApplication::applicationName());
        window.show();
        result = application.exec();
    }
    return result;
}
