#include "versesearch.h"

#include "bibleelement.h"
#include "resultrows.h"
#include "verseindex.h"
#include "versematcher.h"

#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <climits>

namespace {

QTreeWidgetItem* newItem(const QString& p_Text)
{
    auto* item = new QTreeWidgetItem(QTreeWidgetItem::Type);
    item->setText(0, p_Text);
    return item;
}

// How many hits are made into items between two looks at the clock.
constexpr int ItemChunk = 256;

} // namespace

VerseSearch::VerseSearch(QTreeWidget* p_Tree, QObject* p_Parent) : QObject(p_Parent), m_Tree(p_Tree)
{
    m_Slice.setSingleShot(true);
    m_Slice.setInterval(0);
    connect(&m_Slice, &QTimer::timeout, this, &VerseSearch::runSlice);
    connect(&m_Pool, &SearchPool::resultsReady, this, &VerseSearch::takeResults,
            Qt::QueuedConnection);
}

VerseSearch::~VerseSearch()
{
    // The pool's workers are left to end alone. An index still being prepared reads the elements,
    // which must outlive it: wait for it here, while its owner still holds them.
    if (m_Prepared.valid())
        m_Prepared.wait();
    qDeleteAll(m_Discarded);
    qDeleteAll(m_Trailing);
}

void VerseSearch::prepare(const QList<BibleElement*>& p_Books)
{
    if (m_Prepared.valid() || (m_Index && m_Index->describes(p_Books)))
        return;
    m_Prepared = std::async(std::launch::async, [p_Books]() {
                     return std::make_shared<const VerseIndex>(p_Books);
                 }).share();
}

std::shared_ptr<const VerseIndex> VerseSearch::indexFor(const QList<BibleElement*>& p_Books)
{
    if (m_Prepared.valid()) {
        m_Index = m_Prepared.get();
        m_Prepared = {};
    }
    if (!m_Index || !m_Index->describes(p_Books))
        m_Index = std::make_shared<const VerseIndex>(p_Books);
    return m_Index;
}

void VerseSearch::start(const QString& p_Pattern, const QList<BibleElement*>& p_Books,
                        const QList<QTreeWidgetItem*>& p_Leading,
                        const QList<QTreeWidgetItem*>& p_Trailing,
                        const std::optional<QVector<int>>& p_Within)
{
    QElapsedTimer clock;
    clock.start();
    detachTree();
    if (!p_Leading.isEmpty()) {
        m_Tree->addTopLevelItems(p_Leading);
        // Their rows beneath may be made later, when a reader opens them: counted when the
        // tree is taken off.
        m_TreeItems += p_Leading.size();
        m_Leading = p_Leading;
    }
    m_Trailing = p_Trailing;
    m_Reported = false;
    m_PatternError.clear();
    const auto matcher =
        p_Within ? std::make_shared<const VerseMatcher>(indexFor(p_Books), p_Pattern, *p_Within)
                 : std::make_shared<const VerseMatcher>(indexFor(p_Books), p_Pattern);
    if (!matcher->answeredAtOnce()) {
        m_Ticket = m_Pool.start(matcher);
        m_EngineRunning = true;
    } else {
        m_Pool.abandon();
        m_EngineRunning = false;
        m_Hits = matcher->answer();
    }
    appendItems(clock, FirstItems);
    // More than two trees waiting means searches follow each other with no idle turn between
    // them (a fast typist, a held key, a script): what is left of this turn's budget goes to
    // freeing. One tree of every verse and a small one, as after clearing the field and typing
    // a word, are left to the turns that follow, so that the word's tree is not held up by them.
    const int limit = backlogLimit();
    if (m_Backlog > 2 * limit / 3)
        freeItems(clock);
    // The bound itself, whatever the timing. Every turn under that pressure frees as well, so
    // this is reached only if none of them had time to spare, and then frees one tree at most.
    if (m_Backlog > limit)
        freeItems(clock, INT_MAX, limit);
    scheduleSlice();
    emit started(p_Pattern);
    reportCompletion();
}

int VerseSearch::backlogLimit() const
{
    if (!m_Index || m_Index->verses().isEmpty())
        return 0;
    const VerseIndex::Verse& last = m_Index->verses().constLast();
    return 3 * (m_Index->verses().size() + last.chapter + 1 + last.book + 1);
}

void VerseSearch::takeResults()
{
    if (!m_EngineRunning)
        return;
    bool finished = false;
    m_Hits += m_Pool.takeHits(m_Ticket, &finished);
    m_EngineRunning = !finished;
    if (finished)
        m_PatternError = m_Pool.patternError(m_Ticket);
    scheduleSlice();
    reportCompletion();
}

void VerseSearch::runSlice()
{
    QElapsedTimer clock;
    clock.start();
    // More than a tree waiting: freeing takes the first half of the slice, so that a long run
    // of building slices cannot let the backlog grow.
    if (m_Backlog > backlogLimit() / 3)
        freeItems(clock, SliceBudget / 2);
    if (m_Shown < m_Hits.size())
        appendItems(clock);
    else
        freeItems(clock);
    scheduleSlice();
    reportCompletion();
}

void VerseSearch::reportCompletion()
{
    if (m_Reported || isRunning())
        return;
    m_Reported = true;
    if (!m_Trailing.isEmpty()) {
        m_Tree->addTopLevelItems(m_Trailing);
        m_TreeItems += m_Trailing.size();
        m_Leading += m_Trailing;
        m_Trailing.clear();
    }
    emit finished();
}

void VerseSearch::scheduleSlice()
{
    if (m_Shown < m_Hits.size() || !m_Discarded.isEmpty())
        m_Slice.start();
}

// Takes the whole tree off in one step; the view forgets the items at once, and they are freed
// later, a few at a time.
void VerseSearch::detachTree()
{
    for (const QTreeWidgetItem* item : qAsConst(m_Leading))
        m_TreeItems += item->childCount();
    m_Leading.clear();
    // Rows never shown: the search they went with was abandoned first.
    qDeleteAll(m_Trailing);
    m_Trailing.clear();
    m_Discarded += m_Tree->invisibleRootItem()->takeChildren();
    m_Backlog += m_TreeItems;
    m_TreeItems = 0;
    m_Hits.clear();
    m_Shown = 0;
    m_BookItem = nullptr;
    m_ChapterItem = nullptr;
    m_Book = -1;
    m_Chapter = -1;
}

void VerseSearch::freeItems(const QElapsedTimer& p_Clock, int p_Until, int p_Keep)
{
    // With nothing to keep, everything goes, whatever the count says: a count short of the
    // items would otherwise leave some waiting for good, and the slices running for them.
    while (!m_Discarded.isEmpty() && (m_Backlog > p_Keep || p_Keep == 0) &&
           p_Clock.elapsed() < p_Until) {
        QTreeWidgetItem* item = m_Discarded.takeLast();
        // A book goes chapter by chapter, so that no step frees thousands of items (a long
        // book holds thousands of verses); a chapter goes whole.
        if (item->childCount() > 0 && item->child(0)->childCount() > 0)
            m_Discarded += item->takeChildren();
        m_Backlog -= 1 + item->childCount();
        delete item;
    }
    if (m_Discarded.isEmpty())
        m_Backlog = 0;
}

// Turns the hits not yet shown into items, a chunk at a time until the budget is spent. Within a
// chunk, verses of the chapter item shown last, chapters of the book item shown last and new
// books each go in with one call; everything else is built detached.
void VerseSearch::appendItems(const QElapsedTimer& p_Clock, int p_Minimum)
{
    const QVector<VerseIndex::Verse>& all = m_Index->verses();
    while (m_Shown < m_Hits.size() && (m_Shown < p_Minimum || p_Clock.elapsed() < SliceBudget)) {
        const int end = qMin(m_Hits.size(), m_Shown + ItemChunk);
        QList<QTreeWidgetItem*> versesOfShownChapter;
        QList<QTreeWidgetItem*> chaptersOfShownBook;
        QList<QTreeWidgetItem*> books;
        QList<QTreeWidgetItem*> verses;
        QTreeWidgetItem* const shownBook = m_BookItem;
        QTreeWidgetItem* const shownChapter = m_ChapterItem;

        // A row's count is set as the row is left, and, for the rows the next chunk goes on
        // with, at the chunk's end: once per row and chunk.
        auto countBook = [&]() {
            if (m_BookItem)
                m_BookItem->setData(0, ResultRows::HitCountRole, m_BookHits);
        };
        auto closeChapter = [&]() {
            if (m_ChapterItem && !verses.isEmpty())
                m_ChapterItem->setData(0, ResultRows::HitCountRole, m_ChapterHits);
            if (!verses.isEmpty()) {
                if (m_ChapterItem == shownChapter)
                    versesOfShownChapter = verses;
                else
                    m_ChapterItem->addChildren(verses);
                verses.clear();
            }
        };

        for (int h = m_Shown; h < end; ++h) {
            const VerseIndex::Verse& verse = all.at(m_Hits.at(h));
            if (verse.book != m_Book) {
                closeChapter();
                countBook();
                m_BookItem = newItem(m_Index->book(verse.book)->getName());
                m_BookHits = 0;
                books.append(m_BookItem);
                ++m_TreeItems;
                m_Book = verse.book;
                m_Chapter = -1;
            }
            if (verse.chapter != m_Chapter) {
                closeChapter();
                m_ChapterItem = newItem(m_Index->chapter(verse.chapter)->getName());
                m_ChapterHits = 0;
                ++m_TreeItems;
                if (m_BookItem == shownBook)
                    chaptersOfShownBook.append(m_ChapterItem);
                else
                    m_BookItem->addChild(m_ChapterItem);
                m_Chapter = verse.chapter;
            }
            QTreeWidgetItem* item = newItem(verse.element->getName());
            item->setData(0, Qt::UserRole, QVariant::fromValue(verse.element));
            // For assistive technology: a hit's row reads its verse's text.
            if (verse.element->textCount() > 0)
                item->setData(0, Qt::AccessibleDescriptionRole, verse.element->getText(0));
            verses.append(item);
            ++m_BookHits;
            ++m_ChapterHits;
        }
        closeChapter();
        countBook();
        m_TreeItems += end - m_Shown;
        m_Shown = end;

        if (!versesOfShownChapter.isEmpty())
            shownChapter->addChildren(versesOfShownChapter);
        if (!chaptersOfShownBook.isEmpty())
            shownBook->addChildren(chaptersOfShownBook);
        if (!books.isEmpty())
            m_Tree->addTopLevelItems(books);
    }
}
