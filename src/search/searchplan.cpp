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
    const int length = p_Pattern.size();
    int at = 0;
    while (at < length) {
        const QChar c = p_Pattern.at(at);
        if (c == QLatin1Char('\\')) {
            piece(1);
            at += 2;
        } else if (c == QLatin1Char('[')) {
            const int end = readClass(p_Pattern, at).end;
            // Never closed: the engine refuses the pattern.
            if (end < 0)
                break;
            piece(1);
            at = end;
        } else if (c == QLatin1Char('(')) {
            open.append(Group());
            ++at;
            if (at + 1 < length && p_Pattern.at(at) == QLatin1Char('?'))
                at += 2;
        } else if (c == QLatin1Char(')') && open.size() > 1) {
            const Group group = open.takeLast();
            piece(group.finished + group.current);
            ++at;
        } else if (c == QLatin1Char('|')) {
            Group& group = open.last();
            group.finished += group.current;
            group.current = 0;
            group.last = 0;
            ++at;
        } else if (c == QLatin1Char('{')) {
            // {n}, {n,}, {,m} or {n,m}: the larger bound is how many copies are made.
            int times = 0;
            int number = 0;
            for (++at; at < length && p_Pattern.at(at) != QLatin1Char('}'); ++at) {
                const QChar d = p_Pattern.at(at);
                number = d.isDigit() ? qMin(10 * number + d.digitValue(), 100000) : 0;
                times = qMax(times, number);
            }
            ++at;
            Group& group = open.last();
            if (times > 1) {
                group.current += group.last * (times - 1);
                group.last *= times;
            }
        } else {
            // A character, or a quantifier that loops over what it follows without copying it.
            if (c != QLatin1Char('*') && c != QLatin1Char('+') && c != QLatin1Char('?'))
                piece(1);
            ++at;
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
