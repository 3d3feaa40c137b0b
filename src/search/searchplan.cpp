#include "searchplan.h"

#include "patternreader.h"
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
            // A run of white space is one space in the lower-cased texts, however many of the
            // pattern's parts match it.
            if (token.character != QLatin1Char(' ') || !run.endsWith(QLatin1Char(' ')))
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
    plan.engineAllowed = fitsEngine(p_Pattern);
    const QVector<PatternToken> tokens = scanPattern(p_Pattern);
    // Literals alone, each matching exactly what folds to its character: the lower-cased texts
    // answer. Two runs of white space in a row are not one: only the engine can tell.
    bool literal = true;
    for (int t = 0; t < tokens.size() && literal; ++t) {
        const PatternToken& token = tokens.at(t);
        literal = token.kind == PatternToken::Literal && token.exact &&
                  !(t > 0 && token.character == QLatin1Char(' ') &&
                    tokens.at(t - 1).character == QLatin1Char(' '));
    }
    if (literal) {
        plan.kind = Literal;
        plan.literal.reserve(tokens.size());
        for (const PatternToken& token : tokens)
            plan.literal.append(token.character);
        return plan;
    }
    if (!plan.engineAllowed) {
        plan.kind = Nothing;
        return plan;
    }

    QStringList runs = requiredLiterals(tokens);
    if (runs.isEmpty())
        return plan;
    plan.kind = Filtered;
    plan.required = strongestLiterals(runs);
    return plan;
}

int SearchPlan::expandedSize(const QString& p_Pattern)
{
    // Each open group's size so far: the alternatives it has finished, the one it is in, and
    // the last piece of that one, which a quantifier that follows repeats. Counted in doubles,
    // which a pattern of LongestPattern characters cannot overflow before the bound is passed.
    struct Group
    {
        double finished = 0;
        double current = 0;
        double last = 0;
    };
    constexpr double Bound = MostExpandedPieces + 1;
    QVector<Group> open(1);
    const auto piece = [&open](double p_Size) {
        open.last().current += p_Size;
        open.last().last = p_Size;
    };
    PatternReader reader(p_Pattern);
    for (PatternSymbol symbol = reader.next(); symbol.kind != PatternSymbol::End;
         symbol = reader.next()) {
        if (symbol.opensGroup()) {
            open.append(Group());
        } else if (symbol.kind == PatternSymbol::CloseGroup && open.size() > 1) {
            const Group group = open.takeLast();
            piece(group.finished + group.current);
        } else if (symbol.kind == PatternSymbol::Bar) {
            Group& group = open.last();
            group.finished += group.current;
            group.current = 0;
            group.last = 0;
        } else if (symbol.kind == PatternSymbol::Quantifier) {
            // A loop copies nothing; a count makes as many copies as its larger bound, or as
            // its lower one when it has no upper bound.
            const int times =
                symbol.most == PatternReader::InfiniteRepeat ? symbol.least : symbol.most;
            Group& group = open.last();
            if (times > 1) {
                group.current += group.last * (times - 1);
                group.last *= times;
            }
        } else {
            // A character, a class, an escape or an anchor; what the engine refuses counts as
            // one too.
            piece(1);
        }
        if (open.last().current + open.last().finished > Bound)
            return int(Bound);
    }
    double size = 0;
    // Groups never closed count as closed here; the engine refuses the pattern.
    for (const Group& group : open)
        size += group.finished + group.current;
    return int(qMin(size, Bound));
}
