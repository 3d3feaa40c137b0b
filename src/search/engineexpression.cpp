#include "engineexpression.h"

#include "searchplan.h"

QRegExp readiedExpression(const QString& p_Pattern)
{
    QRegExp expression = engineExpression(QString(p_Pattern.constData(), p_Pattern.size()));
    // Takes the engine from the cache, or compiles it, now rather than at the first match.
    expression.isValid();
    return expression;
}
