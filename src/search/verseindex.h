#ifndef QUORVANE_VERSEINDEX_H
#define QUORVANE_VERSEINDEX_H

#include <QList>
#include <QString>
#include <QVector>
#include <array>
#include <memory>

class BibleElement;

// Every verse of a book list in reading order, with a lower-cased copy of all texts in one
// buffer so that literal parts of a query can be found without running the regular expression.
// The copy holds each character as searchFold makes it: curly quotation marks as straight ones
// and each run of white space as one space, as the matching rule compares them.
// It copies what it needs out of the elements and never changes once built, so that one index
// can be searched from several threads at once while the window goes on with its own work.
class VerseIndex
{
public:
    struct Verse
    {
        BibleElement* element = nullptr;
        int book = 0;    // index into the book list
        int chapter = 0; // running index over all chapters
        int start = 0;   // offset of the text in the lower-cased buffer
        int length = 0;  // of the text there, runs of white space taken as one
        bool hasText = false;
        // Every character is ASCII or caseless punctuation or space, so that the toolkit's two
        // case-insensitive comparisons (lower case and case folding) agree on it.
        bool plainCase = true;
    };

    // A run of verses next to each other in reading order: [first, end).
    struct Span
    {
        int first = 0;
        int end = 0;
    };

    // Reads the books' chapters, verses and texts. Only reads the elements, so it may run on
    // another thread while nothing changes them.
    explicit VerseIndex(const QList<BibleElement*>& p_Books);

    // True while the index still describes p_Books (the same books with as many chapters and
    // verses as when it was built).
    bool describes(const QList<BibleElement*>& p_Books) const;

    const QVector<Verse>& verses() const { return m_Verses; }
    // The verses with a text that is not plain case, ascending.
    const QVector<int>& unplainVerses() const { return m_Unplain; }
    const QString& text(int p_Verse) const { return m_Texts.at(p_Verse); }
    BibleElement* book(int p_Index) const { return m_Books.at(p_Index); }
    BibleElement* chapter(int p_Index) const { return m_Chapters.at(p_Index); }

    // Indices of the verses with a text that contains p_Lowered (already lower-cased) in their
    // lower-cased text, ascending; every verse with a text when p_Lowered is empty.
    QVector<int> versesContaining(const QString& p_Lowered) const;
    // The same within p_Within (ascending, apart): only those verses' texts are read.
    QVector<int> versesContaining(const QString& p_Lowered, const QVector<Span>& p_Within) const;
    // Those of p_Verses (ascending) whose lower-cased text contains p_Lowered.
    QVector<int> versesContaining(const QVector<int>& p_Verses, const QString& p_Lowered) const;

    // The verses of the books at p_Books (indices into the book list, ascending), as runs: one
    // for each run of books next to each other.
    QVector<Span> versesOfBooks(const QVector<int>& p_Books) const;

    // Lower-cases one UTF-16 unit the way the regular-expression engine compares them.
    static QChar lower(QChar p_Char);
    static bool isPlainCase(QChar p_Char);

private:
    QList<BibleElement*> m_Books;
    QVector<BibleElement*> m_Chapters;
    // The first verse of each book, and one past the last verse at the end.
    QVector<int> m_BookStarts;
    QVector<Verse> m_Verses;
    QVector<QString> m_Texts;
    QVector<int> m_Unplain;
    QString m_Lowered;
    // How often each ASCII unit occurs in the lower-cased texts: a needle is looked for by its
    // rarest unit.
    std::array<int, 128> m_Frequency{};
};

#endif // QUORVANE_VERSEINDEX_H
