#ifndef QUORVANE_VERSESEARCH_H
#define QUORVANE_VERSESEARCH_H

#include "searchpool.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVector>
#include <future>
#include <memory>
#include <optional>

class BibleElement;
class QTreeWidget;
class QTreeWidgetItem;
class VerseIndex;

// Fills the result tree with the hits of one search at a time, without ever holding up the
// window for long. A plain word's answer is known before start() returns; a pattern's literals
// and the regular-expression engine are worked through on a worker thread, whose hits arrive in
// batches. Items are built in short slices (SliceBudget) from the event loop. The trees of
// earlier searches are taken off in one step and freed a few at a time in what is left of each
// turn's budget, so that searches in quick succession (a fast typist, a held key, a script)
// cannot pile them up.
// Starting the next search abandons the one before; none of its hits is shown after that.
class VerseSearch : public QObject
{
    Q_OBJECT

public:
    VerseSearch(QTreeWidget* p_Tree, QObject* p_Parent);
    // Waits for no worker thread: one inside a call of the engine is left to end alone.
    ~VerseSearch() override;

    // Builds the index of p_Books on another thread, so that the first search finds it ready.
    // The books must not change while it runs.
    void prepare(const QList<BibleElement*>& p_Books);
    // p_Leading are rows that go first in the tree, above the hits (the places a typed
    // reference names); p_Trailing go last, below every hit, once the hits are all listed (the
    // places a slip in a reference may have meant). The tree takes both over. p_Within, when
    // given, are the rows of p_Books searched (ascending): the tree lists the hits in them alone.
    void start(const QString& p_Pattern, const QList<BibleElement*>& p_Books,
               const QList<QTreeWidgetItem*>& p_Leading = {},
               const QList<QTreeWidgetItem*>& p_Trailing = {},
               const std::optional<QVector<int>>& p_Within = std::nullopt);

    // Whether the tree of the last search is still being completed.
    bool isRunning() const { return m_EngineRunning || m_Shown < m_Hits.size(); }
    // Whether items of earlier trees still wait to be freed, and how many.
    bool isFreeing() const { return !m_Discarded.isEmpty(); }
    int backlog() const { return m_Backlog; }
    // The most items left waiting to be freed after a search has started: three trees of
    // every verse of the books searched.
    int backlogLimit() const;
    // QRegExp's reason that the last search found nothing, once it has finished: its pattern is
    // not valid. Empty otherwise.
    const QString& patternError() const { return m_PatternError; }

    // Whether no worker is busy, not even with an abandoned search, and how many are.
    bool workersIdle() const { return m_Pool.isIdle(); }
    int busyWorkers() const { return m_Pool.busyCount(); }

    // The longest a slice of building or freeing items runs, in milliseconds.
    static constexpr int SliceBudget = 5;
    // How many hits start() makes into items before it looks at the clock: a plain word's tree
    // is complete when the search returns, however slow the machine.
    static constexpr int FirstItems = 1024;

signals:
    // A search for p_Pattern has started, and the ones before it are abandoned. Sent as start()
    // returns, once for each search, before its finished(), so that nothing that listens to
    // both depends on the order of connections: a plain word's tree is complete by then.
    void started(const QString& p_Pattern);
    // The tree of the search started last is complete. Sent once for each search.
    void finished();

private slots:
    void takeResults();
    void runSlice();

private:
    std::shared_ptr<const VerseIndex> indexFor(const QList<BibleElement*>& p_Books);
    void detachTree();
    // Builds items for the hits not yet shown until all are shown or, once p_Minimum hits are
    // shown, p_Clock passes the budget.
    void appendItems(const QElapsedTimer& p_Clock, int p_Minimum = 0);
    // Frees items of earlier trees until no more than p_Keep are left or p_Clock passes p_Until
    // milliseconds.
    void freeItems(const QElapsedTimer& p_Clock, int p_Until = SliceBudget, int p_Keep = 0);
    void scheduleSlice();
    // Sends finished() once the tree is complete.
    void reportCompletion();

    QTreeWidget* m_Tree;
    std::shared_ptr<const VerseIndex> m_Index;
    std::shared_future<std::shared_ptr<const VerseIndex>> m_Prepared;
    SearchPool m_Pool;
    QTimer m_Slice;

    quint64 m_Ticket = 0;
    bool m_EngineRunning = false;
    bool m_Reported = false;
    QString m_PatternError;
    QVector<int> m_Hits;
    int m_Shown = 0;
    // The book and chapter items that the last hit shown went into.
    QTreeWidgetItem* m_BookItem = nullptr;
    QTreeWidgetItem* m_ChapterItem = nullptr;
    int m_Book = -1;
    int m_Chapter = -1;
    // The hits shown so far in those two rows.
    int m_BookHits = 0;
    int m_ChapterHits = 0;
    // Items in the tree now shown.
    int m_TreeItems = 0;
    // Items of earlier trees, detached and not yet freed, and how many items they hold.
    QList<QTreeWidgetItem*> m_Discarded;
    int m_Backlog = 0;
    // The rows of places in the tree now shown, first or last (the places of a typed
    // reference, and those a slip in it may have meant).
    QList<QTreeWidgetItem*> m_Leading;
    // The rows to go last, held until the hits are all listed.
    QList<QTreeWidgetItem*> m_Trailing;
};

#endif // QUORVANE_VERSESEARCH_H
