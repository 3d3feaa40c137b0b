/*
 * Works out how much of a query plain substring search can answer before the regular-expression
 * engine is needed. SearchPlan::make() first tries the whole query as a literal, then turns away
 * what is too long for the engine, and only then has the pattern scanned. requiredLiterals()
 * reduces the scanned tokens to runs, and strongestLiterals() picks the few worth checking.
 */
#include "searchplan.h"

#include "verseindex.h"

#include <algorithm>

// For the tokens of "ab*c" the run "ab" loses its b at the quantifier and "a" is kept; "c" is
// closed after the loop.
QStringList requiredLiterals(const QVector<PatternToken>& p_Tokens)
{
    QStringList runs;
    QString run;
    auto endRun = [&]() {
        if (!run.isEmpty())
            runs.append(run);
        run.clear();
    };
    for (int t = 0; t < p_Tokens.size(); ++t) {
        const PatternToken& token = p_Tokens.at(t);
        const bool afterLiteral = t > 0 && p_Tokens.at(t - 1).kind == PatternToken::Literal;
        switch (token.kind) {
        case PatternToken::Literal:
            run.append(token.character);
            break;
        case PatternToken::Quantifier:
        case PatternToken::Unknown:
            // What a quantifier follows may occur any number of times, none included.
            if (afterLiteral)
                run.chop(1);
            endRun();
            break;
        case PatternToken::OtherCharacter:
        case PatternToken::Anchor:
        case PatternToken::Group:
            endRun();
            break;
        case PatternToken::Alternation:
            return QStringList();
        }
    }
    endRun();
    return runs;
}

// From "or", "the" and "lord" it keeps "lord" and "the"; "or" is inside "lord".
QStringList strongestLiterals(QStringList p_Runs)
{
    std::stable_sort(p_Runs.begin(), p_Runs.end(),
                     [](const QString& a, const QString& b) { return a.size() > b.size(); });
    QStringList kept;
    for (const QString& run : p_Runs) {
        if (kept.size() == SearchPlan::MostRequired)
            break;
        // Longest first, so a run inside another is only met after it; an equal run is inside.
        const bool inside = std::any_of(kept.cbegin(), kept.cend(), [&run](const QString& p_Kept) {
            return p_Kept.contains(run);
        });
        if (!inside)
            kept.append(run);
    }
    return kept;
}

SearchPlan SearchPlan::make(const QString& p_Pattern)
{
    SearchPlan plan;
    plan.engineAllowed = p_Pattern.size() <= LongestPattern;
    // Asked before the length, since a literal of any size can be looked for without the engine.
    // An empty query passes too.
    if (std::all_of(p_Pattern.begin(), p_Pattern.end(), isPlainLiteral)) {
        plan.kind = Literal;
        plan.literal.reserve(p_Pattern.size());
        for (const QChar c : p_Pattern)
            plan.literal.append(VerseIndex::lower(c));
        return plan;
    }
    if (!plan.engineAllowed) {
        plan.kind = Nothing;
        return plan;
    }

    QStringList runs = requiredLiterals(scanPattern(p_Pattern));
    if (runs.isEmpty())
        return plan;
    plan.kind = Filtered;
    // Never empty here, because the longest run is always kept; VerseMatcher takes the first one
    // unasked.
    plan.required = strongestLiterals(runs);
    return plan;
}
