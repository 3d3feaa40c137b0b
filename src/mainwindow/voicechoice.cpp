#include "voicechoice.h"

#include <QCoreApplication>
#include <QHash>
#include <algorithm>
#include <tuple>

namespace {

// The text is English.
constexpr char TextLanguage[] = "en";
// Speech Dispatcher's synthesizer modules name a voice's variant after a plus sign: "English
// (Caribbean)+Adam" is the voice "English (Caribbean)" with the variant "Adam".
constexpr char VariantMark = '+';

QString tr(const char* p_Text)
{
    return QCoreApplication::translate("VoiceChoice", p_Text);
}

// An entry with the titles of the first and the last voice or group it stands for, which name
// the runs it is put in.
struct Placed
{
    VoiceEntry entry;
    QString first;
    QString last;
};

Placed voiceEntry(const QString& p_Title, const SpeechEngine::Voice& p_Voice,
                  const QString& p_Chosen)
{
    VoiceEntry entry;
    entry.title = p_Title;
    entry.id = p_Voice.id;
    entry.name = p_Voice.name;
    entry.isVoice = true;
    entry.current = p_Voice.id == p_Chosen;
    return {entry, p_Title, p_Title};
}

QList<VoiceEntry> entriesOf(const QList<Placed>& p_Placed)
{
    QList<VoiceEntry> entries;
    for (const Placed& placed : p_Placed)
        entries.append(placed.entry);
    return entries;
}

// p_Placed as it is where it fits in p_Most entries; else in runs of no more than that, each a
// group named after its first and last entries, and runs of runs where even the runs are too
// many. The runs are as even as they can be.
QList<VoiceEntry> inRuns(QList<Placed> p_Placed, int p_Most)
{
    p_Most = std::max(2, p_Most);
    while (p_Placed.size() > p_Most) {
        const int size = int(p_Placed.size());
        const int runs = (size + p_Most - 1) / p_Most;
        const int each = (size + runs - 1) / runs;
        QList<Placed> grouped;
        for (int from = 0; from < size; from += each) {
            const QList<Placed> run = p_Placed.mid(from, each);
            Placed group;
            group.first = run.constFirst().first;
            group.last = run.constLast().last;
            //: A run of voices in alphabetical order: %1 is the first, %2 the last.
            group.entry.title = tr("%1 \u2013 %2").arg(group.first, group.last);
            group.entry.entries = entriesOf(run);
            group.entry.current = std::any_of(run.begin(), run.end(), [](const Placed& p_Entry) {
                return p_Entry.entry.current;
            });
            grouped.append(group);
        }
        p_Placed = grouped;
    }
    return entriesOf(p_Placed);
}

// The variant of p_Name, a voice of p_Voice's, as its menu entry says it: what follows the plus
// sign, once where the engine adds it again in brackets ("Adam (Adam)"); empty for the voice
// itself.
QString variantOf(const QString& p_Name, const QString& p_Voice)
{
    QString variant = p_Name.mid(p_Voice.size() + 1).trimmed();
    const int bracket = int(variant.indexOf(QLatin1String(" (")));
    if (bracket > 0 && variant.endsWith(QLatin1Char(')')) &&
        variant.mid(bracket + 2, variant.size() - bracket - 3) == variant.left(bracket))
        variant = variant.left(bracket);
    return variant;
}

QString titleOf(const SpeechEngine::Voice& p_Voice, bool p_WithLanguage)
{
    return p_WithLanguage && !p_Voice.language.isEmpty()
               ? tr("%1 (%2)").arg(p_Voice.name, p_Voice.language)
               : p_Voice.name;
}

// p_Voices (in order) as entries of one menu of at most p_Room entries: as they are where they
// fit, else each voice's variants under its name, the names in alphabetical order, in runs
// where they are still too many.
QList<VoiceEntry> arrangePart(const QList<SpeechEngine::Voice>& p_Voices, const QString& p_Chosen,
                              int p_Most, int p_Room, bool p_WithLanguage)
{
    QList<Placed> placed;
    if (p_Voices.size() <= p_Room) {
        for (const SpeechEngine::Voice& voice : p_Voices)
            placed.append(voiceEntry(titleOf(voice, p_WithLanguage), voice, p_Chosen));
        return entriesOf(placed);
    }
    struct Group
    {
        QString name;
        QList<SpeechEngine::Voice> voices;
    };
    QList<Group> groups;
    QHash<QString, int> groupOf;
    for (const SpeechEngine::Voice& voice : p_Voices) {
        const int mark = int(voice.name.indexOf(QLatin1Char(VariantMark)));
        const QString name = mark > 0 ? voice.name.left(mark) : voice.name;
        auto found = groupOf.constFind(name);
        if (found == groupOf.constEnd()) {
            found = groupOf.insert(name, int(groups.size()));
            groups.append({name, {}});
        }
        groups[found.value()].voices.append(voice);
    }
    for (const Group& group : groups) {
        if (group.voices.size() == 1) {
            const SpeechEngine::Voice& voice = group.voices.constFirst();
            placed.append(voiceEntry(titleOf(voice, p_WithLanguage), voice, p_Chosen));
            continue;
        }
        QList<SpeechEngine::Voice> voices = group.voices;
        // The voice itself first, its variants after it by name.
        std::stable_sort(voices.begin(), voices.end(),
                         [&group](const SpeechEngine::Voice& p_A, const SpeechEngine::Voice& p_B) {
                             const bool variantA = p_A.name != group.name;
                             const bool variantB = p_B.name != group.name;
                             if (variantA != variantB)
                                 return variantB;
                             return p_A.name.compare(p_B.name, Qt::CaseInsensitive) < 0;
                         });
        QList<Placed> variants;
        for (const SpeechEngine::Voice& voice : voices) {
            const QString variant = variantOf(voice.name, group.name);
            variants.append(voiceEntry(variant.isEmpty() ? voice.name : variant, voice, p_Chosen));
        }
        Placed entry;
        entry.entry.title = group.voices.constFirst().language.isEmpty() || !p_WithLanguage
                                ? group.name
                                : tr("%1 (%2)").arg(group.name, group.voices.constFirst().language);
        entry.first = entry.last = entry.entry.title;
        entry.entry.current =
            std::any_of(variants.begin(), variants.end(),
                        [](const Placed& p_Entry) { return p_Entry.entry.current; });
        entry.entry.entries = inRuns(variants, p_Most);
        placed.append(entry);
    }
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& p_A, const Placed& p_B) {
        return p_A.first.compare(p_B.first, Qt::CaseInsensitive) < 0;
    });
    return inRuns(placed, p_Room);
}

} // namespace

QString VoiceChoice::textLanguage()
{
    return QLatin1String(TextLanguage);
}

QList<VoiceEntry> VoiceChoice::arrange(const QList<SpeechEngine::Voice>& p_Voices,
                                       const QString& p_Chosen, int p_Most, int p_Reserved)
{
    // The text's language first; voices whose language the engine does not tell beneath them,
    // since they may speak it; the others in a group of their own.
    QList<SpeechEngine::Voice> text, unknown, others;
    for (const SpeechEngine::Voice& voice : p_Voices) {
        const bool ours = voice.language.startsWith(textLanguage(), Qt::CaseInsensitive);
        (ours ? text : voice.language.isEmpty() ? unknown : others).append(voice);
    }
    const auto byLanguage = [](const SpeechEngine::Voice& p_A, const SpeechEngine::Voice& p_B) {
        return std::make_tuple(p_A.language, p_A.name) < std::make_tuple(p_B.language, p_B.name);
    };
    for (QList<SpeechEngine::Voice>* voices : {&text, &unknown, &others})
        std::stable_sort(voices->begin(), voices->end(), byLanguage);

    // Room at the top for the voice chosen and for "Other Languages".
    const int room = p_Most - p_Reserved - 1 - (others.isEmpty() ? 0 : 1);
    QList<VoiceEntry> top = arrangePart(text + unknown, p_Chosen, p_Most, room, false);
    if (!others.isEmpty()) {
        VoiceEntry more;
        more.title = tr("Other Languages");
        more.entries = arrangePart(others, p_Chosen, p_Most, p_Most, true);
        more.current = std::any_of(more.entries.begin(), more.entries.end(),
                                   [](const VoiceEntry& p_Entry) { return p_Entry.current; });
        top.append(more);
    }
    // The voice chosen, deep in a group, is also in sight at the top.
    const bool inSight = std::any_of(top.begin(), top.end(), [](const VoiceEntry& p_Entry) {
        return p_Entry.isVoice && p_Entry.current;
    });
    if (!p_Chosen.isEmpty() && !inSight) {
        for (const SpeechEngine::Voice& voice : p_Voices) {
            if (voice.id != p_Chosen)
                continue;
            const bool ours = voice.language.startsWith(textLanguage(), Qt::CaseInsensitive);
            top.prepend(voiceEntry(titleOf(voice, !ours), voice, p_Chosen).entry);
            break;
        }
    }
    return top;
}
