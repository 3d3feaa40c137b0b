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
        rates.append(rate());
        voicesUsed.append(voice());
        setState(State::Speaking);
        if (!mute)
            emit begun();
    }
    QList<Voice> voices() const override { return offered; }
    bool retry() override
    {
        if (isAvailable() || !comesBack)
            return false;
        ++retries;
        setState(State::Ready);
        return true;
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
    // The speech server goes away. Idle, the engine just finds it cannot speak; with an
    // utterance begun and not ended, it loses it and says so, as a real engine does when the
    // server's socket closes or its answers stop.
    void lose(const QString& p_Reason)
    {
        const bool speaking = state() == State::Speaking;
        setState(State::Unavailable, p_Reason);
        if (speaking)
            emit failed(p_Reason);
    }
    // The word at p_Position of the last text given is heard.
    void word(int p_Position) { emit wordReached(p_Position); }
    // A setting asked for could not be applied.
    void refuse(const QString& p_Why) { emit refused(p_Why); }
    void troubleWithVoices(const QString& p_Why) { setVoicesTrouble(p_Why); }

    QStringList said;
    QList<Voice> offered;
    // The rate and voice each text was given with.
    QList<int> rates;
    QStringList voicesUsed;
    int stops = 0;
    int retries = 0;
    // Whether a text given is never heard, and whether a lost engine can be had again.
    bool mute = false;
    bool comesBack = false;
};

// A voice list of the shape espeak-ng's Speech Dispatcher module gives: every language of the
// synthesizer times every variant ("English (Caribbean)+Adam (Adam)"), and each language's voice
// itself; 13 kinds of English among 190 languages, 70 variants.
inline QList<SpeechEngine::Voice> serverVoices()
{
    QStringList variants;
    for (int v = 0; v < 70; ++v)
        variants << QStringLiteral("Variant%1").arg(v, 2, 10, QLatin1Char('0'));
    QList<QPair<QString, QString>> languages;
    const QStringList regions = {
        "America",   "America, New York City", "Caribbean", "Great Britain",
        "Lancaster", "Received Pronunciation", "Scotland",  "West Midlands",
        "Wales",     "Northern England",       "Ireland",   "India",
        "Australia"};
    for (int r = 0; r < regions.size(); ++r)
        languages.append(
            {QStringLiteral("English (%1)").arg(regions.at(r)), QStringLiteral("en-x%1").arg(r)});
    for (int l = 0; l < 177; ++l)
        languages.append({QStringLiteral("Language%1").arg(l, 3, 10, QLatin1Char('0')),
                          QStringLiteral("l%1").arg(l)});
    QList<SpeechEngine::Voice> voices;
    for (const auto& language : languages) {
        voices.append({language.first, language.first, language.second});
        for (const QString& variant : variants) {
            // Speech Dispatcher's engine names the variant again in brackets.
            const QString name = QStringLiteral("%1+%2 (%2)").arg(language.first, variant);
            voices.append({name, name, language.second});
        }
    }
    return voices;
}

#endif // QUORVANE_SCRIPTEDENGINE_H
