/*
 * Turns verses into index triples and back, and steps through those triples using child counts
 * read afresh from the book list. A step tries the verses of the chapter, then the neighbouring
 * chapter, then the neighbouring book, and the edge helpers choose where it lands. The count
 * helpers answer 0 for an index out of range, so the other methods use them as bounds checks.
 */
#include "readingorder.h"

#include "bibleelement.h"

ReadingPlace ReadingOrder::placeOf(const BibleElement* p_Verse) const
{
    // Every element knows its parent and its place among the parent's children; a book's place
    // is its row in the list. Anything that is not a verse of these books has no place.
    const BibleElement* chapter = p_Verse ? p_Verse->getParent() : nullptr;
    const BibleElement* book = chapter ? chapter->getParent() : nullptr;
    // An index in range is not enough: the list must hold this very book at that row, or a verse
    // from another list would get a place here.
    if (!book || book->getIndex() < 0 || book->getIndex() >= m_Books.size() ||
        m_Books.at(book->getIndex()) != book)
        return {};
    return {book->getIndex(), chapter->getIndex(), p_Verse->getIndex()};
}

BibleElement* ReadingOrder::verseAt(const ReadingPlace& p_Place) const
{
    // A bad book or chapter counts 0 verses, so this one test guards all three lookups below.
    if (p_Place.verse < 0 || p_Place.verse >= verseCount(p_Place.book, p_Place.chapter))
        return nullptr;
    return m_Books.at(p_Place.book)
        ->getChildren()
        .at(p_Place.chapter)
        ->getChildren()
        .at(p_Place.verse);
}

int ReadingOrder::chapterCount(int p_Book) const
{
    if (p_Book < 0 || p_Book >= m_Books.size())
        return 0;
    return int(m_Books.at(p_Book)->getChildren().size());
}

int ReadingOrder::verseCount(int p_Book, int p_Chapter) const
{
    if (p_Chapter < 0 || p_Chapter >= chapterCount(p_Book))
        return 0;
    return int(m_Books.at(p_Book)->getChildren().at(p_Chapter)->getChildren().size());
}

ReadingPlace ReadingOrder::edgeOf(int p_Book, bool p_Last) const
{
    const int chapters = chapterCount(p_Book);
    if (chapters == 0)
        return {p_Book, -1, -1};
    return edgeOfChapter(p_Book, p_Last ? chapters - 1 : 0, p_Last);
}

ReadingPlace ReadingOrder::next(const ReadingPlace& p_Place, Ends p_Ends) const
{
    if (p_Place.book < 0 || p_Place.book >= m_Books.size())
        return {};
    if (p_Place.chapter >= 0) {
        // In a chapter without verses this is 0 < 0, so the step moves on to the next chapter.
        if (p_Place.verse + 1 < verseCount(p_Place.book, p_Place.chapter))
            return {p_Place.book, p_Place.chapter, p_Place.verse + 1};
        if (p_Place.chapter + 1 < chapterCount(p_Place.book))
            return edgeOfChapter(p_Place.book, p_Place.chapter + 1, false);
    }
    // The book's end: the next book, or round to the first.
    int book = p_Place.book + 1;
    if (book == m_Books.size()) {
        if (p_Ends == Ends::Stop)
            return {};
        book = 0;
    }
    return edgeOf(book, false);
}

ReadingPlace ReadingOrder::previous(const ReadingPlace& p_Place, Ends p_Ends) const
{
    if (p_Place.book < 0 || p_Place.book >= m_Books.size())
        return {};
    if (p_Place.chapter >= 0) {
        // Verse 0 and the -1 of an empty chapter both fall through to the chapter before.
        if (p_Place.verse > 0)
            return {p_Place.book, p_Place.chapter, p_Place.verse - 1};
        if (p_Place.chapter > 0)
            return edgeOfChapter(p_Place.book, p_Place.chapter - 1, true);
    }
    int book = p_Place.book - 1;
    if (book < 0) {
        if (p_Ends == Ends::Stop)
            return {};
        // The check on entry proved the list has a book, so this is at least 0.
        book = int(m_Books.size()) - 1;
    }
    return edgeOf(book, true);
}

ReadingPlace ReadingOrder::edgeOfChapter(int p_Book, int p_Chapter, bool p_Last) const
{
    const int verses = verseCount(p_Book, p_Chapter);
    if (verses == 0)
        return {p_Book, p_Chapter, -1};
    return {p_Book, p_Chapter, p_Last ? verses - 1 : 0};
}

ReadingPlace ReadingOrder::nextVerse(const ReadingPlace& p_Place) const
{
    ReadingPlace place = next(p_Place, Ends::Stop);
    // Stopping at the end is what ends this loop: going round, a text without verses would keep it
    // running forever.
    while (place.isValid() && !place.hasVerse())
        place = next(place, Ends::Stop);
    return place;
}
