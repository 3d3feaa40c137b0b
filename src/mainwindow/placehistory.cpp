#include "placehistory.h"

#include "bibleelement.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMouseEvent>
#include <QWidget>

namespace {

// So many places are remembered each way; the oldest go first.
constexpr int MostPlaces = 100;

} // namespace

PlaceHistory::PlaceHistory(const ReadingOrder& p_Order, QWidget* p_Window)
    : QObject(p_Window), m_Order(p_Order), m_Window(p_Window)
{
    // Alt+Left and Alt+Right, the browsers' keys, step through the verses here. With Shift they
    // stay beside them, and no screen reader takes them (NVDA, JAWS, Narrator and Orca keep to
    // Insert, Caps Lock and the keypad; Ctrl+Alt with the arrows are their table keys); but some
    // window managers (Openbox, LXDE's) move windows between desktops with them, so Ctrl+[ and
    // Ctrl+], the Back and Forward of browsers on the Mac, which neither kind takes, go with
    // them, and the keyboards' own Back and Forward keys.
    m_Back = new QAction(tr("Back"), p_Window);
    m_Back->setObjectName(QStringLiteral("back_action"));
    m_Back->setIconText(tr("Back"));
    m_Back->setShortcuts({QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_Left),
                          QKeySequence(Qt::CTRL | Qt::Key_BracketLeft),
                          QKeySequence(Qt::Key_Back)});
    connect(m_Back, &QAction::triggered, this, &PlaceHistory::back);
    p_Window->addAction(m_Back);
    m_Forward = new QAction(tr("Forward"), p_Window);
    m_Forward->setObjectName(QStringLiteral("forward_action"));
    m_Forward->setIconText(tr("Forward"));
    m_Forward->setShortcuts({QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_Right),
                             QKeySequence(Qt::CTRL | Qt::Key_BracketRight),
                             QKeySequence(Qt::Key_Forward)});
    connect(m_Forward, &QAction::triggered, this, &PlaceHistory::forward);
    p_Window->addAction(m_Forward);
    update();
    // The mouse's back and forward buttons, over any part of the window.
    qApp->installEventFilter(this);
}

const BibleElement* PlaceHistory::backPlace() const
{
    return m_Backward.isEmpty() ? nullptr : m_Backward.constLast();
}

const BibleElement* PlaceHistory::forwardPlace() const
{
    return m_Forwards.isEmpty() ? nullptr : m_Forwards.constLast();
}

void PlaceHistory::moveStarted()
{
    if (m_Moving++ == 0)
        m_MoveFrom = m_Place;
}

void PlaceHistory::moveDone()
{
    if (m_Moving == 0 || --m_Moving > 0)
        return;
    const BibleElement* reached = m_Place;
    m_Place = m_MoveFrom;
    m_MoveFrom = nullptr;
    // A move back or forward is where go() takes the place; any other, a jump from where the
    // move started.
    if (reached && !m_Going)
        arrived(reached);
}

void PlaceHistory::follow(const BibleElement* p_Verse)
{
    if (!p_Verse)
        return;
    if (m_Moving > 0 || m_Going) {
        m_Place = p_Verse;
        return;
    }
    arrived(p_Verse);
}

bool PlaceHistory::isStep(const BibleElement* p_Verse) const
{
    const ReadingPlace from = m_Order.placeOf(m_Place);
    if (!from.hasVerse())
        return false;
    const ReadingPlace to = m_Order.placeOf(p_Verse);
    return to == m_Order.next(from, ReadingOrder::Ends::GoRound) ||
           to == m_Order.previous(from, ReadingOrder::Ends::GoRound);
}

void PlaceHistory::arrived(const BibleElement* p_Verse)
{
    if (p_Verse == m_Place)
        return;
    if (m_Place && !isStep(p_Verse)) {
        m_Backward.append(m_Place);
        while (m_Backward.size() > MostPlaces)
            m_Backward.removeFirst();
        m_Forwards.clear();
    }
    m_Place = p_Verse;
    update();
}

void PlaceHistory::back()
{
    go(m_Backward, m_Forwards);
}

void PlaceHistory::forward()
{
    go(m_Forwards, m_Backward);
}

void PlaceHistory::go(QList<const BibleElement*>& p_From, QList<const BibleElement*>& p_To)
{
    if (p_From.isEmpty())
        return;
    const BibleElement* target = p_From.takeLast();
    if (m_Place)
        p_To.append(m_Place);
    m_Going = true;
    emit wanted(target);
    m_Going = false;
    m_Place = target;
    update();
}

void PlaceHistory::addTo(QMenu* p_Menu) const
{
    if (m_Backward.isEmpty() && m_Forwards.isEmpty())
        return;
    p_Menu->addSeparator();
    if (!m_Backward.isEmpty())
        p_Menu->addAction(m_Back);
    if (!m_Forwards.isEmpty())
        p_Menu->addAction(m_Forward);
}

// The actions say where they lead: "Back to John 3:16", in the menus as on the keys.
void PlaceHistory::update()
{
    const BibleElement* back = backPlace();
    const BibleElement* forward = forwardPlace();
    m_Back->setEnabled(back);
    m_Back->setText(back ? tr("Back to %1").arg(back->getName()) : tr("Back"));
    m_Forward->setEnabled(forward);
    m_Forward->setText(forward ? tr("Forward to %1").arg(forward->getName()) : tr("Forward"));
    emit changed();
}

bool PlaceHistory::eventFilter(QObject* p_Watched, QEvent* p_Event)
{
    if (p_Event->type() != QEvent::MouseButtonPress || !p_Watched->isWidgetType())
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(p_Event);
    if (mouse->button() != Qt::BackButton && mouse->button() != Qt::ForwardButton)
        return false;
    if (!m_Window || static_cast<QWidget*>(p_Watched)->window() != m_Window)
        return false;
    if (mouse->button() == Qt::BackButton)
        back();
    else
        forward();
    return true;
}
