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
    case SearchPlan::Literal:
    case SearchPlan::Filtered:
        break;
    }

    // The lower-cased copy only speaks for verses whose characters compare alike under both of
    // the engine's case rules (it lower-cases some patterns and case-folds others); the few
    // other verses are always left to the engine, if it may be asked.
    const bool literal = m_Plan.kind == SearchPlan::Literal;
    const QStringList& literals = literal ? QStringList(m_Plan.literal) : m_Plan.required;
    QVector<int> found = index.versesContaining(literals.constFirst());
    found.erase(
        std::remove_if(found.begin(), found.end(),
                       [&index](int p_Verse) { return !index.verses().at(p_Verse).plainCase; }),
        found.end());
    for (int r = 1; r < literals.size() && !found.isEmpty(); ++r)
        found = index.versesContaining(found, literals.at(r));
    const QVector<int> unplain = m_Plan.engineAllowed ? index.unplainVerses() : QVector<int>();
    m_Candidates.reserve(found.size() + unplain.size());
    auto u = unplain.cbegin();
    for (const int verse : found) {
        for (; u != unplain.cend() && *u < verse; ++u)
            m_Candidates.append(*u);
        m_Candidates.append(verse);
    }
    for (; u != unplain.cend(); ++u)
        m_Candidates.append(*u);

    // A literal found in a verse whose characters all compare alike is a match by itself.
    m_NeedsEngine = literal ? !unplain.isEmpty() : !m_Candidates.isEmpty();
    if (!m_NeedsEngine && literal)
        m_QuickHits.swap(m_Candidates);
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
    const QRegExp regex(m_Pattern, Qt::CaseInsensitive, QRegExp::RegExp);
    if (!regex.isValid())
        return true;
    const QVector<VerseIndex::Verse>& verses = m_Index->verses();
    const bool literal = m_Plan.kind == SearchPlan::Literal;
    const int count = m_AllVerses ? verses.size() : m_Candidates.size();
    for (int n = 0; n < count; ++n) {
        const int verse = m_AllVerses ? n : m_Candidates.at(n);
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
