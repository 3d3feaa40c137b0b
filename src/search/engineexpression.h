#ifndef QUORVANE_ENGINEEXPRESSION_H
#define QUORVANE_ENGINEEXPRESSION_H

#include <QRegExp>
#include <QString>
#include <optional>

// The engine's expression of a pattern already under the matching rule, for use on any thread.
//
// QRegExp keeps compiled engines in one cache for the whole process: an expression takes its
// engine from there when it is first used and hands it back, with its pattern's characters, when
// it goes, so that what one thread made is later freed by another. The toolkit keeps that cache
// under a lock inside its own library, which ThreadSanitizer cannot see, and frees there what our
// code let go of elsewhere. An EngineExpression is therefore made ready and dropped under one
// lock of ours, the order the toolkit's lock keeps, and its pattern is a copy that only the
// toolkit holds. Matching itself happens outside that lock: a worker inside a slow call of the
// engine holds up nobody.
class EngineExpression
{
public:
    explicit EngineExpression(const QString& p_Pattern);
    ~EngineExpression();
    EngineExpression(const EngineExpression&) = delete;
    EngineExpression& operator=(const EngineExpression&) = delete;

    const QRegExp& operator*() const { return *m_RegExp; }
    const QRegExp* operator->() const { return &*m_RegExp; }

private:
    std::optional<QRegExp> m_RegExp;
};

#endif // QUORVANE_ENGINEEXPRESSION_H
