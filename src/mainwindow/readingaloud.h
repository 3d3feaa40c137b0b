#ifndef QUORVANE_READINGALOUD_H
#define QUORVANE_READINGALOUD_H

#include "bibleelement.h"
#include "readingorder.h"
#include "voicechoice.h"

#include <QElapsedTimer>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QAction;
class QActionGroup;
class QMenu;
class QWidget;
class ReadingSession;
class SpeechEngine;

// Reading aloud: the text spoken verse after verse, from a verse the reader chooses, on across
// chapters and books in reading order until the reader stops it or the text ends. At the first
// verse of a chapter the chapter's name is read first, as a reading is announced. The window
// shows the verse being read, and a verse the reader opens meanwhile is where the reading goes
// on from. Ctrl+Shift+U (the key of the most common browser's read-aloud) and the context menus
// start and stop it; Escape stops it before doing anything else, but for an Escape just after
// one that closed a menu.
//
// Beside that, the reader can pause and resume (from the word where the voice stopped, where the
// engine tells the words, else from the start of the verse), make the voice faster or slower,
// have the reading stop at the end of the chapter or after a while (a sleep timer), each through
// a named action of the window that its keys and menus share. Whatever keeps the voice from
// speaking is said, and shown on the window's status line as well.
//
// This is the window's side of it, the commands, keys and menus; what is read, where it stops
// and what failed is a ReadingSession's, which knows no widget.
class ReadingAloud : public QObject
{
    Q_OBJECT

public:
    using EngineFactory = std::function<SpeechEngine*(QObject*)>;

    // p_Order: the window's books in reading order, which outlive this; p_Window: where the keys
    // work.
    ReadingAloud(const ReadingOrder& p_Order, QWidget* p_Window);
    ~ReadingAloud() override;

    // The engine that each ReadingAloud made from now on speaks with; an empty factory brings
    // back the system's (systemSpeechEngine).
    static void setEngineFactory(EngineFactory p_Factory);
    static QKeySequence key();

    // How long an utterance may take to begin before the reader is told that the voice did not
    // start, and how long a minute of the sleep timer is (shorter in the tests).
    static void setPatience(int p_Milliseconds);
    static void setMinute(int p_Milliseconds);

    SpeechEngine* engine() const { return m_Engine; }
    // What is read and how, which these commands and menus drive.
    ReadingSession* session() const { return m_Session; }
    bool isReading() const;
    bool isPaused() const;
    // The speaking rate, in percent of the voice's normal one.
    int speed() const;

    // Reads from p_Verse on; with p_End, to the end of that verse and no further.
    void start(const BibleElement* p_Verse, const BibleElement* p_End = nullptr);
    void stop();
    // The window now shows p_Verse, or no verse: Ctrl+Shift+U reads from there, and while
    // reading, the reading goes on from there once the change that showed it is complete.
    void setShownVerse(const BibleElement* p_Verse);
    // A chapter's row is current and no verse is shown: Ctrl+Shift+U reads that chapter.
    void setShownChapter(const BibleElement* p_Chapter);
    // Pauses the reading, or resumes it where it was paused.
    void pause();
    // Makes the voice faster (p_Steps > 0) or slower by p_Steps steps; 0: the normal speed.
    void changeSpeed(int p_Steps);
    // The window's read_aloud_action, "Read Aloud" from p_Verse (or "Stop Reading" while
    // reading), at the end of p_Menu; disabled there, with the reason as its tip, while nothing
    // can speak.
    // With p_End (a passage's last verse), the reading started there stops at its end.
    void addTo(QMenu* p_Menu, const BibleElement* p_Verse, const BibleElement* p_End = nullptr);

    // What is said for p_Verse: its text, its lines of poetry as pauses, led by its chapter's
    // name ("John 3") when p_Chapter is given.
    static QString spokenText(const BibleElement* p_Verse, const BibleElement* p_Chapter);

signals:
    // The window is to show p_Verse, of book p_Book, as the verse being read.
    void reached(int p_Book, BibleElement* p_Verse);
    // What the reader is to be told (a screen reader speaks it).
    void told(const QString& p_Message);
    void readingChanged(bool p_Reading);
    // The word at p_Start, p_Length characters long, of p_Verse's text is being read (a negative
    // p_Start: none is, or none is to be marked).
    void wordBeingRead(const BibleElement* p_Verse, int p_Start, int p_Length);
    // Whether the program's voice is reading: reading and not paused.
    void speakingChanged(bool p_Speaking);
    // What the window's status line is to show: that it is reading and how to stop, that it is
    // paused, the sleep timer's time left, or why it could not read; empty: nothing.
    void statusChanged(const QString& p_Status);

protected:
    bool eventFilter(QObject* p_Watched, QEvent* p_Event) override;

private:
    void makeCommands(QWidget* p_Window);
    void toggle();
    // Escape stops the reading, unless it comes just after an Escape that closed a menu: one
    // Escape too many after leaving a menu (the reader counting the menus wrong) stops nothing.
    void escape();
    void fillVoices(QMenu* p_Menu);
    void fillVoiceEntries(QMenu* p_Menu, const QList<VoiceEntry>& p_Entries);
    // How many entries a menu on p_Menu's screen can show without scrolling, at most 40.
    static int mostEntries(const QMenu* p_Menu);

    ReadingSession* m_Session = nullptr;
    // The place of the menu open, which read_aloud_action starts from while it is open.
    const BibleElement* m_MenuVerse = nullptr;
    const BibleElement* m_MenuEnd = nullptr;
    QAction* m_ReadAction = nullptr;
    QAction* m_StopAction = nullptr;
    QPointer<QWidget> m_Window;
    SpeechEngine* m_Engine = nullptr;
    bool m_Prepared = false;
    // When an Escape last closed a menu.
    QElapsedTimer m_MenuEscape;
    // The voices as the voice menu shows them, filled each time it opens; its submenus fill
    // themselves from it as they open.
    QList<VoiceEntry> m_Voices;

    QAction* m_PauseAction = nullptr;
    QAction* m_ChapterEndAction = nullptr;
    QActionGroup* m_SleepGroup = nullptr;
    QMenu* m_Options = nullptr;
};

#endif // QUORVANE_READINGALOUD_H
