#include "versematcher.h"

#include <QRegExp>
#include <QStringList>
#include <algorithm>

VerseMatcher::VerseMatcher(std::shared_ptr<const VerseIndex> p_Index, const QString& p_Pattern)
    : m_Index(std::move(p_Index)), m_Pattern(p_Pattern), m_Plan(SearchPlan::make(p_Pattern))
{
    const VerseIndex& index = *m_Index;
    switch (m_Plan.kind) {
    case SearchPlan::Nothing:
        return;
    case SearchPlan::Everything:
        m_AllVerses = true;
        m_NeedsEngine = !index.verses().isEmpty();
        return;
    case SearchPlan::Filtered:
        // The literals of a pattern are looked for by run(): their scan over every text takes
        // milliseconds (a required "e" holds all but a few verses), and the engine has to follow
        // anyway.
        m_NeedsEngine = !index.verses().isEmpty();
        return;
    case SearchPlan::Literal:
        break;
    }

    // A literal found in a verse whose characters all compare alike is a match by itself.
    m_Candidates = candidates(QStringList(m_Plan.literal));
    m_NeedsEngine = m_Plan.engineAllowed && !index.unplainVerses().isEmpty();
    if (!m_NeedsEngine)
        m_QuickHits.swap(m_Candidates);
}

QVector<int> VerseMatcher::candidates(const QStringList& p_Literals) const
{
    // The lower-cased copy only speaks for verses whose characters compare alike under both of
    // the engine's case rules (it lower-cases some patterns and case-folds others); the few
    // other verses are always left to the engine, if it may be asked.
    const VerseIndex& index = *m_Index;
    QVector<int> found = index.versesContaining(p_Literals.constFirst());
    found.erase(
        std::remove_if(found.begin(), found.end(),
                       [&index](int p_Verse) { return !index.verses().at(p_Verse).plainCase; }),
        found.end());
    for (int r = 1; r < p_Literals.size() && !found.isEmpty(); ++r)
        found = index.versesContaining(found, p_Literals.at(r));
    const QVector<int> unplain = m_Plan.engineAllowed ? index.unplainVerses() : QVector<int>();
    QVector<int> merged;
    merged.reserve(found.size() + unplain.size());
    auto u = unplain.cbegin();
    for (const int verse : found) {
        for (; u != unplain.cend() && *u < verse; ++u)
            merged.append(*u);
        merged.append(verse);
    }
    for (; u != unplain.cend(); ++u)
        merged.append(*u);
    return merged;
}

bool VerseMatcher::run(const std::function<bool()>& p_Stop,
                       const std::function<void(int)>& p_Hit) const
{
    if (!m_NeedsEngine) {
        for (const int verse : m_QuickHits)
            p_Hit(verse);
        return true;
    }
    if (p_Stop())
        return false;
    const QVector<int> candidates =
        m_Plan.kind == SearchPlan::Filtered ? this->candidates(m_Plan.required) : m_Candidates;
    if (!m_AllVerses && candidates.isEmpty())
        return true;
    if (p_Stop())
        return false;
    const QRegExp regex(m_Pattern, Qt::CaseInsensitive, QRegExp::RegExp);
    if (!regex.isValid())
        return true;
    const QVector<VerseIndex::Verse>& verses = m_Index->verses();
    const bool literal = m_Plan.kind == SearchPlan::Literal;
    const int count = m_AllVerses ? verses.size() : candidates.size();
    for (int n = 0; n < count; ++n) {
        const int verse = m_AllVerses ? n : candidates.at(n);
        const VerseIndex::Verse& entry = verses.at(verse);
        if (literal && entry.plainCase) {
            p_Hit(verse);
            continue;
        }
        if (p_Stop())
            return false;
        if (entry.hasText && regex.indexIn(m_Index->text(verse), 0) >= 0)
            p_Hit(verse);
    }
    return true;
}

QVector<int> VerseMatcher::hits() const
{
    QVector<int> found;
    run([]() { return false; }, [&found](int p_Verse) { found.append(p_Verse); });
    return found;
}
