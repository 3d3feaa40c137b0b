#include "utterancewatch.h"

#include <QTimer>
#include <QtGlobal>
#include <algorithm>

namespace {

// The end of an utterance comes later than its length at the given rate for reasons that are
// not a stalled speaker: the voice's module loads or starts, the sound device opens (slower
// behind a sound server), another program's speech goes first, and voices differ in what their
// normal rate is. So the wait is measured at a pace slower than any English voice's normal rate,
// then doubled, with a fixed allowance on top for the start (bench/README.md has how soon each
// failure is reported). A speaker that answers at all gives a sign of life well within that, and
// one that stopped is still reported while the reader waits for the verse, not minutes later.
constexpr double SlowCharactersPerSecond = 10.0;
constexpr double Margin = 2.0;
constexpr int StartAllowance = 8000;
// The slowest rate the program offers is half the normal one; a rate below that is taken as it.
constexpr int SlowestRate = 50;

} // namespace

UtteranceWatch::UtteranceWatch(QObject* p_Parent) : QObject(p_Parent), m_Timer(new QTimer(this))
{
    m_Timer->setSingleShot(true);
    // A coarse timer may fire a twentieth early, before a voice that answers has had its time.
    m_Timer->setTimerType(Qt::PreciseTimer);
    connect(m_Timer, &QTimer::timeout, this, [this]() {
        m_Text.clear();
        emit overdue();
    });
}

int UtteranceWatch::patience(const QString& p_Text, int p_From, int p_Rate)
{
    return patience(p_Text, p_From, p_Rate, int(p_Text.size()));
}

int UtteranceWatch::patience(const QString& p_Text, int p_From, int p_Rate, int p_To)
{
    const int size = int(p_Text.size());
    const int from = qBound(0, p_From, size);
    const int left = qMax(0, qBound(0, p_To, size) - from);
    const double pace = SlowCharactersPerSecond * std::max(p_Rate, SlowestRate) / 100.0;
    const double seconds = Margin * left / pace;
    return StartAllowance + int(seconds * 1000.0);
}

int UtteranceWatch::nextWordEnd(const QString& p_Text, int p_From)
{
    const int size = int(p_Text.size());
    int at = qBound(0, p_From, size);
    // The rest of the word reached, the white space after it, then the next word.
    while (at < size && !p_Text.at(at).isSpace())
        ++at;
    while (at < size && p_Text.at(at).isSpace())
        ++at;
    while (at < size && !p_Text.at(at).isSpace())
        ++at;
    return at;
}

void UtteranceWatch::start(const QString& p_Text, int p_Rate)
{
    m_Text = p_Text;
    m_Rate = p_Rate;
    wait(0, int(p_Text.size()));
}

void UtteranceWatch::begun()
{
    if (m_Timer->isActive())
        wait(0, int(m_Text.size()));
}

void UtteranceWatch::reached(int p_Position)
{
    if (m_Timer->isActive())
        wait(p_Position, nextWordEnd(m_Text, p_Position));
}

void UtteranceWatch::end()
{
    m_Timer->stop();
    m_Text.clear();
}

bool UtteranceWatch::isWatching() const
{
    return m_Timer->isActive();
}

int UtteranceWatch::remaining() const
{
    return m_Timer->isActive() ? m_Timer->remainingTime() : -1;
}

void UtteranceWatch::wait(int p_From, int p_To)
{
    m_Timer->start(patience(m_Text, p_From, m_Rate, p_To));
}
