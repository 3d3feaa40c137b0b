#ifndef QUORVANE_ASSISTIVEREPORT_H
#define QUORVANE_ASSISTIVEREPORT_H

#include <QObject>
#include <QPointer>
#include <QString>

class BibleElement;
class QAbstractScrollArea;
class QLabel;
class QLineEdit;
class QTimer;
class QTreeWidget;
class QWidget;
class SpokenStatus;

// What assistive technology is told beyond what the widgets report by themselves: the verse
// labels' names and the reading area's description follow the verse shown, and the verse and a
// search's count are spoken without a move of the focus (the count once the typing pauses). It
// hears all of it from the other parts' signals, and reads none of their widgets. The accessible
// kinds of the program's own objects are installed here as well.
class AssistiveReport : public QObject
{
public:
    // The count of a search is spoken once the typing has paused this long (milliseconds).
    static constexpr int TypingPause = 500;

    // Before the form is made: Qt asks the factories once per object, as soon as anything is
    // told about the object, and setting up the form already does.
    static void installAccessibleKinds();

    // The verse is shown in p_Reference and p_Text inside p_Area, whose names and description
    // this keeps; the verse is not spoken where p_Chapters has the focus, and a search's count
    // only while p_Search has it.
    AssistiveReport(QLabel* p_Reference, QLabel* p_Text, QAbstractScrollArea* p_Area,
                    QTreeWidget* p_Chapters, QLineEdit* p_Search, QWidget* p_Window);

    // The page has shown p_Verse, or emptied itself: the labels are named after it, and it is
    // spoken once the change is complete.
    void announceVerse(const BibleElement* p_Verse);
    // Reading aloud has started or stopped: while it reads, the verse shown is heard from it.
    void setReadingAloud(bool p_Reading);
    // A search has started: its count waits for the typing to pause.
    void awaitCount();
    // The search's tree is complete and describes itself as p_Description.
    void reportCount(const QString& p_Description);
    // The reader went on to a result: the count of the search before it is not spoken.
    void forgetCount();
    // p_Message is spoken, wherever the focus is.
    void say(const QString& p_Message);

private:
    void speakVerse();
    void speakCount();

    QLabel* m_Reference;
    QLabel* m_Text;
    QAbstractScrollArea* m_Area;
    QPointer<QTreeWidget> m_Chapters;
    QPointer<QLineEdit> m_Search;
    QWidget* m_Window;
    // The verse labels' accessible names from the form, used while no verse is shown.
    QString m_IdleReferenceName;
    QString m_IdleTextName;
    QString m_IdleReadingDescription;
    // What a screen reader is told without a move of the focus.
    SpokenStatus* m_Spoken = nullptr;
    const BibleElement* m_Shown = nullptr;
    bool m_ReadingAloud = false;
    QTimer* m_VerseToSpeak = nullptr;
    QTimer* m_TypingPause = nullptr;
    // Whether the count of the search started last is still to be spoken, and that count once
    // its tree is complete.
    bool m_CountWanted = false;
    QString m_Count;
};

#endif // QUORVANE_ASSISTIVEREPORT_H
