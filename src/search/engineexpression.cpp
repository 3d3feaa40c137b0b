#include "engineexpression.h"

#include "searchplan.h"

#include <mutex>

namespace {
std::mutex& engineCacheOrder()
{
    static std::mutex order;
    return order;
}
} // namespace

EngineExpression::EngineExpression(const QString& p_Pattern)
{
    std::lock_guard<std::mutex> lock(engineCacheOrder());
    const QString own(p_Pattern.constData(), p_Pattern.size());
    m_RegExp.emplace(engineExpression(own));
    // Takes the engine from the cache (or compiles one) now, under the lock, rather than at the
    // first match.
    m_RegExp->isValid();
}

EngineExpression::~EngineExpression()
{
    std::lock_guard<std::mutex> lock(engineCacheOrder());
    m_RegExp.reset();
}
