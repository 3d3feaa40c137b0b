// Quorvane's window, built against the Windows toolkit, with a recorder where Qt's accessibility
// bridge would be: what the program hands to Qt's UI Automation bridge when it speaks without a
// move of the focus. Run under wine by wine_accessibility.py.
//
// Only Qt's side can be seen here. The bridge itself stays quiet while no UI Automation client
// (NVDA, Narrator) listens, and wine has no UiaRaiseNotificationEvent, so what reaches a screen
// reader cannot be observed under wine. What is checked is the event that Qt 5.15's bridge
// (qwindowsuiaaccessibility.cpp, qwindowsuiamainprovider.cpp) turns into a UI Automation
// notification: a QAccessible::ValueChanged event whose value is a string, on an object with a
// valid accessible interface. The bridge drops QAccessible::ObjectShow, which is what Orca is
// given on Linux.
//
// Three ways the program speaks: a step with the next arrow (the verse), a search that finishes
// while the reader is in the search field (the count), and Return on a hit in the result tree
// (the verse). Each must raise that event exactly once, carrying the text. Prints one line per
// check and ends with the number of failed checks as its status.

#include "mainwindow.h"
#include "qtcompat.h"

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <cstdio>
#include <functional>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

namespace {

// One value change as the bridge would be handed it.
struct Heard
{
    QString object;
    QAccessible::Role role = QAccessible::NoRole;
    bool validInterface = false;
    bool stringValue = false;
    QString value;
};

QList<Heard> g_Heard;

void hear(QAccessibleEvent* p_Event)
{
    if (p_Event->type() != QAccessible::ValueChanged)
        return;
    const auto* change = static_cast<QAccessibleValueChangeEvent*>(p_Event);
    QAccessibleInterface* accessible = p_Event->accessibleInterface();
    Heard heard;
    heard.object = p_Event->object() ? p_Event->object()->objectName() : QString();
    heard.validInterface = accessible && accessible->isValid();
    heard.role = heard.validInterface ? accessible->role() : QAccessible::NoRole;
    // The bridge asks the variant's type, QVariant::String, before it raises a notification.
    heard.stringValue = change->value().type() == QVariant::String;
    heard.value = change->value().toString();
    g_Heard.append(heard);
}

bool waitFor(const std::function<bool()>& p_Done, int p_Milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (!p_Done() && timer.elapsed() < p_Milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
    return p_Done();
}

int g_Failures = 0;

void report(bool p_Passed, const QString& p_Check, const QString& p_Detail)
{
    if (!p_Passed)
        ++g_Failures;
    // UTF-8, whatever the system's code page: the verses hold typographic quotes.
    std::printf("%s %s: %s\n", p_Passed ? "PASS" : "FAIL", p_Check.toUtf8().constData(),
                p_Detail.toUtf8().constData());
    std::fflush(stdout);
}

// After p_Action, the one notification the bridge would raise: its text starts with p_Start
// and holds p_Word.
void expectSpoken(const QString& p_Check, const std::function<void()>& p_Action,
                  const QString& p_Start, const QString& p_Word, int p_Timeout)
{
    g_Heard.clear();
    p_Action();
    waitFor([] { return !g_Heard.isEmpty(); }, p_Timeout);
    // Anything that follows at once would be spoken too.
    waitFor([] { return false; }, 300);
    QStringList seen;
    for (const Heard& heard : qAsConst(g_Heard))
        seen.append(QStringLiteral("[%1, role %2, %3%4] %5")
                        .arg(heard.object)
                        .arg(int(heard.role))
                        .arg(heard.validInterface ? "valid" : "invalid")
                        .arg(heard.stringValue ? ", text" : ", not text")
                        .arg(heard.value));
    const bool once = g_Heard.size() == 1;
    const Heard heard = once ? g_Heard.first() : Heard();
    const bool passed = once && heard.validInterface && heard.stringValue &&
                        heard.value.startsWith(p_Start) && heard.value.contains(p_Word);
    report(passed, p_Check,
           QStringLiteral("expected one value change with text \"%1...\" holding \"%2\"; heard %3")
               .arg(p_Start, p_Word,
                    seen.isEmpty() ? QStringLiteral("nothing") : seen.join(QStringLiteral(" | "))));
}

QTreeWidgetItem* findRow(QTreeWidget* p_Tree, const QString& p_Text)
{
    for (QTreeWidgetItemIterator it(p_Tree); *it; ++it)
        if ((*it)->text(0) == p_Text)
            return *it;
    return nullptr;
}

void press(QWidget* p_Widget, int p_Key)
{
    QKeyEvent down(QEvent::KeyPress, p_Key, Qt::NoModifier);
    QKeyEvent up(QEvent::KeyRelease, p_Key, Qt::NoModifier);
    QCoreApplication::sendEvent(p_Widget, &down);
    QCoreApplication::sendEvent(p_Widget, &up);
}

} // namespace

int main(int argc, char* argv[])
{
    QtCompat::setUpHighDpiScaling();
    QApplication application(argc, argv);
    QtCompat::highDpiScalingSetUp();
    QCoreApplication::setApplicationName(QStringLiteral("Quorvane"));

    MainWindow window;
    window.setWindowTitle(QCoreApplication::applicationName());
    window.show();
    window.activateWindow();
    // Nothing is spoken while the window is not the active one.
    report(waitFor([&] { return window.isActiveWindow(); }, 20000), QStringLiteral("start"),
           QStringLiteral("the window is active"));
    // Qt hands events on only while assistive technology listens. On Windows the bridge
    // learns that from a client's first request for the window's UI Automation provider;
    // here the platform is told so directly, and the recorder takes the bridge's place.
    QPlatformAccessibility* platform =
        QGuiApplicationPrivate::platformIntegration()->accessibility();
    report(platform != nullptr, QStringLiteral("bridge"),
           QStringLiteral("the platform has an accessibility bridge"));
    if (!platform)
        return g_Failures;
    platform->setActive(true);
    QAccessible::installUpdateHandler(hear);

    auto* next = window.findChild<QPushButton*>(QStringLiteral("next_button"));
    auto* search = window.findChild<QLineEdit*>(QStringLiteral("search_edit"));
    auto* hits = window.findChild<QTreeWidget*>(QStringLiteral("found_tree"));
    if (!next || !search || !hits) {
        report(false, QStringLiteral("form"),
               QStringLiteral("the arrow, field or tree is missing"));
        return g_Failures;
    }

    next->setFocus();
    expectSpoken(
        QStringLiteral("step"), [&] { next->click(); }, QStringLiteral("Genesis 1:2. "),
        QStringLiteral("formless"), 10000);

    search->setFocus();
    // The count waits for the typing to pause and for the search to finish; the index is built
    // beside the window at start-up, slower under wine.
    expectSpoken(
        QStringLiteral("finished search"), [&] { search->setText(QStringLiteral("flooded")); },
        QStringLiteral("1 verse in 1 book"), QStringLiteral("verse"), 60000);

    hits->expandAll();
    QTreeWidgetItem* hit = findRow(hits, QStringLiteral("Genesis 7:24"));
    report(hit != nullptr, QStringLiteral("hit listed"),
           QStringLiteral("Genesis 7:24 in the tree"));
    if (hit) {
        hits->setCurrentItem(hit);
        hits->setFocus();
        expectSpoken(
            QStringLiteral("Return on a hit"), [&] { press(hits, Qt::Key_Return); },
            QStringLiteral("Genesis 7:24. "), QStringLiteral("flooded"), 10000);
    }

    QAccessible::installUpdateHandler(nullptr);
    window.close();
    return g_Failures;
}
