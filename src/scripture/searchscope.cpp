#include "searchscope.h"

#include "bibleelement.h"
#include "booknames.h"

#include <QCoreApplication>
#include <QStringList>
#include <algorithm>

namespace {

// The groups of books a search may be limited to. The Old Testament is every book before
// Matthew, as this text orders them, the Deuterocanon among them; the Deuterocanon is the books
// the text has beyond the 66.
const ScopeGroupRow g_Groups[] = {
    {QT_TRANSLATE_NOOP("SearchScope", "the Old Testament"),
     QT_TRANSLATE_NOOP("SearchScope", "Old Testament"), "OT, Old Testament", "Genesis-Malachi"},
    {QT_TRANSLATE_NOOP("SearchScope", "the New Testament"),
     QT_TRANSLATE_NOOP("SearchScope", "New Testament"), "NT, New Testament", "Matthew-Revelation"},
    {QT_TRANSLATE_NOOP("SearchScope", "the Deuterocanon"),
     QT_TRANSLATE_NOOP("SearchScope", "Deuterocanon"),
     "Deuterocanon, Deuterocanonicals, Deuterocanonical, Apocrypha, DC",
     "Tobit, Judith, 1 Maccabees, 2 Maccabees, Wisdom, Sirach, Baruch"},
    {QT_TRANSLATE_NOOP("SearchScope", "the Gospels"), QT_TRANSLATE_NOOP("SearchScope", "Gospels"),
     "Gospels, Gospel", "Matthew-John"},
    {QT_TRANSLATE_NOOP("SearchScope", "the Pentateuch"), nullptr, "Pentateuch, Torah",
     "Genesis-Deuteronomy"},
    {QT_TRANSLATE_NOOP("SearchScope", "the Epistles"), nullptr, "Epistles, Letters", "Romans-Jude"},
};

const int g_GroupCount = int(sizeof(g_Groups) / sizeof(g_Groups[0]));

QString tr(const char* p_Text)
{
    return QCoreApplication::translate("SearchScope", p_Text);
}

QStringList splitList(const QString& p_List)
{
    QStringList parts = p_List.split(QLatin1Char(','));
    for (QString& part : parts)
        part = part.trimmed();
    return parts;
}

// A group's name as it is compared: lower case, without spaces and periods, and without a
// leading "the" ("the Gospels").
QString foldGroupName(const QString& p_Name)
{
    QString folded;
    for (const QChar c : p_Name)
        if (!c.isSpace() && c != QLatin1Char('.'))
            folded += c.toLower();
    if (folded.startsWith(QLatin1String("the")) && folded.size() > 3)
        folded.remove(0, 3);
    return folded;
}

int groupNamed(const QString& p_Part)
{
    const QString folded = foldGroupName(p_Part);
    for (int g = 0; g < g_GroupCount; ++g)
        for (const QString& form : splitList(QString::fromLatin1(g_Groups[g].forms)))
            if (foldGroupName(form) == folded)
                return g;
    return -1;
}

// Whether what follows "in:" is written as a scope: names (letters, digits, spaces, periods),
// hyphens or dashes between them, commas between those. Anything else there is a pattern's.
bool hasScopeForm(const QString& p_Tail)
{
    bool letter = false;
    for (const QChar c : p_Tail) {
        if (c.isLetter())
            letter = true;
        else if (!c.isDigit() && !c.isSpace() && c != QLatin1Char('.') && c != QLatin1Char(',') &&
                 c != QLatin1Char('-') && c != QChar(0x2013))
            return false;
    }
    return letter;
}

// Reads a scope's list of parts into the rows of p_Books it covers and the names of its parts.
// Strict, for what a reader typed: every part must name books the text has, else problem() says
// why. Lenient, for a group's own list: books and ranges the text lacks are left out.
class ScopeReader
{
public:
    ScopeReader(const QList<BibleElement*>& p_Books, const QString& p_Typed)
        : m_Books(p_Books), m_Typed(p_Typed)
    {
    }

    bool read(const QString& p_List, bool p_Strict, bool p_GroupsAllowed)
    {
        const QStringList parts = splitList(p_List);
        for (const QString& part : parts) {
            if (part.isEmpty())
                return fail(p_Strict, tr("%1 is not a book").arg(m_Typed));
            if (!readPart(part, p_Strict, p_GroupsAllowed, parts.size() == 1))
                return false;
        }
        return true;
    }

    QVector<int> rows() const
    {
        QVector<int> rows = m_Rows;
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        return rows;
    }
    const QStringList& names() const { return m_Names; }
    const QString& problem() const { return m_Problem; }

private:
    bool readPart(const QString& p_Part, bool p_Strict, bool p_GroupsAllowed, bool p_Alone)
    {
        if (p_GroupsAllowed) {
            const int group = groupNamed(p_Part);
            if (group >= 0) {
                ScopeReader members(m_Books, m_Typed);
                members.read(QString::fromLatin1(g_Groups[group].books), false, false);
                m_Rows += members.rows();
                m_Names.append(tr(g_Groups[group].name));
                return true;
            }
        }
        // A hyphen or an en dash stands between the two ends of a range.
        QString range = p_Part;
        range.replace(QChar(0x2013), QLatin1Char('-'));
        const QStringList ends = range.split(QLatin1Char('-'));
        if (ends.size() > 2)
            return fail(p_Strict, tr("%1: %2 is not a range of books").arg(m_Typed, p_Part));
        // What is wrong is said of the part, unless the part is the whole scope.
        const QString lead =
            p_Alone && ends.size() == 1 ? QString() : m_Typed + QLatin1String(": ");
        QVector<int> found;
        QStringList names;
        for (QString end : ends) {
            end = end.trimmed();
            if (end.isEmpty())
                return fail(p_Strict, tr("%1 is not a range of books").arg(m_Typed));
            const QString folded = foldBookName(end);
            const QString book = folded.isEmpty() ? QString() : bookForFoldedName(folded);
            if (book.isNull() || chapterForFoldedName(folded) != 0) {
                const QString named = lead.isEmpty() ? m_Typed : end;
                return fail(p_Strict, lead + tr("%1 is not a book").arg(named));
            }
            const int row = rowOf(book);
            if (row < 0)
                return fail(p_Strict, tr("%1: the text has no %2").arg(m_Typed, book));
            found.append(row);
            names.append(book);
        }
        if (found.size() == 1) {
            m_Rows.append(found.first());
            m_Names.append(names.first());
            return true;
        }
        if (found.at(0) > found.at(1))
            return fail(p_Strict,
                        tr("%1: %2 comes after %3").arg(m_Typed, names.at(0), names.at(1)));
        for (int row = found.at(0); row <= found.at(1); ++row)
            m_Rows.append(row);
        m_Names.append(found.at(0) == found.at(1) ? names.at(0)
                                                  : tr("%1 to %2")
                                                        .arg(m_Books.at(found.at(0))->getName(),
                                                             m_Books.at(found.at(1))->getName()));
        return true;
    }

    int rowOf(const QString& p_Book) const
    {
        for (int row = 0; row < m_Books.size(); ++row)
            if (m_Books.at(row)->getName() == p_Book)
                return row;
        return -1;
    }

    bool fail(bool p_Strict, const QString& p_Problem)
    {
        if (!p_Strict)
            return true;
        m_Problem = p_Problem;
        return false;
    }

    const QList<BibleElement*>& m_Books;
    const QString m_Typed;
    QVector<int> m_Rows;
    QStringList m_Names;
    QString m_Problem;
};

} // namespace

SearchScope readSearchScope(const QString& p_Text, const QList<BibleElement*>& p_Books)
{
    SearchScope scope;
    scope.pattern = p_Text;
    const int at = p_Text.lastIndexOf(QLatin1String("in:"), -1, Qt::CaseInsensitive);
    if (at < 0 || (at > 0 && !p_Text.at(at - 1).isSpace()))
        return scope;
    QString tail = p_Text.mid(at + 3);
    // Spaces after the scope are as good as none; a space right after "in:" is a pattern's.
    while (!tail.isEmpty() && tail.back().isSpace())
        tail.chop(1);
    if (tail.isEmpty() || tail.front().isSpace() || !hasScopeForm(tail))
        return scope;

    scope.typed = p_Text.mid(at, 3) + tail;
    ScopeReader reader(p_Books, scope.typed);
    if (!reader.read(tail, true, true)) {
        scope.problem = reader.problem();
        return scope;
    }
    int end = at;
    while (end > 0 && p_Text.at(end - 1).isSpace())
        --end;
    scope.pattern = p_Text.left(end);
    scope.books = reader.rows();
    scope.name = reader.names().join(QLatin1String(", "));
    return scope;
}

QString withSearchScope(const QString& p_Text, const QString& p_Scope)
{
    const SearchScope scope = readSearchScope(p_Text, {});
    // Whatever followed the scope was white space, which goes with it.
    QString base = scope.typed.isEmpty() ? p_Text : p_Text.left(p_Text.lastIndexOf(scope.typed));
    while (!base.isEmpty() && base.back().isSpace())
        base.chop(1);
    if (p_Scope.isEmpty())
        return base;
    return base.isEmpty() ? p_Scope : base + QLatin1Char(' ') + p_Scope;
}

int scopeGroupRowCount()
{
    return g_GroupCount;
}

const ScopeGroupRow& scopeGroupRow(int p_Index)
{
    return g_Groups[p_Index];
}

QString typedScopeOf(const ScopeGroupRow& p_Row)
{
    return QLatin1String("in:") + splitList(QString::fromLatin1(p_Row.forms)).constFirst();
}

QString typedScopeOfBook(const QString& p_BookName)
{
    return QLatin1String("in:") + p_BookName;
}
