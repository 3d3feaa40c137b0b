#ifndef QUORVANE_SCRIPTUREREFERENCE_H
#define QUORVANE_SCRIPTUREREFERENCE_H

#include <QList>
#include <QString>
#include <QVector>

class BibleElement;

// A place in the text that a typed reference names: the verses it covers, in reading order, and
// its name as the book list spells it ("Psalms 23", "Matthew 5-7", "John 3:16",
// "1 Corinthians 13:4-7", "Genesis 1:31-2:3"), not as it was typed. The name says what is
// covered: "Acts 8:35-37" is named "Acts 8:35-36", as the text leaves verse 37 out.
struct Passage
{
    QString name;
    // The book's row in the book list (its index in the list of books searched).
    int book = -1;
    // The whole chapters named, in order: one for "Ps 23", several for "Matt 5-7"; empty when the
    // reference names verses.
    QList<BibleElement*> chapters;
    // The verses covered, never empty: one for "John 3:16", the range for "13:4-7", all the
    // chapters' verses for "Ps 23" or "Matt 5-7". A range keeps the verses there are between its
    // ends: it stops at the last verse there is when it runs past a chapter's end, and skips the
    // verses the text leaves out.
    QList<BibleElement*> verses;
    // The translation named after the reference when it is not the text this program holds
    // ("KJV" in "Jn 3:16 KJV"): the place is this text's all the same. Null otherwise.
    QString translation;
};

// A reference as typed, read for its form alone, before any book is looked at: "1 Cor 13:4-7"
// gives book "1cor", start {13, 4}, end {7}.
struct TypedReference
{
    // The book's name as typed, folded (foldBookName: "1cor"); empty when the reference takes the
    // book of the one before it ("6:23" in "Rom 3:23; 6:23").
    QString book;
    // Typed after a comma: a bare number there goes on where the reference before ended, a verse
    // after a verse ("18" in "John 3:16, 18"), a chapter after a chapter.
    bool afterComma = false;
    // The comma stands between two digits with no space ("John 3,16"): see findPassages.
    bool commaBetweenDigits = false;
    // The numbers before a hyphen (or a dash), then those after it ("16ff" and "16f" end at a
    // verse number past the chapter's end, or the next verse); one or two each, a colon or
    // period between two. endCount is 0 without a range; startCount is 0 only for a numbered
    // book named alone ("1 Cor"), which stands for its first chapter.
    int start[2] = {0, 0};
    int startCount = 0;
    int end[2] = {0, 0};
    int endCount = 0;
    // The translation named after it when it is not the text this program holds ("KJV").
    QString translation;
};

// Reads p_Text as a list of references separated by ';' or ',', for their form alone: empty when
// any part of it does not read as one (the first must name a book) or it holds no digit. A full
// stop after the whole and brackets around it are not part of it: "Gen 1:27.", "(Gen 1:27)",
// "[John 3:16]"; nor is a translation's name after a reference ("John 11:35 (WEB)",
// "Rom 8:28 KJV", "John 3:16 English Standard Version"). Chapter and verse may be apart by a
// space alone only when that is the whole reference ("John 3 16"), or by the words spelt out
// ("John chapter 3 verse 16", "Psalm 23 verse 1").
QVector<TypedReference> parseReferences(const QString& p_Text);

// Every passage that p_Text names, in the order typed ("Rom 3:23; 6:23" gives two); none when
// p_Text does not read as a reference (a word, a pattern) or names a chapter or verse that
// p_Books lack. Case, and spaces around the separators and the whole, do not matter. Cheap
// enough to ask on every keystroke.
// A numbered book's name alone ("1 Cor", "2 John") can only be a reference: its first chapter.
// A range of chapters ("Matt 5-7") gives their verses; one that runs past the book's last
// chapter stops there. A range whose end comes before its start, or is 0, names nothing.
// In a list, a reference whose chapter or verse the books lack is left out and the others are
// offered, a bare number after it staying at its level ("John 3:16, 99, 18" gives 3:16 and
// 3:18); a book name that names no book, or could name two, makes the whole text none, and so
// does a comma between two digits after a chapter ("John 3,16").
//
// Another book's name alone, as bookForNameAlone reads it, written with a capital ("Genesis",
// "Psalm", "Rev"; "rev" and "mark" are words), is its first chapter too. Text pasted with its
// reference on a line of its own, last or first (a verse as the program's copy writes it: the
// text, then "John 3:16 (WEB)"), names that reference.
QVector<Passage> findPassages(const QString& p_Text, const QList<BibleElement*>& p_Books);

// The passages p_Text would name if each book name in it that names no book were the one book
// name a typing slip away from it ("Isiah 53:5": Isaiah 53:5, bookOneSlipFrom); none when
// findPassages reads it as it stands, or a name in it is no slip of one book's name. A guess,
// to be offered rather than gone to.
QVector<Passage> findSlipPassages(const QString& p_Text, const QList<BibleElement*>& p_Books);

// Where p_Text names a place that p_Books lack, as findPassages read it and found it missing:
// its first reference's book, and the chapter or the verse not there.
struct LackedPlace
{
    // The book's element; null when findPassages finds the place, or p_Text is no reference,
    // or it names no book, or the place named is read but could never be (verse 0, a range
    // that runs backwards).
    const BibleElement* book = nullptr;
    // The chapter a verse was looked for in; null when the chapter itself is not there.
    const BibleElement* chapter = nullptr;
    // The chapter's number looked for, or with a chapter, the verse's.
    int number = 0;
};
LackedPlace findLackedPlace(const QString& p_Text, const QList<BibleElement*>& p_Books);

#endif // QUORVANE_SCRIPTUREREFERENCE_H
