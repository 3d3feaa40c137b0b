#ifndef QUORVANE_READINGPAGE_H
#define QUORVANE_READINGPAGE_H

#include "copymenu.h"
#include "matchfinder.h"

#include <QObject>
#include <QPair>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QVector>

class BibleElement;
class QAbstractScrollArea;
class QKeyEvent;
class QLabel;
class QWidget;

// A verse as rich text with p_Spans of it marked, as the page shows a hit: everything of the verse
// escaped, its line breaks kept.
QString markedVerseHtml(const QString& p_Text, const QVector<MatchSpan>& p_Spans);

// The reading page: the verse's reference and text in their two labels, shown plain or with the
// search's matches marked (looked for on a thread of their own, so that the verse shows at once
// and gains its marks a moment later), the size of the type (Ctrl+plus, Ctrl+minus, Ctrl+0 and
// Ctrl with the wheel), copying the verse shown, and turning the page with the keys of an e-book
// reader: Right and Space on, Left and Backspace back, Page Down and Down scrolling through a
// verse that goes on below the area and then on, Page Up and Up the same backwards.
class ReadingPage : public QObject
{
    Q_OBJECT

public:
    // p_Area holds the two labels; the size keys work anywhere in p_Window.
    ReadingPage(QLabel* p_Reference, QLabel* p_Text, QAbstractScrollArea* p_Area,
                QWidget* p_Window);

    // Shows p_Verse plain; none empties the page. verseShown follows, each time.
    void show(const BibleElement* p_Verse);
    // Marks the matches of p_Pattern in the verse shown, once they are found.
    void markMatches(const QString& p_Pattern);
    // A search for p_Pattern has started: a verse shown with the marks of a search is marked for
    // this one instead, and shown plain when p_Pattern is empty. A verse shown plain stays so.
    void followSearch(const QString& p_Pattern);
    // Marks the word at p_Start, p_Length characters long, of p_Verse's text as the one being
    // read aloud, if p_Verse is shown; a negative p_Start takes the mark away.
    void markWord(const BibleElement* p_Verse, int p_Start, int p_Length);
    // The text of the verse shown, without marks; empty while none is shown.
    QString shownText() const;
    // The verse shown, or none.
    const BibleElement* shownVerse() const { return m_Shown; }
    // The window's copy commands copy the verse shown when the page has the focus, and make its
    // menu.
    void setCopyCommands(CopyMenu::Commands* p_Commands);
    // The window is drawn p_Scale times its usual size: the type's sizes follow.
    void setScale(qreal p_Scale);

    bool eventFilter(QObject* p_Watched, QEvent* p_Event) override;

signals:
    // The page has just shown p_Verse, or emptied itself (none). The one word on what is shown:
    // nothing reads the labels to learn it.
    void verseShown(const BibleElement* p_Verse);
    // The reader turned the page: the window is to step to the next verse (p_Forward) or the
    // one before.
    void turned(bool p_Forward);

private:
    // A right press and release on the page: the copy menu, unless the press dragged.
    bool rightClick(QObject* p_Watched, QEvent* p_Event);
    // A key that turns or scrolls the page; false for any other.
    bool turnPage(const QKeyEvent& p_Key);
    void showMarks(quint64 p_Ticket, const QVector<MatchSpan>& p_Spans);
    void dropMarks();
    void showText();
    void zoomText(int p_Steps);
    void setTextSize(int p_Step);

    QLabel* m_Reference;
    QLabel* m_Text;
    QAbstractScrollArea* m_Area;
    QPointer<QWidget> m_Viewport;
    const BibleElement* m_Shown = nullptr;
    QPointer<CopyMenu::Commands> m_Copy;

    MatchFinder* m_Marks = nullptr;
    quint64 m_MarkTicket = 0;
    const BibleElement* m_MarkedVerse = nullptr;
    QVector<MatchSpan> m_Spans;
    // The word being read aloud: start and length in the verse's text; none: a negative start.
    QPair<int, int> m_Word{-1, 0};

    // The size of the type: an index into the sizes it takes (readingpage.cpp).
    int m_TextSize = 0;
    qreal m_Scale = 1.0;
    // The wheel's turn not yet made into a whole step.
    int m_WheelTurn = 0;
    // Where the right button went down on the page, on the screen, while it is held: released
    // there, it was a click for the menu; moved away, it dragged the window.
    QPoint m_RightPressedAt;
    bool m_RightHeld = false;
};

#endif // QUORVANE_READINGPAGE_H
