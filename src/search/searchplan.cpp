#include "searchplan.h"

#include "verseindex.h"

#include <algorithm>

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

SearchPlan SearchPlan::make(const QString& p_Pattern)
{
    SearchPlan plan;
    plan.engineAllowed = p_Pattern.size() <= LongestPattern;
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
    std::stable_sort(runs.begin(), runs.end(),
                     [](const QString& a, const QString& b) { return a.size() > b.size(); });
    plan.kind = Filtered;
    plan.required = runs;
    return plan;
}
