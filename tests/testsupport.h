#ifndef QUORVANE_TESTSUPPORT_H
#define QUORVANE_TESTSUPPORT_H

#include "bibleelement.h"
#include "mainwindow.h"
#include "matchfinder.h"
#include "readingpage.h"
#include "ui_mainwindow.h"
#include "versesearch.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMenu>
#include <QMetaObject>
#include <QResource>
#include <QSignalSpy>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QtTest>
#include <functional>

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

// Answers the menu that the next event opens, once it is up: the texts of its entries go to
// p_Entries (separators left out), and the entry named p_Choose is taken from the keyboard where
// the menu has it enabled; else the menu is left with Escape. p_Seen, where given, is shown the
// entry named before it is taken, enabled or not (none where the menu lacks it): the menu's own
// entries go with the menu. Nothing happens where no menu opens.
inline void answerNextMenu(QObject* p_Context, QStringList* p_Entries, const QString& p_Choose,
                           std::function<void(const QAction*)> p_Seen = {})
{
    QTimer::singleShot(0, p_Context, [p_Entries, p_Choose, p_Seen]() {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        QAction* found = nullptr;
        for (QAction* each : menu->actions()) {
            if (each->isSeparator())
                continue;
            p_Entries->append(each->text());
            if (each->text() == p_Choose)
                found = each;
        }
        if (p_Seen)
            p_Seen(found);
        const bool take = found && found->isEnabled();
        menu->setActiveAction(take ? found : nullptr);
        QTest::keyClick(menu, take ? Qt::Key_Return : Qt::Key_Escape);
    });
}

// Waits for the search started last in p_Window to send finished(), its tree complete; false if
// that takes longer than p_Timeout ms. The tree is emptied when a search starts and the engine's
// hits come later, so a tree compared before this could pass as empty without any answer.
inline bool searchFinished(MainWindow& p_Window, int p_Timeout = 60000)
{
    VerseSearch* search = p_Window.findChild<VerseSearch*>();
    QSignalSpy finished(search, &VerseSearch::finished);
    QElapsedTimer clock;
    clock.start();
    while (search->isRunning()) {
        const int left = p_Timeout - int(clock.elapsed());
        if (left <= 0 || !finished.wait(left))
            return !search->isRunning();
    }
    return true;
}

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
