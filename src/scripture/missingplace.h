#ifndef QUORVANE_MISSINGPLACE_H
#define QUORVANE_MISSINGPLACE_H

#include <QList>
#include <QString>

class BibleElement;

// Why a typed reference names no place, told as what the text has there: "Genesis 50 has 26
// verses" (Gen 50:27), "Genesis has 50 chapters" (Gen 51), "Acts 8:37 is not in this
// translation" (a verse the translation leaves out), and for a book that other Bibles carry and
// this edition lacks, "Susanna is not in this edition" ("Sus 1:1", "Psalm 151"). Null when
// p_Text reads as no reference, its book name names no book, or its first reference names a
// place that p_Books have.
QString missingPlace(const QString& p_Text, const QList<BibleElement*>& p_Books);

#endif // QUORVANE_MISSINGPLACE_H
