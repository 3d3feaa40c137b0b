#ifndef QUORVANE_ASSISTIVEREPORT_H
#define QUORVANE_ASSISTIVEREPORT_H

#include <QObject>
#include <QPointer>
#include <QString>

class QAbstractScrollArea;
class QLabel;
class QLineEdit;
class QTimer;
class QTreeWidget;
class QWidget;
class ReadingAloud;
class ReadingPage;
class SpokenStatus;
class VerseSearch;

// What assistive technology is told beyond what the widgets report by themselves: the verse
// labels' names and the reading area's description follow the verse shown, and the verse and a
// search's count are spoken without a move of the focus (the count once the typing pauses). The
// accessible kinds of the program's own objects are installed here as well.
class AssistiveReport : public QObject
{
public:
    // The count of a search is spoken once the typing has paused this long (milliseconds).
    static constexpr int TypingPause = 500;

    // Before the form is made: Qt asks the factories once per object, as soon as anything is
    // told about the object, and setting up the form already does.
    static void installAccessibleKinds();

    // p_Page shows the verse in p_Reference and p_Text inside p_Area; p_Engine fills p_Results
    // with the search of p_Search; the verse is not spoken where p_Chapters has the focus, nor
    // while p_Reading reads it aloud, and what p_Reading has to tell the reader is spoken.
    AssistiveReport(ReadingPage* p_Page, QLabel* p_Reference, QLabel* p_Text,
                    QAbstractScrollArea* p_Area, QTreeWidget* p_Chapters, QLineEdit* p_Search,
                    QTreeWidget* p_Results, VerseSearch* p_Engine, ReadingAloud* p_Reading,
                    QWidget* p_Window);

    // The page shows another verse, or none.
    void announceVerse();
    // The reader went on to a result: the count of the search before it is not spoken.
    void forgetCount();

private:
    void speakVerse();
    void searchEdited();
    void speakCount();

    ReadingPage* m_Page;
    QLabel* m_Reference;
    QLabel* m_Text;
    QAbstractScrollArea* m_Area;
    QPointer<QTreeWidget> m_Chapters;
    QPointer<QLineEdit> m_Search;
    QPointer<QTreeWidget> m_Results;
    VerseSearch* m_Engine;
    ReadingAloud* m_Reading;
    QWidget* m_Window;
    // The verse labels' accessible names from the form, used while no verse is shown.
    QString m_IdleReferenceName;
    QString m_IdleTextName;
    QString m_IdleReadingDescription;
    // What a screen reader is told without a move of the focus.
    SpokenStatus* m_Spoken = nullptr;
    QTimer* m_VerseToSpeak = nullptr;
    QTimer* m_TypingPause = nullptr;
    bool m_CountToSpeak = false;
    // The search text whose pause m_TypingPause times.
    QString m_PauseText;
};

#endif // QUORVANE_ASSISTIVEREPORT_H
