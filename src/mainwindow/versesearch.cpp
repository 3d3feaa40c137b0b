#include "versesearch.h"

#include "bibleelement.h"

#include <QStringView>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <algorithm>
#include <array>
#include <climits>
#include <cstring>

// ---- the index -------------------------------------------------------------------------------

QChar VerseIndex::lower(QChar p_Char)
{
    const ushort unit = p_Char.unicode();
    if (unit < 0x80)
        return (unit >= 'A' && unit <= 'Z') ? QChar(ushort(unit + ('a' - 'A'))) : p_Char;
    return p_Char.toLower();
}

bool VerseIndex::isPlainCase(QChar p_Char)
{
    if (p_Char.unicode() < 0x80)
        return true;
    switch (p_Char.category()) {
    case QChar::Punctuation_Connector:
    case QChar::Punctuation_Dash:
    case QChar::Punctuation_Open:
    case QChar::Punctuation_Close:
    case QChar::Punctuation_InitialQuote:
    case QChar::Punctuation_FinalQuote:
    case QChar::Punctuation_Other:
    case QChar::Separator_Space:
        break;
    default:
        return false;
    }
    return p_Char.toLower() == p_Char && p_Char.toUpper() == p_Char &&
           p_Char.toCaseFolded() == p_Char && p_Char.toTitleCase() == p_Char;
}

bool VerseIndex::describes(const QList<BibleElement*>& p_Books) const
{
    if (p_Books != m_Books)
        return false;
    int chapters = 0;
    int verses = 0;
    for (const BibleElement* book : p_Books) {
        const QList<BibleElement*>& children = book->getChildren();
        chapters += children.size();
        for (const BibleElement* chapter : children)
            verses += chapter->getChildren().size();
    }
    return chapters == m_Chapters.size() && verses == m_Verses.size();
}

void VerseIndex::rebuild(const QList<BibleElement*>& p_Books)
{
    m_Books = p_Books;
    m_Chapters.clear();
    m_Verses.clear();
    m_Texts.clear();
    m_Unplain.clear();
    m_Frequency.fill(0);

    int total = 0;
    for (int b = 0; b < p_Books.size(); ++b) {
        for (BibleElement* chapter : p_Books.at(b)->getChildren()) {
            const int chapterIndex = m_Chapters.size();
            m_Chapters.append(chapter);
            for (BibleElement* element : chapter->getChildren()) {
                Verse verse;
                verse.element = element;
                verse.book = b;
                verse.chapter = chapterIndex;
                verse.hasText = element->textCount() > 0;
                m_Texts.append(verse.hasText ? element->getText(0) : QString());
                verse.start = total;
                verse.length = m_Texts.constLast().size();
                total += verse.length + 1;
                m_Verses.append(verse);
            }
        }
    }

    // One buffer, each text followed by a NUL that no literal of a query contains.
    m_Lowered = QString(total, Qt::Uninitialized);
    ushort* out = reinterpret_cast<ushort*>(m_Lowered.data());
    for (int v = 0; v < m_Verses.size(); ++v) {
        Verse& verse = m_Verses[v];
        const QChar* in = m_Texts.at(v).constData();
        bool plain = true;
        for (int i = 0; i < verse.length; ++i) {
            const QChar c = in[i];
            if (c.unicode() < 0x80) {
                out[i] = lower(c).unicode();
                ++m_Frequency[out[i]];
            } else {
                out[i] = c.toLower().unicode();
                plain = plain && isPlainCase(c);
            }
        }
        out[verse.length] = 0;
        out += verse.length + 1;
        verse.plainCase = plain;
        if (!plain && verse.hasText)
            m_Unplain.append(v);
    }
}

namespace {

// Finds a needle by its rarest unit: a vectorised scan for that unit, then a comparison of the
// whole needle around each occurrence.
class LiteralFinder
{
public:
    LiteralFinder(const QString& p_Needle, const std::array<int, 128>& p_Frequency)
        : m_Needle(reinterpret_cast<const ushort*>(p_Needle.constData())), m_Length(p_Needle.size())
    {
        int best = INT_MAX;
        for (int i = 0; i < m_Length; ++i) {
            const ushort unit = m_Needle[i];
            const int frequency = unit < 0x80 ? p_Frequency[unit] : 0;
            if (frequency < best) {
                best = frequency;
                m_Anchor = i;
            }
        }
    }

    // First position >= p_From where the needle occurs in p_Text[0, p_End), or -1.
    int find(const QChar* p_Text, int p_From, int p_End) const
    {
        const QChar anchor(m_Needle[m_Anchor]);
        int from = p_From + m_Anchor;
        const int lastStart = p_End - m_Length;
        while (p_From <= lastStart && from < p_End) {
            const qsizetype found = QStringView(p_Text + from, p_End - from).indexOf(anchor);
            if (found < 0)
                return -1;
            const int start = from + int(found) - m_Anchor;
            if (start > lastStart)
                return -1;
            if (std::memcmp(p_Text + start, m_Needle, size_t(m_Length) * sizeof(ushort)) == 0)
                return start;
            from += int(found) + 1;
        }
        return -1;
    }

private:
    const ushort* m_Needle;
    int m_Length;
    int m_Anchor = 0;
};

} // namespace

QVector<int> VerseIndex::versesContaining(const QString& p_Lowered) const
{
    QVector<int> found;
    if (p_Lowered.isEmpty()) {
        for (int v = 0; v < m_Verses.size(); ++v)
            if (m_Verses.at(v).hasText)
                found.append(v);
        return found;
    }

    const LiteralFinder finder(p_Lowered, m_Frequency);
    const QChar* text = m_Lowered.constData();
    const int end = m_Lowered.size();
    const int length = p_Lowered.size();
    int verse = 0;
    int position = 0;
    while ((position = finder.find(text, position, end)) >= 0) {
        while (m_Verses.at(verse).start + m_Verses.at(verse).length < position)
            ++verse;
        const Verse& hit = m_Verses.at(verse);
        if (position + length <= hit.start + hit.length) {
            if (hit.hasText)
                found.append(verse);
            if (++verse == m_Verses.size())
                break;
            position = m_Verses.at(verse).start;
        } else {
            ++position;
        }
    }
    return found;
}

bool VerseIndex::verseContains(int p_Verse, const QString& p_Lowered) const
{
    const Verse& verse = m_Verses.at(p_Verse);
    const LiteralFinder finder(p_Lowered, m_Frequency);
    return finder.find(m_Lowered.constData(), verse.start, verse.start + verse.length) >= 0;
}

// ---- planning --------------------------------------------------------------------------------

namespace {

bool isSpecial(ushort p_Unit)
{
    return p_Unit < 0x80 && std::strchr("\\^$.[](){}*+?|", p_Unit) && p_Unit != 0;
}

// A character that stands for itself in a pattern and on which both of the regular-expression
// engine's case-insensitive comparisons agree. Control characters are left out: the engine
// treats a NUL in the pattern specially at the end of the text.
bool isPlainLiteral(QChar p_Char)
{
    const ushort unit = p_Char.unicode();
    if (unit < 0x80)
        return unit >= 0x20 && unit < 0x7F && !isSpecial(unit);
    return VerseIndex::isPlainCase(p_Char);
}

} // namespace

SearchPlan SearchPlan::make(const QString& p_Pattern)
{
    SearchPlan plan;
    if (std::all_of(p_Pattern.begin(), p_Pattern.end(), isPlainLiteral)) {
        plan.kind = Literal;
        plan.literal.reserve(p_Pattern.size());
        for (const QChar c : p_Pattern)
            plan.literal.append(VerseIndex::lower(c));
        return plan;
    }
    plan.kind = Everything;
    // An alternative anywhere may do without any given literal.
    if (p_Pattern.contains(QLatin1Char('|')))
        return plan;

    // Collect the runs of literal characters at the top level that no quantifier makes optional
    // or repeatable. Whatever is not understood ends the scan: the runs found before it stay
    // required, since only an alternative could excuse them.
    QStringList runs;
    QString run;
    bool lastWasLiteral = false;
    auto endRun = [&]() {
        if (!run.isEmpty())
            runs.append(run);
        run.clear();
        lastWasLiteral = false;
    };
    const int size = p_Pattern.size();
    int i = 0;
    bool understood = true;
    while (i < size && understood) {
        const QChar c = p_Pattern.at(i);
        const ushort unit = c.unicode();
        if (isPlainLiteral(c)) {
            run.append(VerseIndex::lower(c));
            lastWasLiteral = true;
            ++i;
        } else if (unit == '\\') {
            const ushort next = i + 1 < size ? p_Pattern.at(i + 1).unicode() : 0;
            if (next >= 0x21 && next < 0x7F && !QChar(next).isLetterOrNumber()) {
                // An escaped punctuation mark stands for itself.
                run.append(QChar(next));
                lastWasLiteral = true;
                i += 2;
            } else if (next != 0 && std::strchr("bBwWsSdDnrtfva", next)) {
                // A class, an anchor or a control character: two characters, no literal.
                endRun();
                i += 2;
            } else {
                understood = false;
            }
        } else if (unit == '*' || unit == '?' || unit == '+' || unit == '{') {
            if (lastWasLiteral)
                run.chop(1);
            endRun();
            while (i < size && understood) {
                const ushort q = p_Pattern.at(i).unicode();
                if (q == '*' || q == '?' || q == '+') {
                    ++i;
                } else if (q == '{') {
                    const int close = p_Pattern.indexOf(QLatin1Char('}'), i);
                    if (close < 0)
                        understood = false;
                    else
                        i = close + 1;
                } else {
                    break;
                }
            }
        } else if (unit == '(') {
            // Skip the whole group; a quantifier after it then finds no literal to drop.
            endRun();
            int depth = 1;
            ++i;
            while (i < size && depth > 0 && understood) {
                const ushort g = p_Pattern.at(i).unicode();
                if (g == '\\')
                    i += 2;
                else if (g == '[')
                    understood = false;
                else {
                    depth += g == '(' ? 1 : g == ')' ? -1 : 0;
                    ++i;
                }
            }
            if (depth > 0)
                understood = false;
        } else if (unit == '.' || unit == '^' || unit == '$') {
            endRun();
            ++i;
        } else if (!isSpecial(unit)) {
            // A literal character that is not plain (a control character or a cased letter
            // outside ASCII): it is required too, but not looked for.
            endRun();
            ++i;
        } else {
            understood = false;
        }
    }
    // A literal followed by what was not understood might be quantified by it.
    if (!understood && lastWasLiteral)
        run.chop(1);
    endRun();

    if (runs.isEmpty())
        return plan;
    std::stable_sort(runs.begin(), runs.end(),
                     [](const QString& a, const QString& b) { return a.size() > b.size(); });
    plan.kind = Filtered;
    plan.required = runs;
    return plan;
}

// ---- the search ------------------------------------------------------------------------------

VerseSearch::VerseSearch(QTreeWidget* p_Tree, QObject* p_Parent) : QObject(p_Parent), m_Tree(p_Tree)
{
    m_Timer.setSingleShot(true);
    m_Timer.setInterval(0);
    connect(&m_Timer, &QTimer::timeout, this, &VerseSearch::continueSearch);
}

void VerseSearch::start(const QString& p_Pattern, const QList<BibleElement*>& p_Books)
{
    m_Timer.stop();
    clearTree();

    if (!m_Index.describes(p_Books))
        m_Index.rebuild(p_Books);

    m_Clock.start();
    m_Pattern = p_Pattern;
    m_Plan = SearchPlan::make(p_Pattern);
    m_RegexReady = false;
    m_Candidates.clear();
    m_AllVerses = false;
    m_Next = 0;
    m_Hits.clear();
    m_Shown = 0;

    switch (m_Plan.kind) {
    case SearchPlan::Nothing:
        break;
    case SearchPlan::Literal:
    case SearchPlan::Filtered: {
        // The lower-cased copy only speaks for verses whose characters compare alike under both
        // of the engine's case rules (it lower-cases some patterns and case-folds others); the
        // few other verses are always left to the engine.
        const QStringList& literals =
            m_Plan.kind == SearchPlan::Literal ? QStringList(m_Plan.literal) : m_Plan.required;
        const QVector<int> found = m_Index.versesContaining(literals.constFirst());
        const QVector<int>& unplain = m_Index.unplainVerses();
        m_Candidates.reserve(found.size() + unplain.size());
        auto u = unplain.cbegin();
        for (const int verse : found) {
            if (!m_Index.verses().at(verse).plainCase)
                continue;
            bool all = true;
            for (int r = 1; r < literals.size() && all; ++r)
                all = m_Index.verseContains(verse, literals.at(r));
            if (!all)
                continue;
            for (; u != unplain.cend() && *u < verse; ++u)
                m_Candidates.append(*u);
            m_Candidates.append(verse);
        }
        for (; u != unplain.cend(); ++u)
            m_Candidates.append(*u);
        break;
    }
    case SearchPlan::Everything:
        m_AllVerses = true;
        break;
    }

    // From here on the regular-expression engine has to decide. A verse needs no engine when no
    // candidate is left; otherwise the pattern must compile, which the engine does in time that
    // grows faster than the pattern's length (seconds for a pasted megabyte) and cannot be
    // interrupted: a pattern that long finds nothing.
    if (m_Plan.kind == SearchPlan::Filtered || m_Plan.kind == SearchPlan::Everything) {
        if (m_Plan.kind == SearchPlan::Filtered && m_Candidates.isEmpty())
            return;
        if (p_Pattern.size() > LongestPattern) {
            m_Plan.kind = SearchPlan::Nothing;
            return;
        }
        m_Regex = QRegExp(p_Pattern, Qt::CaseInsensitive, QRegExp::RegExp);
        m_RegexReady = true;
        if (!m_Regex.isValid()) {
            m_Plan.kind = SearchPlan::Nothing;
            return;
        }
    }

    const bool done = runSlice(FirstBudget);
    appendItems();
    if (!done)
        m_Timer.start();
}

void VerseSearch::continueSearch()
{
    m_Clock.start();
    const bool done = runSlice(SliceBudget);
    appendItems();
    if (!done)
        m_Timer.start();
}

bool VerseSearch::regexMatches(int p_Verse)
{
    if (!m_RegexReady) {
        m_Regex = QRegExp(m_Pattern, Qt::CaseInsensitive, QRegExp::RegExp);
        m_RegexReady = true;
    }
    return m_Index.verses().at(p_Verse).hasText && m_Regex.indexIn(m_Index.text(p_Verse), 0) >= 0;
}

bool VerseSearch::runSlice(qint64 p_Budget)
{
    if (m_Plan.kind == SearchPlan::Nothing)
        return true;
    const int count = m_AllVerses ? m_Index.verses().size() : m_Candidates.size();
    const bool literal = m_Plan.kind == SearchPlan::Literal;
    while (m_Next < count) {
        const int verse = m_AllVerses ? m_Next : m_Candidates.at(m_Next);
        ++m_Next;
        if (literal && m_Index.verses().at(verse).plainCase) {
            // A literal found in a verse whose characters all compare alike under both of the
            // engine's case rules is a match; no time worth checking goes by here.
            m_Hits.append(verse);
            continue;
        }
        if (regexMatches(verse))
            m_Hits.append(verse);
        if (m_Clock.elapsed() >= p_Budget && m_Next < count)
            return false;
    }
    return true;
}

void VerseSearch::clearTree()
{
    m_Tree->clear();
    m_BookItem = nullptr;
    m_ChapterItem = nullptr;
    m_Book = -1;
    m_Chapter = -1;
}

namespace {

QTreeWidgetItem* newItem(const QString& p_Text)
{
    auto* item = new QTreeWidgetItem(QTreeWidgetItem::Type);
    item->setText(0, p_Text);
    return item;
}

} // namespace

// Turns the hits not yet shown into items. Verses of the chapter item shown last, chapters of the
// book item shown last and new books each go in with one call; everything else is built detached.
void VerseSearch::appendItems()
{
    if (m_Shown == m_Hits.size())
        return;

    QList<QTreeWidgetItem*> versesOfShownChapter;
    QList<QTreeWidgetItem*> chaptersOfShownBook;
    QList<QTreeWidgetItem*> books;
    QList<QTreeWidgetItem*> verses;
    QTreeWidgetItem* const shownBook = m_BookItem;
    QTreeWidgetItem* const shownChapter = m_ChapterItem;

    auto closeChapter = [&]() {
        if (!verses.isEmpty()) {
            if (m_ChapterItem == shownChapter)
                versesOfShownChapter = verses;
            else
                m_ChapterItem->addChildren(verses);
            verses.clear();
        }
    };

    const QVector<VerseIndex::Verse>& all = m_Index.verses();
    for (int h = m_Shown; h < m_Hits.size(); ++h) {
        const VerseIndex::Verse& verse = all.at(m_Hits.at(h));
        if (verse.book != m_Book) {
            closeChapter();
            m_BookItem = newItem(m_Index.book(verse.book)->getName());
            books.append(m_BookItem);
            m_Book = verse.book;
            m_Chapter = -1;
        }
        if (verse.chapter != m_Chapter) {
            closeChapter();
            m_ChapterItem = newItem(m_Index.chapter(verse.chapter)->getName());
            if (m_BookItem == shownBook)
                chaptersOfShownBook.append(m_ChapterItem);
            else
                m_BookItem->addChild(m_ChapterItem);
            m_Chapter = verse.chapter;
        }
        QTreeWidgetItem* item = newItem(verse.element->getName());
        item->setData(0, Qt::UserRole, QVariant::fromValue(verse.element));
        verses.append(item);
    }
    closeChapter();
    m_Shown = m_Hits.size();

    if (!versesOfShownChapter.isEmpty())
        shownChapter->addChildren(versesOfShownChapter);
    if (!chaptersOfShownBook.isEmpty())
        shownBook->addChildren(chaptersOfShownBook);
    if (!books.isEmpty())
        m_Tree->addTopLevelItems(books);
}
