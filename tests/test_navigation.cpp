// Finding the keys and finding the way back, in the real window over the whole text: the keys
// window, the keys that turn the page, Back and Forward, and the menus of a right click, which
// never move the place.
#include "testsupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

class TestNavigation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void keysWindowListsEveryShortcut();
    void keysWindowFromEveryMenu_data();
    void keysWindowFromEveryMenu();
    void pageTurnKeys_data();
    void pageTurnKeys();
    void pageScrollsBeforeItTurns();
    void backAndForward_data();
    void backAndForward();
    void backNamesItsPlace();
    void rightPressLeavesTheCurrentRow_data();
    void rightPressLeavesTheCurrentRow();

private:
    void goTo(const QString& p_Reference);
    QString shown() const { return ui->name_edit->text(); }
    QAction* action(const char* p_Name) const
    {
        return m_Window->findChild<QAction*>(QLatin1String(p_Name));
    }
    // Opens p_Widget's menu with p_Event (sent to p_Target) and gives its entries, choosing
    // p_Choose if it is there.
    QStringList menuOf(QWidget* p_Target, QContextMenuEvent* p_Event,
                       const QString& p_Choose = QString());

    MainWindow* m_Window = nullptr;
    Ui::MainWindow* ui = nullptr;
};

namespace {

QStringList keyTexts(const QList<QKeySequence>& p_Keys)
{
    QStringList texts;
    for (const QKeySequence& key : p_Keys)
        texts << key.toString(QKeySequence::NativeText);
    return texts;
}

QListWidget* keysList()
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->objectName() == QLatin1String("keys_dialog") && top->isVisible())
            return top->findChild<QListWidget*>(QStringLiteral("keys_list"));
    }
    return nullptr;
}

QListWidgetItem* rowOf(QListWidget* p_List, const QString& p_Command)
{
    for (int r = 0; r < p_List->count(); ++r) {
        if (p_List->item(r)->data(Qt::UserRole).toString() == p_Command)
            return p_List->item(r);
    }
    return nullptr;
}

} // namespace

void TestNavigation::initTestCase()
{
    QCoreApplication::setApplicationName(QStringLiteral("Quorvane"));
    QApplication::setEffectEnabled(Qt::UI_AnimateMenu, false);
}

void TestNavigation::init()
{
    m_Window = new MainWindow;
    ui = MainWindowInspector(*m_Window).ui();
    m_Window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_Window));
    QCOMPARE(shown(), QStringLiteral("Genesis 1:1"));
}

void TestNavigation::cleanup()
{
    delete m_Window;
    m_Window = nullptr;
}

void TestNavigation::goTo(const QString& p_Reference)
{
    ui->search_edit->setFocus();
    ui->search_edit->setText(p_Reference);
    QVERIFY(searchFinished(*m_Window));
    QTest::keyClick(ui->search_edit, Qt::Key_Return);
}

QStringList TestNavigation::menuOf(QWidget* p_Target, QContextMenuEvent* p_Event,
                                   const QString& p_Choose)
{
    QStringList entries;
    answerNextMenu(this, &entries, p_Choose);
    QApplication::sendEvent(p_Target, p_Event);
    return entries;
}

// Every key that a command of the window carries is in the keys window, on that command's row
// and under a group; the keys that are no command (Return in the field, the page's keys, Ctrl
// with the wheel) are there too. It is one modeless window, made again from the commands each
// time.
void TestNavigation::keysWindowListsEveryShortcut()
{
    QTest::keyClick(m_Window, Qt::Key_Slash, Qt::ControlModifier);
    QListWidget* list = keysList();
    QVERIFY(list);
    auto* dialog = qobject_cast<QDialog*>(list->window());
    QVERIFY(dialog && !dialog->isModal());
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Keyboard Shortcuts"));

    int commands = 0;
    for (QAction* each : m_Window->actions()) {
        if (each->shortcuts().isEmpty())
            continue;
        ++commands;
        QListWidgetItem* row = rowOf(list, each->objectName());
        QVERIFY2(row, qPrintable(each->objectName()));
        QCOMPARE(row->data(Qt::UserRole + 1).toStringList(), keyTexts(each->shortcuts()));
        // What the row says, with its keys, is read as one.
        QVERIFY(row->data(Qt::AccessibleTextRole).toString().startsWith(row->text()));
    }
    // The window's commands with keys: finding, copying, the type, Back and Forward, reading
    // aloud and the keys window itself, at the least.
    QVERIFY2(commands >= 12, qPrintable(QString::number(commands)));
    for (QAbstractButton* button : m_Window->findChildren<QAbstractButton*>()) {
        if (button->shortcut().isEmpty() || button->isHidden())
            continue;
        QListWidgetItem* row = rowOf(list, button->objectName());
        QVERIFY2(row, qPrintable(button->objectName()));
        QCOMPARE(row->data(Qt::UserRole + 1).toStringList(), keyTexts({button->shortcut()}));
    }
    // The hidden bookmark button's key does nothing, and is not offered.
    QVERIFY(!rowOf(list, QStringLiteral("bookmark_icon")));

    QStringList texts;
    for (int r = 0; r < list->count(); ++r)
        texts << list->item(r)->text() + QLatin1Char(' ') +
                     list->item(r)->data(Qt::UserRole + 1).toStringList().join(QLatin1Char(','));
    const QString all = texts.join(QLatin1Char('\n'));
    for (const char* other :
         {"Return", "Shift+Return", "Ctrl+wheel", "Right, Space", "Type its name"})
        QVERIFY2(all.contains(QLatin1String(other)), other);
    // The groups, in order, each before its rows.
    int at = -1;
    QMap<QString, int> headings;
    for (int r = 0; r < list->count(); ++r) {
        if (!list->item(r)->data(Qt::UserRole + 1).isValid())
            headings.insert(list->item(r)->text(), r);
    }
    for (const char* group : {"Reading", "Search", "Copy", "Reading aloud", "Window"}) {
        QVERIFY2(headings.contains(QLatin1String(group)), group);
        QVERIFY2(headings.value(QLatin1String(group)) > at, group);
        at = headings.value(QLatin1String(group));
    }
    QCOMPARE(headings.size(), 5);
    // Each command under its own group: the arrows under Reading, Find under Search.
    const int next = list->row(rowOf(list, QStringLiteral("next_button")));
    const int find = list->row(rowOf(list, QStringLiteral("find_action")));
    QVERIFY(next > headings.value(QStringLiteral("Reading")) &&
            next < headings.value(QStringLiteral("Search")));
    QVERIFY(find > headings.value(QStringLiteral("Search")) &&
            find < headings.value(QStringLiteral("Copy")));

    // Asked again, the same window comes forward; the main window's keys still work meanwhile.
    QTest::keyClick(m_Window, Qt::Key_Slash, Qt::ControlModifier);
    QCOMPARE(keysList(), list);
    int open = 0;
    for (QWidget* top : QApplication::topLevelWidgets())
        open += top->objectName() == QLatin1String("keys_dialog") && top->isVisible();
    QCOMPARE(open, 1);
    QTest::keyClick(m_Window, Qt::Key_Right, Qt::AltModifier);
    QTRY_COMPARE(shown(), QStringLiteral("Genesis 1:2"));
    dialog->close();
    QTRY_VERIFY(!keysList());
}

void TestNavigation::keysWindowFromEveryMenu_data()
{
    QTest::addColumn<QString>("place");
    for (const char* place : {"page", "chapter tree", "result tree", "book list", "search field"})
        QTest::newRow(place) << place;
}

void TestNavigation::keysWindowFromEveryMenu()
{
    QFETCH(QString, place);
    QWidget* target = nullptr;
    QPoint at(5, 5);
    // The page's menu comes from the keyboard here: a right click there is a press and a
    // release that did not drag, which the page's own tests send.
    QContextMenuEvent::Reason reason = QContextMenuEvent::Mouse;
    if (place == QLatin1String("page")) {
        target = ui->scrollArea;
        target->setFocus();
        reason = QContextMenuEvent::Keyboard;
    } else if (place == QLatin1String("search field")) {
        target = ui->search_edit;
    } else {
        QAbstractItemView* view = ui->book_box;
        QModelIndex row = view->model()->index(1, 0);
        if (place == QLatin1String("chapter tree")) {
            view = ui->contents_list;
            row = view->model()->index(0, 0);
        } else if (place == QLatin1String("result tree")) {
            ui->search_edit->setText(QStringLiteral("Jesus wept"));
            QVERIFY(searchFinished(*m_Window));
            const auto hits = ui->found_tree->findItems(QStringLiteral("John 11:35"),
                                                        Qt::MatchExactly | Qt::MatchRecursive);
            QVERIFY(!hits.isEmpty());
            ui->found_tree->scrollToItem(hits.first());
            view = ui->found_tree;
            row = view->indexAt(ui->found_tree->visualItemRect(hits.first()).center());
        }
        target = view->viewport();
        at = view->visualRect(row).center();
    }
    QContextMenuEvent event(reason, at, target->mapToGlobal(at));
    const QStringList entries = menuOf(target, &event, QStringLiteral("Keyboard Shortcuts"));
    QVERIFY2(entries.contains(QStringLiteral("Keyboard Shortcuts")),
             qPrintable(entries.join(QLatin1Char('|'))));
    QTRY_VERIFY(keysList());
}

void TestNavigation::pageTurnKeys_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("to");
    const int none = Qt::NoModifier;
    QTest::newRow("Right") << "John 3:16" << int(Qt::Key_Right) << none << "John 3:17";
    QTest::newRow("Space") << "John 3:16" << int(Qt::Key_Space) << none << "John 3:17";
    QTest::newRow("Left") << "John 3:16" << int(Qt::Key_Left) << none << "John 3:15";
    QTest::newRow("Backspace") << "John 3:16" << int(Qt::Key_Backspace) << none << "John 3:15";
    // A verse that fits the page has nothing to scroll: these turn at once.
    QTest::newRow("Page Down") << "John 3:16" << int(Qt::Key_PageDown) << none << "John 3:17";
    QTest::newRow("Down") << "John 3:16" << int(Qt::Key_Down) << none << "John 3:17";
    QTest::newRow("Page Up") << "John 3:16" << int(Qt::Key_PageUp) << none << "John 3:15";
    QTest::newRow("Up") << "John 3:16" << int(Qt::Key_Up) << none << "John 3:15";
    QTest::newRow("Right at a chapter's end")
        << "John 3:36" << int(Qt::Key_Right) << none << "John 4:1";
    QTest::newRow("Left at a book's start")
        << "Mark 1:1" << int(Qt::Key_Left) << none << "Matthew 28:20";
    QTest::newRow("keypad Right") << "John 3:16" << int(Qt::Key_Right) << int(Qt::KeypadModifier)
                                  << "John 3:17";
    // The arrow buttons' own keys stay.
    QTest::newRow("Alt+Right") << "John 3:16" << int(Qt::Key_Right) << int(Qt::AltModifier)
                               << "John 3:17";
    QTest::newRow("Alt+Left") << "John 3:16" << int(Qt::Key_Left) << int(Qt::AltModifier)
                              << "John 3:15";
    // Other keys with the page are left to others: Ctrl+Right turns nothing.
    QTest::newRow("Ctrl+Right") << "John 3:16" << int(Qt::Key_Right) << int(Qt::ControlModifier)
                                << "John 3:16";
}

// With the page focused, the keys of an e-book reader turn it, and the chapter tree follows as
// the arrows make it follow.
void TestNavigation::pageTurnKeys()
{
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, to);
    goTo(from);
    QCOMPARE(shown(), from);
    ui->scrollArea->setFocus();
    QTest::keyClick(ui->scrollArea, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // The arrow buttons' keys click them as a button's key does, a moment later.
    QTRY_COMPARE(shown(), to);
    QCOMPARE(ui->contents_list->currentItem()->text(0), to);
    QVERIFY(ui->scrollArea->hasFocus());
}

// A verse that goes on below the page, in large type: Page Down and Down scroll through it
// first and turn at its end; Page Up turns back to the verse before, shown at its end, as a
// page turned back shows its last lines.
void TestNavigation::pageScrollsBeforeItTurns()
{
    QAction* larger = action("larger_type_action");
    for (int i = 0; i < 3; ++i)
        larger->trigger();
    // The longest verse of the text, a passage of Greek Esther.
    goTo(QStringLiteral("Esther 8:13"));
    ui->scrollArea->setFocus();
    QApplication::processEvents();
    QCOMPARE(shown(), QStringLiteral("Esther 8:13"));
    QScrollBar* bar = ui->scrollArea->verticalScrollBar();
    QTRY_VERIFY2(bar->maximum() > 0, "the verse fits the page");

    int presses = 0;
    while (bar->value() < bar->maximum()) {
        const int before = bar->value();
        QTest::keyClick(ui->scrollArea, presses % 2 ? Qt::Key_Down : Qt::Key_PageDown);
        QVERIFY(bar->value() > before);
        QCOMPARE(shown(), QStringLiteral("Esther 8:13"));
        QVERIFY(++presses < 200);
    }
    QTest::keyClick(ui->scrollArea, Qt::Key_PageDown);
    QCOMPARE(shown(), QStringLiteral("Esther 8:14"));
    QApplication::processEvents();
    QCOMPARE(bar->value(), bar->minimum());

    // Back: from the top of 8:14 to the end of 8:13, then up through it.
    QTest::keyClick(ui->scrollArea, Qt::Key_PageUp);
    QCOMPARE(shown(), QStringLiteral("Esther 8:13"));
    QTRY_VERIFY(bar->maximum() > 0 && bar->value() == bar->maximum());
    QTest::keyClick(ui->scrollArea, Qt::Key_Up);
    QVERIFY(bar->value() < bar->maximum());
    QCOMPARE(shown(), QStringLiteral("Esther 8:13"));
}

void TestNavigation::backAndForward_data()
{
    // Each step: what the reader does, then the verse shown after it.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("a reference, back, forward")
        << QStringList{"go John 3:16", "back", "forward"}
        << QStringList{"John 3:16", "Genesis 1:1", "John 3:16"};
    // Reading on moves the place Back returns to; it adds none.
    QTest::newRow("steps move the place")
        << QStringList{"next", "go John 3:16", "next", "next", "back", "back", "forward"}
        << QStringList{"Genesis 1:2", "John 3:16",   "John 3:17", "John 3:18",
                       "Genesis 1:2", "Genesis 1:2", "John 3:18"};
    QTest::newRow("page keys are steps")
        << QStringList{"go John 3:16", "page Right", "page Space", "back"}
        << QStringList{"John 3:16", "John 3:17", "John 3:18", "Genesis 1:1"};
    // A new jump after going back leaves nothing to go forward to.
    QTest::newRow("a jump drops what was ahead")
        << QStringList{"go John 3:16", "go Mark 1:1", "back", "go Romans 8:28",
                       "forward",      "back",        "back"}
        << QStringList{"John 3:16",   "Mark 1:1",  "John 3:16",  "Romans 8:28",
                       "Romans 8:28", "John 3:16", "Genesis 1:1"};
    QTest::newRow("a book chosen") << QStringList{"book Mark", "back", "forward"}
                                   << QStringList{"Mark 1:1", "Genesis 1:1", "Mark 1:1"};
    // Another book's reference builds that book's tree on the way: still one jump.
    QTest::newRow("another book's verse is one jump")
        << QStringList{"go Mark 5:3", "back"} << QStringList{"Mark 5:3", "Genesis 1:1"};
    QTest::newRow("a verse chosen in the tree")
        << QStringList{"row Genesis 1:20", "back"} << QStringList{"Genesis 1:20", "Genesis 1:1"};
    QTest::newRow("a hit opened") << QStringList{"hit Jesus wept", "back", "forward"}
                                  << QStringList{"John 11:35", "Genesis 1:1", "John 11:35"};
    QTest::newRow("Alt+Shift with the arrows, in the field")
        << QStringList{"go John 3:16", "key Alt+Shift+Left", "key Alt+Shift+Right"}
        << QStringList{"John 3:16", "Genesis 1:1", "John 3:16"};
    QTest::newRow("Ctrl+[ and Ctrl+]") << QStringList{"go John 3:16", "key Ctrl+[", "key Ctrl+]"}
                                       << QStringList{"John 3:16", "Genesis 1:1", "John 3:16"};
    QTest::newRow("the mouse's buttons")
        << QStringList{"go John 3:16", "mouse back", "mouse forward"}
        << QStringList{"John 3:16", "Genesis 1:1", "John 3:16"};
    QTest::newRow("nothing to go back to")
        << QStringList{"back", "forward"} << QStringList{"Genesis 1:1", "Genesis 1:1"};
    // Back is a move like any other: the arrows go on from where it went.
    QTest::newRow("stepping on after back")
        << QStringList{"next", "go John 3:16", "back", "next"}
        << QStringList{"Genesis 1:2", "John 3:16", "Genesis 1:2", "Genesis 1:3"};
}

void TestNavigation::backAndForward()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, shown);
    QCOMPARE(steps.size(), shown.size());
    for (int i = 0; i < steps.size(); ++i) {
        const QString step = steps.at(i);
        const QString what = step.section(QLatin1Char(' '), 1);
        if (step.startsWith(QLatin1String("go "))) {
            goTo(what);
        } else if (step == QLatin1String("next")) {
            ui->next_button->click();
        } else if (step == QLatin1String("back")) {
            QTest::keyClick(m_Window, Qt::Key_Left, Qt::AltModifier | Qt::ShiftModifier);
        } else if (step == QLatin1String("forward")) {
            QTest::keyClick(m_Window, Qt::Key_Right, Qt::AltModifier | Qt::ShiftModifier);
        } else if (step.startsWith(QLatin1String("key "))) {
            // As the window system sends it to the field, where the focus stays after Return.
            QTest::keySequence(QApplication::focusWidget() ? QApplication::focusWidget()
                                                           : static_cast<QWidget*>(m_Window),
                               QKeySequence(what));
        } else if (step.startsWith(QLatin1String("page "))) {
            ui->scrollArea->setFocus();
            QTest::keyClick(ui->scrollArea,
                            what == QLatin1String("Right") ? Qt::Key_Right : Qt::Key_Space);
        } else if (step.startsWith(QLatin1String("book "))) {
            const auto rows = ui->book_box->findItems(what, Qt::MatchExactly);
            QVERIFY(!rows.isEmpty());
            ui->book_box->scrollToItem(rows.first());
            QTest::mouseClick(ui->book_box->viewport(), Qt::LeftButton, Qt::NoModifier,
                              ui->book_box->visualItemRect(rows.first()).center());
        } else if (step.startsWith(QLatin1String("row "))) {
            const auto rows =
                ui->contents_list->findItems(what, Qt::MatchExactly | Qt::MatchRecursive);
            QVERIFY(!rows.isEmpty());
            ui->contents_list->setCurrentItem(rows.first());
        } else if (step.startsWith(QLatin1String("hit "))) {
            ui->search_edit->setText(what);
            QVERIFY(searchFinished(*m_Window));
            QTreeWidgetItem* hit = nullptr;
            for (QTreeWidgetItemIterator it(ui->found_tree); *it && !hit; ++it) {
                if ((*it)->childCount() == 0 && (*it)->parent() && (*it)->parent()->parent())
                    hit = *it;
            }
            QVERIFY(hit);
            ui->found_tree->scrollToItem(hit);
            QTest::mouseClick(ui->found_tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                              ui->found_tree->visualItemRect(hit).center());
            // A hit shown leaves the book list and the chapter tree as they were.
            QCOMPARE(ui->book_box->currentItem()->text(), QStringLiteral("Genesis"));
        } else if (step.startsWith(QLatin1String("mouse "))) {
            const Qt::MouseButton button =
                what == QLatin1String("back") ? Qt::BackButton : Qt::ForwardButton;
            QTest::mouseClick(ui->text_label, button);
        } else {
            QFAIL(qPrintable(step));
        }
        QVERIFY2(this->shown() == shown.at(i),
                 qPrintable(QStringLiteral("after %1: %2").arg(step, this->shown())));
    }
}

// The way back says where it leads, in the page's menu and on the command itself.
void TestNavigation::backNamesItsPlace()
{
    QAction* back = action("back_action");
    QAction* forward = action("forward_action");
    QVERIFY(back && forward);
    QVERIFY(!back->isEnabled() && !forward->isEnabled());
    goTo(QStringLiteral("John 3:16"));
    QCOMPARE(back->text(), QStringLiteral("Back to Genesis 1:1"));
    QVERIFY(back->isEnabled() && !forward->isEnabled());

    QWidget* page = ui->scrollArea->viewport();
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5),
                            page->mapToGlobal(QPoint(5, 5)));
    ui->scrollArea->setFocus();
    const QStringList entries =
        menuOf(ui->scrollArea, &event, QStringLiteral("Back to Genesis 1:1"));
    QVERIFY2(entries.contains(QStringLiteral("Back to Genesis 1:1")),
             qPrintable(entries.join(QLatin1Char('|'))));
    QCOMPARE(shown(), QStringLiteral("Genesis 1:1"));
    QCOMPARE(forward->text(), QStringLiteral("Forward to John 3:16"));
    QVERIFY(!back->isEnabled());
}

void TestNavigation::rightPressLeavesTheCurrentRow_data()
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("choose");
    QTest::addColumn<QString>("copied");
    QTest::newRow("book list") << "book list"
                               << "Mark"
                               << "Copy Book Name"
                               << "Mark";
    QTest::newRow("chapter tree") << "chapter tree"
                                  << "Genesis 1:5"
                                  << "Copy Reference"
                                  << "Genesis 1:5";
    QTest::newRow("result tree") << "result tree"
                                 << "John 11:35"
                                 << "Copy Reference"
                                 << "John 11:35";
}

// A right press on a row gives that row's menu, for that row, and moves nothing: the row that
// was current stays so and the page shows what it showed.
void TestNavigation::rightPressLeavesTheCurrentRow()
{
    QFETCH(QString, place);
    QFETCH(QString, row);
    QFETCH(QString, choose);
    QFETCH(QString, copied);

    QAbstractItemView* view = ui->book_box;
    QModelIndex index;
    if (place == QLatin1String("book list")) {
        const auto rows = ui->book_box->findItems(row, Qt::MatchExactly);
        QVERIFY(!rows.isEmpty());
        index = view->model()->index(ui->book_box->row(rows.first()), 0);
    } else {
        QTreeWidget* tree =
            place == QLatin1String("chapter tree") ? ui->contents_list : ui->found_tree;
        if (tree == ui->found_tree) {
            ui->search_edit->setText(QStringLiteral("Jesus wept"));
            QVERIFY(searchFinished(*m_Window));
        }
        const auto rows = tree->findItems(row, Qt::MatchExactly | Qt::MatchRecursive);
        QVERIFY(!rows.isEmpty());
        tree->scrollToItem(rows.first());
        view = tree;
        index = tree->indexAt(tree->visualItemRect(rows.first()).center());
    }
    view->scrollTo(index);
    QApplication::processEvents();
    const QModelIndex before = view->currentIndex();
    QVERIFY(before != index);
    const QPoint at = view->visualRect(index).center();
    QWidget* viewport = view->viewport();

    QApplication::clipboard()->setText(QStringLiteral("nothing yet"));
    QTest::mousePress(viewport, Qt::RightButton, Qt::NoModifier, at);
    QCOMPARE(view->currentIndex(), before);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    const QStringList entries = menuOf(viewport, &event, choose);
    QTest::mouseRelease(viewport, Qt::RightButton, Qt::NoModifier, at);
    QVERIFY2(entries.contains(choose), qPrintable(entries.join(QLatin1Char('|'))));
    QVERIFY(entries.contains(QStringLiteral("Read Aloud")));
    QVERIFY(entries.contains(QStringLiteral("Keyboard Shortcuts")));
    QCOMPARE(QApplication::clipboard()->text(), copied);

    QCOMPARE(view->currentIndex(), before);
    QCOMPARE(shown(), QStringLiteral("Genesis 1:1"));
    QCOMPARE(ui->book_box->currentItem()->text(), QStringLiteral("Genesis"));
}

QTEST_MAIN(TestNavigation)
#include "test_navigation.moc"
