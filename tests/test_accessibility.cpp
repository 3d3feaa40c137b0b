#include "aboutdialog.h"
#include "testsupport.h"

#include <QAccessible>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QtTest>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

// What assistive technology hears, recorded by the update handler the test installs.
struct HeardEvent
{
    QAccessible::Event type;
    QObject* object;
};
static QList<HeardEvent> s_Heard;

static void hear(QAccessibleEvent* p_Event)
{
    s_Heard.append({p_Event->type(), p_Event->object()});
}

static int heardCount(QAccessible::Event p_Type, QObject* p_Object)
{
    return int(std::count_if(s_Heard.cbegin(), s_Heard.cend(), [&](const HeardEvent& p_Event) {
        return p_Event.type == p_Type && p_Event.object == p_Object;
    }));
}

static QString accessibleName(QObject* p_Object)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(p_Object);
    return face ? face->text(QAccessible::Name) : QStringLiteral("<no interface>");
}

static QString accessibleDescription(QObject* p_Object)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(p_Object);
    return face ? face->text(QAccessible::Description) : QStringLiteral("<no interface>");
}

// Shortcuts and Tab only reach the active window.
static bool showActive(QWidget& p_Window)
{
    p_Window.show();
    QApplication::setActiveWindow(&p_Window);
    return QTest::qWaitForWindowActive(&p_Window);
}

// Where the visible focus rings are drawn, over the whole form.
static QList<QRect> focusRings(QWidget& p_Window)
{
    QList<QRect> rings;
    for (QWidget* ring : p_Window.findChildren<QWidget*>(QStringLiteral("focus_ring")))
        if (ring->isVisible())
            rings.append(ring->geometry());
    return rings;
}

static QRect onLayer(Ui::MainWindow* p_Ui, QWidget* p_Widget)
{
    return QRect(p_Widget->mapTo(p_Ui->centralWidget, QPoint(0, 0)), p_Widget->size());
}

static QTreeWidgetItem* findItem(QTreeWidget* p_Tree, const QString& p_Text)
{
    const QList<QTreeWidgetItem*> found =
        p_Tree->findItems(p_Text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// Names, roles and focus of every control, announcements of the verse shown, the description
// of the search results, and the keyboard: Tab order, stepping shortcuts, Escape, Space and the
// focus frame of the picture buttons.
class TestAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init() { s_Heard.clear(); }

    void controls_data();
    void controls();
    void verseChangeIsAnnounced_data();
    void verseChangeIsAnnounced();
    void emptyDisplayFallsBackToFormNames();
    void resultsAreDescribed_data();
    void resultsAreDescribed();
    void tabOrder_data();
    void tabOrder();
    void steppingShortcuts_data();
    void steppingShortcuts();
    void escapeClearsSearch();
    void pictureButtons_data();
    void pictureButtons();
    void footerLinkOpensFromKeyboard();

public slots:
    void openUrl(const QUrl& p_Url) { m_Opened.append(p_Url); }

private:
    QList<QUrl> m_Opened;
};

void TestAccessibility::initTestCase()
{
    QCoreApplication::setApplicationName(QStringLiteral("Quorvane"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0.0"));
    QAccessible::installUpdateHandler(hear);
    // Events go out only while assistive technology listens; the platform layer is what would
    // say so, and offscreen it never does.
    QPlatformAccessibility* platform =
        QGuiApplicationPrivate::platformIntegration()->accessibility();
    QVERIFY(platform);
    platform->setActive(true);
    QVERIFY(QAccessible::isActive());
}

void TestAccessibility::controls_data()
{
    QTest::addColumn<bool>("inAbout");
    QTest::addColumn<QString>("object");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("described");
    QTest::addColumn<bool>("takesFocus");

    const bool window = false;
    const bool about = true;
    QTest::newRow("book list") << window << "book_box" << int(QAccessible::List) << "Books" << true
                               << true;
    QTest::newRow("chapter tree") << window << "contents_list" << int(QAccessible::Tree)
                                  << "Chapters and verses" << true << true;
    QTest::newRow("search field") << window << "search_edit" << int(QAccessible::EditableText)
                                  << "Search the text" << true << true;
    // Described by the search; before any search it says that nothing is listed.
    QTest::newRow("results") << window << "found_tree" << int(QAccessible::Tree) << "Search results"
                             << true << true;
    QTest::newRow("reading area") << window << "scrollArea" << int(QAccessible::Client)
                                  << "Reading area" << true << true;
    QTest::newRow("verse reference") << window << "name_edit" << int(QAccessible::StaticText)
                                     << "Verse reference" << true << false;
    QTest::newRow("verse text") << window << "text_label" << int(QAccessible::StaticText)
                                << "Verse text" << true << false;
    QTest::newRow("previous") << window << "prev_button" << int(QAccessible::Button)
                              << "Previous verse" << true << true;
    QTest::newRow("next") << window << "next_button" << int(QAccessible::Button) << "Next verse"
                          << true << true;
    QTest::newRow("help") << window << "help_button" << int(QAccessible::Button) << "About Quorvane"
                          << true << true;
    QTest::newRow("minimize") << window << "minimize_button" << int(QAccessible::Button)
                              << "Minimize" << true << true;
    QTest::newRow("exit") << window << "close_button" << int(QAccessible::Button) << "Exit" << true
                          << true;
    QTest::newRow("web site") << window << "label_4" << int(QAccessible::StaticText)
                              << "Maker's web site" << true << true;

    QTest::newRow("about icon") << about << "icon_label" << int(QAccessible::Graphic)
                                << "Quorvane icon" << false << false;
    QTest::newRow("about name") << about << "name_label" << int(QAccessible::StaticText)
                                << "Quorvane" << true << false;
    QTest::newRow("about version")
        << about << "version_label" << int(QAccessible::StaticText) << "1.0.0.0" << true << false;
    QTest::newRow("about logo") << about << "date_label" << int(QAccessible::Graphic)
                                << "Drevalin logo" << false << false;
    QTest::newRow("about rights") << about << "label_2" << int(QAccessible::StaticText)
                                  << QString::fromUtf8(QUORVANE_COPYRIGHT) << true << false;
    QTest::newRow("about close") << about << "close_button" << int(QAccessible::Button) << "Close"
                                 << true << true;
}

void TestAccessibility::controls()
{
    QFETCH(bool, inAbout);
    QFETCH(QString, object);
    QFETCH(int, role);
    QFETCH(QString, name);
    QFETCH(bool, described);
    QFETCH(bool, takesFocus);

    // No data: the verse labels keep the names the form gives them.
    FixtureData data(QString{});
    QApplication::setWindowIcon(QIcon(QStringLiteral("://images/main_icon.ico")));
    MainWindow window;
    AboutDialog dialog(&window);
    QWidget* widget = inAbout ? static_cast<QWidget*>(&dialog) : &window;
    auto* control = widget->findChild<QWidget*>(object);
    QVERIFY2(control, qPrintable(object));

    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
    QVERIFY(face);
    QCOMPARE(int(face->role()), role);
    QCOMPARE(face->text(QAccessible::Name), name);
    QCOMPARE(!face->text(QAccessible::Description).isEmpty(), described);
    QCOMPARE(bool(control->focusPolicy() & Qt::TabFocus), takesFocus);
}

void TestAccessibility::verseChangeIsAnnounced_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("text");

    QTest::newRow("next button") << "next"
                                 << "Alpha 1:2"
                                 << "The word was with God, and the light shone.";
    QTest::newRow("across a book") << "book"
                                   << "Beta 1:1"
                                   << "Sing to the LORD a new song;\r\nsing to the LORD, all "
                                      "the earth.";
    QTest::newRow("chapter tree") << "tree"
                                  << "Alpha 2:2"
                                  << "Everyone who loves is born of God.";
    QTest::newRow("search hit") << "hit"
                                << "Gamma 1:1"
                                << "Faith, hope and love remain.";
}

void TestAccessibility::verseChangeIsAnnounced()
{
    QFETCH(QString, way);
    QFETCH(QString, reference);
    QFETCH(QString, text);

    FixtureData data(QStringLiteral("mini"));
    QVERIFY(data.isValid());
    MainWindow window;
    Ui::MainWindow* ui = MainWindowInspector(window).ui();
    QVERIFY(showActive(window));
    QCOMPARE(accessibleName(ui->name_edit), QStringLiteral("Alpha 1:1"));
    s_Heard.clear();

    if (way == QLatin1String("next")) {
        ui->next_button->click();
    } else if (way == QLatin1String("book")) {
        ui->book_box->setCurrentRow(1);
    } else if (way == QLatin1String("tree")) {
        ui->contents_list->setCurrentItem(findItem(ui->contents_list, reference));
    } else {
        ui->search_edit->setText(QStringLiteral("faith"));
        QTreeWidgetItem* hit = findItem(ui->found_tree, reference);
        QVERIFY(hit);
        ui->found_tree->expandAll();
        QTest::mouseClick(ui->found_tree->viewport(), Qt::LeftButton, {},
                          ui->found_tree->visualItemRect(hit).center());
    }

    QCOMPARE(ui->name_edit->text(), reference);
    QCOMPARE(accessibleName(ui->name_edit), reference);
    QCOMPARE(accessibleName(ui->text_label), text);
    QVERIFY(heardCount(QAccessible::NameChanged, ui->name_edit) >= 1);
    QVERIFY(heardCount(QAccessible::NameChanged, ui->text_label) >= 1);
}

void TestAccessibility::emptyDisplayFallsBackToFormNames()
{
    FixtureData data(QStringLiteral("mini"));
    MainWindow window;
    Ui::MainWindow* ui = MainWindowInspector(window).ui();
    // A chapter item shows no verse: the labels are empty, and so would their names be.
    ui->contents_list->setCurrentItem(ui->contents_list->topLevelItem(1));
    QVERIFY(ui->name_edit->text().isEmpty());
    QCOMPARE(accessibleName(ui->name_edit), QStringLiteral("Verse reference"));
    QCOMPARE(accessibleName(ui->text_label), QStringLiteral("Verse text"));
    QVERIFY(heardCount(QAccessible::NameChanged, ui->name_edit) >= 1);

    // The empty verse of Gamma: a reference, but no text to name the text label by.
    ui->book_box->setCurrentRow(2);
    ui->next_button->click();
    QCOMPARE(accessibleName(ui->name_edit), QStringLiteral("Gamma 1:2"));
    QCOMPARE(accessibleName(ui->text_label), QStringLiteral("Verse text"));
}

void TestAccessibility::resultsAreDescribed_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("description");

    QTest::newRow("several books") << "love"
                                   << "4 verses in 3 books";
    QTest::newRow("one book") << "word"
                              << "3 verses in 2 books";
    QTest::newRow("one verse") << "amen"
                               << "1 verse in 1 book";
    QTest::newRow("nothing") << "zebra"
                             << "No verses found";
    QTest::newRow("invalid pattern") << "("
                                     << "No verses found";
    // An empty query lists every verse that has a text.
    QTest::newRow("everything") << ""
                                << "10 verses in 3 books";
}

void TestAccessibility::resultsAreDescribed()
{
    QFETCH(QString, query);
    QFETCH(QString, description);

    FixtureData data(QStringLiteral("mini"));
    MainWindow window;
    Ui::MainWindow* ui = MainWindowInspector(window).ui();
    QCOMPARE(accessibleDescription(ui->found_tree), QStringLiteral("No verses listed"));

    // From a different result first, so that the description has to change.
    ui->search_edit->setText(QStringLiteral("god"));
    QTRY_COMPARE(accessibleDescription(ui->found_tree), QStringLiteral("2 verses in 1 book"));
    s_Heard.clear();
    if (query.isEmpty())
        ui->search_edit->clear();
    else
        ui->search_edit->setText(query);
    QTRY_COMPARE(accessibleDescription(ui->found_tree), description);
    // Told once, when the tree is complete, not for every slice of it.
    QCOMPARE(heardCount(QAccessible::DescriptionChanged, ui->found_tree), 1);
    // Nothing visible changes: the tree still shows only its items.
    QVERIFY(ui->found_tree->isHeaderHidden());
}

void TestAccessibility::tabOrder_data()
{
    QTest::addColumn<QStringList>("order");

    QTest::newRow("forward") << QStringList{"book_box",        "contents_list", "search_edit",
                                            "found_tree",      "scrollArea",    "prev_button",
                                            "next_button",     "label_4",       "help_button",
                                            "minimize_button", "close_button",  "book_box"};
    QTest::newRow("backward") << QStringList{"book_box",    "close_button",  "minimize_button",
                                             "help_button", "label_4",       "next_button",
                                             "prev_button", "scrollArea",    "found_tree",
                                             "search_edit", "contents_list", "book_box"};
}

void TestAccessibility::tabOrder()
{
    QFETCH(QStringList, order);

    FixtureData data(QStringLiteral("mini"));
    MainWindow window;
    QVERIFY(showActive(window));
    window.findChild<QWidget*>(order.first())->setFocus(Qt::OtherFocusReason);
    const bool forward = QByteArray(QTest::currentDataTag()) == "forward";
    for (int i = 1; i < order.size(); ++i) {
        QWidget* from = QApplication::focusWidget();
        QVERIFY(from);
        if (forward)
            QTest::keyClick(from, Qt::Key_Tab);
        else
            QTest::keyClick(from, Qt::Key_Backtab, Qt::ShiftModifier);
        QWidget* to = QApplication::focusWidget();
        QVERIFY2(to, qPrintable(order.at(i)));
        QCOMPARE(to->objectName(), order.at(i));
    }
}

void TestAccessibility::steppingShortcuts_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("shown");

    QTest::newRow("next from the tree") << "contents_list" << int(Qt::Key_Right) << "Alpha 1:2";
    QTest::newRow("next from the search") << "search_edit" << int(Qt::Key_Right) << "Alpha 1:2";
    QTest::newRow("next from the books") << "book_box" << int(Qt::Key_Right) << "Alpha 1:2";
    // Back from the first verse wraps to the last book's last verse.
    QTest::newRow("previous from the tree") << "contents_list" << int(Qt::Key_Left) << "Gamma 3:1";
    QTest::newRow("previous from the search") << "search_edit" << int(Qt::Key_Left) << "Gamma 3:1";
}

void TestAccessibility::steppingShortcuts()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(QString, shown);

    FixtureData data(QStringLiteral("mini"));
    MainWindow window;
    Ui::MainWindow* ui = MainWindowInspector(window).ui();
    QVERIFY(showActive(window));
    auto* target = window.findChild<QWidget*>(focus);
    target->setFocus();
    const QString textBefore = ui->search_edit->text();

    QTest::keyClick(target, Qt::Key(key), Qt::AltModifier);
    QTRY_COMPARE(ui->name_edit->text(), shown);
    // The key went to the shortcut, not to the focused control.
    QCOMPARE(ui->search_edit->text(), textBefore);
    QCOMPARE(ui->book_box->currentRow(), shown.startsWith(QLatin1String("Alpha")) ? 0 : 2);

    // Each button's tooltip names its shortcut.
    for (QPushButton* button : {ui->prev_button, ui->next_button}) {
        QVERIFY(!button->shortcut().isEmpty());
        QVERIFY2(button->toolTip().contains(button->shortcut().toString()),
                 qPrintable(button->toolTip()));
    }
}

void TestAccessibility::escapeClearsSearch()
{
    FixtureData data(QStringLiteral("mini"));
    MainWindow window;
    Ui::MainWindow* ui = MainWindowInspector(window).ui();
    QVERIFY(showActive(window));
    ui->search_edit->setFocus();
    QTest::keyClicks(ui->search_edit, QStringLiteral("amen"));
    QTRY_COMPARE(accessibleDescription(ui->found_tree), QStringLiteral("1 verse in 1 book"));

    QSignalSpy changed(ui->search_edit, &QLineEdit::textChanged);
    QTest::keyClick(ui->search_edit, Qt::Key_Escape);
    QVERIFY(ui->search_edit->text().isEmpty());
    QCOMPARE(changed.count(), 1);
    // The emptied field lists everything, as deleting the text by hand would.
    QTRY_COMPARE(accessibleDescription(ui->found_tree), QStringLiteral("10 verses in 3 books"));
    QVERIFY(ui->search_edit->hasFocus());

    // On an empty field Escape changes nothing and searches nothing.
    QTest::keyClick(ui->search_edit, Qt::Key_Escape);
    QCOMPARE(changed.count(), 1);
    QVERIFY(window.isVisible());
}

void TestAccessibility::pictureButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("previous") << "prev_button";
    QTest::newRow("next") << "next_button";
    QTest::newRow("help") << "help_button";
    QTest::newRow("minimize") << "minimize_button";
    QTest::newRow("exit") << "close_button";
}

void TestAccessibility::pictureButtons()
{
    QFETCH(QString, button);

    FixtureData data(QStringLiteral("mini"));
    MainWindow window;
    Ui::MainWindow* ui = MainWindowInspector(window).ui();
    QVERIFY(showActive(window));
    auto* picture = window.findChild<QAbstractButton*>(button);
    QVERIFY(picture);

    // Reached by Tab from the control before it.
    QWidget* before = picture->previousInFocusChain();
    while (!(before->focusPolicy() & Qt::TabFocus) || !before->isVisible())
        before = before->previousInFocusChain();
    before->setFocus(Qt::TabFocusReason);
    QTest::keyClick(before, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), picture);

    // The style sheet leaves the button no border, so a ring shows where the focus is.
    QCOMPARE(focusRings(window), QList<QRect>{onLayer(ui, picture)});

    QSignalSpy clicked(picture, &QAbstractButton::clicked);
    QTest::keyClick(picture, Qt::Key_Space);
    QCOMPARE(clicked.count(), 1);

    // Leaving the picture buttons takes the frame away again.
    if (window.isVisible() && !window.isMinimized()) {
        ui->search_edit->setFocus(Qt::OtherFocusReason);
        QVERIFY(focusRings(window).isEmpty());
    }
}

void TestAccessibility::footerLinkOpensFromKeyboard()
{
    FixtureData data(QStringLiteral("mini"));
    MainWindow window;
    Ui::MainWindow* ui = MainWindowInspector(window).ui();
    QVERIFY(showActive(window));
    QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "openUrl");
    QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "openUrl");
    m_Opened.clear();

    ui->next_button->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(ui->next_button, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), ui->label_4);
    // A label shows no focus of its own: the ring of the picture buttons shows it.
    QCOMPARE(focusRings(window), QList<QRect>{onLayer(ui, ui->label_4)});
    QTest::keyClick(ui->label_4, Qt::Key_Return);
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    QCOMPARE(m_Opened.size(), 1);
    QVERIFY(ui->label_4->text().contains(m_Opened.first().toString()));
}

QTEST_MAIN(TestAccessibility)
#include "test_accessibility.moc"
