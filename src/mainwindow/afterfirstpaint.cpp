/*
 * Watches a window's events until its first paint or a timeout after showing; both routes end in
 * tell(), which emits painted() once and stops watching.
 */
#include "afterfirstpaint.h"

#include <QEvent>
#include <QWidget>

AfterFirstPaint::AfterFirstPaint(QWidget* p_Window) : QObject(p_Window), m_Window(p_Window)
{
    m_Latest.setSingleShot(true);
    m_Latest.setInterval(LatestMs);
    connect(&m_Latest, &QTimer::timeout, this, &AfterFirstPaint::tell);
    p_Window->installEventFilter(this);
}

bool AfterFirstPaint::eventFilter(QObject* p_Watched, QEvent* p_Event)
{
    if (p_Watched != m_Window || m_Told)
        return false;
    // A repeated Show leaves a running timer alone, so it cannot postpone the deadline.
    if (p_Event->type() == QEvent::Show && !m_Latest.isActive()) {
        m_Latest.start();
    } else if (p_Event->type() == QEvent::Paint) {
        // Told once the painting is over and on the screen, not from inside it.
        m_Latest.stop();
        QTimer::singleShot(0, this, &AfterFirstPaint::tell);
    }
    return false;
}

void AfterFirstPaint::tell()
{
    // Two paints before the event loop turns queue two calls; the second ends here.
    if (m_Told)
        return;
    m_Told = true;
    m_Latest.stop();
    m_Window->removeEventFilter(this);
    emit painted();
}
