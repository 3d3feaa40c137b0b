#include "scopemenu.h"

#include "bibleelement.h"
#include "keysguide.h"
#include "searchscope.h"

#include <QAction>
#include <QActionGroup>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <memory>

ScopeMenu::ScopeMenu(QLineEdit* p_Search, QObject* p_Parent)
    : QObject(p_Parent), m_Search(p_Search), m_Group(new QActionGroup(this))
{
    QWidget* window = p_Search->window();
    m_Menu = new QMenu(tr("Search &In"), window);
    m_Menu->setObjectName(QStringLiteral("search_in_menu"));
    QAction* whole = addChoice(tr("Whole Bible"), QStringLiteral("bible"));
    connect(whole, &QAction::triggered, this, [this]() { choose(QString()); });
    for (int g = 0; g < scopeGroupRowCount(); ++g) {
        const ScopeGroupRow& row = scopeGroupRow(g);
        if (!row.menuText)
            continue;
        const QString typed = typedScopeOf(row);
        QAction* group = addChoice(QCoreApplication::translate("SearchScope", row.menuText),
                                   typed.mid(3).toLower());
        connect(group, &QAction::triggered, this, [this, typed]() { choose(typed); });
    }
    m_Menu->addSeparator();
    // Named after the book shown once there is one; its scope is that book's.
    m_Book = addChoice(tr("Book Shown"), QStringLiteral("book"));
    m_Book->setEnabled(false);
    connect(m_Book, &QAction::triggered, this, [this]() {
        if (!m_BookName.isEmpty())
            choose(typedScopeOfBook(m_BookName));
    });
    connect(m_Menu, &QMenu::aboutToShow, this, &ScopeMenu::checkCurrent);
    p_Search->installEventFilter(this);
}

QAction* ScopeMenu::addChoice(const QString& p_Text, const QString& p_Name)
{
    QWidget* window = m_Search->window();
    auto* action = new QAction(p_Text, window);
    action->setObjectName(QStringLiteral("search_in_%1_action").arg(p_Name));
    action->setCheckable(true);
    m_Group->addAction(action);
    m_Menu->addAction(action);
    window->addAction(action);
    return action;
}

void ScopeMenu::setShownVerse(const BibleElement* p_Verse)
{
    const BibleElement* chapter = p_Verse ? p_Verse->getParent() : nullptr;
    const BibleElement* book = chapter ? chapter->getParent() : nullptr;
    if (!book)
        return;
    m_BookName = book->getName();
    m_Book->setText(tr("%1 (Book Shown)").arg(m_BookName));
    m_Book->setEnabled(true);
}

void ScopeMenu::choose(const QString& p_Scope)
{
    if (!m_Search)
        return;
    const QString text = withSearchScope(m_Search->text(), p_Scope);
    if (text == m_Search->text())
        return;
    // Typed over the whole text, so that Undo in the field takes the choice back.
    m_Search->selectAll();
    m_Search->insert(text);
}

void ScopeMenu::checkCurrent()
{
    if (!m_Search)
        return;
    const SearchScope scope = readSearchScope(m_Search->text(), {});
    const QString typed = scope.typed;
    for (QAction* action : m_Group->actions())
        action->setChecked(false);
    QList<QAction*> choices = m_Group->actions();
    // The whole Bible when the text names no scope; a group or the book shown by the form its
    // choice writes.
    if (typed.isEmpty()) {
        choices.constFirst()->setChecked(true);
        return;
    }
    int choice = 1;
    for (int g = 0; g < scopeGroupRowCount(); ++g) {
        const ScopeGroupRow& row = scopeGroupRow(g);
        if (!row.menuText)
            continue;
        if (typed.compare(typedScopeOf(row), Qt::CaseInsensitive) == 0)
            choices.at(choice)->setChecked(true);
        ++choice;
    }
    if (!m_BookName.isEmpty() &&
        typed.compare(typedScopeOfBook(m_BookName), Qt::CaseInsensitive) == 0)
        m_Book->setChecked(true);
}

// The field's own menu (undo, cut, paste...), with the choices added beneath what it offers, and
// the keys window's entry at its end as on every menu of the window.
bool ScopeMenu::eventFilter(QObject* p_Watched, QEvent* p_Event)
{
    if (p_Watched != m_Search || p_Event->type() != QEvent::ContextMenu)
        return false;
    const auto* event = static_cast<QContextMenuEvent*>(p_Event);
    std::unique_ptr<QMenu> menu(m_Search->createStandardContextMenu());
    menu->setObjectName(QStringLiteral("search_menu"));
    menu->addSeparator();
    menu->addMenu(m_Menu);
    KeysGuide::addTo(menu.get(), m_Search->window());
    menu->exec(event->globalPos());
    return true;
}
