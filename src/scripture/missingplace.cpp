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
    // The reason comes from the reading that found the place missing: "Jude 30" is a verse of
    // Jude's one chapter there, and so it is here.
    const LackedPlace lack = findLackedPlace(p_Text, p_Books);
    if (!lack.book)
        return QString();
    const int chapters = lack.book->getChildren().size();
    if (!lack.chapter) {
        if (lack.number == g_LackingPsalm && lack.book->getName() == QLatin1String("Psalms"))
            return notInEdition(translate("Psalm %1").arg(lack.number));
        return chapters == 1
                   ? translate("%1 has 1 chapter").arg(lack.book->getName())
                   : translate("%1 has %2 chapters").arg(lack.book->getName()).arg(chapters);
    }
    int last = 0;
    for (const BibleElement* each : lack.chapter->getChildren())
        last = qMax(last, trailingNumber(each, QLatin1Char(':')));
    if (lack.number >= 1 && lack.number <= last)
        return translate("%1:%2 is not in this translation")
            .arg(lack.chapter->getName())
            .arg(lack.number);
    // A book of one chapter is told by its name, as it is typed: "Jude has 25 verses".
    const QString where = chapters == 1 ? lack.book->getName() : lack.chapter->getName();
    return last == 1 ? translate("%1 has 1 verse").arg(where)
                     : translate("%1 has %2 verses").arg(where).arg(last);
}
