#include "scripturereference.h"

#include "bibleelement.h"
#include "booknames.h"

namespace {

// Longer text is not a reference typed into a search field; it is not read, however long.
const int g_MaxLength = 500;
// A typed number stops growing here: no chapter or verse is numbered so high, and none overflows.
const int g_MaxNumber = 1000000;

bool isDigit(QChar p_Char)
{
    return p_Char.unicode() >= '0' && p_Char.unicode() <= '9';
}

bool isAsciiLetter(QChar p_Char)
{
    const ushort c = p_Char.unicode();
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Reads the references' syntax, one character at a time: no expression, nothing built but the
// folded book names.
class ReferenceScanner
{
public:
    explicit ReferenceScanner(const QString& p_Text)
        : m_Text(p_Text), m_Chars(p_Text.constData()), m_Size(p_Text.size())
    {
    }

    QVector<TypedReference> read()
    {
        QVector<TypedReference> references;
        bool afterComma = false;
        for (;;) {
            TypedReference reference;
            reference.afterComma = afterComma;
            if (!readReference(reference) || (references.isEmpty() && reference.book.isEmpty()))
                return {};
            references.append(reference);
            skipSpaces();
            if (m_At == m_Size)
                return references;
            if (takeOneOf(u';'))
                afterComma = false;
            else if (takeOneOf(u','))
                afterComma = true;
            else
                return {};
            // A separator at the very end is the next reference not typed yet.
            skipSpaces();
            if (m_At == m_Size)
                return references;
        }
    }

private:
    // [book] number [(':' or '.') number] [(hyphen or en dash) number [(':' or '.') number]]
    bool readReference(TypedReference& p_Reference)
    {
        skipSpaces();
        if (startsBook()) {
            const int from = m_At;
            while (m_At < m_Size && isDigit(m_Chars[m_At]))
                ++m_At;
            while (m_At < m_Size && (isAsciiLetter(m_Chars[m_At]) || m_Chars[m_At].isSpace() ||
                                     m_Chars[m_At] == QLatin1Char('.')))
                ++m_At;
            p_Reference.book = foldBookName(m_Text.mid(from, m_At - from));
            if (p_Reference.book.isEmpty())
                return false;
        }
        if (!readPlace(p_Reference.start, p_Reference.startCount))
            return false;
        skipSpaces();
        if (takeOneOf(u'-', u'\u2013'))
            return readPlace(p_Reference.end, p_Reference.endCount);
        return true;
    }

    // A book name begins with a letter, or with a number that a letter follows ("1 Cor",
    // "2nd Kings"); a number that another number or a separator follows is a chapter.
    bool startsBook() const
    {
        int at = m_At;
        while (at < m_Size && isDigit(m_Chars[at]))
            ++at;
        if (at > m_At)
            while (at < m_Size && (m_Chars[at].isSpace() || m_Chars[at] == QLatin1Char('.')))
                ++at;
        return at < m_Size && isAsciiLetter(m_Chars[at]);
    }

    bool readPlace(int* p_Numbers, int& p_Count)
    {
        skipSpaces();
        if (!readNumber(p_Numbers[0]))
            return false;
        p_Count = 1;
        skipSpaces();
        if (!takeOneOf(u':', u'.'))
            return true;
        skipSpaces();
        if (!readNumber(p_Numbers[1]))
            return false;
        p_Count = 2;
        return true;
    }

    bool readNumber(int& p_Number)
    {
        if (m_At == m_Size || !isDigit(m_Chars[m_At]))
            return false;
        p_Number = 0;
        while (m_At < m_Size && isDigit(m_Chars[m_At]))
            p_Number = qMin(p_Number * 10 + (m_Chars[m_At++].unicode() - '0'), g_MaxNumber);
        return true;
    }

    bool takeOneOf(char16_t p_First, char16_t p_Second = 0)
    {
        if (m_At < m_Size && (m_Chars[m_At].unicode() == p_First ||
                              (p_Second && m_Chars[m_At].unicode() == p_Second))) {
            ++m_At;
            return true;
        }
        return false;
    }

    void skipSpaces()
    {
        while (m_At < m_Size && m_Chars[m_At].isSpace())
            ++m_At;
    }

    const QString& m_Text;
    const QChar* m_Chars;
    const int m_Size;
    int m_At = 0;
};

// The number that ends an element's name after p_Separator ("John 3:16" -> 16 after ':'),
// -1 when the name does not end so.
int labelNumber(const QString& p_Name, QChar p_Separator)
{
    const int size = p_Name.size();
    int at = size;
    while (at > 0 && isDigit(p_Name.at(at - 1)))
        --at;
    if (at == size || at == 0 || p_Name.at(at - 1) != p_Separator || size - at > 6)
        return -1;
    int number = 0;
    for (; at < size; ++at)
        number = number * 10 + (p_Name.at(at).unicode() - '0');
    return number;
}

QString labelText(const BibleElement* p_Element, QChar p_Separator)
{
    const QString name = p_Element->getName();
    return name.mid(name.lastIndexOf(p_Separator) + 1);
}

// The element among p_Elements labelled p_Number, -1 when none is. Labels are matched, not
// counted; they usually run 1, 2, 3, so the place the number would have is looked at first.
int findLabelled(const QList<BibleElement*>& p_Elements, int p_Number, QChar p_Separator)
{
    const int guess = p_Number - 1;
    if (guess >= 0 && guess < p_Elements.size() &&
        labelNumber(p_Elements.at(guess)->getName(), p_Separator) == p_Number)
        return guess;
    for (int i = 0; i < p_Elements.size(); ++i)
        if (labelNumber(p_Elements.at(i)->getName(), p_Separator) == p_Number)
            return i;
    return -1;
}

// The end of a range: the verse labelled p_Number, or the chapter's last verse when the number
// runs past it.
int findRangeEnd(const QList<BibleElement*>& p_Verses, int p_Number)
{
    const int found = findLabelled(p_Verses, p_Number, QLatin1Char(':'));
    if (found >= 0 || p_Verses.isEmpty())
        return found;
    const int last = labelNumber(p_Verses.last()->getName(), QLatin1Char(':'));
    return last >= 0 && p_Number > last ? p_Verses.size() - 1 : -1;
}

int findBook(const QList<BibleElement*>& p_Books, const QString& p_Name)
{
    for (int i = 0; i < p_Books.size(); ++i)
        if (p_Books.at(i)->getName() == p_Name)
            return i;
    return -1;
}

// Where the reference before ended, for the one after it to go on from.
struct ListState
{
    int book = -1;
    int chapter = -1;
    bool atVerse = false;
};

// Looks one reference up in its book; false when the book lacks what it names.
bool lookUp(const TypedReference& p_Typed, const QList<BibleElement*>& p_Books, ListState& p_State,
            Passage& p_Passage)
{
    const bool continuesVerses = p_Typed.book.isEmpty() && p_Typed.afterComma && p_State.atVerse &&
                                 p_State.chapter >= 0 && p_Typed.startCount == 1 &&
                                 p_Typed.endCount <= 1;
    const int previousChapter = p_State.chapter;
    p_State.chapter = -1;
    if (p_State.book < 0)
        return false;
    const QList<BibleElement*>& chapters = p_Books.at(p_State.book)->getChildren();
    const QChar space = QLatin1Char(' ');
    const QChar colon = QLatin1Char(':');

    int chapter = -1;
    int verseNumber = 0;
    int endChapterNumber = 0; // 0: the range ends in the chapter it starts in
    int endVerseNumber = 0;   // 0: no range
    bool wholeChapter = false;
    if (continuesVerses) {
        chapter = previousChapter;
        verseNumber = p_Typed.start[0];
        endVerseNumber = p_Typed.endCount ? p_Typed.end[0] : 0;
    } else if (p_Typed.startCount == 1 && chapters.size() == 1) {
        // In a book of one chapter a single number is the verse: "Jude 3".
        if (p_Typed.endCount == 2)
            return false;
        chapter = 0;
        verseNumber = p_Typed.start[0];
        endVerseNumber = p_Typed.endCount ? p_Typed.end[0] : 0;
    } else if (p_Typed.startCount == 1) {
        // A range of whole chapters is not offered.
        if (p_Typed.endCount)
            return false;
        chapter = findLabelled(chapters, p_Typed.start[0], space);
        wholeChapter = true;
    } else {
        chapter = findLabelled(chapters, p_Typed.start[0], space);
        verseNumber = p_Typed.start[1];
        if (p_Typed.endCount == 2)
            endChapterNumber = p_Typed.end[0];
        if (p_Typed.endCount)
            endVerseNumber = p_Typed.end[p_Typed.endCount - 1];
    }
    p_State.chapter = chapter;
    p_State.atVerse = !wholeChapter;
    if (chapter < 0)
        return false;

    BibleElement* chapterElement = chapters.at(chapter);
    const QList<BibleElement*>& verses = chapterElement->getChildren();
    p_Passage.book = p_State.book;
    if (wholeChapter) {
        if (verses.isEmpty())
            return false;
        p_Passage.name = chapterElement->getName();
        p_Passage.chapters = {chapterElement};
        p_Passage.verses = verses;
        return true;
    }

    const int verse = findLabelled(verses, verseNumber, colon);
    if (verse < 0)
        return false;
    int endChapter = chapter;
    if (endChapterNumber) {
        endChapter = findLabelled(chapters, endChapterNumber, space);
        if (endChapter < 0)
            return false;
        p_State.chapter = endChapter;
    }
    const QList<BibleElement*>& endVerses = chapters.at(endChapter)->getChildren();
    const int endVerse = endVerseNumber ? findRangeEnd(endVerses, endVerseNumber) : verse;
    if (endVerse < 0 || endChapter < chapter || (endChapter == chapter && endVerse < verse))
        return false;

    p_Passage.name = verses.at(verse)->getName();
    if (endChapter != chapter || endVerse != verse)
        p_Passage.name += QLatin1Char('-');
    if (endChapter != chapter)
        p_Passage.name += labelText(chapters.at(endChapter), space) + colon;
    if (endChapter != chapter || endVerse != verse)
        p_Passage.name += labelText(endVerses.at(endVerse), colon);
    for (int c = chapter; c <= endChapter; ++c) {
        const QList<BibleElement*>& inChapter = chapters.at(c)->getChildren();
        const int first = c == chapter ? verse : 0;
        const int last = c == endChapter ? endVerse : inChapter.size() - 1;
        for (int v = first; v <= last; ++v)
            p_Passage.verses.append(inChapter.at(v));
    }
    return true;
}

} // namespace

QVector<TypedReference> parseReferences(const QString& p_Text)
{
    // Most of what is typed into the search field is a word: no digit, no reference.
    if (p_Text.size() > g_MaxLength)
        return {};
    bool hasDigit = false;
    for (const QChar c : p_Text)
        if (isDigit(c)) {
            hasDigit = true;
            break;
        }
    if (!hasDigit)
        return {};
    return ReferenceScanner(p_Text).read();
}

QVector<Passage> findPassages(const QString& p_Text, const QList<BibleElement*>& p_Books)
{
    const QVector<TypedReference> typed = parseReferences(p_Text);
    QVector<Passage> passages;
    ListState state;
    for (const TypedReference& reference : typed) {
        if (!reference.book.isEmpty()) {
            const QString book = bookForFoldedName(reference.book);
            // A name that is no book's, or could be two books': the text is not a reference.
            if (book.isNull())
                return {};
            state.book = findBook(p_Books, book);
        }
        Passage passage;
        if (lookUp(reference, p_Books, state, passage))
            passages.append(passage);
    }
    return passages;
}
