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

// An element's label within its parent: the loader names a chapter "<book> <label>" and a verse
// "<chapter>:<label>", so the label is what follows its parent's name ("16" of "John 3:16", "7, 8"
// of "Psalms 3:7, 8").
QString labelOf(const BibleElement* p_Element)
{
    const BibleElement* parent = p_Element->getParent();
    return parent ? p_Element->getName().mid(parent->getName().size() + 1) : p_Element->getName();
}

// Chapter and verse: "3:16".
QString chapterAndVerse(const BibleElement* p_Verse)
{
    const BibleElement* chapter = p_Verse->getParent();
    return chapter ? labelOf(chapter) + QLatin1Char(':') + labelOf(p_Verse) : labelOf(p_Verse);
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
    QString copy;
    for (const BibleElement* verse : p_Chapter->getChildren())
        copy += labelOf(verse) + QLatin1Char(' ') + textOf(verse) + QLatin1Char('\n');
    return copy + cited(p_Chapter->getName());
}

QString VerseCopy::passage(const QList<BibleElement*>& p_Verses, const QString& p_Reference)
{
    bool oneChapter = true;
    for (const BibleElement* verse : p_Verses)
        oneChapter = oneChapter && verse->getParent() == p_Verses.constFirst()->getParent();
    QString copy;
    for (const BibleElement* verse : p_Verses) {
        copy += oneChapter ? labelOf(verse) : chapterAndVerse(verse);
        copy += QLatin1Char(' ') + textOf(verse) + QLatin1Char('\n');
    }
    return copy + cited(p_Reference);
}
