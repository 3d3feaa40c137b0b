#include "resulttree.h"

#include "bibleelement.h"
#include "copymenu.h"
#include "matchingrule.h"
#include "resultrows.h"
#include "resultsview.h"
#include "searchplan.h"
#include "versecopy.h"
#include "versesearch.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

// What Return in the search field walks through: the rows of a typed reference, then the hits.
// The rows beneath a place's row belong to that row.
bool opensFromSearchField(const QTreeWidgetItem* p_Row)
{
    const ResultRows::RowKind kind = ResultRows::rowKind(p_Row);
    return kind == ResultRows::RowKind::Place || kind == ResultRows::RowKind::Hit;
}

// The chapter whose verses are p_Row's rows beneath it: a chapter's row, in either tree, names
// no chapter of its own.
const BibleElement* chapterOfRowsBeneath(const QTreeWidgetItem* p_Row)
{
    const BibleElement* verse =
        p_Row->childCount() > 0 ? ResultRows::verseOf(p_Row->child(0)) : nullptr;
    return verse ? verse->getParent() : nullptr;
}

// The last verse of a typed reference's passage: reading it aloud stops there.
const BibleElement* passageEnd(const QTreeWidgetItem* p_Row)
{
    const QList<BibleElement*> chapters = ResultRows::placeChapters(p_Row);
    if (!chapters.isEmpty() && !chapters.constLast()->getChildren().isEmpty())
        return chapters.constLast()->getChildren().constLast();
    const QList<BibleElement*> verses = ResultRows::placeVerses(p_Row);
    return verses.isEmpty() ? ResultRows::verseOf(p_Row) : verses.constLast();
}

CopyMenu::Choice placeChoice(const QTreeWidgetItem* p_Row, const BibleElement* p_ChapterOfRow);

// A row of either tree: a verse, a chapter (the whole of it, not only the verses a search
// found in it), a typed reference's chapter or range. A book's row offers nothing. A typed
// reference's row is a passage to read aloud to its end.
CopyMenu::Choice rowChoice(const QTreeWidgetItem* p_Row, const BibleElement* p_ChapterOfRow)
{
    CopyMenu::Choice choice = placeChoice(p_Row, p_ChapterOfRow);
    if (ResultRows::rowKind(p_Row) == ResultRows::RowKind::Place)
        choice.to = passageEnd(p_Row);
    return choice;
}

CopyMenu::Choice placeChoice(const QTreeWidgetItem* p_Row, const BibleElement* p_ChapterOfRow)
{
    if (!p_Row)
        return {};
    const QVariant chapter = p_Row->data(0, ResultRows::ChapterRole);
    if (chapter.isValid())
        return CopyMenu::chapter(qvariant_cast<BibleElement*>(chapter));
    if (ResultRows::rowKind(p_Row) == ResultRows::RowKind::Place) {
        const QString passage = p_Row->data(0, ResultRows::PassageNameRole).toString();
        const QList<BibleElement*> chapters = ResultRows::placeChapters(p_Row);
        if (!chapters.isEmpty()) {
            // Several whole chapters: each in turn, as a chapter is copied.
            QStringList copies;
            for (const BibleElement* each : chapters)
                copies.append(VerseCopy::chapter(each));
            return CopyMenu::passage(copies.join(QStringLiteral("\n\n")), passage,
                                     ResultRows::verseOf(p_Row), nullptr);
        }
        const QList<BibleElement*> verses = ResultRows::placeVerses(p_Row);
        if (verses.size() > 1)
            return CopyMenu::passage(VerseCopy::passage(verses, passage), passage,
                                     verses.constFirst(), nullptr);
    }
    if (const BibleElement* verse = ResultRows::verseOf(p_Row))
        return CopyMenu::verse(verse);
    if (p_ChapterOfRow)
        return CopyMenu::chapter(p_ChapterOfRow);
    // A chapter of hits: its verses say which chapter it is.
    if (p_Row->parent()) {
        if (const BibleElement* chapter = chapterOfRowsBeneath(p_Row))
            return CopyMenu::chapter(chapter);
    }
    return {};
}

// The row of p_Tree at p_Index (the tree's own lookup is not public in Qt 5).
const QTreeWidgetItem* rowAt(const QTreeWidget* p_Tree, const QModelIndex& p_Index)
{
    if (!p_Index.isValid())
        return nullptr;
    if (!p_Index.parent().isValid())
        return p_Tree->topLevelItem(p_Index.row());
    const QTreeWidgetItem* parent = rowAt(p_Tree, p_Index.parent());
    return parent ? parent->child(p_Index.row()) : nullptr;
}

// What copying offers for a row of p_Tree: the current one for Ctrl+C, the one a menu is opened
// on. A chapter's row of the chapter tree stands for the chapter, which its verses know.
CopyMenu::Choice rowChoiceAt(const QTreeWidget* p_Tree, bool p_ChapterTree,
                             const QModelIndex& p_Index)
{
    const QTreeWidgetItem* row = rowAt(p_Tree, p_Index);
    const bool chapterRow = p_ChapterTree && row && !row->parent();
    return rowChoice(row, chapterRow ? chapterOfRowsBeneath(row) : nullptr);
}

} // namespace

ResultTree::ResultTree(QLineEdit* p_Search, ResultsView* p_Results, QTreeWidget* p_Chapters,
                       VerseSearch* p_Engine, QObject* p_Parent)
    : QObject(p_Parent), m_Search(p_Search), m_Results(p_Results), m_Chapters(p_Chapters),
      m_Engine(p_Engine)
{
    // A place's rows beneath it are made when it is first opened, by mouse or key.
    connect(p_Results, &QTreeWidget::itemExpanded, this, &ResultRows::fillPlace);
    // The tree describes itself each time a search has completed it, and says that it is being
    // searched until then.
    connect(p_Engine, &VerseSearch::started, this, &ResultTree::searchStarted);
    connect(p_Engine, &VerseSearch::finished, this, [this]() {
        describe();
        emit described(m_Results->accessibleDescription());
    });
    describe();

    p_Search->installEventFilter(this);
    for (QTreeWidget* tree : {p_Chapters, static_cast<QTreeWidget*>(p_Results)}) {
        tree->installEventFilter(this);
        tree->viewport()->installEventFilter(this);
    }
}

bool ResultTree::eventFilter(QObject* p_Watched, QEvent* p_Event)
{
    const QEvent::Type type = p_Event->type();
    if (type != QEvent::KeyPress && type != QEvent::ContextMenu)
        return false;
    if (p_Watched == m_Search) {
        if (type != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(p_Event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier)) {
            openAdjacent(modifiers == Qt::NoModifier);
            return true;
        }
        return false;
    }
    for (QTreeWidget* tree : {m_Chapters.data(), static_cast<QTreeWidget*>(m_Results.data())}) {
        if (!tree || (p_Watched != tree && p_Watched != tree->viewport()))
            continue;
        if (tree == m_Results && p_Watched == tree && type == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(p_Event);
            if (!(key->modifiers() & ~Qt::KeypadModifier) &&
                (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter))
                return openCurrent();
        }
        return m_Copy && m_Copy->handle(tree, p_Event, true);
    }
    return false;
}

void ResultTree::setCopyCommands(CopyMenu::Commands* p_Commands)
{
    m_Copy = p_Commands;
    for (QTreeWidget* tree : {m_Chapters.data(), static_cast<QTreeWidget*>(m_Results.data())}) {
        const bool chapterTree = tree == m_Chapters;
        p_Commands->addRows(tree, [tree, chapterTree](const QModelIndex& p_Row) {
            return rowChoiceAt(tree, chapterTree, p_Row);
        });
    }
}

// Return or Enter on a row of the result tree. A book or chapter of hits opens or closes, as a
// double click on it does; every other row, a hit or a place (a range's with its rows beneath it
// too), is opened as a click on it opens it.
bool ResultTree::openCurrent()
{
    QTreeWidgetItem* item = m_Results->currentItem();
    if (!item)
        return false;
    if (ResultRows::isGroup(ResultRows::rowKind(item)))
        item->setExpanded(!item->isExpanded());
    else
        emit opened(item);
    return true;
}

// The result tree's current row keeps the place; the focus stays in the field, so that the next
// reference can be typed at once.
void ResultTree::openAdjacent(bool p_Forward)
{
    QTreeWidget* tree = m_Results;
    QTreeWidgetItem* current = tree->currentItem();
    if (!current && !p_Forward)
        return;
    QTreeWidgetItemIterator it =
        current ? QTreeWidgetItemIterator(current) : QTreeWidgetItemIterator(tree);
    if (current) {
        if (p_Forward)
            ++it;
        else
            --it;
    }
    while (*it && !opensFromSearchField(*it)) {
        if (p_Forward)
            ++it;
        else
            --it;
    }
    QTreeWidgetItem* row = *it;
    if (!row)
        return;
    tree->setCurrentItem(row, 0);
    emit steppedTo(row);
}

// Until the tree of a new search is complete, it says that it is being searched.
void ResultTree::searchStarted()
{
    if (m_Engine->isRunning()) {
        m_Results->setAccessibleDescription(tr("Searching"));
        m_Results->setRunning(true);
        m_Results->setEmptyNote(QString());
    }
}

// An empty tree of a text that is no reference to a missing place: the pattern cannot be read,
// is longer or larger than the search takes, or matches no verse.
QString ResultTree::emptyReason() const
{
    const QString text = m_Search->text();
    if (text.isEmpty())
        return tr("No verses listed");
    if (!m_MissingPlace.isEmpty())
        return m_MissingPlace;
    // The text read as the whole pattern, though it ends as a scope would.
    if (!m_Scope.problem.isEmpty())
        return m_Scope.problem;
    const QString pattern = matchingPattern(m_Scope.isLimited() ? m_Scope.pattern : text);
    if (pattern.size() > SearchPlan::LongestPattern)
        return tr("The pattern is too long to search");
    if (SearchPlan::expandedSize(pattern) > SearchPlan::MostExpandedPieces)
        return tr("The pattern repeats too much to search");
    // The search's worker compiled it, and says why it could not.
    if (!m_Engine->patternError().isEmpty())
        return tr("Not a valid pattern: %1").arg(m_Engine->patternError());
    if (m_Scope.isLimited())
        return tr("No verses found in %1").arg(m_Scope.name);
    return tr("No verses found");
}

// "12 verses in 3 books": the result tree holds books, their chapters and, beneath those, the
// verses found. The rows of a typed reference go first and are no hits: they are not counted,
// but named, so that a reader who typed a place hears it offered ("Go to John 3:16") rather
// than that nothing was found.
void ResultTree::describe()
{
    ResultsView* tree = m_Results;
    QStringList places;
    QStringList guesses;
    int books = 0;
    int verses = 0;
    for (int b = 0; b < tree->topLevelItemCount(); ++b) {
        const QTreeWidgetItem* book = tree->topLevelItem(b);
        if (ResultRows::rowKind(book) == ResultRows::RowKind::Place) {
            (ResultRows::isGuess(book) ? guesses : places).append(book->text(0));
            continue;
        }
        ++books;
        for (int c = 0; c < book->childCount(); ++c)
            verses += book->child(c)->childCount();
    }

    QString description;
    QString summary;
    if (books == 0 && places.isEmpty()) {
        description = emptyReason();
    } else if (books > 0) {
        description = m_Scope.isLimited()
                          ? ResultRows::hitCountIn(verses, books, m_Scope.name,
                                                   m_Scope.books.size(), tree->locale())
                          : ResultRows::hitCount(verses, books, tree->locale());
        summary = description;
    }
    m_Results->setRunning(false);
    m_Results->setSummary(summary);
    // Before the first search the tree is empty with nothing to explain.
    const bool explained = books == 0 && places.isEmpty() && !m_Search->text().isEmpty();
    m_Results->setEmptyNote(explained ? description : QString());
    if (!places.isEmpty()) {
        QString offered = places.join(QStringLiteral("; "));
        // Another translation named: the line beneath says whose text the places are, before
        // the count of any hits.
        if (!m_TranslationNote.isEmpty()) {
            offered = tr("%1. %2").arg(offered, m_TranslationNote);
            m_Results->setSummary(summary.isEmpty() ? m_TranslationNote
                                                    : tr("%1. %2").arg(m_TranslationNote, summary));
        }
        description = description.isEmpty() ? offered : tr("%1. %2").arg(offered, description);
    }
    // A guess at what a slip meant is heard after what was found, as it is listed.
    if (!guesses.isEmpty()) {
        const QString offered = guesses.join(QLatin1Char(' '));
        description = description.isEmpty() ? offered : tr("%1. %2").arg(description, offered);
    }
    if (tree->accessibleDescription() != description)
        tree->setAccessibleDescription(description);
}
