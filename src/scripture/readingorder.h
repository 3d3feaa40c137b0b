#ifndef QUORVANE_READINGORDER_H
#define QUORVANE_READINGORDER_H

#include <QList>

class BibleElement;

// A place in the text: a book of the list, one of its chapters and one of that chapter's verses.
// A chapter without verses is a place of its own, with no verse (verse -1), and so is a book
// without chapters (chapter -1).
struct ReadingPlace
{
    int book = -1;
    int chapter = -1;
    int verse = -1;
    bool isValid() const { return book >= 0; }
    bool hasVerse() const { return verse >= 0; }
    bool operator==(const ReadingPlace& p_Other) const
    {
        return book == p_Other.book && chapter == p_Other.chapter && verse == p_Other.verse;
    }
};

// The order the text is read in: the verses of a chapter in turn, the chapters of a book, the
// books in the order of the list. The arrows step through it, going round at the list's ends,
// and reading aloud reads on through it to the end of the text; both take their next place
// from here.
class ReadingOrder
{
public:
    enum class Ends {
        // Past the last place comes the first, and before the first the last.
        GoRound,
        // Past either end there is no place.
        Stop
    };

    // p_Books is the list itself, read at each call: it may be filled after this is made, and
    // must outlive it.
    explicit ReadingOrder(const QList<BibleElement*>& p_Books) : m_Books(p_Books) {}

    // Where p_Verse is; invalid for anything that is not a verse of these books.
    ReadingPlace placeOf(const BibleElement* p_Verse) const;
    // The verse at p_Place, or none (a chapter without verses, or no such place).
    BibleElement* verseAt(const ReadingPlace& p_Place) const;

    // One step on from p_Place: the next verse of its chapter, else the first verse of the next
    // chapter, else the first verse of the next book's first chapter. A chapter without verses,
    // and a book without chapters, is a step of its own. Invalid from an invalid place, or past the
    // end with Ends::Stop.
    ReadingPlace next(const ReadingPlace& p_Place, Ends p_Ends) const;
    // The same step backwards, to the last verses of chapters and books.
    ReadingPlace previous(const ReadingPlace& p_Place, Ends p_Ends) const;
    // The next place that has a verse, passing over chapters without verses; invalid past the
    // end of the text.
    ReadingPlace nextVerse(const ReadingPlace& p_Place) const;

private:
    int chapterCount(int p_Book) const;
    int verseCount(int p_Book, int p_Chapter) const;
    // The first (p_Last false) or last place of book p_Book.
    ReadingPlace edgeOf(int p_Book, bool p_Last) const;
    ReadingPlace edgeOfChapter(int p_Book, int p_Chapter, bool p_Last) const;

    const QList<BibleElement*>& m_Books;
};

#endif // QUORVANE_READINGORDER_H
