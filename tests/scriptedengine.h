#ifndef QUORVANE_SCRIPTEDENGINE_H
#define QUORVANE_SCRIPTEDENGINE_H

// A speech engine of the tests' own behind the program's interface: it speaks nothing, keeps
// what it was given, and finishes or is cut off when the test says so.
#include "speechengine.h"

#include <QStringList>
#include <QtTest>

class ScriptedEngine : public SpeechEngine
{
public:
    explicit ScriptedEngine(QObject* p_Parent, const QString& p_Unavailable)
        : SpeechEngine(p_Parent)
    {
        if (!p_Unavailable.isEmpty())
            setState(State::Unavailable, p_Unavailable);
    }
    void prepare() override
    {
        if (isAvailable())
            setState(State::Ready);
    }
    void say(const QString& p_Text) override
    {
        said.append(p_Text);
        setState(State::Speaking);
    }
    void stop() override
    {
        ++stops;
        if (isAvailable())
            setState(State::Ready);
    }
    void finish()
    {
        QCOMPARE(state(), State::Speaking);
        setState(State::Ready);
        emit finished();
    }
    void cutOff()
    {
        setState(State::Ready);
        emit interrupted();
    }
    void lose(const QString& p_Reason) { setState(State::Unavailable, p_Reason); }

    QStringList said;
    int stops = 0;
};

#endif // QUORVANE_SCRIPTEDENGINE_H
