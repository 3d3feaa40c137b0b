#ifndef QUORVANE_SEARCHSCOPE_H
#define QUORVANE_SEARCHSCOPE_H

#include <QList>
#include <QString>
#include <QVector>

class BibleElement;

// A search's text read as a pattern and, at its end, the part of the text to search in, as mail
// search writes it: "love in:John", "faith in:Rom-Gal", "light in:NT", "in:Deuterocanon". The
// scope is split off before anything else reads the text, so that the pattern, and a reference
// typed before the scope ("John 3:16 in:NT"), are read as they would be alone.
struct SearchScope
{
    // The text without its scope: the whole text when it ends in none. The white space between
    // the pattern and "in:" belongs to neither.
    QString pattern;
    // The scope as typed, from "in:" on ("in:Rom-Gal"); empty when the text ends in none. Set as
    // well when what follows "in:" has a scope's form but names none (see problem).
    QString typed;
    // What the scope is called on the line beneath the hits: "John", "Romans to Galatians",
    // "the New Testament".
    QString name;
    // The rows of the book list searched, ascending. Empty for a scope of books the text lacks
    // (a text without the Deuterocanon), which finds nothing.
    QVector<int> books;
    // Why the end of the text, written as a scope, is none ("in:Jhm is not a book"). The text
    // is then all pattern, as it was before scopes, and this says why the search may find
    // nothing.
    QString problem;

    // Whether the search is limited to `books`.
    bool isLimited() const { return !typed.isEmpty() && problem.isEmpty(); }
};

// Reads p_Text's scope, if it ends in one, against the book list p_Books. "in:" (in either case)
// begins a scope only where it starts the text or follows white space, with no other "in:" after
// it, and only when what follows it reads as one: a book's name or abbreviation as a reference
// takes it ("John", "1 Cor", "Ps"), a range of books in the book list's order ("Rom-Gal"), a
// group of books (scopeGroupRow: "OT", "NT", "Deuterocanon", "Gospels"), or several of these
// apart by commas. Cheap enough for every keystroke.
SearchScope readSearchScope(const QString& p_Text, const QList<BibleElement*>& p_Books);

// p_Text with its scope, if any, replaced by p_Scope ("in:NT"); with none when p_Scope is empty.
QString withSearchScope(const QString& p_Text, const QString& p_Scope);

// The groups of books a scope may name, as data in searchscope.cpp: one row per group.
struct ScopeGroupRow
{
    // What the line beneath the hits calls it ("the New Testament").
    const char* name;
    // Its entry in the search field's "Search In" menu, or null for a group only typed.
    const char* menuText;
    // The names it is typed as, comma-separated, the first the one written for a choice from the
    // menu ("NT, New Testament").
    const char* forms;
    // Its books, written as a typed scope of book-list names ("Matthew-Revelation"); books the
    // text lacks are left out.
    const char* books;
};

int scopeGroupRowCount();
const ScopeGroupRow& scopeGroupRow(int p_Index);
// The form written for a group chosen from the menu ("in:NT").
QString typedScopeOf(const ScopeGroupRow& p_Row);
// The form written for one book of the list ("in:1 Corinthians").
QString typedScopeOfBook(const QString& p_BookName);

#endif // QUORVANE_SEARCHSCOPE_H
