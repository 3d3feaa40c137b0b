#ifndef QUORVANE_PLACEHISTORY_H
#define QUORVANE_PLACEHISTORY_H

#include "readingorder.h"

#include <QList>
#include <QObject>
#include <QPointer>

class BibleElement;
class QAction;
class QMenu;
class QWidget;

// Back and forward through the places the reader jumped between, in memory only. It follows the
// verse shown: a verse next to the one before it in reading order (a step, reading aloud going
// on) only moves the place that Back returns to; any other is a jump, which remembers where the
// reader was. back_action and forward_action are the window's, with the mouse's back and forward
// buttons anywhere in it.
class PlaceHistory : public QObject
{
    Q_OBJECT

public:
    // p_Order, the window's books in reading order, outlives this.
    PlaceHistory(const ReadingOrder& p_Order, QWidget* p_Window);

    // The place Back would return to, or none.
    const BibleElement* backPlace() const;
    const BibleElement* forwardPlace() const;
    const BibleElement* place() const { return m_Place; }

    // The window makes a move of several changes (another book's tree built on the way to a
    // verse of it): the verses shown until moveDone are one move, from where it started.
    void moveStarted();
    void moveDone();

    void back();
    void forward();
    // "Back to John 3:16" and "Forward to ...", where there is such a place, at the end of p_Menu.
    void addTo(QMenu* p_Menu) const;

    // The window has shown p_Verse, or emptied the page (none: the place stays).
    void follow(const BibleElement* p_Verse);

    bool eventFilter(QObject* p_Watched, QEvent* p_Event) override;

signals:
    // The window is to show p_Verse, as a move back or forward.
    void wanted(const BibleElement* p_Verse);
    // What Back and Forward lead to has changed.
    void changed();

private:
    void go(QList<const BibleElement*>& p_From, QList<const BibleElement*>& p_To);
    void arrived(const BibleElement* p_Verse);
    // Whether p_Verse is a step from the place before it, forward or back.
    bool isStep(const BibleElement* p_Verse) const;
    void update();

    const ReadingOrder& m_Order;
    QPointer<QWidget> m_Window;
    QAction* m_Back = nullptr;
    QAction* m_Forward = nullptr;
    // The nearest place last.
    QList<const BibleElement*> m_Backward;
    QList<const BibleElement*> m_Forwards;
    const BibleElement* m_Place = nullptr;
    // A move of several changes: where it started, and whether one is under way.
    const BibleElement* m_MoveFrom = nullptr;
    int m_Moving = 0;
    // Back or forward under way: its verse is no jump of its own.
    bool m_Going = false;
};

#endif // QUORVANE_PLACEHISTORY_H
