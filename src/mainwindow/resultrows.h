#ifndef QUORVANE_RESULTROWS_H
#define QUORVANE_RESULTROWS_H

#include <Qt>

// What a row of the result tree stands for beyond the verse it carries under Qt::UserRole.
namespace ResultRows {

// The rows of a place that a typed reference names, and the verses beneath a range's row: the
// book's row in the book list. Going there makes that book and verse current. Hits carry none.
constexpr int BookRole = Qt::UserRole + 1;
// A reference's own row: the place's name as the book list spells it ("Psalms 23").
constexpr int PassageNameRole = Qt::UserRole + 2;
// A reference's row that names a whole chapter: the chapter's element.
constexpr int ChapterRole = Qt::UserRole + 3;

} // namespace ResultRows

#endif // QUORVANE_RESULTROWS_H
