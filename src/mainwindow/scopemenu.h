#ifndef QUORVANE_SCOPEMENU_H
#define QUORVANE_SCOPEMENU_H

#include <QList>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>

class BibleElement;
class QAction;
class QActionGroup;
class QLineEdit;

// "Search In" on the search field's menu: the whole Bible, the two testaments, the Deuterocanon,
// the Gospels and the book shown. A choice is written into the field as the scope would be typed
// ("love in:NT"), so that what is searched is always what the field says; the field's own change
// starts the search. Each choice is an action of the window (search_in_bible_action,
// search_in_ot_action, search_in_nt_action, search_in_deuterocanon_action,
// search_in_gospels_action, search_in_book_action), and the one the field's text now names is
// checked when the menu opens.
class ScopeMenu : public QObject
{
    Q_OBJECT

public:
    ScopeMenu(QLineEdit* p_Search, QObject* p_Parent);

    bool eventFilter(QObject* p_Watched, QEvent* p_Event) override;

    // The submenu, as the field's menu shows it.
    QMenu* menu() const { return m_Menu; }

public slots:
    // The book of the verse shown is the one the last choice offers.
    void setShownVerse(const BibleElement* p_Verse);

private:
    QAction* addChoice(const QString& p_Text, const QString& p_Name);
    void choose(const QString& p_Scope);
    // Checks the choice that the field's text names, none when it names another scope.
    void checkCurrent();

    QPointer<QLineEdit> m_Search;
    QPointer<QMenu> m_Menu;
    QActionGroup* m_Group;
    QAction* m_Book = nullptr;
    QString m_BookName;
};

#endif // QUORVANE_SCOPEMENU_H
