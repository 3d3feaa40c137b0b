#include "scripturereference.h"

#include "bibleelement.h"
#include "booknames.h"

#include <algorithm>

namespace {

// Longer text is not a reference typed into a search field; it is not read, however long.
const int g_MaxLength = 500;
// A typed number stops growing here: no chapter or verse is numbered so high, and none overflows.
const int g_MaxNumber = 1000000;

bool isDigit(QChar p_Char)
{
    return p_Char.unicode() >= '0' && p_Char.unicode() <= '9';
}

// The hyphen and the dashes typographers and word processors put between the ends of a range:
// the en dash, and the em dash and figure dash that stand in for it.
bool isRangeDash(QChar p_Char)
{
    const char16_t c = p_Char.unicode();
    return c == u'-' || c == u'\u2013' || c == u'\u2014' || c == u'\u2012';
}

QChar lowerAscii(QChar p_Char)
{
    const ushort c = p_Char.unicode();
    return (c >= 'A' && c <= 'Z') ? QChar(c + ('a' - 'A')) : p_Char;
}

// Reads the references' syntax, one character at a time: no expression, nothing built but the
// folded book names.
class ReferenceScanner
{
public:
    // Reads p_Text up to p_End.
    ReferenceScanner(const QString& p_Text, int p_End)
        : m_Text(p_Text), m_Chars(p_Text.constData()), m_Size(p_End)
    {
    }

    // Starts reading at p_At.
    void skipTo(int p_At) { m_At = p_At; }

    QVector<TypedReference> read()
    {
        QVector<TypedReference> references;
        bool afterComma = false;
        bool commaBetweenDigits = false;
        for (;;) {
            TypedReference reference;
            reference.afterComma = afterComma;
            reference.commaBetweenDigits = commaBetweenDigits;
            bool spaced = false;
            if (!readReference(reference, spaced) ||
                (references.isEmpty() && reference.book.isEmpty()))
                return {};
            skipSpaces();
            skipTranslation(reference);
            references.append(reference);
            // "John 3 16" is read only as the whole text: in a list or a range, numbers apart
            // are as likely two chapters as a chapter and a verse.
            if (spaced && (references.size() > 1 || m_At != m_Size))
                return {};
            if (m_At == m_Size)
                return references;
            commaBetweenDigits = false;
            if (takeOneOf(u';')) {
                afterComma = false;
            } else if (takeOneOf(u',')) {
                afterComma = true;
                commaBetweenDigits = m_At >= 2 && isDigit(m_Chars[m_At - 2]) && m_At < m_Size &&
                                     isDigit(m_Chars[m_At]);
            } else {
                return {};
            }
            // A separator at the very end is the next reference not typed yet.
            skipSpaces();
            if (m_At == m_Size)
                return references;
        }
    }

private:
    // [book] place [(a dash) place | "ff" | "f"], or a numbered book alone; a place is a
    // number [(':', '.', "v" or "vv") number [a to e]]. p_Spaced: chapter and verse were read
    // with nothing but a space between them ("John 3 16").
    bool readReference(TypedReference& p_Reference, bool& p_Spaced)
    {
        skipSpaces();
        if (startsBook()) {
            const int from = m_At;
            while (m_At < m_Size && isDigit(m_Chars[m_At]))
                ++m_At;
            while (m_At < m_Size && (isAsciiLetter(m_Chars[m_At]) || m_Chars[m_At].isSpace() ||
                                     m_Chars[m_At] == QLatin1Char('.'))) {
                // "John chapter 3 verse 16": the word is no part of the book's name.
                if (m_At > from && m_Chars[m_At - 1].isSpace() && isWordAt("chapter"))
                    break;
                ++m_At;
            }
            p_Reference.book = foldBookName(m_Text.mid(from, m_At - from));
            if (p_Reference.book.isEmpty())
                return false;
            takeWord("chapter");
            // "1 Cor" is no word anyone searches for; "Romans" alone may be, and so may the
            // beginning of "I correct".
            if (isDigit(m_Chars[from]) && (m_At == m_Size || m_Chars[m_At] == QLatin1Char(';') ||
                                           m_Chars[m_At] == QLatin1Char(',')))
                return true;
        }
        if (!readPlace(p_Reference.start, p_Reference.startCount, false, &p_Spaced))
            return false;
        skipSpaces();
        if (m_At < m_Size && isRangeDash(m_Chars[m_At])) {
            ++m_At;
            return !p_Spaced &&
                   readPlace(p_Reference.end, p_Reference.endCount, p_Reference.startCount == 2);
        }
        // "16ff" runs to the chapter's end, "16f" takes the next verse too.
        if (p_Reference.startCount == 2 && !p_Spaced) {
            if (takeWord("ff")) {
                p_Reference.end[0] = g_MaxNumber;
                p_Reference.endCount = 1;
            } else if (takeWord("f")) {
                p_Reference.end[0] = qMin(p_Reference.start[1] + 1, g_MaxNumber);
                p_Reference.endCount = 1;
            }
        }
        return true;
    }

    // A translation's name after a reference, in brackets or not ("(WEB)", "KJV"), or written
    // out as Bible web sites copy it ("English Standard Version"): passed over, and noted when
    // it is not the text this program holds.
    void skipTranslation(TypedReference& p_Reference)
    {
        if (m_At == m_Size)
            return;
        QString other;
        const int length = translationNameAt(QStringView(m_Chars + m_At, m_Size - m_At), &other);
        if (length == 0)
            return;
        p_Reference.translation = other;
        m_At += length;
        skipSpaces();
    }

    // Whether p_Word, in any case, stands at the place read as a word of its own.
    bool isWordAt(const char* p_Word) const
    {
        int at = m_At;
        for (const char* c = p_Word; *c; ++c, ++at)
            if (at == m_Size || lowerAscii(m_Chars[at]) != QLatin1Char(*c))
                return false;
        return at == m_Size || !isAsciiLetter(m_Chars[at]);
    }

    // p_Word in any case, not running on into more letters, with a period after it or not.
    bool takeWord(const char* p_Word)
    {
        int at = m_At;
        for (const char* c = p_Word; *c; ++c, ++at)
            if (at == m_Size || lowerAscii(m_Chars[at]) != QLatin1Char(*c))
                return false;
        if (at < m_Size && isAsciiLetter(m_Chars[at]))
            return false;
        if (at < m_Size && m_Chars[at] == QLatin1Char('.'))
            ++at;
        m_At = at;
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

    // p_VerseFirst: a lone number here is a verse (the end of "3:16-18"), which may carry a
    // part's letter. p_Spaced, where given: a space alone may stand between chapter and verse.
    bool readPlace(int* p_Numbers, int& p_Count, bool p_VerseFirst, bool* p_Spaced = nullptr)
    {
        skipSpaces();
        if (!readNumber(p_Numbers[0]))
            return false;
        p_Count = 1;
        const int afterNumber = m_At;
        skipSpaces();
        if (!takeOneOf(u':', u'.') && !takeVerseMark()) {
            if (p_Spaced && m_At > afterNumber && m_At < m_Size && isDigit(m_Chars[m_At])) {
                *p_Spaced = true;
            } else {
                if (p_VerseFirst && m_At == afterNumber)
                    skipPart();
                return true;
            }
        }
        skipSpaces();
        if (!readNumber(p_Numbers[1]))
            return false;
        p_Count = 2;
        skipPart();
        return true;
    }

    // "v" or "vv" (verse, verses), or the words written out, between chapter and verse:
    // "John3v16", "Ps 23 vv 1-4", "Psalm 23 verse 1".
    bool takeVerseMark()
    {
        const int from = m_At;
        if (takeWord("verses") || takeWord("verse") || takeWord("vv") || takeWord("v")) {
            skipSpaces();
            if (m_At < m_Size && isDigit(m_Chars[m_At]))
                return true;
        }
        m_At = from;
        return false;
    }

    // The letter of a part of a verse, written onto its number ("16a"): the verse is shown whole.
    // "f" is not one: it means the next verse too.
    void skipPart()
    {
        if (m_At < m_Size) {
            const QChar c = lowerAscii(m_Chars[m_At]);
            if (c >= QLatin1Char('a') && c <= QLatin1Char('e') &&
                (m_At + 1 == m_Size || !isAsciiLetter(m_Chars[m_At + 1])))
                ++m_At;
        }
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
    // Where the text read ends.
    const int m_Size;
    int m_At = 0;
};

// The element among p_Elements numbered p_Number, -1 when none is. They are usually numbered
// 1, 2, 3, so the place the number would have is looked at first.
int findNumbered(const QList<BibleElement*>& p_Elements, int p_Number)
{
    if (p_Number <= 0)
        return -1;
    const int guess = p_Number - 1;
    if (guess < p_Elements.size() && p_Elements.at(guess)->getNumber() == p_Number)
        return guess;
    for (int i = 0; i < p_Elements.size(); ++i)
        if (p_Elements.at(i)->getNumber() == p_Number)
            return i;
    return -1;
}

// Where a range starting at p_Number starts among p_Elements: the one numbered so, else, where
// the text leaves that number out, the first one numbered after it; -1 when none is.
int findRangeStart(const QList<BibleElement*>& p_Elements, int p_Number)
{
    const int found = findNumbered(p_Elements, p_Number);
    if (found >= 0)
        return found;
    for (int i = 0; i < p_Elements.size(); ++i)
        if (p_Elements.at(i)->getNumber() > p_Number)
            return i;
    return -1;
}

// Where a range ending at p_Number ends among p_Elements: the one numbered so, else the one
// before the first numbered after it, which is the last one when the range runs past them all;
// -1 when even the first is numbered after it.
int findRangeEnd(const QList<BibleElement*>& p_Elements, int p_Number)
{
    const int found = findNumbered(p_Elements, p_Number);
    if (found >= 0)
        return found;
    for (int i = 0; i < p_Elements.size(); ++i)
        if (p_Elements.at(i)->getNumber() > p_Number)
            return i - 1;
    return int(p_Elements.size()) - 1;
}

// An element's label, for the end of a range's name: its number, or where the label is no plain
// number, the label itself, which the loader put at the end of the name after the parent's name
// and one separator.
QString label(const BibleElement* p_Element)
{
    if (p_Element->getNumber() > 0)
        return QString::number(p_Element->getNumber());
    const BibleElement* parent = p_Element->getParent();
    return p_Element->getName().mid(parent ? parent->getName().size() + 1 : 0);
}

int findBook(const QList<BibleElement*>& p_Books, const QString& p_Name)
{
    for (int i = 0; i < p_Books.size(); ++i)
        if (p_Books.at(i)->getName() == p_Name)
            return i;
    return -1;
}

// Where the reference before ended, as typed, for a bare number after a comma to go on from;
// kept when that reference named a place the text lacks, so that "3" in "John 22:1, 3" is still
// a verse of John 22.
struct ListState
{
    int book = -1;
    // The one chapter of the book that its name stood for ("Ep Jer": Baruch 6), 0 for none.
    int onlyChapter = 0;
    int chapter = 0;
    bool atVerse = false;
};

// A place as typed: a chapter's number and a verse's, 0 for the whole chapter.
struct Place
{
    int chapter = 0;
    int verse = 0;
};

bool before(const Place& p_First, const Place& p_Second)
{
    return p_First.chapter < p_Second.chapter ||
           (p_First.chapter == p_Second.chapter && p_First.verse < p_Second.verse);
}

// The whole chapters from p_First to p_Last of p_Chapters; false when they hold no verse.
bool takeChapters(const QList<BibleElement*>& p_Chapters, int p_First, int p_Last,
                  Passage& p_Passage)
{
    // A chapter without verses at either end is no part of what is shown.
    while (p_First <= p_Last && p_Chapters.at(p_First)->getChildren().isEmpty())
        ++p_First;
    while (p_Last >= p_First && p_Chapters.at(p_Last)->getChildren().isEmpty())
        --p_Last;
    if (p_First > p_Last)
        return false;
    p_Passage.name = p_Chapters.at(p_First)->getName();
    if (p_Last > p_First)
        p_Passage.name += QLatin1Char('-') + label(p_Chapters.at(p_Last));
    for (int c = p_First; c <= p_Last; ++c) {
        p_Passage.chapters.append(p_Chapters.at(c));
        p_Passage.verses.append(p_Chapters.at(c)->getChildren());
    }
    return true;
}

// The verses from p_FirstVerse of chapter p_FirstChapter to p_LastVerse of p_LastChapter, in
// reading order (p_LastVerse -1: up to the end of the chapter before); false when there are
// none.
bool takeVerses(const QList<BibleElement*>& p_Chapters, int p_FirstChapter, int p_FirstVerse,
                int p_LastChapter, int p_LastVerse, Passage& p_Passage)
{
    for (int c = p_FirstChapter; c <= p_LastChapter; ++c) {
        const QList<BibleElement*>& verses = p_Chapters.at(c)->getChildren();
        const int first = c == p_FirstChapter ? p_FirstVerse : 0;
        const int last = c == p_LastChapter ? p_LastVerse : int(verses.size()) - 1;
        for (int v = first; v <= last; ++v)
            p_Passage.verses.append(verses.at(v));
    }
    if (p_Passage.verses.isEmpty())
        return false;
    const BibleElement* first = p_Passage.verses.constFirst();
    const BibleElement* last = p_Passage.verses.constLast();
    p_Passage.name = first->getName();
    if (last != first) {
        p_Passage.name += QLatin1Char('-');
        if (last->getParent() != first->getParent())
            p_Passage.name += label(last->getParent()) + QLatin1Char(':');
        p_Passage.name += label(last);
    }
    return true;
}

// Looks one reference up in its book; false when the book lacks what it names, which p_Lack,
// where given, is then told.
bool lookUp(const TypedReference& p_Reference, const QList<BibleElement*>& p_Books,
            ListState& p_State, Passage& p_Passage, LackedPlace* p_Lack = nullptr)
{
    if (p_State.book < 0)
        return false;
    const BibleElement* book = p_Books.at(p_State.book);
    auto lacks = [&](const BibleElement* p_Chapter, int p_Number) {
        if (p_Lack)
            *p_Lack = {book, p_Chapter, p_Number};
        return false;
    };
    QList<BibleElement*> chapters = book->getChildren();
    TypedReference p_Typed = p_Reference;
    if (p_State.onlyChapter > 0) {
        // A part of a book printed as a book of one chapter: its chapter 1 is the book's
        // chapter it stands for.
        const int found = findNumbered(chapters, p_State.onlyChapter);
        if (found < 0 || (p_Typed.startCount == 2 && p_Typed.start[0] != 1) ||
            (p_Typed.endCount == 2 && p_Typed.end[0] != 1))
            return false;
        if (p_Typed.startCount == 2)
            p_Typed.start[0] = p_State.onlyChapter;
        if (p_Typed.endCount == 2)
            p_Typed.end[0] = p_State.onlyChapter;
        chapters = {chapters.at(found)};
    }
    if (chapters.isEmpty())
        return false;
    p_Passage.book = p_State.book;
    p_Passage.translation = p_Typed.translation;

    if (p_Typed.startCount == 0) {
        // A numbered book named alone: its first chapter.
        p_State.chapter = chapters.constFirst()->getNumber();
        p_State.atVerse = false;
        return takeChapters(chapters, 0, 0, p_Passage);
    }

    Place first;
    bool wholeChapters = false;
    // A form read, but not as a place: it still says where a list goes on.
    bool unread = false;
    // In a book of one chapter a single number is the verse: "Jude 3".
    const bool inOnlyChapter = p_Typed.startCount == 1 && chapters.size() == 1;
    const bool continuesVerses =
        p_Typed.book.isEmpty() && p_Typed.afterComma && p_State.atVerse && p_Typed.startCount == 1;
    if (inOnlyChapter || continuesVerses) {
        unread = inOnlyChapter && p_Typed.endCount == 2;
        first = {inOnlyChapter ? chapters.constFirst()->getNumber() : p_State.chapter,
                 p_Typed.start[0]};
    } else if (p_Typed.startCount == 1) {
        // Whole chapters: "Ps 23", "Matt 5-7". A chapter to a verse is not read.
        unread = p_Typed.endCount == 2;
        wholeChapters = true;
        first = {p_Typed.start[0], 0};
    } else {
        first = {p_Typed.start[0], p_Typed.start[1]};
    }
    Place last = first;
    if (p_Typed.endCount == 2)
        last = {p_Typed.end[0], p_Typed.end[1]};
    else if (p_Typed.endCount == 1 && wholeChapters)
        last = {p_Typed.end[0], 0};
    else if (p_Typed.endCount == 1)
        last = {first.chapter, p_Typed.end[0]};

    p_State.chapter = last.chapter;
    p_State.atVerse = !wholeChapters || last.verse > 0;
    // No chapter or verse is numbered 0, and a range does not run backwards.
    if (unread || (!inOnlyChapter && (first.chapter <= 0 || last.chapter <= 0)) ||
        (!wholeChapters && (first.verse <= 0 || last.verse <= 0)) || before(last, first))
        return false;

    if (wholeChapters) {
        const int firstChapter = p_Typed.endCount ? findRangeStart(chapters, first.chapter)
                                                  : findNumbered(chapters, first.chapter);
        const int lastChapter =
            p_Typed.endCount ? findRangeEnd(chapters, last.chapter) : firstChapter;
        if (firstChapter < 0)
            return lacks(nullptr, first.chapter);
        if (lastChapter < firstChapter)
            return false;
        return takeChapters(chapters, firstChapter, lastChapter, p_Passage);
    }

    // A chapter named with a verse must be there; of the verses, a single one must be there, a
    // range keeps those there are between its ends.
    const int firstChapter = inOnlyChapter ? 0 : findNumbered(chapters, first.chapter);
    const int lastChapter = inOnlyChapter ? 0 : findNumbered(chapters, last.chapter);
    if (firstChapter < 0)
        return lacks(nullptr, first.chapter);
    if (lastChapter < 0)
        return lacks(nullptr, last.chapter);
    if (lastChapter < firstChapter)
        return false;
    const QList<BibleElement*>& firstVerses = chapters.at(firstChapter)->getChildren();
    const QList<BibleElement*>& lastVerses = chapters.at(lastChapter)->getChildren();
    int firstVerse = -1;
    int lastVerse = -1;
    if (p_Typed.endCount) {
        // A range starting past its chapter's last verse is taken for a slip, not for verses the
        // text leaves out at the chapter's end.
        firstVerse = findRangeStart(firstVerses, first.verse);
        lastVerse = findRangeEnd(lastVerses, last.verse);
    } else {
        firstVerse = lastVerse = findNumbered(firstVerses, first.verse);
    }
    if (firstVerse < 0)
        return lacks(chapters.at(firstChapter), first.verse);
    return takeVerses(chapters, firstChapter, firstVerse, lastChapter, lastVerse, p_Passage);
}

// Where the text to read ends and starts: a full stop after the whole ("Gen 1:27.") and brackets
// around it ("(Gen 1:27)", "[John 3:16]") are the sentence's or the note's, not the reference's.
void trimSurroundings(const QString& p_Text, int& p_From, int& p_To)
{
    auto trimSpaces = [&]() {
        while (p_From < p_To && p_Text.at(p_From).isSpace())
            ++p_From;
        while (p_To > p_From && p_Text.at(p_To - 1).isSpace())
            --p_To;
    };
    auto trimFullStop = [&]() {
        if (p_To > p_From && p_Text.at(p_To - 1) == QLatin1Char('.')) {
            --p_To;
            trimSpaces();
        }
    };
    trimSpaces();
    trimFullStop();
    if (p_To - p_From >= 2) {
        const QChar open = p_Text.at(p_From);
        const QChar close = p_Text.at(p_To - 1);
        if ((open == QLatin1Char('(') && close == QLatin1Char(')')) ||
            (open == QLatin1Char('[') && close == QLatin1Char(']'))) {
            ++p_From;
            --p_To;
            trimSpaces();
            trimFullStop();
        }
    }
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
    int from = 0;
    int to = int(p_Text.size());
    trimSurroundings(p_Text, from, to);
    if (from == to)
        return {};
    ReferenceScanner scanner(p_Text, to);
    scanner.skipTo(from);
    return scanner.read();
}

namespace {

QVector<Passage> lookUpAll(const QVector<TypedReference>& p_Typed,
                           const QList<BibleElement*>& p_Books)
{
    QVector<Passage> passages;
    ListState state;
    for (const TypedReference& reference : p_Typed) {
        if (!reference.book.isEmpty()) {
            const QString book = bookForFoldedName(reference.book);
            // A name that is no book's, or could be two books': the text is not a reference.
            if (book.isNull())
                return {};
            state.book = findBook(p_Books, book);
            state.onlyChapter = chapterForFoldedName(reference.book);
        }
        // "John 3,16" is how much of Europe writes John 3:16, and "Ps 23,24" how a hurried
        // reader lists two psalms. Everywhere else here a comma separates the items of a list,
        // a bare number after it going on at the level of the item before ("John 3:16, 18",
        // "Ps 23, 24"); reading this one form as chapter and verse would give the comma two
        // meanings, and reading it as a list would send the other readers to a chapter they did
        // not mean. Offering nothing leaves them the hits of the text itself.
        if (reference.commaBetweenDigits && !state.atVerse && reference.startCount == 1)
            return {};
        Passage passage;
        if (lookUp(reference, p_Books, state, passage))
            passages.append(passage);
    }
    return passages;
}

} // namespace

namespace {

bool isLineBreak(QChar p_Char)
{
    const char16_t c = p_Char.unicode();
    return c == u'\n' || c == u'\r' || c == u'\u2028' || c == u'\u2029';
}

// The references of text pasted with its reference on a line of its own: its last line that
// holds anything, else its first.
QVector<TypedReference> parseReferenceLine(const QString& p_Text)
{
    if (std::none_of(p_Text.cbegin(), p_Text.cend(), isLineBreak))
        return {};
    QStringList lines;
    int from = 0;
    for (int i = 0; i <= p_Text.size(); ++i) {
        if (i == p_Text.size() || isLineBreak(p_Text.at(i))) {
            const QString line = p_Text.mid(from, i - from).trimmed();
            if (!line.isEmpty())
                lines.append(line);
            from = i + 1;
        }
    }
    if (lines.size() < 2)
        return {};
    QVector<TypedReference> typed = parseReferences(lines.constLast());
    return typed.isEmpty() ? parseReferences(lines.constFirst()) : typed;
}

// A book's name typed alone ("Genesis", "(Romans)."): a reference to its first chapter.
QVector<TypedReference> parseBookAlone(const QString& p_Text)
{
    if (p_Text.size() > g_MaxLength)
        return {};
    int from = 0;
    int to = int(p_Text.size());
    trimSurroundings(p_Text, from, to);
    const QString name = p_Text.mid(from, to - from);
    TypedReference reference;
    reference.book = foldBookName(name);
    if (reference.book.isEmpty())
        return {};
    // Written with a capital, as a book's name is ("Genesis", "Mark", "Gen"): "mark" and
    // "proverbs" are the words.
    int letter = 0;
    while (letter < name.size() && !isAsciiLetter(name.at(letter)))
        ++letter;
    // An ordinal in words or numerals goes with a name only: "I Cor" may begin "I correct".
    const bool ordinalWord = reference.book.at(0).isDigit();
    if (letter == name.size() || !name.at(letter).isUpper() ||
        bookForNameAlone(reference.book, !ordinalWord).isNull())
        return {};
    return {reference};
}

// The readings of p_Text as references, in the order they are tried, each read only when the
// one before names nothing: the whole text, its line that holds a reference when it was pasted
// with one, a book's name alone.
const int g_Readings = 3;

QVector<TypedReference> reading(const QString& p_Text, int p_Which)
{
    switch (p_Which) {
    case 0:
        return parseReferences(p_Text);
    case 1:
        return parseReferenceLine(p_Text);
    default:
        return parseBookAlone(p_Text);
    }
}

} // namespace

QVector<Passage> findPassages(const QString& p_Text, const QList<BibleElement*>& p_Books)
{
    for (int which = 0; which < g_Readings; ++which) {
        const QVector<TypedReference> typed = reading(p_Text, which);
        if (typed.isEmpty())
            continue;
        const QVector<Passage> passages = lookUpAll(typed, p_Books);
        if (!passages.isEmpty())
            return passages;
    }
    return {};
}

QVector<Passage> findSlipPassages(const QString& p_Text, const QList<BibleElement*>& p_Books)
{
    if (!findPassages(p_Text, p_Books).isEmpty())
        return {};
    for (QVector<TypedReference> typed : {parseReferences(p_Text), parseReferenceLine(p_Text)}) {
        bool slipped = false;
        bool guessed = true;
        for (TypedReference& reference : typed) {
            if (reference.book.isEmpty() || !bookForFoldedName(reference.book).isNull())
                continue;
            const QString book = bookOneSlipFrom(reference.book);
            if (book.isNull()) {
                guessed = false;
                break;
            }
            reference.book = foldBookName(book);
            slipped = true;
        }
        if (slipped && guessed) {
            const QVector<Passage> passages = lookUpAll(typed, p_Books);
            if (!passages.isEmpty())
                return passages;
        }
    }
    return {};
}

// The first reading whose first reference names a book says what is missing.
LackedPlace findLackedPlace(const QString& p_Text, const QList<BibleElement*>& p_Books)
{
    if (!findPassages(p_Text, p_Books).isEmpty())
        return {};
    for (int which = 0; which < g_Readings; ++which) {
        const QVector<TypedReference> typed = reading(p_Text, which);
        if (typed.isEmpty())
            continue;
        const TypedReference& first = typed.constFirst();
        const QString book = bookForFoldedName(first.book);
        if (book.isNull())
            continue;
        ListState state;
        state.book = findBook(p_Books, book);
        state.onlyChapter = chapterForFoldedName(first.book);
        Passage passage;
        LackedPlace lack;
        lookUp(first, p_Books, state, passage, &lack);
        return lack;
    }
    return {};
}
