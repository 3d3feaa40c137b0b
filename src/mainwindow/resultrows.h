#ifndef QUORVANE_RESULTROWS_H
#define QUORVANE_RESULTROWS_H

#include <QList>
#include <QLocale>
#include <QString>
#include <Qt>

class BibleElement;
class QTreeWidgetItem;
struct Passage;

// What a row of the result tree stands for, said in one place: every key, click, copy and
// description asks rowKind() rather than reading the rows' data for itself.
namespace ResultRows {

// Every row that stands for a verse carries it under Qt::UserRole, as the chapter tree's rows
// do. The rows of the places a typed reference names carry more:
//
// The book's row in the book list, on a place's row and on the rows beneath it: going there
// makes that book and verse current. Hits carry none.
constexpr int BookRole = Qt::UserRole + 1;
// A place's own row: its name as the book list spells it ("Psalms 23").
constexpr int PassageNameRole = Qt::UserRole + 2;
// A row that stands for a whole chapter: the chapter's element.
constexpr int ChapterRole = Qt::UserRole + 3;
// A place's own row: every verse it covers (QList<BibleElement*>), for copying and for the rows
// beneath it, which are made only when the row is first opened.
constexpr int PassageVersesRole = Qt::UserRole + 4;
// A place's own row that names several whole chapters ("Matt 5-7"): those chapters.
constexpr int PassageChaptersRole = Qt::UserRole + 5;
// A place's own row that offers a guess at what was meant (true), rather than what was typed.
constexpr int GuessRole = Qt::UserRole + 6;
// A book's or a chapter's row of hits: how many hits it holds (int), which the row's delegate
// draws beside its name; the row's text stays the name.
constexpr int HitCountRole = Qt::UserRole + 7;

enum class RowKind {
    None,
    // The rows of the hits: a book and a chapter, which open and close, and a verse found,
    // which is shown with what matched in it marked.
    HitBook,
    HitChapter,
    Hit,
    // A typed reference's own row, a verse beneath a range's row and a chapter beneath a
    // chapter range's row: each goes to its place, as the book list and the chapter tree would.
    Place,
    PlaceVerse,
    PlaceChapter,
};

RowKind rowKind(const QTreeWidgetItem* p_Row);
// Whether a row goes to a place to read on from (rather than showing a hit).
bool goesToPlace(RowKind p_Kind);
// Whether a row only groups others: Return opens or closes it.
bool isGroup(RowKind p_Kind);

// The verse a row stands for, or none.
BibleElement* verseOf(const QTreeWidgetItem* p_Row);
// The verses a place's row covers, and the whole chapters it names (none when it names verses).
QList<BibleElement*> placeVerses(const QTreeWidgetItem* p_Row);
QList<BibleElement*> placeChapters(const QTreeWidgetItem* p_Row);

// "1 verse", "12 verses": how a count of verses is worded on a place's row and in the result
// tree's description; the number as p_Locale writes it.
QString verseCount(int p_Count, const QLocale& p_Locale = QLocale::c());
// "12 verses in 3 books": what a search found.
QString hitCount(int p_Verses, int p_Books, const QLocale& p_Locale);
// "21 verses in John", "312 verses in the New Testament (20 books)": what a search limited to
// p_Scope found, the books counted when the scope holds more than one (p_ScopeBooks).
QString hitCountIn(int p_Verses, int p_Books, const QString& p_Scope, int p_ScopeBooks,
                   const QLocale& p_Locale);

// The row for a place a typed reference names. Rows beneath it (a range's verses, a chapter
// range's chapters) are made by fillPlace() when it is first opened, so that typing a long range
// costs one row per keystroke.
QTreeWidgetItem* placeRow(const Passage& p_Passage);
// What a place's row and the line beneath the rows say when the reference named another
// translation (p_Translation, "KJV"): the place offered is the World English Bible's.
QString translationNote(const QString& p_Translation);

// The row for a place a typed reference may have meant, but for a slip in a book's name:
// "Go to Isaiah 53:5?", a place's row in all else.
QTreeWidgetItem* guessRow(const Passage& p_Passage);
// Whether a place's row is such a guess.
bool isGuess(const QTreeWidgetItem* p_Row);
// Makes the rows beneath a place's row, once; does nothing to any other row.
void fillPlace(QTreeWidgetItem* p_Row);

} // namespace ResultRows

#endif // QUORVANE_RESULTROWS_H
