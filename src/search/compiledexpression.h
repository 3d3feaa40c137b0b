#ifndef QUORVANE_COMPILEDEXPRESSION_H
#define QUORVANE_COMPILEDEXPRESSION_H

#include <QRegExp>
#include <QString>
#include <mutex>
#include <optional>

// The engine's expression of a pattern already under the matching rule, compiled when it is
// made, for one thread to match with.
//
// QRegExp keeps compiled engines in one cache for the whole process: an expression takes its
// engine from there when it is first used (or compiles one, which for a large counted repeat
// takes a long time) and hands it back, with its pattern's characters, when it goes; the cache
// frees the engines it holds least recently used, whichever thread made them. The toolkit keeps
// that cache under a lock inside its own library, which ThreadSanitizer cannot see. Every
// expression of ours is therefore made and dropped under one lock of our own as well, so that
// whatever passes through the cache passes under a lock the sanitizer sees; the pattern given to
// the toolkit is a copy that only the toolkit holds.
//
// The compile happens under that lock too (the toolkit looks in its cache and compiles in one
// call), so it belongs on the workers: the window's thread makes none of these, and never waits
// behind a worker's compile. Matching needs no lock: an expression is used by one thread at a
// time, and the engine it shares is only read.
class CompiledExpression
{
public:
    explicit CompiledExpression(const QString& p_Pattern);
    ~CompiledExpression();
    CompiledExpression(const CompiledExpression&) = delete;
    CompiledExpression& operator=(const CompiledExpression&) = delete;

    bool isValid() const { return m_Valid; }
    // QRegExp's reason for an invalid pattern, a string of its own; empty for a valid one. A
    // pattern too long or too large for the engine (SearchPlan::fitsEngine) is not compiled at
    // all, and is not valid either.
    const QString& errorString() const { return m_Error; }
    // For indexIn() and matchedLength(), on the thread that made it; only if isValid().
    const QRegExp& expression() const { return *m_Expression; }

private:
    std::optional<QRegExp> m_Expression;
    bool m_Valid = false;
    QString m_Error;
};

// The lock that every CompiledExpression is made and dropped under. Whoever holds it holds up
// every compile.
std::mutex& expressionLock();

#endif // QUORVANE_COMPILEDEXPRESSION_H
