#include "versecopy.h"

#include "bibleelement.h"

#include <QCoreApplication>

namespace {

QString cited(const QString& p_Reference)
{
    return QCoreApplication::translate("VerseCopy", "%1 (%2)")
        .arg(p_Reference, VerseCopy::translation());
}

// The lines of poetry are kept, with the one line break of the clipboard's plain text (which
// the clipboard turns into the platform's own): the text stores them as CR LF.
QString textOf(const BibleElement* p_Verse)
{
    if (p_Verse->textCount() == 0)
        return QString();
    QString text = p_Verse->getText(0);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.remove(QLatin1Char('\r'));
    return text;
}

// A verse's label within its chapter ("16" of "John 3:16"), or chapter and verse ("3:16").
QString verseLabel(const BibleElement* p_Verse)
{
    return p_Verse->getName().section(QLatin1Char(':'), -1);
}

QString chapterAndVerse(const BibleElement* p_Verse)
{
    return p_Verse->getName().section(QLatin1Char(' '), -1);
}

// The chapter part of a verse's name: "John 3" of "John 3:16".
QString chapterName(const BibleElement* p_Verse)
{
    return p_Verse->getName().section(QLatin1Char(':'), 0, -2);
}

} // namespace

QString VerseCopy::translation()
{
    return QStringLiteral("WEB");
}

QString VerseCopy::verse(const BibleElement* p_Verse)
{
    return textOf(p_Verse) + QLatin1Char('\n') + cited(p_Verse->getName());
}

QString VerseCopy::chapter(const BibleElement* p_Chapter)
{
    QString copy = cited(p_Chapter->getName());
    for (const BibleElement* verse : p_Chapter->getChildren())
        copy += QLatin1Char('\n') + verseLabel(verse) + QLatin1Char(' ') + textOf(verse);
    return copy;
}

QString VerseCopy::passage(const QList<BibleElement*>& p_Verses, const QString& p_Reference)
{
    bool oneChapter = true;
    for (const BibleElement* verse : p_Verses)
        oneChapter = oneChapter && chapterName(verse) == chapterName(p_Verses.constFirst());
    QString copy;
    for (const BibleElement* verse : p_Verses) {
        copy += oneChapter ? verseLabel(verse) : chapterAndVerse(verse);
        copy += QLatin1Char(' ') + textOf(verse) + QLatin1Char('\n');
    }
    return copy + cited(p_Reference);
}
