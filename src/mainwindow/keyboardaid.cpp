#include "keyboardaid.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <algorithm>

// A ring drawn over the edge of the widget that has the focus. It lies on a layer above the
// whole form, because the arrow buttons fill their row exactly and their container would cut
// off anything drawn around them (as QFocusFrame does).
class FocusRing : public QWidget
{
public:
    // A list, a tree, the field and the page have a frame or rows of their own up to their
    // edge: the ring goes round them, outside, where it hides neither.
    FocusRing(QWidget* p_Target, QWidget* p_Layer)
        : QWidget(p_Layer), m_Target(p_Target),
          m_Outside(qobject_cast<QAbstractScrollArea*>(p_Target) ||
                    qobject_cast<QLineEdit*>(p_Target))
    {
        setObjectName(QStringLiteral("focus_ring"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        p_Target->installEventFilter(this);
        follow();
        raise();
        show();
    }

    bool eventFilter(QObject* p_Watched, QEvent* p_Event) override
    {
        if (p_Watched == m_Target &&
            (p_Event->type() == QEvent::Move || p_Event->type() == QEvent::Resize))
            follow();
        return false;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The book's brown ink, not the desktop's highlight: it reads as part of the page at
        // every scale and style (7:1 against the white of the lists, as much on the paper), and
        // stays apart from the blue of a selected row.
        QPainter painter(this);
        painter.setPen(QPen(Ink, Width));
        painter.drawRect(
            QRectF(rect()).adjusted(Width / 2.0, Width / 2.0, -Width / 2.0, -Width / 2.0));
    }

private:
    static constexpr int Width = 2;
    const QColor Ink{0x6b, 0x54, 0x33};

    void follow()
    {
        if (!m_Target)
            return;
        const QRect target(m_Target->mapTo(parentWidget(), QPoint(0, 0)), m_Target->size());
        setGeometry(m_Outside ? target.adjusted(-Width, -Width, Width, Width) : target);
    }

    QPointer<QWidget> m_Target;
    bool m_Outside = false;
};

KeyboardAid::KeyboardAid(QLineEdit* p_Search, const QList<QWidget*>& p_Framed, QWidget* p_Layer,
                         QObject* p_Parent)
    : QObject(p_Parent), m_Search(p_Search), m_Layer(p_Layer)
{
    for (QWidget* widget : p_Framed)
        m_Framed.append(widget);
    p_Search->installEventFilter(this);
    // Find: an action of the window, for its key and any menu.
    QWidget* window = p_Search->window();
    auto* find = new QAction(tr("Find"), window);
    find->setObjectName(QStringLiteral("find_action"));
    find->setShortcuts(QKeySequence::Find);
    connect(find, &QAction::triggered, this, &KeyboardAid::focusSearch);
    window->addAction(find);
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* p_Now) { followFocus(p_Now); });
}

bool KeyboardAid::eventFilter(QObject* p_Watched, QEvent* p_Event)
{
    if (p_Event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(p_Event);
    if (key->modifiers() & ~Qt::KeypadModifier)
        return false;
    if (p_Watched == m_Search && key->key() == Qt::Key_Escape) {
        // An empty field lets Escape go on to whatever else wants it.
        if (m_Search->text().isEmpty())
            return false;
        m_Search->clear();
        return true;
    }
    return false;
}

void KeyboardAid::focusSearch()
{
    m_Search->setFocus(Qt::ShortcutFocusReason);
    m_Search->selectAll();
}

void KeyboardAid::followFocus(QWidget* p_Now)
{
    const bool framed = p_Now && std::any_of(m_Framed.cbegin(), m_Framed.cend(),
                                             [p_Now](const QPointer<QWidget>& p_Widget) {
                                                 return p_Widget == p_Now;
                                             });
    // Made anew each time, so that the form's widget tree holds no stranger while none of
    // these widgets has the focus.
    delete m_Ring;
    if (framed && m_Layer)
        m_Ring = new FocusRing(p_Now, m_Layer);
}
