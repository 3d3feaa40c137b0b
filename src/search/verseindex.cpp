/*
 * Builds a folded copy of all verse texts and answers which verses contain a literal. The
 * constructor lists books, chapters and verses in reading order, then folds the texts into one
 * NUL-separated buffer and records each verse's place there, so that a position in the buffer
 * leads back to a verse number. LiteralFinder scans that buffer, choosing what to scan for by the
 * unit counts gathered while folding, and the versesContaining overloads turn its positions into
 * verse numbers.
 */
#include "verseindex.h"

#include "bibleelement.h"
#include "matchingrule.h"

#include <QStringView>
#include <algorithm>
#include <climits>
#include <cstring>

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
    // Anything else is refused, even a caseless letter such as a Hebrew one. Refusing costs time,
    // since the verse is then listed as unplain, while accepting wrongly would let the folded copy
    // speak for a character it may compare differently.
    default:
        return false;
    }
    return p_Char.toLower() == p_Char && p_Char.toUpper() == p_Char &&
           p_Char.toCaseFolded() == p_Char && p_Char.toTitleCase() == p_Char;
}

bool VerseIndex::describes(const QList<BibleElement*>& p_Books) const
{
    // Pointers are compared, so the same books in another order fail here; the totals below then
    // notice a changed number of chapters or verses.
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

VerseIndex::VerseIndex(const QList<BibleElement*>& p_Books) : m_Books(p_Books)
{
    int total = 0;
    for (int b = 0; b < p_Books.size(); ++b) {
        // A book without verses gets the same start as the entry after it, which versesOfBooks()
        // sees as an empty span.
        m_BookStarts.append(m_Verses.size());
        for (BibleElement* chapter : p_Books.at(b)->getChildren()) {
            const int chapterIndex = m_Chapters.size();
            m_Chapters.append(chapter);
            for (BibleElement* element : chapter->getChildren()) {
                Verse verse;
                verse.element = element;
                verse.book = b;
                verse.chapter = chapterIndex;
                verse.hasText = element->textCount() > 0;
                // A verse without a text still gets an entry, so that one number serves both
                // m_Verses and m_Texts.
                m_Texts.append(verse.hasText ? element->getText(0) : QString());
                verse.start = total;
                verse.length = m_Texts.constLast().size();
                total += verse.length + 1;
                m_Verses.append(verse);
            }
        }
    }

    m_BookStarts.append(m_Verses.size());

    // One buffer, each text followed by a NUL that no literal of a query contains. Folding only
    // shortens a text.
    m_Lowered = QString(total, Qt::Uninitialized);
    ushort* const begin = reinterpret_cast<ushort*>(m_Lowered.data());
    ushort* out = begin;
    for (int v = 0; v < m_Verses.size(); ++v) {
        Verse& verse = m_Verses[v];
        const QChar* in = m_Texts.at(v).constData();
        const int length = verse.length;
        // The first pass assumed unfolded lengths. With the texts "a  b" (two spaces) and "c" it
        // put the second verse at 5, but the first shrinks to "a b" with its NUL at 3, so the
        // second starts at 4.
        verse.start = int(out - begin);
        bool plain = true;
        bool inSpace = false;
        for (int i = 0; i < length; ++i) {
            const QChar c = in[i];
            const ushort unit = c.unicode();
            ushort folded = 0;
            if (unit < 0x80 && unit > 0x20) {
                folded = (unit >= 'A' && unit <= 'Z') ? ushort(unit + ('a' - 'A')) : unit;
            } else {
                folded = searchFold(c).unicode();
                // Judged on the character as written, not as folded, since the engine reads the
                // original text.
                plain = plain && isPlainCase(c);
            }
            if (folded == ' ') {
                if (inSpace)
                    continue;
                inSpace = true;
            } else {
                inSpace = false;
            }
            // Counted after runs of space are collapsed, so the counts match the buffer that is
            // scanned.
            if (folded < 0x80)
                ++m_Frequency[folded];
            *out++ = folded;
        }
        verse.length = int(out - begin) - verse.start;
        *out++ = 0;
        verse.plainCase = plain;
        if (!plain && verse.hasText)
            m_Unplain.append(v);
    }
    m_Lowered.truncate(int(out - begin));
}

namespace {

// Finds a needle by its rarest unit: a vectorised scan for that unit, then a comparison of the
// whole needle around each occurrence.
class LiteralFinder
{
public:
    // Keeps a pointer into p_Needle, which must outlive the finder unchanged. A unit outside ASCII
    // has no count and is taken as 0, so the first such unit, or the first ASCII unit that occurs
    // in no text, becomes the anchor.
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
            // With the needle "ox" anchored on x (m_Anchor 1) and p_From 10, the scan begins at
            // 11; an x found at 15 makes 14 the start to compare.
            const int start = from + int(found) - m_Anchor;
            // Later anchors give later starts, so no match can fit any more; leaving here also
            // keeps memcmp within p_End.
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
    if (m_Verses.isEmpty())
        return QVector<int>();
    return versesContaining(p_Lowered, {{0, int(m_Verses.size())}});
}

QVector<int> VerseIndex::versesContaining(const QString& p_Lowered,
                                          const QVector<Span>& p_Within) const
{
    QVector<int> found;
    if (p_Lowered.isEmpty()) {
        for (const Span& span : p_Within)
            for (int v = span.first; v < span.end; ++v)
                if (m_Verses.at(v).hasText)
                    found.append(v);
        return found;
    }

    const LiteralFinder finder(p_Lowered, m_Frequency);
    const QChar* text = m_Lowered.constData();
    const int length = p_Lowered.size();
    for (const Span& span : p_Within) {
        // An empty span has no last verse: for [0, 0) the lookup below would ask for index -1.
        if (span.first >= span.end)
            continue;
        // The scan reads no text outside the span.
        const Verse& last = m_Verses.at(span.end - 1);
        const int end = last.start + last.length;
        int verse = span.first;
        int position = m_Verses.at(verse).start;
        while ((position = finder.find(text, position, end)) >= 0) {
            // Positions only grow, so the verse number moves forward with them and no search by
            // offset is needed.
            while (m_Verses.at(verse).start + m_Verses.at(verse).length < position)
                ++verse;
            const Verse& hit = m_Verses.at(verse);
            if (position + length <= hit.start + hit.length) {
                if (hit.hasText)
                    found.append(verse);
                // One match is enough: going on from the next verse's start keeps a verse from
                // being listed twice.
                if (++verse == span.end)
                    break;
                position = m_Verses.at(verse).start;
            } else {
                ++position;
            }
        }
    }
    return found;
}

QVector<VerseIndex::Span> VerseIndex::versesOfBooks(const QVector<int>& p_Books) const
{
    QVector<Span> spans;
    for (const int book : p_Books) {
        if (book < 0 || book + 1 >= m_BookStarts.size())
            continue;
        const Span span{m_BookStarts.at(book), m_BookStarts.at(book + 1)};
        if (span.first == span.end)
            continue;
        // With book starts 0, 5, 5, 9 and books 0 and 2 asked for, [0, 5) and [5, 9) join as [0,
        // 9), since book 1 has no verses.
        if (!spans.isEmpty() && spans.constLast().end == span.first)
            spans.last().end = span.end;
        else
            spans.append(span);
    }
    return spans;
}

QVector<int> VerseIndex::versesContaining(const QVector<int>& p_Verses,
                                          const QString& p_Lowered) const
{
    // One finder for all the verses: choosing its anchor reads the whole needle.
    const LiteralFinder finder(p_Lowered, m_Frequency);
    QVector<int> found;
    for (const int v : p_Verses) {
        const Verse& verse = m_Verses.at(v);
        // The bounds are the verse's own text, so a match cannot run into its neighbour.
        if (finder.find(m_Lowered.constData(), verse.start, verse.start + verse.length) >= 0)
            found.append(v);
    }
    return found;
}
