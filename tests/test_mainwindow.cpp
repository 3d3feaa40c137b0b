/*
 * Checks the main window against fixed expectations: its widget tree, geometry, texts and style
 * sheet, then how it answers shortcuts, mouse drags and its own buttons. Each test builds its own
 * window on the stack, so apart from the application name set at the start, the tests are written
 * to stand alone. Tests of the form read properties straight after construction, while those that
 * need painting, focus or a real position show the window and wait for it first. Mouse events go
 * directly to the window through sendMouse(). The timing of the first-paint notice is tried on a
 * plain QWidget, with a counting event filter beside it.
 */
#include "afterfirstpaint.h"
#include "qtcompat.h"
#include "testsupport.h"

#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

// Shortcuts only reach the active window.
static bool showActive(QWidget& p_Window)
{
    // The window has to be shown before it can be activated, and activation arrives later through
    // the event loop, hence the wait.
    p_Window.show();
    QApplication::setActiveWindow(&p_Window);
    // The result goes back to the caller because a failing QVERIFY only leaves the function it
    // stands in; here it would not stop the test.
    return QTest::qWaitForWindowActive(&p_Window);
}

// The main window's form and frame: widget tree, look, shortcuts, dragging and minimising.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the other tests. texts_data() and identity() expect this same string in
    // title_label, so the three places change together.
    void initTestCase() { QCoreApplication::setApplicationName(QStringLiteral("Quorvane")); }

    // Qt Test pairs these slots by name: X_data() fills a table, then X() runs once for each row.
    // Renaming one of a pair without the other leaves QFETCH with no data.
    void formObjects_data();
    void formObjects();
    void freeStandingGeometry_data();
    void freeStandingGeometry();
    void stackingOrder();
    void layoutCells();
    void styleSheet();
    void texts_data();
    void texts();
    void sizeLimits();
    void identity();
    void f1ClicksHelpButton();
    void bookmarkShortcutDoesNothing();
    void dragKeepsPressedPointUnderCursor_data();
    void dragKeepsPressedPointUnderCursor();
    void dragOverExcludedWidgetDoesNotMove_data();
    void dragOverExcludedWidgetDoesNotMove();
    void minimize();
    void backgroundFillsWindow();
    void afterFirstPaint_data();
    void afterFirstPaint();
    void closeButtonClosesWindow();
};

// Layouts are listed along with widgets, since a layout is a QObject whose parent is the widget it
// is installed on.
void TestMainWindow::formObjects_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("parentName");

    // The names are the lookup keys for findChild(), so they must match the object names letter
    // for letter, "backgroung_label" included. "qt_scrollarea_viewport" is the name Qt itself
    // gives the viewport that a scroll area puts between itself and its content widget.
    const char* rows[][3] = {
        {"centralWidget", "QWidget", "MainWindow"},
        {"backgroung_label", "QLabel", "centralWidget"},
        {"minimize_button", "QToolButton", "centralWidget"},
        {"close_button", "QToolButton", "centralWidget"},
        {"widget_3", "QWidget", "centralWidget"},
        {"gridLayout", "QGridLayout", "widget_3"},
        {"scrollArea", "QScrollArea", "widget_3"},
        {"scrollAreaWidgetContents", "QWidget", "qt_scrollarea_viewport"},
        {"verticalLayout", "QVBoxLayout", "scrollAreaWidgetContents"},
        {"name_edit", "QLabel", "scrollAreaWidgetContents"},
        {"text_label", "QLabel", "scrollAreaWidgetContents"},
        {"title_label", "QLabel", "widget_3"},
        {"widget", "QWidget", "widget_3"},
        {"gridLayout_2", "QGridLayout", "widget"},
        {"contents_list", "QTreeWidget", "widget"},
        {"label", "QLabel", "widget"},
        {"book_box", "QListWidget", "widget"},
        {"widget_2", "QWidget", "widget_3"},
        {"verticalLayout_3", "QVBoxLayout", "widget_2"},
        {"label_2", "QLabel", "widget_2"},
        {"search_edit", "QLineEdit", "widget_2"},
        {"found_tree", "QTreeWidget", "widget_2"},
        {"widget_4", "QWidget", "widget_3"},
        {"horizontalLayout", "QHBoxLayout", "widget_4"},
        {"prev_button", "QPushButton", "widget_4"},
        {"next_button", "QPushButton", "widget_4"},
        {"label_4", "QLabel", "widget_3"},
        {"bookmark_icon", "QToolButton", "centralWidget"},
        {"help_button", "QToolButton", "centralWidget"},
    };
    // The object name serves both as the row's label in the test log and as its first column.
    for (const auto& row : rows)
        QTest::newRow(row[0]) << row[0] << row[1] << row[2];
}

// The class name is compared exactly, so a subclass with its own Q_OBJECT would fail here even
// where a qobject_cast to the base would succeed. Only the direct parent counts: moving a widget
// into another container breaks its row.
void TestMainWindow::formObjects()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QString, parentName);

    MainWindow window;
    QObject* object = window.findChild<QObject*>(name);
    QVERIFY2(object, qPrintable(name));
    QCOMPARE(QString::fromLatin1(object->metaObject()->className()), className);
    QVERIFY(object->parent());
    QCOMPARE(object->parent()->objectName(), parentName);
}

void TestMainWindow::freeStandingGeometry_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<QString>("shortcut");

    // The negative y values are intended expectations: the buttons start a pixel or two above the
    // window's top edge.
    QTest::newRow("minimize") << "minimize_button" << QRect(240, -1, 35, 35)
                              << ":/images/minimize.ico"
                              << "Minimize"
                              << "";
    QTest::newRow("close") << "close_button" << QRect(280, -2, 35, 35) << ":/images/exit.ico"
                           << "Exit"
                           << "";
    QTest::newRow("bookmark") << "bookmark_icon" << QRect(460, -1, 35, 35)
                              << ":/images/bookmark.ico"
                              << "Make bookmark"
                              << "Ctrl+B";
    QTest::newRow("help") << "help_button" << QRect(200, -2, 35, 35) << ":/images/help.ico"
                          << "About..."
                          << "F1";
}

// The window is never shown, so the geometry read is the one given at construction. An empty
// shortcut column makes an empty QKeySequence, which equals that of a button without a shortcut.
void TestMainWindow::freeStandingGeometry()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, icon);
    QFETCH(QString, toolTip);
    QFETCH(QString, shortcut);

    MainWindow window;
    auto* button = window.findChild<QToolButton*>(name);
    QVERIFY(button);
    QCOMPARE(button->geometry(), geometry);
    QCOMPARE(button->iconSize(), QSize(32, 32));
    QVERIFY(button->text().isEmpty());
    QCOMPARE(button->toolTip(), toolTip);
    QCOMPARE(button->shortcut(), QKeySequence(shortcut));
    // The bookmark picture is not part of the collection, so its icon draws nothing.
    QCOMPARE(button->icon().isNull() || button->icon().availableSizes().isEmpty(),
             !QFile::exists(icon));

    MainWindowInspector inspector(window);
    // The panel starts at y 20 and is 501 high, so it ends at 521, the window height that
    // sizeLimits() expects.
    QCOMPARE(inspector.ui()->widget_3->geometry(), QRect(0, 20, 731, 501));
    QCOMPARE(inspector.ui()->widget_3->maximumSize(), QSize(731, 501));
}

void TestMainWindow::stackingOrder()
{
    MainWindow window;
    MainWindowInspector inspector(window);

    // Qt keeps child widgets in children() in stacking order, the bottom one first, and raise()
    // moves a widget to the end. Layouts sit in the same list and are skipped.
    auto widgetsBottomToTop = [](QWidget* p_Container) {
        QStringList names;
        for (QObject* child : p_Container->children())
            if (child->isWidgetType())
                names << child->objectName();
        return names;
    };
    // The buttons reach down to about y 33 while widget_3 starts at y 20. They must come after it
    // in this list, or it would cover their lower part and take the clicks there.
    QCOMPARE(widgetsBottomToTop(inspector.ui()->centralWidget),
             QStringList({"backgroung_label", "widget_3", "close_button", "minimize_button",
                          "bookmark_icon", "help_button"}));
    QCOMPARE(
        widgetsBottomToTop(inspector.ui()->widget_3),
        QStringList({"widget_2", "scrollArea", "widget", "title_label", "widget_4", "label_4"}));
}

void TestMainWindow::layoutCells()
{
    MainWindow window;
    Ui::MainWindow* ui = MainWindowInspector(window).ui();

    struct Cell
    {
        QWidget* widget;
        int row, column, rowSpan, columnSpan;
    };
    // Each entry is row, column, row span, column span. The scroll area fills column 1 from row 0
    // to row 3, beside the title, the browser and the search panel; row 4 holds the link label and
    // the step buttons.
    const Cell cells[] = {{ui->title_label, 0, 0, 1, 1}, {ui->scrollArea, 0, 1, 4, 1},
                          {ui->widget, 1, 0, 1, 1},      {ui->widget_2, 2, 0, 1, 1},
                          {ui->label_4, 4, 0, 1, 1},     {ui->widget_4, 4, 1, 1, 1}};
    for (const Cell& cell : cells) {
        const int index = ui->gridLayout->indexOf(cell.widget);
        // indexOf() gives -1 for a widget outside the layout, and getItemPosition() would then
        // leave the four variables below unset.
        QVERIFY(index >= 0);
        int row, column, rowSpan, columnSpan;
        ui->gridLayout->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
        // The parentheses around the brace lists keep their commas from being read as separators
        // of macro arguments.
        QCOMPARE(QList<int>({row, column, rowSpan, columnSpan}),
                 QList<int>({cell.row, cell.column, cell.rowSpan, cell.columnSpan}));
    }
    QCOMPARE(ui->gridLayout->horizontalSpacing(), 18);
    QCOMPARE(ui->gridLayout->verticalSpacing(), 6);
    QCOMPARE(ui->gridLayout->contentsMargins(), QMargins(30, 9, 30, 18));
    QCOMPARE(ui->verticalLayout->contentsMargins(), QMargins(6, 6, 6, 6));
    QCOMPARE(ui->verticalLayout->spacing(), 6);
    QCOMPARE(ui->gridLayout_2->contentsMargins(), QMargins(0, 0, 0, 0));
    QCOMPARE(ui->horizontalLayout->spacing(), 0);

    // Previous button, spacer, next button, left to right.
    QCOMPARE(ui->horizontalLayout->itemAt(0)->widget(), ui->prev_button);
    // The spacer is addressed by index, so an item inserted before it shifts the checks of all
    // three.
    QCOMPARE(ui->horizontalLayout->itemAt(1)->spacerItem()->sizeHint(), QSize(238, 20));
    QCOMPARE(ui->horizontalLayout->itemAt(2)->widget(), ui->next_button);
    QVERIFY(ui->prev_button->isFlat() && ui->next_button->isFlat());
    QVERIFY(ui->scrollArea->widgetResizable());
    QCOMPARE(ui->scrollArea->widget(), ui->scrollAreaWidgetContents);
    QVERIFY(ui->label_4->openExternalLinks());
    QVERIFY(ui->label_4->text().contains(QStringLiteral("<a href=")));
}

void TestMainWindow::styleSheet()
{
    MainWindow window;
    const QString expected =
        QStringLiteral("#name_edit {\n\tfont-size: 24px;\n\tfont-weight: bold;\n}\n\n"
                       "#text_label {\n\tfont-size: 16px;\n}\n\n"
                       "QScrollArea, #scrollAreaWidgetContents {\n"
                       "\tbackground: transparent;\n}\n\n"
                       "QScrollArea {\n\tborder: none;\n}\n\n"
                       "QToolButton {\n\tbackground: transparent;\n"
                       "\tborder: none;\n}\n\n"
                       "#title_label {\n\tfont-size: 16px;\n}");
    // 283 is the length of the expected text above. Checked first, it shows a stray or lost
    // whitespace character as a plain number; a change to the style sheet needs both updated.
    QCOMPARE(window.styleSheet().size(), 283);
    QCOMPARE(window.styleSheet(), expected);
    QCOMPARE(window.locale(), QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestMainWindow::texts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");

    QTest::newRow("label") << "label"
                           << "Browse:";
    QTest::newRow("label_2") << "label_2"
                             << "Search";
    QTest::newRow("title_label") << "title_label"
                                 << "Quorvane";
    QTest::newRow("backgroung_label") << "backgroung_label"
                                      << "";
}

// The fixture works by merely existing, so it has to be declared before the window is built; being
// declared first, it also outlives the window. The braces in QString{} matter: with round ones the
// line would declare a function.
void TestMainWindow::texts()
{
    QFETCH(QString, name);
    QFETCH(QString, text);

    // No data, so that the verse labels stay as the form left them.
    FixtureData data(QString{});
    MainWindow window;
    auto* label = window.findChild<QLabel*>(name);
    QVERIFY(label);
    QCOMPARE(label->text(), text);
    QVERIFY(window.findChild<QLabel*>(QStringLiteral("name_edit"))->text().isEmpty());
    QVERIFY(window.findChild<QLabel*>(QStringLiteral("text_label"))->text().isEmpty());
}

void TestMainWindow::sizeLimits()
{
    MainWindow window;
    Ui::MainWindow* ui = MainWindowInspector(window).ui();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QCOMPARE(window.size(), QSize(732, 521));
    // These are upper bounds, read after showing because the layout has given the widgets their
    // final widths only then.
    QVERIFY(ui->book_box->width() <= 140);
    QVERIFY(ui->contents_list->width() <= 180);
    // The casts give both entries of the initializer list one pointer type, which the loop needs
    // to deduce it.
    for (QTreeWidget* tree : {static_cast<QTreeWidget*>(ui->contents_list),
                              static_cast<QTreeWidget*>(ui->found_tree)}) {
        QVERIFY(tree->isHeaderHidden());
        QCOMPARE(tree->columnCount(), 1);
        QCOMPARE(tree->headerItem()->text(0), QStringLiteral("1"));
    }
    // isHidden() tells that the widget itself was hidden, not just that a parent is; isVisible()
    // needs the whole chain of parents shown, which holds here after show().
    QVERIFY(ui->bookmark_icon->isHidden());
    QVERIFY(ui->help_button->isVisible());
}

void TestMainWindow::identity()
{
    MainWindow window;
    // Without a frame the system offers no title bar, which is why the window's own buttons and
    // its dragging are tested in this class.
    QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(window.testAttribute(Qt::WA_TranslucentBackground));
    // The design-time title is never what the user sees.
    QCOMPARE(MainWindowInspector(window).ui()->title_label->text(), QStringLiteral("Quorvane"));
}

void TestMainWindow::f1ClicksHelpButton()
{
    MainWindow window;
    Ui::MainWindow* ui = MainWindowInspector(window).ui();
    QVERIFY(showActive(window));

    QSignalSpy clicked(ui->help_button, &QToolButton::clicked);
    QTest::keyClick(&window, Qt::Key_F1);
    // A shortcut presses the button visibly first; the click follows a moment later.
    QTRY_COMPARE(clicked.count(), 1);
    // Finding the dialog through the window also shows that it is the window's child, so it is
    // destroyed along with it.
    QCOMPARE(window.findChildren<QDialog*>().size(), 1);
}

// Ctrl+B is set on the button, as freeStandingGeometry_data() expects, but Qt does not trigger
// shortcuts of a hidden widget.
void TestMainWindow::bookmarkShortcutDoesNothing()
{
    MainWindow window;
    Ui::MainWindow* ui = MainWindowInspector(window).ui();
    QVERIFY(showActive(window));

    QSignalSpy clicked(ui->bookmark_icon, &QToolButton::clicked);
    QTest::keyClick(&window, Qt::Key_B, Qt::ControlModifier);
    // A shortcut's click comes with a delay, so its absence can only be judged after waiting
    // longer than that delay.
    QTest::qWait(300);
    QCOMPARE(clicked.count(), 0);
    QVERIFY(!ui->bookmark_icon->isVisible());
}

// Delivers the event at once, without the window system. The local point is passed as the position
// in the window too, which is right only when the target is the window itself.
static void sendMouse(QWidget* p_Target, QEvent::Type p_Type, const QPointF& p_Local,
                      const QPointF& p_Global, Qt::MouseButton p_Button)
{
    // Follows Qt's convention for button() and buttons(). For the left button, a press carries
    // left and left, a move carries none and left, and a release carries left and none.
    const Qt::MouseButtons held = p_Type == QEvent::MouseButtonRelease ? Qt::NoButton : p_Button;
    QMouseEvent event(p_Type, p_Local, p_Local, p_Global,
                      p_Type == QEvent::MouseMove ? Qt::NoButton : p_Button, held, Qt::NoModifier);
    QApplication::sendEvent(p_Target, &event);
}

void TestMainWindow::dragKeepsPressedPointUnderCursor_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QPointF>("pressed");
    QTest::addColumn<QPointF>("to");

    // Expected position: (900 - 600, 400 - 12) = (300, 388).
    QTest::newRow("left") << int(Qt::LeftButton) << QPointF(600, 12) << QPointF(900, 400);
    // Fractions test the rounding, done on each point before subtracting: (10.4, 500.6) becomes
    // (10, 501) and (300.5, 300.4) becomes (301, 300), so the window goes to (291, -201), partly
    // above the screen.
    QTest::newRow("right") << int(Qt::RightButton) << QPointF(10.4, 500.6) << QPointF(300.5, 300.4);
    QTest::newRow("middle") << int(Qt::MiddleButton) << QPointF(366, 260) << QPointF(366, 260);
}

void TestMainWindow::dragKeepsPressedPointUnderCursor()
{
    QFETCH(int, button);
    QFETCH(QPointF, pressed);
    QFETCH(QPointF, to);

    MainWindow window;
    window.move(100, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const auto mouseButton = Qt::MouseButton(button);
    // With the window at (100, 100), a press at (600, 12) is at (700, 112) on the screen, so the
    // event's two positions agree.
    sendMouse(&window, QEvent::MouseButtonPress, pressed, window.mapToGlobal(pressed.toPoint()),
              mouseButton);
    // The local point stays the pressed one; the new place is told by the global point alone.
    sendMouse(&window, QEvent::MouseMove, pressed, to, mouseButton);
    QCOMPARE(window.pos(), to.toPoint() - pressed.toPoint());
}

void TestMainWindow::dragOverExcludedWidgetDoesNotMove_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("book list") << "book_box";
    QTest::newRow("minimize") << "minimize_button";
    QTest::newRow("help") << "help_button";
    QTest::newRow("close") << "close_button";
}

// The same move is sent twice, with the pointer marked as over the excluded widget and then not.
// The second half shows that this mark, and not some fault in the events, held the window still.
void TestMainWindow::dragOverExcludedWidgetDoesNotMove()
{
    QFETCH(QString, name);

    MainWindow window;
    window.move(100, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QPoint before = window.pos();

    auto* widget = window.findChild<QWidget*>(name);
    QVERIFY(widget);
    // What the toolkit records when the pointer enters a widget.
    widget->setAttribute(Qt::WA_UnderMouse, true);
    sendMouse(&window, QEvent::MouseButtonPress, QPointF(600, 12), QPointF(700, 112),
              Qt::LeftButton);
    sendMouse(&window, QEvent::MouseMove, QPointF(600, 12), QPointF(800, 300), Qt::LeftButton);
    QCOMPARE(window.pos(), before);

    widget->setAttribute(Qt::WA_UnderMouse, false);
    sendMouse(&window, QEvent::MouseMove, QPointF(600, 12), QPointF(800, 300), Qt::LeftButton);
    // 800 - 600 = 200 and 300 - 12 = 288. No new press is sent before this move.
    QCOMPARE(window.pos(), QPoint(200, 288));
}

void TestMainWindow::minimize()
{
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    MainWindowInspector(window).ui()->minimize_button->click();
    // Tested for equality, so a further state flag beside the minimised one would fail.
    QCOMPARE(window.windowState(), Qt::WindowMinimized);
}

void TestMainWindow::backgroundFillsWindow()
{
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QLabel* background = MainWindowInspector(window).ui()->backgroung_label;
    // The same size as the window in sizeLimits(), so no edge is left uncovered.
    QCOMPARE(background->geometry(), QRect(0, 0, 732, 521));
    QCOMPARE(QtCompat::labelPixmap(*background).width(), 732);
    // Made beside the loading, the picture is the one scaled from the file when it is shown.
    const QImage expected =
        QtCompat::scaledToWidth(QPixmap(QStringLiteral("://images/the_book.png")), 732)
            .toImage()
            .convertToFormat(QImage::Format_ARGB32);
    // QImage comparison can take the pixel format into account, so both sides are brought to the
    // same one and only the pixels decide.
    QCOMPARE(QtCompat::labelPixmap(*background).toImage().convertToFormat(QImage::Format_ARGB32),
             expected);
}

namespace {

// Counts the paint events a widget has received.
class PaintCounter : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* p_Event) override
    {
        if (p_Event->type() == QEvent::Paint)
            ++paints;
        // False lets the event travel on, so the widget still paints as usual.
        return false;
    }
};

} // namespace

// "told" follows "shown" in every row; "onScreen" only decides whether a painting or the time
// limit brings the signal.
void TestMainWindow::afterFirstPaint_data()
{
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("onScreen");
    QTest::addColumn<bool>("told");

    QTest::newRow("painted") << true << true << true;
    QTest::newRow("shown, never painted") << true << false << true;
    QTest::newRow("never shown") << false << true << false;
}

// Told once, after the first painting, or a little after the showing where nothing is painted;
// never for a window not shown.
void TestMainWindow::afterFirstPaint()
{
    QFETCH(bool, shown);
    QFETCH(bool, onScreen);
    QFETCH(bool, told);

    QWidget window;
    window.resize(200, 100);
    // A window whose updates are off is never painted, like one the platform never exposes.
    window.setUpdatesEnabled(onScreen);
    PaintCounter counter;
    window.installEventFilter(&counter);
    auto* after = new AfterFirstPaint(&window);
    // -1 stands for not told yet, which keeps it apart from 0, told without any painting.
    int paintsWhenTold = -1;
    // The count is taken at the moment of the signal, since more paintings may arrive before the
    // test looks at it.
    connect(after, &AfterFirstPaint::painted, this, [&]() { paintsWhenTold = counter.paints; });
    QSignalSpy spy(after, &AfterFirstPaint::painted);

    if (shown) {
        window.show();
        // Not from inside the showing: the event loop turns first.
        QCOMPARE(spy.count(), 0);
    }
    if (told) {
        QTRY_COMPARE(spy.count(), 1);
        if (onScreen)
            QVERIFY(paintsWhenTold > 0);
        else
            QCOMPARE(paintsWhenTold, 0);
    }
    // Later paintings and showings tell nothing more.
    if (shown) {
        // A second showing and a requested repaint are the two events that could set off the
        // signal again.
        window.hide();
        window.show();
        window.update();
    }
    // Waits past the time limit with 150 ms to spare, so that a late second signal, or a first one
    // for the window never shown, would be counted.
    QTest::qWait(AfterFirstPaint::LatestMs + 150);
    QCOMPARE(spy.count(), told ? 1 : 0);
}

// The window lives on the stack, so closing it may only hide it. Were Qt::WA_DeleteOnClose set, Qt
// would delete an object that was not made with new.
void TestMainWindow::closeButtonClosesWindow()
{
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    MainWindowInspector(window).ui()->close_button->click();
    QVERIFY(!window.isVisible());
}

// Supplies main() with a QApplication, which widgets need. The moc output is included below
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
