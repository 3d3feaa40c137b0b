#ifndef QUORVANE_BOOKNAMES_H
#define QUORVANE_BOOKNAMES_H

#include <QChar>
#include <QString>
#include <QStringList>

// Whether a character is a letter of the names readers type: A to Z in either case. Other
// letters end a book's name.
inline bool isAsciiLetter(QChar p_Char)
{
    const ushort c = p_Char.unicode();
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The names readers give the books: one row per book of the list, as data in booknames.cpp.
struct BookNameRow
{
    // The name as the book list spells it ("1 Corinthians").
    const char* book;
    // Other names readers call it by, comma-separated ("Song of Songs, Canticles"). Like the book
    // list's name, any beginning of one of them of at least three letters that fits this book
    // alone names it too ("Deut", "Philem").
    const char* otherNames;
    // Abbreviations, comma-separated, taken only as written ("Jn", "1 Cor"); they win over the
    // beginnings of names ("Phil" is Philippians, though Philemon begins so as well).
    const char* abbreviations;
};

int bookNameRowCount();
const BookNameRow& bookNameRow(int p_Index);
// Every form of a row as the table writes it: the book's name, its other names, its
// abbreviations.
QStringList bookNameForms(const BookNameRow& p_Row);

// A typed book name as it is compared: lower case, without spaces and periods, a leading ordinal
// (1, I, First, 1st; up to 3) as its digit: "I Cor." and "1cor" both give "1cor". Empty when it
// holds anything else (other characters, a digit after the start, no letter).
QString foldBookName(const QString& p_Name);

// The book-list name of the book that a folded name (foldBookName) stands for: a form in the
// table, else a beginning of at least three letters of the names of one book alone, else, for a
// name that begins with a roman numeral written onto it ("iicor", "ijohn"), the numbered book
// that the numeral and the rest name. Null when it names no book or could name more than one.
QString bookForFoldedName(const QString& p_Folded);

#endif // QUORVANE_BOOKNAMES_H
