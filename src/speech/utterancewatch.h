#ifndef QUORVANE_UTTERANCEWATCH_H
#define QUORVANE_UTTERANCEWATCH_H

#include <QObject>
#include <QString>

class QTimer;

// Watches an utterance from its hand-over to its end, and says when that end is overdue by so
// much that whatever speaks it must have stopped answering. Every sign of life starts the wait
// again: from the voice's start, for the whole text; from a word it reached, for that word and
// the next only, since a voice that tells its words tells the next one soon, however long the
// verse.
class UtteranceWatch : public QObject
{
    Q_OBJECT

public:
    explicit UtteranceWatch(QObject* p_Parent);

    // How long, in milliseconds, the end of p_Text may take from its character p_From on, spoken
    // at p_Rate percent of a voice's normal rate, before the speaker is taken to have stopped
    // answering.
    static int patience(const QString& p_Text, int p_From, int p_Rate);
    // The same for the part of p_Text from p_From up to p_To.
    static int patience(const QString& p_Text, int p_From, int p_Rate, int p_To);
    // Where the word after the one at p_From ends: what a voice that reached p_From says before
    // it tells its next word.
    static int nextWordEnd(const QString& p_Text, int p_From);

    // p_Text was handed over, to be spoken at p_Rate percent.
    void start(const QString& p_Text, int p_Rate);
    // The voice began, or reached the word at p_Position of the text.
    void begun();
    void reached(int p_Position);
    // It ended, was cut off or was stopped: nothing more is awaited.
    void end();
    bool isWatching() const;
    // What the wait stands at now, in milliseconds (-1: none).
    int remaining() const;

signals:
    void overdue();

private:
    void wait(int p_From, int p_To);

    QTimer* m_Timer;
    QString m_Text;
    int m_Rate = 100;
};

#endif // QUORVANE_UTTERANCEWATCH_H
