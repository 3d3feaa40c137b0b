#include "compiledexpression.h"

#include "searchplan.h"

std::mutex& expressionLock()
{
    static std::mutex lock;
    return lock;
}

CompiledExpression::CompiledExpression(const QString& p_Pattern)
{
    // The search never asks for these, but the marks of a verse and anything else that compiles
    // must not either: compiling one can take minutes, or more memory than there is.
    if (!SearchPlan::fitsEngine(p_Pattern)) {
        m_Error = QStringLiteral("pattern too large for the engine");
        return;
    }
    std::lock_guard<std::mutex> lock(expressionLock());
    m_Expression.emplace(engineExpression(QString(p_Pattern.constData(), p_Pattern.size())));
    // Takes the engine from the cache, or compiles it, now rather than at the first match.
    m_Valid = m_Expression->isValid();
    if (!m_Valid) {
        const QString error = m_Expression->errorString();
        m_Error = QString(error.constData(), error.size());
    }
}

CompiledExpression::~CompiledExpression()
{
    if (!m_Expression)
        return;
    std::lock_guard<std::mutex> lock(expressionLock());
    m_Expression.reset();
}
