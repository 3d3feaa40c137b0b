#ifndef QUORVANE_RESULTTREE_H
#define QUORVANE_RESULTTREE_H

#include "copymenu.h"
#include "searchscope.h"

#include <QObject>
#include <QPointer>

class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;
class ResultsView;
class VerseSearch;

// What the reader does with the rows of the two trees beyond clicking them: Return in the search
// field walks through the places a typed reference names and the hits (Shift+Return back), Return
// on a row of the result tree opens it, Ctrl+C and the copy menu copy a row of either tree, the
// rows beneath a place are made when it is first opened, and the result tree describes what it
// holds ("12 verses in 3 books"). What a row is comes from ResultRows. Return and Enter in the
// search field and every key on the result tree are this part's; Escape and Ctrl+F are
// KeyboardAid's.
class ResultTree : public QObject
{
    Q_OBJECT

public:
    // p_Engine fills p_Results; p_Chapters is the chapter tree, whose rows are copied too.
    ResultTree(QLineEdit* p_Search, ResultsView* p_Results, QTreeWidget* p_Chapters,
               VerseSearch* p_Engine, QObject* p_Parent);

    // What the text has where the reference typed next names no place ("Genesis 50 has 26
    // verses"), said if the tree of its search stays empty; null for text that is no such
    // reference. Set before the search starts.
    void setMissingPlace(const QString& p_Note) { m_MissingPlace = p_Note; }
    // The part of the text the search started next looks in, as read from the field's text: the
    // line beneath the hits names it ("21 verses in John"), and an empty tree says why.
    void setScope(const SearchScope& p_Scope) { m_Scope = p_Scope; }
    // That the places offered for the reference typed next are this text's, not the translation
    // it named ("KJV is not in Quorvane: ..."), said on the line beneath the rows and to a screen
    // reader; null when it named none or this one. Set before the search starts.
    void setTranslationNote(const QString& p_Note) { m_TranslationNote = p_Note; }

    // Return in the search field: the reference, or the first hit, then the next; Shift+Return
    // (p_Forward false) the one before.
    void openAdjacent(bool p_Forward);

    bool eventFilter(QObject* p_Watched, QEvent* p_Event) override;
    // The window's copy commands copy the current row of the tree with the focus, and make a
    // row's menu.
    void setCopyCommands(CopyMenu::Commands* p_Commands);

signals:
    // Return in the search field made p_Row the result tree's current row; the focus stays in
    // the field.
    void steppedTo(QTreeWidgetItem* p_Row);
    // Return on a row of the result tree that is not only a group of others.
    void opened(QTreeWidgetItem* p_Row);
    // The tree of the search started last is complete and describes itself as p_Description
    // ("12 verses in 3 books").
    void described(const QString& p_Description);

private:
    bool openCurrent();
    void searchStarted();
    void describe();
    // Why the tree of the text now in the field is empty.
    QString emptyReason() const;

    QPointer<QLineEdit> m_Search;
    QPointer<ResultsView> m_Results;
    QString m_MissingPlace;
    SearchScope m_Scope;
    QString m_TranslationNote;
    QPointer<QTreeWidget> m_Chapters;
    VerseSearch* m_Engine;
    QPointer<CopyMenu::Commands> m_Copy;
};

#endif // QUORVANE_RESULTTREE_H
