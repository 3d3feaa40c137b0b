#ifndef QUORVANE_READINGALOUD_H
#define QUORVANE_READINGALOUD_H

#include "bibleelement.h"
#include "readingorder.h"

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QMenu;
class QTimer;
class QWidget;
class SpeechEngine;

// Reading aloud: the text spoken verse after verse, from a verse the reader chooses, on across
// chapters and books in reading order until the reader stops it or the text ends. At the first
// verse of a chapter the chapter's name is read first, as a reading is announced. The window
// shows the verse being read, and a verse the reader opens meanwhile is where the reading goes
// on from. Ctrl+Shift+U (the key of the most common browser's read-aloud) and the context menus
// start and stop it; Escape stops it before doing anything else.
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

    SpeechEngine* engine() const { return m_Engine; }
    bool isReading() const { return m_Reading; }

    void start(const BibleElement* p_Verse);
    void stop();
    // The window now shows p_Verse, or no verse: Ctrl+Shift+U reads from there, and while
    // reading, the reading goes on from there once the change that showed it is complete.
    void setShownVerse(const BibleElement* p_Verse);
    // "Read Aloud", from p_Verse (or "Stop Reading" while reading), at the end of p_Menu;
    // disabled, with the reason as its tip, while nothing can speak.
    void addTo(QMenu* p_Menu, const BibleElement* p_Verse);

    // What is said for p_Verse: its text, its lines of poetry as pauses, led by its chapter's
    // name ("John 3") when p_Chapter is given.
    static QString spokenText(const BibleElement* p_Verse, const BibleElement* p_Chapter);

signals:
    // The window is to show p_Verse, of book p_Book, as the verse being read.
    void reached(int p_Book, BibleElement* p_Verse);
    // What the reader is to be told (a screen reader speaks it).
    void told(const QString& p_Message);
    void readingChanged(bool p_Reading);

protected:
    bool eventFilter(QObject* p_Watched, QEvent* p_Event) override;

private:
    void toggle();
    void goOnFromShown();
    void read();
    void finished();
    void interrupted();
    void engineChanged();

    const ReadingOrder& m_Order;
    const BibleElement* m_Shown = nullptr;
    // Goes on from the verse shown once the change that showed it is complete.
    QTimer* m_GoOn = nullptr;
    QPointer<QWidget> m_Window;
    SpeechEngine* m_Engine = nullptr;
    bool m_Prepared = false;
    bool m_Reading = false;
    ReadingPlace m_Place;
    BibleElement* m_Verse = nullptr;
    // How often the verse being read has been cut off by other speech and read again.
    int m_Interruptions = 0;
};

#endif // QUORVANE_READINGALOUD_H
