#ifndef QUORVANE_BOOKNAMES_H
#define QUORVANE_BOOKNAMES_H

#include <QChar>
#include <QString>
#include <QStringList>
#include <QStringView>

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
    // The one chapter of the book that these names stand for, 0 for the whole book: the Letter
    // of Jeremiah, printed as a book of its own in some Bibles, is Baruch 6 in this text. Such a
    // row's names read as a book of one chapter ("Ep Jer 5" is Baruch 6:5).
    int chapter = 0;
};

int bookNameRowCount();
const BookNameRow& bookNameRow(int p_Index);
// Every form of a row as the table writes it: the book's name, its other names, its
// abbreviations.
QStringList bookNameForms(const BookNameRow& p_Row);

// A typed book name as it is compared: lower case, without spaces and periods, a leading ordinal
// (1, I, First, 1st; up to 4, for the older names "3 Kings" and "IV Kings") as its digit: "I Cor."
// and "1cor" both give "1cor". Empty when it holds anything else (other characters, a digit after
// the start, no letter).
QString foldBookName(const QString& p_Name);

// The book-list name of the book that a folded name (foldBookName) stands for: a form in the
// table, else a beginning of at least three letters of the names of one book alone, or of two
// letters of one book-list name alone ("lu", "da", "so"), else, for a name that begins with a
// roman numeral written onto it ("iicor", "ijohn"), the numbered book that the numeral and the
// rest name. Null when it names no book or could name more than one.
QString bookForFoldedName(const QString& p_Folded);

// The book-list name of the book that a folded name typed alone names: one of the table's names
// of a book (its name in the list, another name, an abbreviation), but for abbreviations of two
// letters with a vowel, which are as often words ("Is", "He"). Beginnings of names are not read
// here: "Lam" and "Hos" are a book's, "lame" and "hose" words. Null when it names no book or
// could name more than one. Without p_Abbreviations, names only.
QString bookForNameAlone(const QString& p_Folded, bool p_Abbreviations = true);

// The one chapter that a folded name that bookForFoldedName places stands for (BookNameRow's
// chapter): 6 for "epjer", 0 for a name of a whole book or of none.
int chapterForFoldedName(const QString& p_Folded);

// For a folded name that bookForFoldedName cannot place: the book-list name of the one book with
// a name one typing slip away from it (a letter left out, added, changed, or two side by side
// swapped: "isiah" for Isaiah), when that name has five letters or more; null when no book's or
// several books' are, whatever their length ("jonh" is a slip of John and of Jonah). A guess to
// offer, never to go to unasked.
QString bookOneSlipFrom(const QString& p_Folded);

// Whether p_Word, as typed after a reference, names a translation ("KJV", "niv", "(WEB)" without
// its brackets): such a word is the reader's note of the text quoted, not something to search
// for. Abbreviations that are English words too ("web", "net") name one only in capitals or in
// brackets (p_Bracketed).
bool isTranslationName(const QString& p_Word, bool p_Bracketed);

// How much of p_Text, from its start, names a translation as a reference is followed by: an
// abbreviation (as isTranslationName reads it, "(KJV)" with its brackets) or the name written
// out, with or without its abbreviation in brackets after it ("English Standard Version",
// "New International Version (NIV)"); 0 when it names none. p_Other, where given, is set to the
// abbreviation of the translation named when that is not the text this program holds, null
// when it is ("WEB").
int translationNameAt(QStringView p_Text, QString* p_Other = nullptr);

#endif // QUORVANE_BOOKNAMES_H
