#include "versematcher.h"

#include "compiledexpression.h"

#include <QRegExp>
#include <QStringList>
#include <algorithm>
#include <memory>

VerseMatcher::VerseMatcher(std::shared_ptr<const VerseIndex> p_Index, const QString& p_Query)
    : m_Index(std::move(p_Index)), m_Pattern(matchingPattern(p_Query)),
      m_Plan(SearchPlan::make(m_Pattern))
{
    m_Unplain = m_Index->unplainVerses();
    prepare();
}

VerseMatcher::VerseMatcher(std::shared_ptr<const VerseIndex> p_Index, const QString& p_Query,
                           const QVector<int>& p_Books)
    : m_Index(std::move(p_Index)), m_Pattern(matchingPattern(p_Query)),
      m_Plan(SearchPlan::make(m_Pattern)), m_Whole(false)
{
    m_Within = m_Index->versesOfBooks(p_Books);
    auto span = m_Within.cbegin();
    for (const int verse : m_Index->unplainVerses()) {
        while (span != m_Within.cend() && span->end <= verse)
            ++span;
        if (span == m_Within.cend())
            break;
        if (verse >= span->first)
            m_Unplain.append(verse);
    }
    prepare();
}

void VerseMatcher::prepare()
{
    switch (m_Plan.kind) {
    case SearchPlan::Nothing:
        return;
    case SearchPlan::Everything:
    case SearchPlan::Filtered:
        // A pattern's literals are looked for by run(): their scan over every text is too long
        // for the window's thread (a required "e" holds all but a few verses; bench/README.md,
        // "Under pressure"), and the engine has to follow anyway.
        // Even over no verses, since it is the engine that says whether the pattern is valid.
        m_AnsweredAtOnce = false;
        return;
    case SearchPlan::Literal:
        break;
    }

    // A literal found in a verse whose characters all compare alike is a match by itself; only
    // the other verses are left to the engine, if it may be asked.
    m_WordVerses = versesHolding(QStringList(m_Plan.literal));
    m_AnsweredAtOnce = !m_Plan.engineAllowed || m_Unplain.isEmpty();
    if (m_AnsweredAtOnce)
        m_Answer.swap(m_WordVerses);
}

QVector<int> VerseMatcher::versesHolding(const QStringList& p_Literals) const
{
    // The lower-cased copy only speaks for verses whose characters compare alike under both of
    // the engine's case rules (it lower-cases some patterns and case-folds others); the few
    // other verses are always left to the engine, if it may be asked.
    const VerseIndex& index = *m_Index;
    QVector<int> found = m_Whole ? index.versesContaining(p_Literals.constFirst())
                                 : index.versesContaining(p_Literals.constFirst(), m_Within);
    found.erase(
        std::remove_if(found.begin(), found.end(),
                       [&index](int p_Verse) { return !index.verses().at(p_Verse).plainCase; }),
        found.end());
    for (int r = 1; r < p_Literals.size() && !found.isEmpty(); ++r)
        found = index.versesContaining(found, p_Literals.at(r));
    const QVector<int> unplain = m_Plan.engineAllowed ? m_Unplain : QVector<int>();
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

bool VerseMatcher::run(const std::function<bool()>& p_Stop, const std::function<void(int)>& p_Hit,
                       QString* p_PatternError) const
{
    if (m_AnsweredAtOnce) {
        for (const int verse : m_Answer)
            p_Hit(verse);
        return true;
    }
    if (p_Stop())
        return false;
    const bool everyVerse = m_Plan.kind == SearchPlan::Everything && m_Whole;
    QVector<int> candidates =
        m_Plan.kind == SearchPlan::Filtered ? versesHolding(m_Plan.required) : m_WordVerses;
    // Every verse of the books searched.
    if (m_Plan.kind == SearchPlan::Everything && !m_Whole)
        for (const VerseIndex::Span& span : m_Within)
            for (int verse = span.first; verse < span.end; ++verse)
                candidates.append(verse);
    // A pattern's required literals come from reading it, which a pattern QRegExp refuses can
    // pass: its validity is asked even when no verse holds them.
    const bool literal = m_Plan.kind == SearchPlan::Literal;
    if (literal && candidates.isEmpty())
        return true;
    if (p_Stop())
        return false;
    const CompiledExpression engine(m_Pattern);
    if (!engine.isValid()) {
        if (p_PatternError)
            *p_PatternError = engine.errorString();
        return true;
    }
    if (!everyVerse && candidates.isEmpty())
        return true;
    const QRegExp& regex = engine.expression();
    // The automaton decides the verses whose characters all compare alike under both of
    // QRegExp's case rules; on the others QRegExp's own shortcuts, which fold case where its
    // matching lowers it, can pass over a match, and QRegExp's answer is the one to give.
    std::unique_ptr<PatternAutomaton::Run> automaton;
    if (const std::shared_ptr<const PatternAutomaton> decider = PatternAutomaton::make(m_Pattern))
        automaton.reset(new PatternAutomaton::Run(decider));
    const QVector<VerseIndex::Verse>& verses = m_Index->verses();
    const int count = everyVerse ? verses.size() : candidates.size();
    for (int n = 0; n < count; ++n) {
        const int verse = everyVerse ? n : candidates.at(n);
        const VerseIndex::Verse& entry = verses.at(verse);
        if (literal && entry.plainCase) {
            p_Hit(verse);
            continue;
        }
        if (p_Stop())
            return false;
        if (!entry.hasText)
            continue;
        const QString& text = m_Index->text(verse);
        if (automaton && entry.plainCase ? automaton->matches(text) : regex.indexIn(text, 0) >= 0)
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
