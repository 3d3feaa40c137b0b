#ifndef QUORVANE_VOICECHOICE_H
#define QUORVANE_VOICECHOICE_H

#include "speechengine.h"

#include <QList>
#include <QString>

// The engine's voices arranged for choosing among them in menus that each fit on a screen: a
// speech server lists thousands (every language of its synthesizer times every variant of the
// voice, "English (Caribbean)+Adam"). The text's language comes first, by region, then the
// others under a menu of their own by language; each voice's variants under its name; and
// wherever a menu would still hold too many, its entries in runs ("Adam - Klatt") of no more
// than fit. Short lists stay as they are, flat.
struct VoiceEntry
{
    QString title;
    // A voice: its id for SpeechEngine::setVoice, and its whole name. A group: none.
    QString id;
    QString name;
    bool isVoice = false;
    // The voice chosen, or a group that holds it.
    bool current = false;
    QList<VoiceEntry> entries;
};

namespace VoiceChoice {

// The language of the text read aloud, as engines write languages ("en", "en-GB").
QString textLanguage();

// The entries of the voice menu after "Default Voice": the voices of the text's language and
// those whose language the engine does not tell (they may speak it), and the others in a group
// "Other Languages"; when p_Chosen is a voice that would not be in sight at the top, it comes
// first as well. No menu or group holds more than p_Most entries, the top one
// p_Most - p_Reserved (what the menu holds beside these).
QList<VoiceEntry> arrange(const QList<SpeechEngine::Voice>& p_Voices, const QString& p_Chosen,
                          int p_Most, int p_Reserved);

} // namespace VoiceChoice

#endif // QUORVANE_VOICECHOICE_H
