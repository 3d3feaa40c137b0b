#ifndef QUORVANE_TESTSUPPORT_H
#define QUORVANE_TESTSUPPORT_H

#include "bibleelement.h"
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include <QDir>
#include <QMetaObject>
#include <QResource>
#include <QString>

// The compiled-in resource collection, so that tests can take it away and put it back.
int qInitResources_quorvane();
int qCleanupResources_quorvane();

// Reaches the window's private state, as only a test should.
class MainWindowInspector
{
public:
    explicit MainWindowInspector(MainWindow& p_Window) : m_Window(p_Window) {}

    Ui::MainWindow* ui() const { return m_Window.ui; }
    const QList<BibleElement*>& books() const { return m_Window.m_Books; }
    BibleElement* currentVerse() const { return m_Window.m_CurrentVerse; }
    bool selectLastVerse() const { return m_Window.m_SelectLastVerse; }
    void setSelectLastVerse(bool p_Value) { m_Window.m_SelectLastVerse = p_Value; }
    QString readBookFromFile(const QString& p_File) { return m_Window.readBookFromFile(p_File); }

private:
    MainWindow& m_Window;
};

// While alive, the data folder holds only the files of one fixture collection (built by the
// tests' CMake from tests/fixtures/<name>/data.qrc), beside the program's pictures; an empty name
// leaves the folder empty.
class FixtureData
{
public:
    explicit FixtureData(const QString& p_Name)
    {
        qCleanupResources_quorvane();
        const QString name = p_Name.isEmpty() ? QStringLiteral("nodata") : p_Name;
        m_File = QStringLiteral(QUORVANE_FIXTURE_DIR "/") + name + QStringLiteral(".rcc");
        m_Registered = QResource::registerResource(m_File);
    }
    ~FixtureData()
    {
        if (m_Registered)
            QResource::unregisterResource(m_File);
        qInitResources_quorvane();
    }
    FixtureData(const FixtureData&) = delete;
    FixtureData& operator=(const FixtureData&) = delete;

    bool isValid() const { return m_Registered; }

private:
    QString m_File;
    bool m_Registered = false;
};

#endif // QUORVANE_TESTSUPPORT_H
