#include "missingplace.h"

#include "bibleelement.h"
#include "booknames.h"
#include "scripturereference.h"

#include <QCoreApplication>
#include <QStringList>

namespace {

// Books that other Bibles carry and this edition lacks: the name told, then the names readers
// type for it, comma-separated.
struct LackingBook
{
    const char* name;
    const char* forms;
};

const LackingBook g_Lacking[] = {
    {"Susanna", "Susanna, Sus"},
    {"Bel and the Dragon", "Bel and the Dragon, Bel"},
    {"The Prayer of Azariah", "Prayer of Azariah, Azariah, Pr Azar, Song of the Three"},
    {"1 Esdras", "1 Esdras, 1 Esd"},
    {"2 Esdras", "2 Esdras, 2 Esd"},
    {"The Prayer of Manasseh", "Prayer of Manasseh, Prayer of Manasses, Pr Man, Manasses"},
    {"3 Maccabees", "3 Maccabees, 3 Macc, 3 Mac"},
    {"4 Maccabees", "4 Maccabees, 4 Macc, 4 Mac"},
};

// The psalm some Bibles add after the hundred and fiftieth.
const int g_LackingPsalm = 151;

QString translate(const char* p_Text)
{
    return QCoreApplication::translate("MissingPlace", p_Text);
}

QString notInEdition(const QString& p_Name)
{
    return translate("%1 is not in this edition").arg(p_Name);
}

// The number an element's name ends with: "Genesis 50" gives 50, "Genesis 50:26" 26; -1 when it
// ends with none.
int trailingNumber(const BibleElement* p_Element, QChar p_Before)
{
    const QString name = p_Element->getName();
    const int at = name.lastIndexOf(p_Before);
    bool ok = false;
    const int number = name.mid(at + 1).toInt(&ok);
    return ok ? number : -1;
}

// The name typed before the numbers: "1 Esdras 3:4" gives "1 Esdras".
QString namePart(const QString& p_Text)
{
    QString name = p_Text.trimmed();
    int end = name.size();
    while (end > 0 && (name.at(end - 1).isDigit() || name.at(end - 1).isSpace() ||
                       QStringLiteral(":.,;-\u2013").contains(name.at(end - 1))))
        --end;
    // A numbered book's name alone keeps its number: "3 Maccabees" itself ends in a letter.
    return name.left(end);
}

QString lackingBook(const QString& p_Text)
{
    const QString folded = foldBookName(namePart(p_Text));
    if (folded.isEmpty())
        return QString();
    for (const LackingBook& book : g_Lacking) {
        for (const QString& form : QString::fromUtf8(book.forms).split(QLatin1Char(','))) {
            if (foldBookName(form.trimmed()) == folded)
                return notInEdition(translate(book.name));
        }
    }
    return QString();
}

} // namespace

QString missingPlace(const QString& p_Text, const QList<BibleElement*>& p_Books)
{
    const QString lacking = lackingBook(p_Text);
    if (!lacking.isNull())
        return lacking;
    const QVector<TypedReference> references = parseReferences(p_Text);
    if (references.isEmpty())
        return QString();
    const TypedReference& typed = references.first();
    // A name that stands for one chapter of a book ("the Letter of Jeremiah") is not taken here.
    if (typed.startCount == 0 || chapterForFoldedName(typed.book) != 0)
        return QString();
    const QString bookName = bookForFoldedName(typed.book);
    const BibleElement* book = nullptr;
    for (const BibleElement* each : p_Books)
        if (each->getName() == bookName)
            book = each;
    if (!book)
        return QString();

    const int chapterNumber = typed.start[0];
    const BibleElement* chapter = nullptr;
    for (const BibleElement* each : book->getChildren())
        if (trailingNumber(each, QLatin1Char(' ')) == chapterNumber)
            chapter = each;
    if (!chapter) {
        if (chapterNumber == g_LackingPsalm && bookName == QLatin1String("Psalms"))
            return notInEdition(translate("Psalm %1").arg(chapterNumber));
        return translate("%1 has %2 chapters").arg(book->getName()).arg(book->getChildren().size());
    }
    if (typed.startCount < 2)
        return QString();
    const int verseNumber = typed.start[1];
    int last = 0;
    for (const BibleElement* each : chapter->getChildren()) {
        const int number = trailingNumber(each, QLatin1Char(':'));
        if (number == verseNumber)
            return QString();
        last = qMax(last, number);
    }
    if (verseNumber < 1 || verseNumber > last)
        return translate("%1 has %2 verses").arg(chapter->getName()).arg(last);
    return translate("%1:%2 is not in this translation").arg(chapter->getName()).arg(verseNumber);
}
