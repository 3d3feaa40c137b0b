#include "aboutdialog.h"
#include "datafiles.h"
#include "readingaloud.h"
#include "scriptedengine.h"
#include "searchfixtures.h"
#include "testsupport.h"

#include <QAccessible>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QUrl>
#include <QtTest>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

// What assistive technology hears, recorded by the update handler the test installs: the kind
// of event, its object and row (-1 for the object itself), and what the object (or row) was
// called and described as at that moment.
struct HeardEvent
{
    QAccessible::Event type;
    QObject* object;
    int child;
    QString name;
    QString description;
};
static QList<HeardEvent> s_Heard;

static void hear(QAccessibleEvent* p_Event)
{
    HeardEvent heard{p_Event->type(), p_Event->object(), p_Event->child(), {}, {}};
    QAccessibleInterface* face = p_Event->accessibleInterface();
    if (face && face->isValid()) {
        heard.name = face->text(QAccessible::Name);
        heard.description = face->text(QAccessible::Description);
    }
    s_Heard.append(heard);
}

static QList<HeardEvent> heard(QAccessible::Event p_Type, QObject* p_Object)
{
    QList<HeardEvent> found;
    for (const HeardEvent& event : s_Heard)
        if (event.type == p_Type && event.object == p_Object)
            found.append(event);
    return found;
}

// What the program said to a screen reader without moving the focus: "title | detail" of each
// message reported as shown.
static QStringList spoken(QWidget& p_Window)
{
    QStringList said;
    auto* message = p_Window.findChild<QWidget*>(QStringLiteral("spoken_message"));
    for (const HeardEvent& event : heard(QAccessible::ObjectShow, message))
        said.append(event.name + QStringLiteral(" | ") + event.description);
    return said;
}

// Focus reports about a tree: the row each one names (-1 for the tree itself).
static QList<int> focusReports(QTreeWidget* p_Tree)
{
    QList<int> rows;
    for (const HeardEvent& event : heard(QAccessible::Focus, p_Tree))
        rows.append(event.child);
    return rows;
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
    void init();
    void cleanup();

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
    void bookEdgeStepMovesNoFocus_data();
    void bookEdgeStepMovesNoFocus();
    void escapeClearsSearch();
    void pictureButtons_data();
    void pictureButtons();
    void footerLinkOpensFromKeyboard();
    void hitRowOpensFromKeyboard_data();
    void hitRowOpensFromKeyboard();
    void treeEntryReportsItsRow_data();
    void treeEntryReportsItsRow();
    void hitRowsCarryTheirText();
    void countIsSpokenWhenTypingPauses_data();
    void countIsSpokenWhenTypingPauses();
    void countAfterASlowSearchIsSpokenOnce();
    void returnInSearchSpeaksTheVerseNotTheCount();
    void verseReadAloudIsNotAnnouncedAgain();
    void aboutDialogTellsNameAndVersion();

public slots:
    void openUrl(const QUrl& p_Url) { m_Opened.append(p_Url); }

private:
    QList<QUrl> m_Opened;
    // The window of each case, over the small text, shown and active, and the engine it reads
    // aloud with; the cases that need another window make their own.
    FixtureData* m_Data = nullptr;
    MainWindow* m_Window = nullptr;
    Ui::MainWindow* ui = nullptr;
    QPointer<ScriptedEngine> m_Engine;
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

void TestAccessibility::init()
{
    s_Heard.clear();
    const QByteArray function = QTest::currentTestFunction();
    if (function == "controls" || function == "countAfterASlowSearchIsSpokenOnce")
        return;
    m_Data = new FixtureData(QStringLiteral("mini"));
    QVERIFY(m_Data->isValid());
    ReadingAloud::setEngineFactory([this](QObject* p_Parent) -> SpeechEngine* {
        m_Engine = new ScriptedEngine(p_Parent, QString());
        return m_Engine;
    });
    m_Window = new MainWindow;
    ReadingAloud::setEngineFactory({});
    ui = MainWindowInspector(*m_Window).ui();
    QVERIFY(showActive(*m_Window));
}

void TestAccessibility::cleanup()
{
    delete m_Window;
    m_Window = nullptr;
    ui = nullptr;
    delete m_Data;
    m_Data = nullptr;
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
    // A link, not a label, so that a screen reader says what Enter does there.
    QTest::newRow("web site") << window << "label_4" << int(QAccessible::Link) << "Maker's web site"
                              << true << true;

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
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("text");

    QTest::newRow("next button") << "next"
                                 << "next_button"
                                 << "Alpha 1:2"
                                 << "The word was with God, and the light shone.";
    QTest::newRow("step from the search field") << "next"
                                                << "search_edit"
                                                << "Alpha 1:2"
                                                << "The word was with God, and the light shone.";
    QTest::newRow("step in the reading area") << "next"
                                              << "scrollArea"
                                              << "Alpha 1:2"
                                              << "The word was with God, and the light shone.";
    QTest::newRow("across a book") << "book"
                                   << "book_box"
                                   << "Beta 1:1"
                                   << "Sing to the LORD a new song;\r\nsing to the LORD, all "
                                      "the earth.";
    QTest::newRow("chapter tree") << "tree"
                                  << "prev_button"
                                  << "Alpha 2:2"
                                  << "Everyone who loves is born of God.";
    // In the tree the reader is on, the new row reads the verse: nothing more is said.
    QTest::newRow("chapter tree with the focus") << "down"
                                                 << "contents_list"
                                                 << "Alpha 1:2"
                                                 << "The word was with God, and the light shone.";
    QTest::newRow("search hit") << "hit"
                                << "found_tree"
                                << "Gamma 1:1"
                                << "Faith, hope and love remain.";
    QTest::newRow("search hit by Return") << "return"
                                          << "found_tree"
                                          << "Gamma 1:1"
                                          << "Faith, hope and love remain.";
    // The empty verse: its reference alone.
    QTest::newRow("no text") << "empty"
                             << "next_button"
                             << "Gamma 1:2"
                             << "";
}

// The verse labels are named after the verse, the reading area describes it, and a screen
// reader is told it once, without a move of the focus.
void TestAccessibility::verseChangeIsAnnounced()
{
    QFETCH(QString, way);
    QFETCH(QString, focus);
    QFETCH(QString, reference);
    QFETCH(QString, text);

    QCOMPARE(accessibleName(ui->name_edit), QStringLiteral("Alpha 1:1"));
    if (way == QLatin1String("hit") || way == QLatin1String("return")) {
        ui->search_edit->setText(QStringLiteral("faith"));
        ui->found_tree->expandAll();
    }
    if (way == QLatin1String("empty"))
        ui->book_box->setCurrentRow(2);
    auto* focused = m_Window->findChild<QWidget*>(focus);
    focused->setFocus(Qt::TabFocusReason);
    QTest::qWait(20);
    s_Heard.clear();

    if (way == QLatin1String("next") || way == QLatin1String("empty")) {
        QTest::keyClick(focused, Qt::Key_Right, Qt::AltModifier);
    } else if (way == QLatin1String("book")) {
        QTest::keyClick(ui->book_box, Qt::Key_Down);
    } else if (way == QLatin1String("tree")) {
        ui->contents_list->setCurrentItem(findItem(ui->contents_list, reference));
    } else if (way == QLatin1String("down")) {
        QTest::keyClick(ui->contents_list, Qt::Key_Down);
    } else {
        QTreeWidgetItem* hit = findItem(ui->found_tree, reference);
        QVERIFY(hit);
        if (way == QLatin1String("hit")) {
            QTest::mouseClick(ui->found_tree->viewport(), Qt::LeftButton, {},
                              ui->found_tree->visualItemRect(hit).center());
        } else {
            ui->found_tree->setCurrentItem(hit);
            QCOMPARE(ui->name_edit->text(), QStringLiteral("Alpha 1:1"));
            QTest::keyClick(ui->found_tree, Qt::Key_Return);
        }
    }

    QTRY_COMPARE(ui->name_edit->text(), reference);
    QCOMPARE(accessibleName(ui->name_edit), reference);
    QCOMPARE(accessibleName(ui->text_label), text.isEmpty() ? QStringLiteral("Verse text") : text);
    QVERIFY(heardCount(QAccessible::NameChanged, ui->name_edit) >= 1);
    QCOMPARE(accessibleDescription(ui->scrollArea),
             text.isEmpty() ? reference : reference + QStringLiteral(". ") + text);

    QCOMPARE(QApplication::focusWidget(), focused);
    const QStringList once{reference + QStringLiteral(" | ") + text};
    if (focused == ui->contents_list) {
        QTest::qWait(50);
        QVERIFY(spoken(*m_Window).isEmpty());
        const QList<HeardEvent> rows = heard(QAccessible::Focus, ui->contents_list);
        QVERIFY(!rows.isEmpty());
        QCOMPARE(rows.last().name, reference);
        QCOMPARE(rows.last().description, text);
    } else {
        QTRY_COMPARE(spoken(*m_Window), once);
        QTest::qWait(50);
        QCOMPARE(spoken(*m_Window), once);
        // Moving the chapter tree's row from outside it is no move of the focus.
        QCOMPARE(focusReports(ui->contents_list), QList<int>{});
    }
}

void TestAccessibility::emptyDisplayFallsBackToFormNames()
{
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
    // Whether the search needs the regular-expression engine, on a worker thread: until its
    // hits are in, the results say that they are being searched.
    QTest::addColumn<bool>("runs");

    QTest::newRow("several books") << "love"
                                   << "4 verses in 3 books" << false;
    QTest::newRow("one book") << "word"
                              << "3 verses in 2 books" << false;
    QTest::newRow("one verse") << "amen"
                               << "1 verse in 1 book" << false;
    QTest::newRow("nothing") << "zebra"
                             << "No verses found" << false;
    QTest::newRow("invalid pattern") << "("
                                     << "Not a valid pattern: unexpected end" << true;
    QTest::newRow("pattern") << "l.ve"
                             << "4 verses in 3 books" << true;
    // An empty query lists every verse that has a text.
    QTest::newRow("everything") << ""
                                << "10 verses in 3 books" << false;
}

void TestAccessibility::resultsAreDescribed()
{
    QFETCH(QString, query);
    QFETCH(QString, description);
    QFETCH(bool, runs);

    QCOMPARE(accessibleDescription(ui->found_tree), QStringLiteral("No verses listed"));

    // From a different result first, so that the description has to change.
    ui->search_edit->setText(QStringLiteral("god"));
    QTRY_COMPARE(accessibleDescription(ui->found_tree), QStringLiteral("2 verses in 1 book"));
    s_Heard.clear();
    if (query.isEmpty())
        ui->search_edit->clear();
    else
        ui->search_edit->setText(query);
    // Not the count of the search before while this one runs.
    if (runs)
        QCOMPARE(accessibleDescription(ui->found_tree), QStringLiteral("Searching"));
    QTRY_COMPARE(accessibleDescription(ui->found_tree), description);
    // Told once, when the tree is complete, not for every slice of it.
    QStringList told;
    for (const HeardEvent& event : heard(QAccessible::DescriptionChanged, ui->found_tree))
        told.append(event.description);
    const QStringList expected =
        runs ? QStringList{QStringLiteral("Searching"), description} : QStringList{description};
    QCOMPARE(told, expected);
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

    m_Window->findChild<QWidget*>(order.first())->setFocus(Qt::OtherFocusReason);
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

    auto* target = m_Window->findChild<QWidget*>(focus);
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

void TestAccessibility::bookEdgeStepMovesNoFocus_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("focus");

    QTest::newRow("forward from the search field") << int(Qt::Key_Right) << "search_edit";
    QTest::newRow("back from the next button") << int(Qt::Key_Left) << "next_button";
    // The reader who steps from the book list is in it: the new book is where the focus is.
    QTest::newRow("forward in the book list") << int(Qt::Key_Right) << "book_box";
    QTest::newRow("back in the book list") << int(Qt::Key_Left) << "book_box";
}

// A step across a book's edge changes the current book; only a reader in the book list hears the
// list's new row as the place of the focus.
void TestAccessibility::bookEdgeStepMovesNoFocus()
{
    QFETCH(int, key);
    QFETCH(QString, focus);

    // From Alpha's last verse forward, or from Beta's first back to Alpha's last.
    QTreeWidget* verses = ui->contents_list;
    QTreeWidgetItem* lastChapter = verses->topLevelItem(verses->topLevelItemCount() - 1);
    QTreeWidgetItem* lastVerse = lastChapter->child(lastChapter->childCount() - 1);
    const QString alphaLast = lastVerse->text(0);
    const bool forward = key == Qt::Key_Right;
    if (forward)
        verses->setCurrentItem(lastVerse);
    else
        ui->book_box->setCurrentRow(1);
    const QString from = forward ? alphaLast : QStringLiteral("Beta 1:1");
    const QString to = forward ? QStringLiteral("Beta 1:1") : alphaLast;
    QCOMPARE(ui->name_edit->text(), from);
    auto* focused = m_Window->findChild<QWidget*>(focus);
    focused->setFocus(Qt::TabFocusReason);
    QTest::qWait(20);
    s_Heard.clear();

    QTest::keyClick(focused, Qt::Key(key), Qt::AltModifier);
    QTRY_COMPARE(ui->name_edit->text(), to);
    const int row = forward ? 1 : 0;
    QCOMPARE(ui->book_box->currentRow(), row);
    QCOMPARE(QApplication::focusWidget(), focused);
    QCOMPARE(focusReports(verses), QList<int>{});
    const QList<HeardEvent> list = heard(QAccessible::Focus, ui->book_box);
    if (focused == ui->book_box) {
        QVERIFY(!list.isEmpty());
        QCOMPARE(list.last().child, row);
        QCOMPARE(list.last().name, forward ? QStringLiteral("Beta") : QStringLiteral("Alpha"));
    } else {
        QCOMPARE(list.size(), 0);
    }
    // The verse is told once, wherever the reader is.
    const QString text =
        qvariant_cast<BibleElement*>(verses->currentItem()->data(0, Qt::UserRole))->getText(0);
    QTRY_COMPARE(spoken(*m_Window), QStringList{to + QStringLiteral(" | ") + text});
}

void TestAccessibility::escapeClearsSearch()
{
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
    QVERIFY(m_Window->isVisible());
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

    auto* picture = m_Window->findChild<QAbstractButton*>(button);
    QVERIFY(picture);

    // Reached by Tab from the control before it.
    QWidget* before = picture->previousInFocusChain();
    while (!(before->focusPolicy() & Qt::TabFocus) || !before->isVisible())
        before = before->previousInFocusChain();
    before->setFocus(Qt::TabFocusReason);
    QTest::keyClick(before, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), picture);

    // The style sheet leaves the button no border, so a ring shows where the focus is.
    QCOMPARE(focusRings(*m_Window), QList<QRect>{onLayer(ui, picture)});

    QSignalSpy clicked(picture, &QAbstractButton::clicked);
    QTest::keyClick(picture, Qt::Key_Space);
    QCOMPARE(clicked.count(), 1);

    // Leaving the picture button takes its frame away again: the ring goes with the focus.
    if (m_Window->isVisible() && !m_Window->isMinimized()) {
        ui->search_edit->setFocus(Qt::OtherFocusReason);
        // Round the field, outside its frame.
        QCOMPARE(focusRings(*m_Window),
                 QList<QRect>{onLayer(ui, ui->search_edit).adjusted(-2, -2, 2, 2)});
    }
}

void TestAccessibility::footerLinkOpensFromKeyboard()
{
    QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "openUrl");
    QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "openUrl");
    m_Opened.clear();

    ui->next_button->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(ui->next_button, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), ui->label_4);
    // A label shows no focus of its own: the ring of the picture buttons shows it.
    QCOMPARE(focusRings(*m_Window), QList<QRect>{onLayer(ui, ui->label_4)});
    QTest::keyClick(ui->label_4, Qt::Key_Return);
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    QCOMPARE(m_Opened.size(), 1);
    QVERIFY(ui->label_4->text().contains(m_Opened.first().toString()));
}

void TestAccessibility::hitRowOpensFromKeyboard_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<int>("key");
    // What the display shows afterwards; empty where the row opens or closes instead.
    QTest::addColumn<QString>("shown");

    QTest::newRow("verse, Return") << "Beta 1:7, 8" << int(Qt::Key_Return) << "Beta 1:7, 8";
    QTest::newRow("verse, Enter") << "Alpha 2:1" << int(Qt::Key_Enter) << "Alpha 2:1";
    QTest::newRow("book") << "Gamma" << int(Qt::Key_Return) << "";
    QTest::newRow("chapter") << "Alpha 2" << int(Qt::Key_Enter) << "";
}

void TestAccessibility::hitRowOpensFromKeyboard()
{
    QFETCH(QString, row);
    QFETCH(int, key);
    QFETCH(QString, shown);

    ui->search_edit->setText(QStringLiteral("love"));
    ui->found_tree->expandAll();
    QTreeWidgetItem* item = findItem(ui->found_tree, row);
    QVERIFY(item);
    ui->found_tree->setFocus(Qt::TabFocusReason);
    ui->found_tree->setCurrentItem(item);
    QCOMPARE(ui->name_edit->text(), QStringLiteral("Alpha 1:1"));
    s_Heard.clear();

    // Enter on the keypad comes with the keypad modifier.
    const Qt::KeyboardModifiers modifiers =
        key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    QTest::keyClick(ui->found_tree, Qt::Key(key), modifiers);
    if (shown.isEmpty()) {
        // Open rows close, and Return again opens them; the display stays.
        QVERIFY(!item->isExpanded());
        QTest::keyClick(ui->found_tree, Qt::Key(key), modifiers);
        QVERIFY(item->isExpanded());
        QCOMPARE(ui->name_edit->text(), QStringLiteral("Alpha 1:1"));
        QTest::qWait(20);
        QVERIFY(spoken(*m_Window).isEmpty());
    } else {
        QCOMPARE(ui->name_edit->text(), shown);
        QCOMPARE(MainWindowInspector(*m_Window).currentVerse(),
                 qvariant_cast<BibleElement*>(item->data(0, Qt::UserRole)));
        // As a click on a hit does: the book list and the chapter tree stay where they were.
        QCOMPARE(ui->book_box->currentRow(), 0);
        QCOMPARE(ui->contents_list->currentItem()->text(0), QStringLiteral("Alpha 1:1"));
    }
    QCOMPARE(QApplication::focusWidget(), ui->found_tree);
    QCOMPARE(ui->found_tree->currentItem(), item);
}

void TestAccessibility::treeEntryReportsItsRow_data()
{
    QTest::addColumn<QString>("tree");
    QTest::addColumn<int>("reason");
    QTest::addColumn<QString>("row");

    QTest::newRow("chapters by Tab") << "contents_list" << int(Qt::TabFocusReason) << "Alpha 1:1";
    QTest::newRow("chapters by Backtab")
        << "contents_list" << int(Qt::BacktabFocusReason) << "Alpha 1:1";
    // The result tree's first row becomes current as the tree gets the focus.
    QTest::newRow("results by Tab") << "found_tree" << int(Qt::TabFocusReason) << "Alpha";
}

void TestAccessibility::treeEntryReportsItsRow()
{
    QFETCH(QString, tree);
    QFETCH(int, reason);
    QFETCH(QString, row);

    ui->search_edit->setText(QStringLiteral("love"));
    auto* view = m_Window->findChild<QTreeWidget*>(tree);
    ui->search_edit->setFocus(Qt::OtherFocusReason);
    QTest::qWait(20);
    s_Heard.clear();

    view->setFocus(Qt::FocusReason(reason));
    QTRY_VERIFY(!heard(QAccessible::Focus, view).isEmpty() &&
                heard(QAccessible::Focus, view).last().child >= 0);
    // The row follows the tree's own report, so that it is what the reader hears last.
    const QList<int> reports = focusReports(view);
    QVERIFY(reports.indexOf(-1) >= 0);
    QVERIFY(reports.lastIndexOf(-1) < reports.size() - 1);
    QCOMPARE(heard(QAccessible::Focus, view).last().name, row);
    QCOMPARE(view->currentItem()->text(0), row);
}

// Moving through the hits reads each verse: its row is described by the verse's text.
void TestAccessibility::hitRowsCarryTheirText()
{
    ui->search_edit->setText(QStringLiteral("o"));
    ui->found_tree->expandAll();
    ui->found_tree->setFocus(Qt::TabFocusReason);
    QTest::qWait(20);
    ui->found_tree->selectionModel()->clearCurrentIndex();

    int verses = 0;
    for (QTreeWidgetItemIterator it(ui->found_tree); *it; ++it) {
        QTreeWidgetItem* item = *it;
        s_Heard.clear();
        ui->found_tree->setCurrentItem(item);
        const QList<HeardEvent> rows = heard(QAccessible::Focus, ui->found_tree);
        QVERIFY2(!rows.isEmpty(), qPrintable(item->text(0)));
        QCOMPARE(rows.last().name, item->text(0));
        const auto* verse = qvariant_cast<BibleElement*>(item->data(0, Qt::UserRole));
        // Books and chapters have no text of their own.
        QCOMPARE(rows.last().description, verse ? verse->getText(0) : QString());
        verses += verse != nullptr;
    }
    QCOMPARE(verses, 8);
}

void TestAccessibility::countIsSpokenWhenTypingPauses_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("inField");
    QTest::addColumn<QString>("count");
    // How long the typist waits before the last key, in milliseconds.
    QTest::addColumn<int>("lastKeyAfter");

    QTest::newRow("a word") << "love" << true << "4 verses in 3 books" << 100;
    QTest::newRow("a pattern") << "l.ve" << true << "4 verses in 3 books" << 100;
    QTest::newRow("nothing found") << "zebra" << true << "No verses found" << 100;
    // Almost a pause, then one more key: the half second starts again from it.
    QTest::newRow("a late last key") << "love" << true << "4 verses in 3 books" << 300;
    QTest::newRow("a late last key of a pattern") << "l.ve" << true << "4 verses in 3 books" << 300;
    // Escape empties the field: everything is listed.
    QTest::newRow("emptied") << "" << true << "10 verses in 3 books" << 0;
    // Only a reader in the search field hears it.
    QTest::newRow("from elsewhere") << "love" << false << "" << 0;
}

void TestAccessibility::countIsSpokenWhenTypingPauses()
{
    QFETCH(QString, typed);
    QFETCH(bool, inField);
    QFETCH(QString, count);
    QFETCH(int, lastKeyAfter);

    if (typed.isEmpty())
        ui->search_edit->setText(QStringLiteral("amen"));
    QWidget* field = ui->search_edit;
    QWidget* focused = inField ? field : ui->book_box;
    focused->setFocus(Qt::TabFocusReason);
    QTest::qWait(600);
    s_Heard.clear();

    if (!inField) {
        ui->search_edit->setText(typed);
    } else if (typed.isEmpty()) {
        QTest::keyClick(field, Qt::Key_Escape);
    } else {
        // A key every 100 ms: a typist who has not paused yet.
        QTest::keyClicks(field, typed.chopped(1), Qt::NoModifier, 100);
        QTest::qWait(lastKeyAfter);
        QVERIFY(spoken(*m_Window).isEmpty());
        QTest::keyClick(field, typed.back().toLatin1());
    }
    // The pause is counted from the last change of the text.
    QElapsedTimer clock;
    clock.start();
    QVERIFY(spoken(*m_Window).isEmpty());

    if (count.isEmpty()) {
        QTest::qWait(800);
        QVERIFY(spoken(*m_Window).isEmpty());
    } else {
        const QStringList once{count + QStringLiteral(" | ")};
        QTRY_COMPARE(spoken(*m_Window), once);
        // Not before the typing has paused for half a second.
        QVERIFY2(clock.elapsed() >= 500, qPrintable(QString::number(clock.elapsed())));
        QTest::qWait(600);
        QCOMPARE(spoken(*m_Window), once);
    }
    QCOMPARE(QApplication::focusWidget(), focused);
}

// A slow search still running after the pause leaves its count owed. A plain word typed over it
// completes inside its first key's search; its count still waits for the pause after the last
// key, and is spoken once.
void TestAccessibility::countAfterASlowSearchIsSpokenOnce()
{
    // Verses on which the slow pattern keeps the engine busy for tens of milliseconds each.
    QTemporaryDir dir;
    const QString file = writeDataFile(dir, QStringLiteral("slow.dat"),
                                       {{QStringLiteral("Long"), {longVerses(150).constFirst()}}});
    std::unique_ptr<MainWindow> window = windowOver(file);
    MainWindowInspector inspector(*window);
    Ui::MainWindow* ui = inspector.ui();
    QVERIFY(showActive(*window));
    QLineEdit* field = ui->search_edit;
    field->setFocus(Qt::TabFocusReason);

    QTest::keyClicks(field, QStringLiteral("(e|.)*(?=[z])[z]"));
    QTest::qWait(700);
    QVERIFY(window->findChild<VerseSearch*>()->isRunning());
    s_Heard.clear();

    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, QStringLiteral("fox"));
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(field->text(), QStringLiteral("fox"));
    QVERIFY(!window->findChild<VerseSearch*>()->isRunning());
    QVERIFY(spoken(*window).isEmpty());
    const QStringList once{QStringLiteral("150 verses in 1 book | ")};
    QTRY_COMPARE(spoken(*window), once);
    QVERIFY2(clock.elapsed() >= 500, qPrintable(QString::number(clock.elapsed())));
    QTest::qWait(600);
    QCOMPARE(spoken(*window), once);
}

// Return in the search field shows the first hit and speaks it, as Return on its row does; the
// count that was waiting for the pause is not spoken after it.
void TestAccessibility::returnInSearchSpeaksTheVerseNotTheCount()
{
    ui->search_edit->setFocus(Qt::TabFocusReason);
    QTest::qWait(600);
    s_Heard.clear();

    QTest::keyClicks(ui->search_edit, QStringLiteral("love"));
    QTest::keyClick(ui->search_edit, Qt::Key_Return);
    QTreeWidgetItem* hit = ui->found_tree->currentItem();
    QVERIFY(hit);
    const QString verse = hit->text(0);
    QCOMPARE(ui->name_edit->text(), verse);
    const QStringList once{verse + QStringLiteral(" | ") +
                           hit->data(0, Qt::AccessibleDescriptionRole).toString()};
    QTRY_COMPARE(spoken(*m_Window), once);
    QTest::qWait(800);
    QCOMPARE(spoken(*m_Window), once);
    QCOMPARE(QApplication::focusWidget(), ui->search_edit);
}

// While the text is read aloud, the verse shown is the one being read: the screen reader is not
// told it as well, which would speak it twice (and cut the reading off). Once the reading stops,
// a step is announced as before.
void TestAccessibility::verseReadAloudIsNotAnnouncedAgain()
{
    QPointer<ScriptedEngine> engine = m_Engine;
    QVERIFY(engine);
    ui->next_button->setFocus();
    QTest::qWait(50);
    const int heard = spoken(*m_Window).size();
    QTest::keyClick(ui->next_button, Qt::Key_Right, Qt::AltModifier);
    QTRY_COMPARE(spoken(*m_Window).size(), heard + 1);
    QVERIFY(spoken(*m_Window).constLast().startsWith(QStringLiteral("Alpha 1:2 | ")));

    QTest::keyClick(ui->next_button, Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(engine->said.size(), 1);
    engine->finish();
    QCOMPARE(ui->name_edit->text(), QStringLiteral("Alpha 1:3"));
    // The reader's own step while reading: read, not announced.
    QTest::keyClick(ui->next_button, Qt::Key_Right, Qt::AltModifier);
    QTRY_COMPARE(engine->said.size(), 3);
    QTest::qWait(50);
    QCOMPARE(spoken(*m_Window).size(), heard + 1);
    // The focus stayed where it was, and so did what assistive technology was told of it.
    QVERIFY(ui->next_button->hasFocus());

    QTest::keyClick(ui->next_button, Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(!m_Window->findChild<ReadingAloud*>()->isReading());
    const QString before = ui->name_edit->text();
    // Stopped, the reader is told once where the reading stopped.
    QTRY_COMPARE(spoken(*m_Window).size(), heard + 2);
    QVERIFY(
        spoken(*m_Window).constLast().startsWith(QStringLiteral("Reading stopped at ") + before));
    QTest::keyClick(ui->next_button, Qt::Key_Right, Qt::AltModifier);
    QTRY_COMPARE(spoken(*m_Window).size(), heard + 3);
    QVERIFY(ui->name_edit->text() != before);
    QVERIFY(
        spoken(*m_Window).constLast().startsWith(ui->name_edit->text() + QStringLiteral(" | ")));
}

// The dialog shows its name and version in large type; a screen reader gets them with the title.
void TestAccessibility::aboutDialogTellsNameAndVersion()
{
    AboutDialog dialog(m_Window);
    QCOMPARE(accessibleDescription(&dialog), QStringLiteral("Quorvane, version 1.0.0.0"));
}

QTEST_MAIN(TestAccessibility)
#include "test_accessibility.moc"
