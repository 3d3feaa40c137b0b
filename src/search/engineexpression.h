#ifndef QUORVANE_ENGINEEXPRESSION_H
#define QUORVANE_ENGINEEXPRESSION_H

#include <QRegExp>
#include <QString>

// The engine's expression of a pattern already under the matching rule, compiled now, on the
// thread that asks for the search or the marks (the window's), for workers to run copies of.
//
// QRegExp keeps compiled engines in one cache for the whole process: an expression takes its
// engine from there when it is first used and hands it back, with its pattern's characters, when
// the last expression sharing it goes. The toolkit keeps that cache under a lock inside its own
// library, which ThreadSanitizer cannot see, so an engine or a pattern made on a worker and freed
// by the window's thread (or the other way round) would show as a race. Made here, the engine
// and its pattern (a copy that only the toolkit holds) come from the asking thread, before the
// work is handed over under our own locks; a worker's copy shares the engine without touching the
// cache, and matching itself is the worker's alone.
QRegExp readiedExpression(const QString& p_Pattern);

#endif // QUORVANE_ENGINEEXPRESSION_H
