// Reading aloud in the real window over the whole text, with an engine of the test's own behind
// the program's speech interface: what is handed to the engine for each verse, where the window
// follows, how reading starts and stops, and what happens when nothing can speak.
#include "readingaloud.h"
#include "scriptedengine.h"
#include "testsupport.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTextDocument>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

namespace {

QPointer<ScriptedEngine> s_Engine;
// Why the next window's engine cannot speak; empty: it can.
QString s_Unavailable;

const QString John316 = QStringLiteral(
    "For God so loved the world, that he gave his only born Son, that whoever believes in him "
    "should not perish, but have eternal life.");
const QString John317 =
    QString::fromUtf8("For God didn\u2019t send his Son into the world to judge the world, but "
                      "that the world should be saved through him.");

} // namespace

class TestReadAloud : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void whatIsRead_data();
    void whatIsRead();
    void endOfTheText();
    void startAndStop_data();
    void startAndStop();
    void escapeStopsBeforeAnythingElse();
    void escapeAfterAMenuClosed_data();
    void escapeAfterAMenuClosed();
    void openedVerseIsWhereReadingGoesOn_data();
    void openedVerseIsWhereReadingGoesOn();
    void cutOffVerseIsReadAgain();
    void cutOffBeforeItBegins();
    void nothingCanSpeak_data();
    void nothingCanSpeak();
    void engineLostWhileReading_data();
    void engineLostWhileReading();
    void pauseAndResume_data();
    void pauseAndResume();
    void pausedReadingFollowsTheReader();
    void speedSteps_data();
    void speedSteps();
    void speedFromTheWordBeingSaid();
    void cutOffGoesOnFromTheWord();
    void stopAtTheEndOfTheChapter();
    void sleepTimer_data();
    void sleepTimer();
    void reconnectWhenAskedAgain();
    void voiceThatNeverBegins();
    void statusLineWhileReading();
    void sleepTimerOnTheStatusLine();
    void passageToItsEnd_data();
    void passageToItsEnd();
    void chapterRowReadByTheKey();
    void wordBeingReadIsMarked_data();
    void wordBeingReadIsMarked();
    void wordMarkSwitchedOff();
    void voiceChoice();
    void voiceMenusForAServerList();
    void voiceMenuSaysWhyThereAreNoOthers_data();
    void voiceMenuSaysWhyThereAreNoOthers();
    void refusedSettingIsSaid();

private:
    void press(const char* p_Command);
    QAction* command(const char* p_Name) const
    {
        return m_Window->findChild<QAction*>(QLatin1String(p_Name));
    }
    QLabel* statusLine() const { return ui->reading_label; }
    // The word the page marks as being read, or nothing.
    QString markedWord() const
    {
        static const QRegularExpression word(
            QStringLiteral("text-decoration:underline\"[^>]*>([^<]*)</span>"));
        if (ui->text_label->textFormat() != Qt::RichText)
            return QString();
        return word.match(ui->text_label->text()).captured(1);
    }
    void makeWindow();
    void goTo(const QString& p_Reference);
    // Opens the context menu of p_Widget from the keyboard and picks the entry p_Entry; returns
    // every entry's words, and the picked one's state through the pointers.
    QStringList pickFromMenu(QWidget* p_Widget, const QString& p_Entry, bool* p_Enabled = nullptr,
                             QString* p_Tip = nullptr);
    QString shownName() const { return ui->name_edit->text(); }
    ReadingAloud* reading() const { return m_Window->findChild<ReadingAloud*>(); }

    MainWindow* m_Window = nullptr;
    Ui::MainWindow* ui = nullptr;
};

void TestReadAloud::initTestCase()
{
    QApplication::setEffectEnabled(Qt::UI_AnimateMenu, false);
    ReadingAloud::setEngineFactory([](QObject* p_Parent) -> SpeechEngine* {
        s_Engine = new ScriptedEngine(p_Parent, s_Unavailable);
        return s_Engine;
    });
}

void TestReadAloud::init()
{
    s_Unavailable.clear();
    makeWindow();
}

void TestReadAloud::makeWindow()
{
    delete m_Window;
    m_Window = new MainWindow;
    ui = MainWindowInspector(*m_Window).ui();
    m_Window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_Window));
    QApplication::setActiveWindow(m_Window);
    QVERIFY(s_Engine);
    QCOMPARE(shownName(), QStringLiteral("Genesis 1:1"));
}

void TestReadAloud::cleanup()
{
    delete m_Window;
    m_Window = nullptr;
    ReadingAloud::setPatience(6000);
    ReadingAloud::setMinute(60 * 1000);
}

// Presses the key of the window's command p_Command in the search field, as a reader would.
void TestReadAloud::press(const char* p_Command)
{
    QAction* action = command(p_Command);
    QVERIFY2(action, p_Command);
    const QKeySequence key = action->shortcut();
    QVERIFY2(!key.isEmpty(), p_Command);
    ui->search_edit->setFocus();
    QTest::keySequence(ui->search_edit, key);
}

// Goes to a typed reference, as a reader does: the verse shown and current in the chapter tree.
void TestReadAloud::goTo(const QString& p_Reference)
{
    ui->search_edit->setFocus();
    ui->search_edit->selectAll();
    QTest::keyClicks(ui->search_edit, p_Reference);
    QVERIFY(searchFinished(*m_Window));
    QTest::keyClick(ui->search_edit, Qt::Key_Return);
}

QStringList TestReadAloud::pickFromMenu(QWidget* p_Widget, const QString& p_Entry, bool* p_Enabled,
                                        QString* p_Tip)
{
    QStringList entries;
    answerNextMenu(this, &entries, p_Entry, [p_Enabled, p_Tip](const QAction* p_Picked) {
        if (p_Picked && p_Enabled)
            *p_Enabled = p_Picked->isEnabled();
        if (p_Picked && p_Tip)
            *p_Tip = p_Picked->toolTip();
    });
    p_Widget->setFocus();
    QTest::keyClick(p_Widget, Qt::Key_F10, Qt::ShiftModifier);
    // The offscreen platform gives the window no activation back when the menu closes; a
    // desktop does, and shortcuts work only in the active window.
    QApplication::setActiveWindow(m_Window);
    return entries;
}

// What is handed to the engine from a start verse on, utterance after utterance (each one
// finished before the next), and the verse the window shows with the last of them.
void TestReadAloud::whatIsRead_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QStringList>("spoken");
    QTest::addColumn<QString>("shownLast");

    QTest::newRow("mid-chapter") << "John 3:16" << QStringList({John316, John317}) << "John 3:17";
    QTest::newRow("last verse of a chapter: the next chapter's name first")
        << "John 3:36"
        << QStringList(
               {QString::fromUtf8("One who believes in the Son has eternal life, but one who "
                                  "disobeys the Son won\u2019t see life, but the wrath of God "
                                  "remains on him.\u201d"),
                QStringLiteral("John 4. Therefore when the Lord knew that the Pharisees had heard "
                               "that Jesus was making and baptizing more disciples than John")})
        << "John 4:1";
    QTest::newRow("last verse of a book: the next book's first chapter")
        << "Gen 50:26"
        << QStringList({QStringLiteral("So Joseph died, being one hundred ten years old, and they "
                                       "embalmed him, and he was put in a coffin in Egypt."),
                        QStringLiteral("Exodus 1. Now these are the names of the sons of Israel, "
                                       "who came into Egypt (every man and his household came "
                                       "with Jacob):")})
        << "Exodus 1:1";
    // The title is the start of the verse's text, and read as such; its lines are pauses.
    QTest::newRow("psalm with a title")
        << "Ps 23"
        << QStringList({QStringLiteral("Psalm 23. A Psalm by David. Yahweh is my shepherd; I "
                                       "shall lack nothing."),
                        QStringLiteral("He makes me lie down in green pastures. He leads me "
                                       "beside still waters.")})
        << "Psalms 23:2";
    // A speaker's name on a line of its own, with no punctuation to pause at.
    QTest::newRow("line breaks, one after a speaker's name")
        << "Song 1:2"
        << QStringList({QStringLiteral("Beloved, Let him kiss me with the kisses of his mouth; "
                                       "for your love is better than wine.")})
        << "Song of Solomon 1:2";
    QTest::newRow("line breaks after punctuation")
        << "Ps 3:2"
        << QStringList({QString::fromUtf8("Many there are who say of my soul, \u201cThere is no "
                                          "help for him in God.\u201d Selah.")})
        << "Psalms 3:2";
}

void TestReadAloud::whatIsRead()
{
    QFETCH(QString, start);
    QFETCH(QStringList, spoken);
    QFETCH(QString, shownLast);

    goTo(start);
    ui->book_box->setFocus();
    QTest::keyClick(ui->book_box, Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(reading()->isReading());
    for (int n = 1; n < spoken.size(); ++n)
        s_Engine->finish();
    QCOMPARE(s_Engine->said, spoken);
    for (const QString& text : s_Engine->said)
        QVERIFY2(!text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n')),
                 qPrintable(text));
    // The window follows as going to a reference does: book list and chapter tree current.
    QCOMPARE(shownName(), shownLast);
    QCOMPARE(ui->contents_list->currentItem()->text(0), shownLast);
    QCOMPARE(ui->book_box->currentItem()->text(), shownLast.section(QLatin1Char(' '), 0, -2));
    QVERIFY(ui->book_box->hasFocus());
}

// The last verse of the book list is the end: no going round to Genesis.
void TestReadAloud::endOfTheText()
{
    QSignalSpy told(reading(), &ReadingAloud::told);
    goTo(QStringLiteral("Rev 22:20"));
    QTest::keyClick(ui->search_edit, Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier);
    s_Engine->finish();
    QCOMPARE(shownName(), QStringLiteral("Revelation 22:21"));
    s_Engine->finish();
    QVERIFY(!reading()->isReading());
    QCOMPARE(s_Engine->said.size(), 2);
    QCOMPARE(shownName(), QStringLiteral("Revelation 22:21"));
    QCOMPARE(told.size(), 1);
}

// Each way in, each way out. "from" is where the reading starts: the shown verse (key, the
// reading area's menu), a verse row or a chapter row of the chapter tree, a hit in the results.
void TestReadAloud::startAndStop_data()
{
    QTest::addColumn<QString>("startBy");
    QTest::addColumn<QString>("stopBy");
    QTest::addColumn<QString>("firstShown");

    QTest::newRow("key, key") << "key"
                              << "key"
                              << "John 3:16";
    QTest::newRow("key, Escape") << "key"
                                 << "escape"
                                 << "John 3:16";
    QTest::newRow("reading area's menu, menu") << "reading menu"
                                               << "menu"
                                               << "John 3:16";
    QTest::newRow("verse row's menu, key") << "verse row menu"
                                           << "key"
                                           << "John 3:18";
    QTest::newRow("chapter row's menu, Escape") << "chapter row menu"
                                                << "escape"
                                                << "John 2:1";
    QTest::newRow("hit's menu, menu") << "hit menu"
                                      << "menu"
                                      << "John 11:35";
}

void TestReadAloud::startAndStop()
{
    QFETCH(QString, startBy);
    QFETCH(QString, stopBy);
    QFETCH(QString, firstShown);

    QSignalSpy changed(reading(), &ReadingAloud::readingChanged);
    QSignalSpy told(reading(), &ReadingAloud::told);
    if (startBy == QLatin1String("hit menu")) {
        ui->search_edit->setFocus();
        QTest::keyClicks(ui->search_edit, QStringLiteral("Jesus wept"));
        QVERIFY(searchFinished(*m_Window));
        const auto rows = ui->found_tree->findItems(QStringLiteral("John 11:35"),
                                                    Qt::MatchExactly | Qt::MatchRecursive);
        QVERIFY(!rows.isEmpty());
        ui->found_tree->setCurrentItem(rows.first());
        const QStringList entries = pickFromMenu(ui->found_tree, QStringLiteral("Read Aloud"));
        QCOMPARE(entries, QStringList({"Copy Verse", "Copy Reference", "Read Aloud",
                                       "Read Aloud Options", "Keyboard Shortcuts"}));
    } else {
        goTo(QStringLiteral("John 3:16"));
        if (startBy == QLatin1String("key")) {
            QTest::keyClick(ui->search_edit, Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier);
        } else if (startBy == QLatin1String("reading menu")) {
            pickFromMenu(ui->scrollArea, QStringLiteral("Read Aloud"));
        } else {
            const QString row = startBy == QLatin1String("verse row menu") ? "John 3:18" : "John 2";
            const auto rows =
                ui->contents_list->findItems(row, Qt::MatchExactly | Qt::MatchRecursive);
            QVERIFY(!rows.isEmpty());
            ui->contents_list->setCurrentItem(rows.first());
            pickFromMenu(ui->contents_list, QStringLiteral("Read Aloud"));
        }
    }
    QVERIFY(reading()->isReading());
    QCOMPARE(changed.size(), 1);
    QCOMPARE(shownName(), firstShown);
    QCOMPARE(s_Engine->said.size(), 1);
    QVERIFY(s_Engine->said.constFirst().endsWith(
        MainWindowInspector(*m_Window).currentVerse()->getText(0).section(QLatin1Char('\n'), -1)));
    s_Engine->finish();
    QCOMPARE(s_Engine->said.size(), 2);

    const QString searched = ui->search_edit->text();
    const int stopsBefore = s_Engine->stops;
    if (stopBy == QLatin1String("key")) {
        QTest::keyClick(ui->search_edit, Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier);
    } else if (stopBy == QLatin1String("escape")) {
        QTest::keyClick(ui->search_edit, Qt::Key_Escape);
        // Escape did nothing else: the search is as it was.
        QCOMPARE(ui->search_edit->text(), searched);
    } else {
        QStringList entries = pickFromMenu(ui->scrollArea, QStringLiteral("Stop Reading"));
        QCOMPARE(entries.mid(2), QStringList({"Stop Reading", "Pause Reading", "Read Aloud Options",
                                              "Back to Genesis 1:1", "Keyboard Shortcuts"}));
    }
    QVERIFY(!reading()->isReading());
    QCOMPARE(changed.size(), 2);
    QCOMPARE(s_Engine->stops, stopsBefore + 1);
    // The reader is told once where the reading stopped: the verse still shown.
    QCOMPARE(told.size(), 1);
    QCOMPARE(told.constFirst().constFirst().toString(),
             QStringLiteral("Reading stopped at ") + shownName());
    // A late end of the stopped utterance reads nothing further.
    const int said = s_Engine->said.size();
    emit s_Engine->finished();
    QCOMPARE(s_Engine->said.size(), said);
}

// Escape while reading stops it and nothing else; the next Escape empties the search field as
// it always does.
void TestReadAloud::escapeStopsBeforeAnythingElse()
{
    ui->search_edit->setFocus();
    QTest::keyClicks(ui->search_edit, QStringLiteral("light"));
    QVERIFY(searchFinished(*m_Window));
    QTest::keyClick(ui->search_edit, Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(reading()->isReading());
    QTest::keyClick(ui->search_edit, Qt::Key_Escape);
    QVERIFY(!reading()->isReading());
    QCOMPARE(ui->search_edit->text(), QStringLiteral("light"));
    QTest::keyClick(ui->search_edit, Qt::Key_Escape);
    QCOMPARE(ui->search_edit->text(), QString());
}

// An Escape that closes a menu, and one too many right after it, leave the reading alone and do
// nothing else; after any other key, or after a menu closed by picking an entry, Escape stops it.
void TestReadAloud::escapeAfterAMenuClosed_data()
{
    QTest::addColumn<QString>("pick");
    QTest::addColumn<bool>("keyBetween");
    QTest::addColumn<bool>("stops");

    QTest::newRow("menu closed by Escape, Escape at once") << QString() << false << false;
    QTest::newRow("menu closed by Escape, a key, Escape") << QString() << true << true;
    QTest::newRow("entry picked, Escape") << "Copy Reference" << false << true;
}

void TestReadAloud::escapeAfterAMenuClosed()
{
    QFETCH(QString, pick);
    QFETCH(bool, keyBetween);
    QFETCH(bool, stops);

    ui->search_edit->setFocus();
    QTest::keyClicks(ui->search_edit, QStringLiteral("light"));
    QVERIFY(searchFinished(*m_Window));
    QTest::keyClick(ui->search_edit, Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier);
    // An entry the menu does not hold: the menu is closed with Escape.
    pickFromMenu(ui->scrollArea, pick.isEmpty() ? QStringLiteral("no such entry") : pick);
    QVERIFY(!QApplication::activePopupWidget());
    QVERIFY(reading()->isReading());
    ui->search_edit->setFocus();
    if (keyBetween)
        QTest::keyClick(ui->search_edit, Qt::Key_End);
    QTest::keyClick(ui->search_edit, Qt::Key_Escape);
    QCOMPARE(!reading()->isReading(), stops);
    QCOMPARE(ui->search_edit->text(), QStringLiteral("light"));
}

// A verse the reader opens while reading is read at once, and the reading goes on from it.
void TestReadAloud::openedVerseIsWhereReadingGoesOn_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("opened");
    QTest::addColumn<QString>("next");

    QTest::newRow("a step") << "step"
                            << "John 3:17"
                            << "John 3:18";
    QTest::newRow("a step back") << "step back"
                                 << "John 3:15"
                                 << "John 3:16";
    QTest::newRow("a typed reference") << "Ps 23:2"
                                       << "Psalms 23:2"
                                       << "Psalms 23:3";
    QTest::newRow("a click in the chapter tree") << "click"
                                                 << "John 3:30"
                                                 << "John 3:31";
}

void TestReadAloud::openedVerseIsWhereReadingGoesOn()
{
    QFETCH(QString, how);
    QFETCH(QString, opened);
    QFETCH(QString, next);

    goTo(QStringLiteral("John 3:16"));
    QTest::keyClick(ui->search_edit, Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(s_Engine->said, QStringList({John316}));
    if (how == QLatin1String("step")) {
        ui->next_button->click();
    } else if (how == QLatin1String("step back")) {
        ui->prev_button->click();
    } else if (how == QLatin1String("click")) {
        const auto rows =
            ui->contents_list->findItems(opened, Qt::MatchExactly | Qt::MatchRecursive);
        QVERIFY(!rows.isEmpty());
        ui->contents_list->scrollToItem(rows.first());
        const QRect rect = ui->contents_list->visualItemRect(rows.first());
        QTest::mouseClick(ui->contents_list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          rect.center());
    } else {
        goTo(how);
    }
    QCOMPARE(shownName(), opened);
    // Once the change that showed it is complete, it is read in place of the verse before, led
    // by its reference, so that the listener knows where the reading went (a psalm said as
    // such).
    QTRY_COMPARE(s_Engine->said.size(), 2);
    const BibleElement* shown = MainWindowInspector(*m_Window).currentVerse();
    QCOMPARE(shown->getName(), opened);
    const QString reference = QString(opened).replace(QStringLiteral("Psalms "), "Psalm ");
    QVERIFY2(s_Engine->said.constLast().startsWith(reference + QStringLiteral(". ") +
                                                   shown->getText(0).left(30)),
             qPrintable(s_Engine->said.constLast()));
    QVERIFY(reading()->isReading());
    s_Engine->finish();
    QCOMPARE(shownName(), next);
    QCOMPARE(s_Engine->said.size(), 3);
    // The reading's own steps are not taken for the reader's: nothing is read twice.
    QTest::qWait(20);
    QCOMPARE(s_Engine->said.size(), 3);
}

// A verse cut off by other speech (a screen reader's) is read again; cut off again and again, the
// reading gives way and says so.
void TestReadAloud::cutOffVerseIsReadAgain()
{
    QSignalSpy told(reading(), &ReadingAloud::told);
    goTo(QStringLiteral("John 3:16"));
    QTest::keyClick(ui->search_edit, Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier);
    s_Engine->cutOff();
    QCOMPARE(s_Engine->said, QStringList({John316, John316}));
    s_Engine->finish();
    QCOMPARE(s_Engine->said.constLast(), John317);
    // Each verse starts with a clean slate.
    s_Engine->cutOff();
    s_Engine->cutOff();
    QVERIFY(reading()->isReading());
    QCOMPARE(s_Engine->said, QStringList({John316, John316, John317, John317, John317}));
    s_Engine->cutOff();
    QVERIFY(!reading()->isReading());
    QCOMPARE(told.size(), 1);
    QCOMPARE(shownName(), QStringLiteral("John 3:17"));
}

// Cut off while it still waits behind other speech (a screen reader speaking the focus, the
// window and the row after a menu closes), the verse has not begun: it is given again each time,
// and the reading does not give way.
void TestReadAloud::cutOffBeforeItBegins()
{
    QSignalSpy told(reading(), &ReadingAloud::told);
    goTo(QStringLiteral("John 3:16"));
    s_Engine->mute = true;
    QTest::keyClick(ui->search_edit, Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier);
    for (int i = 0; i < 5; ++i)
        s_Engine->cutOff();
    QVERIFY(reading()->isReading());
    QVERIFY(told.isEmpty());
    QCOMPARE(s_Engine->said, QStringList({John316, John316, John316, John316, John316, John316}));
    // Once it begins, cuts in a row count again: the first of these cuts the one still waiting.
    s_Engine->mute = false;
    s_Engine->cutOff();
    s_Engine->cutOff();
    s_Engine->cutOff();
    QVERIFY(reading()->isReading());
    s_Engine->cutOff();
    QVERIFY(!reading()->isReading());
    QCOMPARE(told.size(), 1);
}

// No engine: the key tells the reader why through the spoken status; the menu's entry is there,
// disabled, with the reason as its tip; nothing reads.
void TestReadAloud::nothingCanSpeak_data()
{
    QTest::addColumn<QString>("reason");
    QTest::newRow("no server") << "Speech Dispatcher is not installed.";
    QTest::newRow("no voice") << "Speech Dispatcher has no voice.";
}

void TestReadAloud::nothingCanSpeak()
{
    QFETCH(QString, reason);
    s_Unavailable = reason;
    makeWindow();
    QSignalSpy told(reading(), &ReadingAloud::told);

    ui->book_box->setFocus();
    QTest::keyClick(ui->book_box, Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(!reading()->isReading());
    QCOMPARE(told.size(), 1);
    QCOMPARE(told.constFirst().constFirst().toString(), reason);
    // The reader hears it: the window's spoken status carries it.
    auto* message = m_Window->findChild<QWidget*>(QStringLiteral("spoken_message"));
    QVERIFY(message);
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(message);
    QVERIFY(face);
    QCOMPARE(face->text(QAccessible::Name), reason);

    bool enabled = true;
    QString tip;
    const QStringList entries =
        pickFromMenu(ui->scrollArea, QStringLiteral("Read Aloud"), &enabled, &tip);
    QCOMPARE(entries, QStringList({"Copy Verse", "Copy Reference", "Read Aloud",
                                   "Read Aloud Options", "Keyboard Shortcuts"}));
    QVERIFY(!enabled);
    QCOMPARE(tip, reason);
    QVERIFY(!reading()->isReading());
    QVERIFY(s_Engine->said.isEmpty());
    QCOMPARE(shownName(), QStringLiteral("Genesis 1:1"));
    // A reader who does not hear the spoken status sees the reason at the foot of the page.
    QVERIFY(statusLine()->isVisible());
    QCOMPARE(statusLine()->text(), reason);
}

// The speech server goes away or stops answering while a verse is heard: the engine loses the
// utterance and says so. The reading stops, the reader hears why once and sees it at the foot of
// the page, the word is no longer marked; the next key connects again and reads the verse where
// it stopped, from its start, or says again why it cannot.
void TestReadAloud::engineLostWhileReading_data()
{
    QTest::addColumn<bool>("comesBack");
    QTest::newRow("server back") << true;
    QTest::newRow("server gone for good") << false;
}

void TestReadAloud::engineLostWhileReading()
{
    QFETCH(bool, comesBack);
    const QString why = QStringLiteral("The speech server stopped answering.");
    QSignalSpy told(reading(), &ReadingAloud::told);
    goTo(QStringLiteral("John 3:16"));
    QTest::keyClick(ui->search_edit, Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier);
    s_Engine->finish();
    s_Engine->word(4);
    QCOMPARE(markedWord(), QStringLiteral("God"));
    s_Engine->comesBack = comesBack;
    s_Engine->lose(why);
    QVERIFY(!reading()->isReading());
    QCOMPARE(told.size(), 1);
    QCOMPARE(told.constFirst().constFirst().toString(), why);
    QVERIFY(statusLine()->isVisible());
    QCOMPARE(statusLine()->text(), why);
    QCOMPARE(markedWord(), QString());
    QCOMPARE(shownName(), QStringLiteral("John 3:17"));
    // It says so once: nothing more is told while nothing happens.
    QTest::qWait(20);
    QCOMPARE(told.size(), 1);

    QTest::keyClick(ui->search_edit, Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(s_Engine->retries, comesBack ? 1 : 0);
    QCOMPARE(reading()->isReading(), comesBack);
    if (comesBack) {
        QCOMPARE(s_Engine->said, QStringList({John316, John317, John317}));
        QCOMPARE(statusLine()->text(), QString::fromUtf8("Reading aloud \u00b7 Esc stops"));
    } else {
        QCOMPARE(told.size(), 2);
        QCOMPARE(told.constLast().constFirst().toString(), why);
        QCOMPARE(s_Engine->said.size(), 2);
    }
}

// Paused mid-verse, the voice is silenced and nothing reads on; resumed, it goes on from the word
// the engine last said it was at, or from the start of the verse where it tells no words.
void TestReadAloud::pauseAndResume_data()
{
    QTest::addColumn<QList<int>>("words");
    QTest::addColumn<QString>("resumed");

    QTest::newRow("word marks") << QList<int>({0, 4, 8}) << John316.mid(8);
    QTest::newRow("no word marks") << QList<int>() << John316;
    // A second pause goes on from the word heard in the resumed part, not the first part's.
    QTest::newRow("word marks, paused twice") << QList<int>({0, 8, -1, 5}) << John316.mid(13);
}

void TestReadAloud::pauseAndResume()
{
    QFETCH(QList<int>, words);
    QFETCH(QString, resumed);

    goTo(QStringLiteral("John 3:16"));
    press("pause_reading_action");
    // Nothing to pause: the reader is told so, and nothing starts.
    QVERIFY(!reading()->isReading());
    QVERIFY(s_Engine->said.isEmpty());
    QTest::keyClick(ui->search_edit, Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier);
    for (int word : words) {
        if (word >= 0) {
            s_Engine->word(word);
            continue;
        }
        // A pause and a resume in between.
        press("pause_reading_action");
        press("pause_reading_action");
    }
    const int stops = s_Engine->stops;
    press("pause_reading_action");
    QVERIFY(reading()->isPaused());
    QVERIFY(reading()->isReading());
    QCOMPARE(s_Engine->stops, stops + 1);
    QCOMPARE(command("pause_reading_action")->text(), QStringLiteral("Resume Reading"));
    // A late end of the silenced utterance does not read on.
    const int said = s_Engine->said.size();
    emit s_Engine->finished();
    QCOMPARE(s_Engine->said.size(), said);
    QCOMPARE(shownName(), QStringLiteral("John 3:16"));

    press("pause_reading_action");
    QVERIFY(!reading()->isPaused());
    QCOMPARE(s_Engine->said.size(), said + 1);
    QCOMPARE(s_Engine->said.constLast(), resumed);
    QCOMPARE(command("pause_reading_action")->text(), QStringLiteral("Pause Reading"));
    s_Engine->finish();
    QCOMPARE(s_Engine->said.constLast(), John317);

    // Paused, Escape still stops.
    press("pause_reading_action");
    QTest::keyClick(ui->search_edit, Qt::Key_Escape);
    QVERIFY(!reading()->isReading());
    QVERIFY(!reading()->isPaused());
}

// While paused the reader may go elsewhere: the window announces the verse itself (the program's
// voice is silent), and resuming reads from there, led by its reference.
void TestReadAloud::pausedReadingFollowsTheReader()
{
    goTo(QStringLiteral("John 3:16"));
    QTest::keyClick(ui->search_edit, Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier);
    s_Engine->word(10);
    press("pause_reading_action");
    ui->next_button->click();
    QCOMPARE(shownName(), QStringLiteral("John 3:17"));
    QTest::qWait(20);
    QCOMPARE(s_Engine->said.size(), 1);
    press("pause_reading_action");
    QCOMPARE(s_Engine->said.constLast(), QStringLiteral("John 3:17. ") + John317);
}

// Speed in steps of ten, from half to three times the voice's rate: each press is said as the
// spoken status says it, and the rate goes with the next utterance.
void TestReadAloud::speedSteps_data()
{
    QTest::addColumn<QStringList>("presses");
    QTest::addColumn<QString>("lastTold");
    QTest::addColumn<int>("rate");

    QTest::newRow("faster twice") << QStringList({"faster", "faster"}) << "Speed 120 %" << 120;
    QTest::newRow("slower") << QStringList({"slower"}) << "Speed 90 %" << 90;
    QTest::newRow("faster, then normal")
        << QStringList({"faster", "faster", "faster", "normal"}) << "Speed 100 %" << 100;
    QStringList toFastest;
    for (int n = 0; n < 21; ++n)
        toFastest << "faster";
    QTest::newRow("faster past the fastest") << toFastest << "Speed 300 %, the fastest" << 300;
    QStringList toSlowest;
    for (int n = 0; n < 6; ++n)
        toSlowest << "slower";
    QTest::newRow("slower past the slowest") << toSlowest << "Speed 50 %, the slowest" << 50;
    QTest::newRow("at the slowest, faster")
        << (QStringList(toSlowest) << "faster") << "Speed 60 %" << 60;
}

void TestReadAloud::speedSteps()
{
    QFETCH(QStringList, presses);
    QFETCH(QString, lastTold);
    QFETCH(int, rate);

    QSignalSpy told(reading(), &ReadingAloud::told);
    goTo(QStringLiteral("John 3:16"));
    QTest::keyClick(ui->search_edit, Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier);
    for (const QString& how : presses) {
        press(how == QLatin1String("faster")   ? "faster_speech_action"
              : how == QLatin1String("slower") ? "slower_speech_action"
                                               : "normal_speech_action");
    }
    QCOMPARE(told.size(), presses.size());
    QCOMPARE(told.constLast().constFirst().toString(), lastTold);
    QCOMPARE(reading()->speed(), rate);
    // No word marks: the verse being said goes on as it was, the next one at the new rate.
    QCOMPARE(s_Engine->said.size(), 1);
    QCOMPARE(s_Engine->rates, QList<int>({100}));
    s_Engine->finish();
    QCOMPARE(s_Engine->rates, QList<int>({100, rate}));
    // The spoken status reached the screen reader.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(
        m_Window->findChild<QWidget*>(QStringLiteral("spoken_message")));
    QVERIFY(face);
    QCOMPARE(face->text(QAccessible::Name), lastTold);
}

// Where the engine tells the words, a new speed starts at the word being said.
void TestReadAloud::speedFromTheWordBeingSaid()
{
    goTo(QStringLiteral("John 3:16"));
    QTest::keyClick(ui->search_edit, Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier);
    s_Engine->word(0);
    s_Engine->word(4);
    press("faster_speech_action");
    QCOMPARE(s_Engine->said, QStringList({John316, John316.mid(4)}));
    QCOMPARE(s_Engine->rates, QList<int>({100, 110}));
    // The words of the part said now count from where it starts.
    s_Engine->word(4);
    press("slower_speech_action");
    QCOMPARE(s_Engine->said.constLast(), John316.mid(8));
    QCOMPARE(s_Engine->rates.constLast(), 100);
}

// Other speech cuts the verse off after some words: it goes on from the word where it was cut,
// and cuts with headway between them do not make the reading give way.
void TestReadAloud::cutOffGoesOnFromTheWord()
{
    goTo(QStringLiteral("John 3:16"));
    QTest::keyClick(ui->search_edit, Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier);
    int at = 0;
    for (int cut = 0; cut < 5; ++cut) {
        s_Engine->word(4);
        at += 4;
        s_Engine->cutOff();
        QVERIFY(reading()->isReading());
        QCOMPARE(s_Engine->said.constLast(), John316.mid(at));
    }
}

// With "Stop at the End of the Chapter" chosen, the reading ends with the chapter's last verse
// instead of going on with the next chapter's name; chosen off again, it reads on.
void TestReadAloud::stopAtTheEndOfTheChapter()
{
    QSignalSpy told(reading(), &ReadingAloud::told);
    QAction* choice = command("chapter_end_action");
    QVERIFY(choice);
    QVERIFY(choice->isCheckable());
    choice->trigger();
    goTo(QStringLiteral("John 3:35"));
    QTest::keyClick(ui->search_edit, Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier);
    s_Engine->finish();
    QCOMPARE(shownName(), QStringLiteral("John 3:36"));
    QVERIFY(reading()->isReading());
    s_Engine->finish();
    QVERIFY(!reading()->isReading());
    QCOMPARE(s_Engine->said.size(), 2);
    QCOMPARE(shownName(), QStringLiteral("John 3:36"));
    QCOMPARE(told.constLast().constFirst().toString(),
             QStringLiteral("Reading aloud stopped at the end of the chapter."));

    choice->trigger();
    QTest::keyClick(ui->search_edit, Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier);
    s_Engine->finish();
    QVERIFY(reading()->isReading());
    QVERIFY(s_Engine->said.constLast().startsWith(QStringLiteral("John 4. ")));
}

// The sleep timer, with a minute of a few milliseconds: once it runs out the verse being read is
// read to its end and the reading stops there; paused when it runs out, it stops at once; "Off"
// takes it back.
void TestReadAloud::sleepTimer_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<bool>("paused");
    QTest::addColumn<bool>("stops");

    QTest::newRow("15 minutes, reading") << "sleep_15_action" << false << true;
    QTest::newRow("60 minutes, reading") << "sleep_60_action" << false << true;
    QTest::newRow("30 minutes, paused") << "sleep_30_action" << true << true;
    QTest::newRow("chosen, then off") << "sleep_off_action" << false << false;
}

void TestReadAloud::sleepTimer()
{
    QFETCH(QString, choice);
    QFETCH(bool, paused);
    QFETCH(bool, stops);

    ReadingAloud::setMinute(2);
    QSignalSpy told(reading(), &ReadingAloud::told);
    goTo(QStringLiteral("John 3:16"));
    QTest::keyClick(ui->search_edit, Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier);
    if (choice == QLatin1String("sleep_off_action"))
        command("sleep_15_action")->trigger();
    QAction* action = m_Window->findChild<QAction*>(choice);
    QVERIFY(action);
    action->trigger();
    QVERIFY(action->isChecked());
    if (paused)
        press("pause_reading_action");
    QTest::qWait(200);
    const QString ranOut = QStringLiteral("Reading aloud stopped: the sleep timer ran out.");
    if (paused) {
        QVERIFY(!reading()->isReading());
        QCOMPARE(told.constLast().constFirst().toString(), ranOut);
        QVERIFY(command("sleep_off_action")->isChecked());
        return;
    }
    // It has run out, or was taken back: the verse being said is said to its end.
    QVERIFY(reading()->isReading());
    QCOMPARE(s_Engine->said.size(), 1);
    s_Engine->finish();
    QCOMPARE(!reading()->isReading(), stops);
    QCOMPARE(s_Engine->said.size(), stops ? 1 : 2);
    if (stops) {
        QCOMPARE(told.constLast().constFirst().toString(), ranOut);
        QCOMPARE(shownName(), QStringLiteral("John 3:16"));
        // Once run out it is over: the next reading goes on past the verse's end.
        QVERIFY(command("sleep_off_action")->isChecked());
        QTest::keyClick(ui->search_edit, Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier);
        s_Engine->finish();
        QVERIFY(reading()->isReading());
    }
}

// An engine lost while idle (the speech server ended) that can be had again: the key asks it
// once more, and the reading starts without a restart of the program; the menu's entry is not
// disabled for it. One that cannot be had again is said, as before.
void TestReadAloud::reconnectWhenAskedAgain()
{
    QSignalSpy told(reading(), &ReadingAloud::told);
    goTo(QStringLiteral("John 3:16"));
    s_Engine->lose(QStringLiteral("Speech Dispatcher stopped answering."));
    s_Engine->comesBack = true;
    bool enabled = false;
    pickFromMenu(ui->scrollArea, QStringLiteral("Read Aloud"), &enabled);
    QVERIFY(enabled);
    QCOMPARE(s_Engine->retries, 1);
    QVERIFY(reading()->isReading());
    QCOMPARE(s_Engine->said, QStringList({John316}));
    QTest::keyClick(ui->search_edit, Qt::Key_Escape);

    // Lost while reading: the reading stops and says so; the next key reconnects.
    QTest::keyClick(ui->search_edit, Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier);
    s_Engine->lose(QStringLiteral("Speech Dispatcher stopped answering."));
    QVERIFY(!reading()->isReading());
    QCOMPARE(told.constLast().constFirst().toString(),
             QStringLiteral("Speech Dispatcher stopped answering."));
    QTest::keyClick(ui->search_edit, Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(s_Engine->retries, 2);
    QVERIFY(reading()->isReading());
    QCOMPARE(s_Engine->said.size(), 3);
}

// An utterance that never begins (a server whose sound output failed): after the patience runs
// out the reader is told, on screen as well, and the reading stops cleanly; one that begins in
// time reads on as ever.
void TestReadAloud::voiceThatNeverBegins()
{
    ReadingAloud::setPatience(100);
    QSignalSpy told(reading(), &ReadingAloud::told);
    goTo(QStringLiteral("John 3:16"));
    QTest::keyClick(ui->search_edit, Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::qWait(300);
    QVERIFY(reading()->isReading());
    QVERIFY(told.isEmpty());

    s_Engine->mute = true;
    s_Engine->finish();
    QCOMPARE(s_Engine->said.size(), 2);
    const int stops = s_Engine->stops;
    QTRY_VERIFY(!reading()->isReading());
    QCOMPARE(s_Engine->stops, stops + 1);
    QCOMPARE(told.size(), 1);
    const QString message = told.constFirst().constFirst().toString();
    QVERIFY2(message.startsWith(QStringLiteral("The voice did not start: ")), qPrintable(message));
    QVERIFY(statusLine()->isVisible());
    QCOMPARE(statusLine()->text(), message);
    QCOMPARE(shownName(), QStringLiteral("John 3:17"));
}

// The foot of the page says that the text is read aloud and how to stop it, or that it is
// paused and how to go on; once the reader stops, where the reading stopped.
void TestReadAloud::statusLineWhileReading()
{
    QVERIFY(!statusLine()->isVisible());
    QTest::keyClick(ui->search_edit, Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(statusLine()->isVisible());
    QCOMPARE(statusLine()->text(), QString::fromUtf8("Reading aloud \u00b7 Esc stops"));
    press("faster_speech_action");
    QCOMPARE(statusLine()->text(), QString::fromUtf8("Reading aloud at 110 % \u00b7 Esc stops"));
    press("pause_reading_action");
    QCOMPARE(statusLine()->text(),
             QString::fromUtf8("Paused \u00b7 Ctrl+Shift+P resumes \u00b7 Esc stops"));
    QTest::keyClick(ui->search_edit, Qt::Key_Escape);
    QCOMPARE(statusLine()->text(), QStringLiteral("Reading stopped at Genesis 1:1"));
    // The next reading says it is reading again.
    QTest::keyClick(ui->search_edit, Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(statusLine()->text(), QString::fromUtf8("Reading aloud at 110 % \u00b7 Esc stops"));
}

// While the sleep timer runs, the foot of the page shows its time left beside what it says, one
// minute fewer each minute (a minute of a fifth of a second here), reading or not.
void TestReadAloud::sleepTimerOnTheStatusLine()
{
    ReadingAloud::setMinute(200);
    QTest::keyClick(ui->search_edit, Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier);
    command("sleep_15_action")->trigger();
    QCOMPARE(statusLine()->text(), QString::fromUtf8("Reading aloud \u00b7 Esc stops \u00b7 Sleep "
                                                     "timer: 15 minutes left"));
    QTRY_COMPARE(statusLine()->text(), QString::fromUtf8("Reading aloud \u00b7 Esc stops \u00b7 "
                                                         "Sleep timer: 14 minutes left"));
    QTest::keyClick(ui->search_edit, Qt::Key_Escape);
    QVERIFY(statusLine()->isVisible());
    QVERIFY2(statusLine()->text().startsWith(QStringLiteral("Reading stopped at Genesis 1:")),
             qPrintable(statusLine()->text()));
    QVERIFY2(statusLine()->text().contains(QStringLiteral("Sleep timer: 1")),
             qPrintable(statusLine()->text()));
    command("sleep_off_action")->trigger();
    QCOMPARE(statusLine()->text(), QStringLiteral("Sleep timer off"));
}

// "Read Aloud" on a typed reference's row reads that passage and stops at its end, whatever
// follows it; a verse opened past the end reads on from there.
void TestReadAloud::passageToItsEnd_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<int>("verses");

    QTest::newRow("a verse") << "John 3:16"
                             << "John 3:16"
                             << "John 3:16" << 1;
    QTest::newRow("a range") << "Gen 1:1-3"
                             << "Genesis 1:1"
                             << "Genesis 1:3" << 3;
    QTest::newRow("a range across chapters") << "John 3:35-4:2"
                                             << "John 3:35"
                                             << "John 4:2" << 4;
    QTest::newRow("a chapter") << "Ps 117"
                               << "Psalms 117:1"
                               << "Psalms 117:2" << 2;
    // Ruth 4 is the book's last chapter: the reading does not go on into 1 Samuel.
    QTest::newRow("a chapter range") << "Ruth 3-4"
                                     << "Ruth 3:1"
                                     << "Ruth 4:22" << 40;
}

void TestReadAloud::passageToItsEnd()
{
    QFETCH(QString, typed);
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(int, verses);

    QSignalSpy told(reading(), &ReadingAloud::told);
    ui->search_edit->setFocus();
    QTest::keyClicks(ui->search_edit, typed);
    QVERIFY(searchFinished(*m_Window));
    QTreeWidgetItem* place = ui->found_tree->topLevelItem(0);
    QVERIFY(place);
    QVERIFY2(place->text(0).startsWith(QStringLiteral("Go to ")), qPrintable(place->text(0)));
    ui->found_tree->setCurrentItem(place);
    pickFromMenu(ui->found_tree, QStringLiteral("Read Aloud"));
    QVERIFY(reading()->isReading());
    QCOMPARE(shownName(), first);
    for (int n = 1; n < verses; ++n) {
        s_Engine->finish();
        QVERIFY2(reading()->isReading(), qPrintable(shownName()));
    }
    QCOMPARE(shownName(), last);
    s_Engine->finish();
    QVERIFY(!reading()->isReading());
    QCOMPARE(s_Engine->said.size(), verses);
    QCOMPARE(shownName(), last);
    QCOMPARE(told.constLast().constFirst().toString(),
             QStringLiteral("Reading aloud has come to the end of the passage."));

    // The key on the verse shown reads on, as ever.
    QTest::keyClick(ui->search_edit, Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier);
    s_Engine->finish();
    QVERIFY(reading()->isReading());
}

// With a chapter's row current in the chapter tree (the page empty), the key reads that chapter
// from its first verse, its name first.
void TestReadAloud::chapterRowReadByTheKey()
{
    goTo(QStringLiteral("John 3:16"));
    const auto rows = ui->contents_list->findItems(QStringLiteral("John 2"), Qt::MatchExactly);
    QVERIFY(!rows.isEmpty());
    ui->contents_list->setFocus();
    ui->contents_list->setCurrentItem(rows.first());
    QCOMPARE(shownName(), QString());
    QTest::keyClick(ui->contents_list, Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(reading()->isReading());
    QCOMPARE(shownName(), QStringLiteral("John 2:1"));
    QVERIFY2(s_Engine->said.constFirst().startsWith(QStringLiteral("John 2. ")),
             qPrintable(s_Engine->said.constFirst()));
}

// The word the engine says it is at is marked in the verse shown: its place in what is said is
// found in the verse's text, past a chapter's name said first and across the lines of poetry,
// and in the part said after a resume; the chapter's name itself marks nothing.
void TestReadAloud::wordBeingReadIsMarked_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QList<int>>("words");
    QTest::addColumn<QStringList>("marked");

    QTest::newRow("mid-chapter") << "John 3:16" << QList<int>({0, 4, 8})
                                 << QStringList({"For", "God", "so"});
    // "John 4. Therefore when ..."
    QTest::newRow("the chapter's name first") << "John 3:36" << QList<int>({-2, 0, 5, 8, 18})
                                              << QStringList({"", "", "Therefore", "when"});
    // "Beloved, Let him kiss me ...": the line's end became ", ".
    QTest::newRow("across a line of poetry")
        << "Song 1:2" << QList<int>({0, 9, 13}) << QStringList({"Beloved", "Let", "him"});
    // Paused at "so", resumed: "so loved ..." is said, its words counted from there.
    QTest::newRow("after a resume")
        << "John 3:16" << QList<int>({8, -1, 3}) << QStringList({"so", "loved"});
}

void TestReadAloud::wordBeingReadIsMarked()
{
    QFETCH(QString, start);
    QFETCH(QList<int>, words);
    QFETCH(QStringList, marked);

    goTo(start);
    QTest::keyClick(ui->search_edit, Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(markedWord(), QString());
    QStringList seen;
    for (int word : words) {
        if (word == -1) {
            press("pause_reading_action");
            // Paused, the mark stays where the reading will go on.
            QCOMPARE(markedWord(), seen.constLast());
            press("pause_reading_action");
            continue;
        }
        if (word == -2) {
            // The verse after: its own first word.
            s_Engine->finish();
            continue;
        }
        s_Engine->word(word);
        seen << markedWord();
    }
    QCOMPARE(seen, marked);
    // The verse's text is still all there, the word marked within it.
    const BibleElement* shown = MainWindowInspector(*m_Window).currentVerse();
    QTextDocument document;
    document.setHtml(ui->text_label->text());
    QCOMPARE(document.toPlainText().simplified(), shown->getText(0).simplified());
    // Stopped, the mark goes.
    QTest::keyClick(ui->search_edit, Qt::Key_Escape);
    QCOMPARE(markedWord(), QString());
    QCOMPARE(ui->text_label->textFormat(), Qt::PlainText);
}

// "Mark the Word Being Read" off: the verse stays plain, the reading goes on from the words as
// before; on again, the word being read is marked once more.
void TestReadAloud::wordMarkSwitchedOff()
{
    goTo(QStringLiteral("John 3:16"));
    QTest::keyClick(ui->search_edit, Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier);
    s_Engine->word(4);
    QCOMPARE(markedWord(), QStringLiteral("God"));
    QAction* choice = command("mark_word_action");
    QVERIFY(choice && choice->isCheckable() && choice->isChecked());
    choice->trigger();
    QCOMPARE(ui->text_label->textFormat(), Qt::PlainText);
    QCOMPARE(ui->text_label->text(), John316);
    s_Engine->word(8);
    QCOMPARE(markedWord(), QString());
    s_Engine->cutOff();
    QCOMPARE(s_Engine->said.constLast(), John316.mid(8));
    choice->trigger();
    QCOMPARE(markedWord(), QStringLiteral("so"));
}

// The engine's voices in the menu, the text's language first, then those whose language the
// engine does not tell, and the others beneath by language; the one chosen is said and speaks
// from the next verse on; "Default Voice" gives the choice back to the engine.
void TestReadAloud::voiceChoice()
{
    s_Engine->offered = {{"fr-1", "Amélie", "fr"},
                         {"xx-1", "Plain", ""},
                         {"en-2", "Zoe", "en-GB"},
                         {"de-1", "Karl", "de"},
                         {"en-1", "Alan", "en"}};
    QSignalSpy told(reading(), &ReadingAloud::told);
    auto* menu = m_Window->findChild<QMenu*>(QStringLiteral("voice_menu"));
    QVERIFY(menu);
    emit menu->aboutToShow();
    QStringList entries;
    QMenu* others = nullptr;
    for (QAction* action : menu->actions()) {
        entries << action->text();
        if (action->menu())
            others = action->menu();
    }
    QCOMPARE(entries, QStringList({"Default Voice", "Alan", "Zoe", "Plain", "Other Languages"}));
    QVERIFY(menu->actions().constFirst()->isChecked());
    QVERIFY(others);
    // A group's entries are made as it opens.
    emit others->aboutToShow();
    QStringList otherEntries;
    for (QAction* action : others->actions())
        otherEntries << action->text();
    QCOMPARE(otherEntries, QStringList({"Karl (de)", QString::fromUtf8("Amélie (fr)")}));

    goTo(QStringLiteral("John 3:16"));
    QTest::keyClick(ui->search_edit, Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier);
    menu->actions().at(2)->trigger();
    QCOMPARE(told.constLast().constFirst().toString(), QStringLiteral("Voice Zoe"));
    // The verse being said goes on in its voice; the next one is Zoe's.
    QCOMPARE(s_Engine->voicesUsed, QStringList({QString()}));
    s_Engine->finish();
    QCOMPARE(s_Engine->voicesUsed, QStringList({QString(), "en-2"}));
    // Opened again, the menu shows the choice.
    emit menu->aboutToShow();
    QVERIFY(menu->actions().at(2)->isChecked());
    QVERIFY(!menu->actions().constFirst()->isChecked());
    menu->actions().constFirst()->trigger();
    s_Engine->finish();
    QCOMPARE(s_Engine->voicesUsed.constLast(), QString());
}

// A real speech server's voice list (thousands of voices, espeak-ng's shape): every menu and
// submenu holds at most 40 entries and fits the screen in one column, every voice is reachable,
// the English ones first by region; the voice chosen is marked where it is, on the way to it and
// at the top, and a screen reader hears each entry and which is checked. Picking one deep down
// is said and speaks the next verse.
void TestReadAloud::voiceMenusForAServerList()
{
    s_Engine->offered = serverVoices();
    const QString chosen = QStringLiteral("English (Caribbean)+Variant07 (Variant07)");
    s_Engine->setVoice(chosen);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    auto* top = m_Window->findChild<QMenu*>(QStringLiteral("voice_menu"));
    QVERIFY(top);

    int voices = 0;
    QStringList checked;
    QAction* deep = nullptr;
    std::function<void(QMenu*, const QString&)> walk = [&](QMenu* p_Menu, const QString& p_Path) {
        emit p_Menu->aboutToShow();
        const QList<QAction*> entries = p_Menu->actions();
        QVERIFY2(entries.size() <= 40, qPrintable(p_Path));
        QVERIFY2(p_Menu->sizeHint().height() <= screen.height(), qPrintable(p_Path));
        for (QAction* action : entries) {
            // One column: no entry beside another.
            QCOMPARE(p_Menu->actionGeometry(action).x(),
                     p_Menu->actionGeometry(entries.constFirst()).x());
            if (action->menu()) {
                walk(action->menu(), p_Path + QLatin1Char('/') + action->text());
                continue;
            }
            if (!action->isCheckable())
                continue;
            ++voices;
            if (action->isChecked())
                checked << p_Path + QLatin1Char('/') + action->text();
            if (action->text() == QLatin1String("Variant69") &&
                p_Path.split(QLatin1Char('/')).contains(QStringLiteral("Language150 (l150)")))
                deep = action;
        }
    };
    walk(top, QString());
    // "Default Voice", each voice, and the one chosen once more at the top.
    QCOMPARE(voices, int(s_Engine->offered.size()) + 2);
    // Where it is: in its region's menu, in the run of variants that holds it.
    QCOMPARE(checked.size(), 2);
    QCOMPARE(checked.constFirst(), "/" + chosen);
    QVERIFY2(checked.constLast().startsWith(QStringLiteral("/English (Caribbean)/")) &&
                 checked.constLast().endsWith(QStringLiteral("/Variant07")),
             qPrintable(checked.constLast()));

    QStringList entries;
    for (QAction* action : top->actions())
        entries << action->text();
    QCOMPARE(entries.mid(0, 3), QStringList({"Default Voice", chosen, "English (America)"}));
    QCOMPARE(entries.constLast(), QStringLiteral("Other Languages"));
    QCOMPARE(entries.filter(QStringLiteral("English (")).size(), 13 + 1);
    // The group that holds it is checked on the way.
    QVERIFY(top->actions().at(entries.indexOf("English (Caribbean)"))->isChecked());
    QVERIFY(!top->actions().at(entries.indexOf("English (America)"))->isChecked());
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(top);
    QVERIFY(face);
    QCOMPARE(face->childCount(), int(entries.size()));
    for (int i = 0; i < face->childCount(); ++i)
        QCOMPARE(face->child(i)->text(QAccessible::Name), entries.at(i));
    QVERIFY(face->child(1)->state().checked);
    QVERIFY(!face->child(0)->state().checked);

    QVERIFY(deep);
    QSignalSpy told(reading(), &ReadingAloud::told);
    QTest::keyClick(ui->search_edit, Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier);
    deep->trigger();
    QCOMPARE(told.constLast().constFirst().toString(),
             QStringLiteral("Voice Language150+Variant69 (Variant69)"));
    s_Engine->finish();
    QCOMPARE(s_Engine->voicesUsed.constLast(), QStringLiteral("Language150+Variant69 (Variant69)"));
}

// The voice menu with no voices of the engine's, or not all: why, where the engine knows it, as
// an entry that cannot be picked beneath "Default Voice".
void TestReadAloud::voiceMenuSaysWhyThereAreNoOthers_data()
{
    QTest::addColumn<QString>("unavailable");
    QTest::addColumn<QString>("trouble");
    QTest::addColumn<bool>("oneVoice");
    QTest::addColumn<QStringList>("entries");
    const QString noVoice = QStringLiteral("No voice can speak: Windows has no voice installed.");
    const QString unread =
        QStringLiteral("Some of Windows' voices could not be read (Windows error 0x80004001).");
    QTest::newRow("nothing can speak")
        << noVoice << QString() << false << QStringList({"Default Voice", noVoice});
    QTest::newRow("none could be read")
        << QString() << unread << false << QStringList({"Default Voice", unread});
    QTest::newRow("some could be read")
        << QString() << unread << true << QStringList({"Default Voice", "Alan", unread});
    QTest::newRow("the engine lists none")
        << QString() << QString() << false
        << QStringList({"Default Voice", "The voice lists no others"});
}

void TestReadAloud::voiceMenuSaysWhyThereAreNoOthers()
{
    QFETCH(QString, unavailable);
    QFETCH(QString, trouble);
    QFETCH(bool, oneVoice);
    QFETCH(QStringList, entries);
    s_Unavailable = unavailable;
    makeWindow();
    s_Engine->troubleWithVoices(trouble);
    if (oneVoice)
        s_Engine->offered = {{"en-1", "Alan", "en"}};
    auto* menu = m_Window->findChild<QMenu*>(QStringLiteral("voice_menu"));
    QVERIFY(menu);
    emit menu->aboutToShow();
    QStringList shown;
    for (QAction* action : menu->actions())
        shown << action->text();
    QCOMPARE(shown, entries);
    // "Default Voice" and the voices can be picked; the reason cannot.
    QVERIFY(menu->actions().constFirst()->isEnabled());
    QVERIFY(!menu->actions().constLast()->isEnabled());
}

// A setting the engine refuses (a voice Windows will not speak with) is said, and shown on the
// status line while the reading goes on without it; the next reading starts clean.
void TestReadAloud::refusedSettingIsSaid()
{
    const QString why = QStringLiteral("Windows would not speak with the voice Zoe; the voice "
                                       "before goes on speaking (Windows error 0x80004001).");
    QSignalSpy told(reading(), &ReadingAloud::told);
    goTo(QStringLiteral("John 3:16"));
    QTest::keyClick(ui->search_edit, Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier);
    s_Engine->refuse(why);
    QVERIFY(reading()->isReading());
    QCOMPARE(told.constLast().constFirst().toString(), why);
    QVERIFY(statusLine()->text().startsWith(QStringLiteral("Reading aloud")));
    QVERIFY2(statusLine()->text().endsWith(why), qPrintable(statusLine()->text()));
    // The next verse is read all the same, and the reason stays in sight.
    s_Engine->finish();
    QCOMPARE(s_Engine->said.size(), 2);
    QVERIFY(statusLine()->text().endsWith(why));
    QTest::keyClick(ui->search_edit, Qt::Key_Escape);
    QTest::keyClick(ui->search_edit, Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(reading()->isReading());
    QVERIFY2(!statusLine()->text().contains(why), qPrintable(statusLine()->text()));
}

QTEST_MAIN(TestReadAloud)
#include "test_readaloud.moc"
