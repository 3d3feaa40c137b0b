// Reading aloud's parts that know no widget: the course of a reading over a small text of the
// test's own with an engine of the test's own (what is read next, where it ends, a voice that
// fails, the sleep timer), and the voice menus' arrangement of a voice list of a real server's
// shape.
#include "bibleelement.h"
#include "readingsession.h"
#include "scriptedengine.h"
#include "voicechoice.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// Two books: "Alpha" of two chapters (3 and 2 verses) and "Beta" of one (2 verses). Each verse
// says its own name, so that what is said shows what was read.
QList<BibleElement*> makeBooks(QObject* p_Owner)
{
    QList<BibleElement*> books;
    const QList<QPair<QString, QList<int>>> shape = {{"Alpha", {3, 2}}, {"Beta", {2}}};
    for (const auto& entry : shape) {
        auto* book = new BibleElement(p_Owner);
        book->setName(entry.first);
        book->setIndex(int(books.size()));
        for (int c = 0; c < entry.second.size(); ++c) {
            auto* chapter = new BibleElement(p_Owner);
            chapter->setName(entry.first + QLatin1Char(' ') + QString::number(c + 1));
            chapter->setNumber(c + 1);
            for (int v = 1; v <= entry.second.at(c); ++v) {
                auto* verse = new BibleElement(p_Owner);
                verse->setName(chapter->getName() + QLatin1Char(':') + QString::number(v));
                verse->setNumber(v);
                verse->addText(QStringLiteral("Verse %1 says this.").arg(verse->getName()));
                chapter->addChild(verse);
            }
            book->addChild(chapter);
        }
        books.append(book);
    }
    return books;
}

// Every voice under p_Entries, and the largest number of entries any menu among them holds.
void walk(const QList<VoiceEntry>& p_Entries, QStringList& p_Voices, int& p_Largest,
          QStringList& p_Marked)
{
    p_Largest = std::max(p_Largest, int(p_Entries.size()));
    for (const VoiceEntry& entry : p_Entries) {
        if (entry.isVoice) {
            p_Voices << entry.id;
            if (entry.current)
                p_Marked << entry.id;
            continue;
        }
        QVERIFY2(!entry.entries.isEmpty(), qPrintable(entry.title));
        // A group is marked exactly when it holds the voice chosen.
        const auto holds = [](const VoiceEntry& p_Entry) { return p_Entry.current; };
        QCOMPARE(entry.current, std::any_of(entry.entries.begin(), entry.entries.end(), holds));
        walk(entry.entries, p_Voices, p_Largest, p_Marked);
    }
}

} // namespace

class TestReadingSession : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { qRegisterMetaType<BibleElement*>(); }
    void init();
    void cleanup();

    void whatIsReadNext_data();
    void whatIsReadNext();
    void failureStopsAndSaysWhy_data();
    void failureStopsAndSaysWhy();
    void sleepTimerShowsTimeLeft();
    void voicesArranged_data();
    void voicesArranged();
    void shortVoiceListStaysFlat();

private:
    BibleElement* verse(const QString& p_Name) const
    {
        for (BibleElement* book : m_Books)
            for (BibleElement* chapter : book->getChildren())
                for (BibleElement* verse : chapter->getChildren())
                    if (verse->getName() == p_Name)
                        return verse;
        return nullptr;
    }

    QObject* m_Owner = nullptr;
    QList<BibleElement*> m_Books;
    ReadingOrder* m_Order = nullptr;
    ScriptedEngine* m_Engine = nullptr;
    ReadingSession* m_Session = nullptr;
};

void TestReadingSession::init()
{
    m_Owner = new QObject;
    m_Books = makeBooks(m_Owner);
    m_Order = new ReadingOrder(m_Books);
    m_Engine = new ScriptedEngine(m_Owner, QString());
    m_Session = new ReadingSession(*m_Order, m_Engine, m_Owner);
    m_Session->setKeys(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P),
                       QKeySequence(Qt::Key_Escape));
}

void TestReadingSession::cleanup()
{
    delete m_Owner;
    delete m_Order;
    ReadingSession::setMinute(60 * 1000);
}

// From a start verse, with the passage's end and the chapter's end as chosen, each utterance
// finished in turn: what is said, and why it stops. A chapter's first verse is led by its name.
void TestReadingSession::whatIsReadNext_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("chapterEnd");
    QTest::addColumn<QStringList>("read");
    QTest::addColumn<QString>("why");

    QTest::newRow("on into the next chapter and book, to the text's end")
        << "Alpha 2:2" << QString() << false
        << QStringList({"Verse Alpha 2:2 says this.", "Beta 1. Verse Beta 1:1 says this.",
                        "Verse Beta 1:2 says this."})
        << "Reading aloud has come to the end of the text.";
    QTest::newRow("a passage across a chapter's end")
        << "Alpha 1:3"
        << "Alpha 2:1" << false
        << QStringList({"Verse Alpha 1:3 says this.", "Alpha 2. Verse Alpha 2:1 says this."})
        << "Reading aloud has come to the end of the passage.";
    QTest::newRow("the chapter's end")
        << "Alpha 1:2" << QString() << true
        << QStringList({"Verse Alpha 1:2 says this.", "Verse Alpha 1:3 says this."})
        << "Reading aloud stopped at the end of the chapter.";
    // The passage ends before the chapter does: whichever comes first.
    QTest::newRow("a passage within a chapter that is to end")
        << "Alpha 1:1"
        << "Alpha 1:2" << true
        << QStringList({"Alpha 1. Verse Alpha 1:1 says this.", "Verse Alpha 1:2 says this."})
        << "Reading aloud has come to the end of the passage.";
}

void TestReadingSession::whatIsReadNext()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, chapterEnd);
    QFETCH(QStringList, read);
    QFETCH(QString, why);

    QSignalSpy reached(m_Session, &ReadingSession::reached);
    QSignalSpy told(m_Session, &ReadingSession::told);
    m_Session->setChapterEnd(chapterEnd);
    m_Session->start(verse(from), to.isEmpty() ? nullptr : verse(to));
    for (int n = 0; n < read.size(); ++n) {
        QVERIFY2(m_Session->isReading(), qPrintable(m_Engine->said.join(QLatin1Char('|'))));
        m_Engine->finish();
    }
    QCOMPARE(m_Engine->said, read);
    QVERIFY(!m_Session->isReading());
    QCOMPARE(told.size(), 1);
    QCOMPARE(told.constFirst().constFirst().toString(), why);
    QCOMPARE(m_Session->status(), why);
    // Each verse read was the one to show, in turn.
    QCOMPARE(reached.size(), read.size());
    for (int n = 0; n < read.size(); ++n) {
        const auto* shown = reached.at(n).at(1).value<BibleElement*>();
        QVERIFY(shown);
        QVERIFY2(read.at(n).endsWith(shown->getText(0)), qPrintable(shown->getName()));
    }
}

// The voice fails while reading: the reading stops at once, the reader is told why once, the
// status line says it, no word stays marked; the next start asks the engine to connect again
// and reads the verse where it stopped. One that cannot be had again is said again instead.
void TestReadingSession::failureStopsAndSaysWhy_data()
{
    QTest::addColumn<QString>("when");
    QTest::addColumn<bool>("comesBack");

    QTest::newRow("while a verse is heard") << "heard" << true;
    QTest::newRow("before the verse began") << "waiting" << true;
    QTest::newRow("while paused") << "paused" << true;
    QTest::newRow("for good") << "heard" << false;
}

void TestReadingSession::failureStopsAndSaysWhy()
{
    QFETCH(QString, when);
    QFETCH(bool, comesBack);

    const QString why = QStringLiteral("The speech server stopped answering.");
    QSignalSpy told(m_Session, &ReadingSession::told);
    QSignalSpy marks(m_Session, &ReadingSession::wordBeingRead);
    QSignalSpy speaking(m_Session, &ReadingSession::speakingChanged);
    m_Session->setShownVerse(verse("Alpha 1:1"));
    m_Session->start(verse("Alpha 1:1"));
    m_Engine->finish();
    m_Session->setShownVerse(verse("Alpha 1:2"));
    if (when == QLatin1String("waiting")) {
        m_Engine->mute = true;
        m_Engine->finish();
        m_Session->setShownVerse(verse("Alpha 1:3"));
        m_Engine->mute = false;
    } else {
        m_Engine->word(6);
    }
    if (when == QLatin1String("paused"))
        m_Session->pause();
    const BibleElement* at = m_Session->verse();
    told.clear();
    marks.clear();

    m_Engine->comesBack = comesBack;
    m_Engine->lose(why);
    QVERIFY(!m_Session->isReading());
    QCOMPARE(told.size(), 1);
    QCOMPARE(told.constFirst().constFirst().toString(), why);
    QCOMPARE(m_Session->status(), why);
    QVERIFY(!speaking.isEmpty());
    QCOMPARE(speaking.constLast().constFirst().toBool(), false);
    QVERIFY(!marks.isEmpty());
    QVERIFY(marks.constLast().at(1).toInt() < 0);
    // A late word or end of the lost utterance reads nothing further.
    const int said = int(m_Engine->said.size());
    emit m_Engine->finished();
    QCOMPARE(m_Engine->said.size(), said);

    m_Session->startFromShown();
    QCOMPARE(m_Engine->retries, comesBack ? 1 : 0);
    QCOMPARE(m_Session->isReading(), comesBack);
    if (comesBack) {
        QCOMPARE(m_Engine->said.size(), said + 1);
        QCOMPARE(m_Engine->said.constLast(), ReadingSession::spokenText(at, nullptr));
        QVERIFY(m_Session->status().startsWith(QStringLiteral("Reading aloud")));
    } else {
        QCOMPARE(told.size(), 2);
        QCOMPARE(m_Session->status(), why);
    }
}

// While the sleep timer runs, the status line shows the minutes left, one fewer each minute,
// whether reading or not; once it runs out while reading, that the reading ends with the verse.
void TestReadingSession::sleepTimerShowsTimeLeft()
{
    ReadingSession::setMinute(300);
    QSignalSpy status(m_Session, &ReadingSession::statusChanged);
    m_Session->setSleep(3);
    QVERIFY2(m_Session->status().endsWith(QStringLiteral("Sleep timer: 3 minutes left")),
             qPrintable(m_Session->status()));
    m_Session->start(verse("Alpha 1:1"));
    QCOMPARE(
        m_Session->status(),
        QString::fromUtf8("Reading aloud \u00b7 Esc stops \u00b7 Sleep timer: 3 minutes left"));
    QTRY_COMPARE(
        m_Session->status(),
        QString::fromUtf8("Reading aloud \u00b7 Esc stops \u00b7 Sleep timer: 2 minutes left"));
    QTRY_COMPARE(
        m_Session->status(),
        QString::fromUtf8("Reading aloud \u00b7 Esc stops \u00b7 Sleep timer: 1 minute left"));
    QTRY_COMPARE(
        m_Session->status(),
        QString::fromUtf8("Reading aloud \u00b7 Esc stops \u00b7 Stops at the end of this verse"));
    QVERIFY(m_Session->isReading());
    m_Engine->finish();
    QVERIFY(!m_Session->isReading());
    QCOMPARE(m_Session->status(),
             QStringLiteral("Reading aloud stopped: the sleep timer ran out."));
    QCOMPARE(m_Session->sleepMinutes(), 0);
    // Each minute was shown once, not at every tick in between.
    QStringList shown;
    for (const QList<QVariant>& change : status)
        shown << change.constFirst().toString();
    QCOMPARE(shown.filter(QStringLiteral("2 minutes left")).size(), 1);
}

// The voice menus for a real server's list: no menu holds more than fits, every voice is there
// once, the text's language first by region, and the voice chosen marked where it is, with the
// way to it, and in sight at the top.
void TestReadingSession::voicesArranged_data()
{
    QTest::addColumn<int>("most");
    QTest::addColumn<QString>("chosen");

    // 40 at most: a tall screen at 100 %; 15: 1280x800 at 200 %.
    QTest::newRow("40 entries, default voice") << 40 << QString();
    QTest::newRow("40 entries, an English variant")
        << 40 << "English (Caribbean)+Variant07 (Variant07)";
    QTest::newRow("15 entries, another language's variant")
        << 15 << "Language150+Variant69 (Variant69)";
    QTest::newRow("15 entries, a language's own voice") << 15 << "Language000";
}

void TestReadingSession::voicesArranged()
{
    QFETCH(int, most);
    QFETCH(QString, chosen);

    const QList<SpeechEngine::Voice> voices = serverVoices();
    QCOMPARE(voices.size(), 13490);
    // The menu holds "Default Voice" beside these.
    const QList<VoiceEntry> top = VoiceChoice::arrange(voices, chosen, most, 1);
    QVERIFY(int(top.size()) <= most - 1);
    QStringList reached, marked;
    int largest = 0;
    walk(top, reached, largest, marked);
    QVERIFY2(largest <= most, qPrintable(QString::number(largest)));
    QStringList all;
    for (const SpeechEngine::Voice& voice : voices)
        all << voice.id;
    if (!chosen.isEmpty()) {
        // The voice chosen comes first, and where it is in its group.
        QVERIFY(top.constFirst().isVoice);
        QCOMPARE(top.constFirst().id, chosen);
        QVERIFY(top.constFirst().current);
        QCOMPARE(marked, QStringList({chosen, chosen}));
        reached.removeOne(chosen);
    } else {
        QVERIFY(marked.isEmpty());
    }
    reached.sort();
    all.sort();
    QCOMPARE(reached, all);
    // English by region first, each region's variants beneath it; the rest in a menu of its
    // own at the end.
    QCOMPARE(top.constLast().title, QStringLiteral("Other Languages"));
    QStringList english;
    for (const VoiceEntry& entry : top)
        if (!entry.isVoice && entry.title != QLatin1String("Other Languages"))
            english << entry.title;
    QVERIFY2(!english.isEmpty(), "no English groups");
    for (const QString& title : english)
        QVERIFY2(title.startsWith(QStringLiteral("English")), qPrintable(title));
    if (most == 40) {
        QCOMPARE(english.size(), 13);
        QVERIFY(english.contains(QStringLiteral("English (Great Britain)")));
    }
}

// A short list keeps its one menu: the text's language first, then the voices whose language is
// not told, the others under "Other Languages" with their languages.
void TestReadingSession::shortVoiceListStaysFlat()
{
    const QList<SpeechEngine::Voice> voices = {{"fr-1", "Amélie", "fr"},
                                               {"xx-1", "Plain", ""},
                                               {"en-2", "Zoe+Max", "en-GB"},
                                               {"de-1", "Karl", "de"},
                                               {"en-1", "Alan", "en"}};
    const QList<VoiceEntry> top = VoiceChoice::arrange(voices, "de-1", 40, 1);
    QStringList titles;
    for (const VoiceEntry& entry : top)
        titles << entry.title;
    // Karl, chosen, is in sight at the top as well.
    QCOMPARE(titles, QStringList({"Karl (de)", "Alan", "Zoe+Max", "Plain", "Other Languages"}));
    QStringList others;
    for (const VoiceEntry& entry : top.constLast().entries)
        others << entry.title + (entry.current ? QStringLiteral(" *") : QString());
    QCOMPARE(others, QStringList({"Karl (de) *", QString::fromUtf8("Amélie (fr)")}));
    QVERIFY(top.constLast().current);
}

QTEST_GUILESS_MAIN(TestReadingSession)
#include "test_readingsession.moc"
