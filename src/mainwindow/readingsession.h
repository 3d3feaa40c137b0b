#ifndef QUORVANE_READINGSESSION_H
#define QUORVANE_READINGSESSION_H

#include "readingorder.h"

#include <QKeySequence>
#include <QObject>
#include <QString>

class BibleElement;
class QTimer;
class SpeechEngine;

// What reading aloud does, without any widget: which verse is read next and what is said for
// it, pausing and resuming, a passage's end and the chapter's, the sleep timer, the speed, other
// speech cutting a verse off, and an engine that cannot speak or fails while it speaks. What the
// reader is to hear and see of it goes out through signals; the window's commands call in.
class ReadingSession : public QObject
{
    Q_OBJECT

public:
    // p_Order: the books in reading order, which outlive this; p_Engine: the voice, which this
    // does not own.
    ReadingSession(const ReadingOrder& p_Order, SpeechEngine* p_Engine, QObject* p_Parent);

    // How long an utterance may take to begin before the reader is told that the voice did not
    // start, and how long a minute of the sleep timer is (shorter in the tests).
    static void setPatience(int p_Milliseconds);
    static void setMinute(int p_Milliseconds);

    // The keys the status line names for resuming and stopping.
    void setKeys(const QKeySequence& p_Resume, const QKeySequence& p_Stop);

    SpeechEngine* engine() const { return m_Engine; }
    bool isReading() const { return m_Reading; }
    bool isPaused() const { return m_Paused; }
    // The speaking rate, in percent of the voice's normal one.
    int speed() const { return m_Speed; }
    // The verse being read, or none.
    const BibleElement* verse() const { return m_Verse; }
    // Minutes the sleep timer was set to, 0 while it is off.
    int sleepMinutes() const { return m_SleepMinutes; }
    // Minutes it has left, rounded to the minute it shows; 0 while it is off or has run out.
    int sleepMinutesLeft() const;
    // What the status line shows now.
    QString status() const { return m_Status; }

    // Reads from p_Verse on; with p_End, to the end of that verse and no further.
    void start(const BibleElement* p_Verse, const BibleElement* p_End = nullptr);
    // Reads from the verse shown, or the chapter shown from its first verse.
    void startFromShown();
    void stop();
    // Stopped by the reader: the reader is told where it stopped.
    void stopByReader();
    // Pauses the reading, or resumes it where it was paused.
    void pause();
    // Makes the voice faster (p_Steps > 0) or slower by p_Steps steps; 0: the normal speed.
    void changeSpeed(int p_Steps);
    // Whether the reading ends with the chapter's last verse.
    void setChapterEnd(bool p_On) { m_ChapterEnd = p_On; }
    bool chapterEnd() const { return m_ChapterEnd; }
    // Whether the word being read is marked.
    void setMarkWords(bool p_On);
    // Stops the reading at the end of the verse being read p_Minutes from now; 0: never.
    void setSleep(int p_Minutes);
    // The reader chose the voice p_Id (empty: the engine's own), named p_Name.
    void chooseVoice(const QString& p_Id, const QString& p_Name);
    // The window now shows p_Verse, or no verse: startFromShown() reads from there, and while
    // reading, the reading goes on from there once the change that showed it is complete.
    void setShownVerse(const BibleElement* p_Verse);
    // A chapter's row is current and no verse is shown: startFromShown() reads that chapter.
    void setShownChapter(const BibleElement* p_Chapter);

    // What is said for p_Verse: its text, its lines of poetry as pauses, led by its chapter's
    // name ("John 3") when p_Chapter is given.
    static QString spokenText(const BibleElement* p_Verse, const BibleElement* p_Chapter);

signals:
    // The window is to show p_Verse, of book p_Book, as the verse being read.
    void reached(int p_Book, BibleElement* p_Verse);
    // What the reader is to be told (a screen reader speaks it).
    void told(const QString& p_Message);
    void readingChanged(bool p_Reading);
    void pausedChanged(bool p_Paused);
    // The word at p_Start, p_Length characters long, of p_Verse's text is being read (a negative
    // p_Start: none is, or none is to be marked).
    void wordBeingRead(const BibleElement* p_Verse, int p_Start, int p_Length);
    // Whether the program's voice is reading: reading and not paused.
    void speakingChanged(bool p_Speaking);
    // What the window's status line is to show: that it is reading and how to stop, that it is
    // paused, the sleep timer's time left, or why it could not read; empty: nothing.
    void statusChanged(const QString& p_Status);
    // The sleep timer was set to p_Minutes, or is off (0).
    void sleepChanged(int p_Minutes);

private:
    void goOnFromShown();
    void read();
    void sayFrom(int p_Position);
    void finished();
    void interrupted();
    void engineChanged();
    void failed(const QString& p_Why);
    void begun();
    void refused(const QString& p_Why);
    void wordReached(int p_Position);
    // Tells which word of the verse's text the voice is at, from its place in what is said.
    void markWord(int p_Position);
    void didNotStart();
    void sleepRanOut();
    // Stops and tells why, on the status line too.
    void stopBecause(const QString& p_Why);
    void tell(const QString& p_Message);
    void showStatus();

    const ReadingOrder& m_Order;
    SpeechEngine* m_Engine;
    QKeySequence m_ResumeKey;
    QKeySequence m_StopKey;
    const BibleElement* m_Shown = nullptr;
    const BibleElement* m_ShownChapter = nullptr;
    // Where a passage's reading ends; invalid: it reads on to the end of the text.
    ReadingPlace m_End;
    // Goes on from the verse shown once the change that showed it is complete.
    QTimer* m_GoOn = nullptr;
    bool m_Reading = false;
    ReadingPlace m_Place;
    BibleElement* m_Verse = nullptr;
    // How often the verse being read has been cut off by other speech and read again.
    int m_Interruptions = 0;
    // Whether the engine has begun the utterance being spoken.
    bool m_Begun = false;
    bool m_Paused = false;
    bool m_Speaking = false;
    // What is said for the verse being read, where in it the utterance being spoken starts,
    // and where it is to go on from when cut off or paused: the last word heard, else the
    // utterance's start.
    QString m_Spoken;
    int m_From = 0;
    int m_Resume = 0;
    // Where the verse's own text starts in what is said (after its chapter's name or reference).
    int m_TextStart = 0;
    bool m_MarkWords = true;
    // Said before the next verse's text, in place of its chapter's name: the reference of a
    // verse the reader opened while reading.
    QString m_Lead;
    int m_Speed = 100;
    bool m_ChapterEnd = false;
    // The sleep timer, what it was set to, the minute ticks that keep its time left in sight,
    // and whether it has run out (the reading then stops at the verse's end).
    QTimer* m_Sleep = nullptr;
    QTimer* m_SleepTick = nullptr;
    int m_SleepMinutes = 0;
    bool m_SleepDue = false;
    QTimer* m_StartWatch = nullptr;
    QString m_LastMessage;
    QString m_Status;
    // What the engine last refused to apply, since the reading started.
    QString m_Refusal;
};

#endif // QUORVANE_READINGSESSION_H
