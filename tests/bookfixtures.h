#ifndef QUORVANE_BOOKFIXTURES_H
#define QUORVANE_BOOKFIXTURES_H

// Books made in memory, named, numbered and linked as the loader makes them ("<book> <chapter>",
// "<chapter name>:<verse>"), for the tests of what is built on them without a data file.
#include "bibleelement.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVector>

// A chapter: its number and those of its verses, in order (a verse the text leaves out is
// missing from the list).
struct ChapterShape
{
    int number;
    QVector<int> verses;
};

// Verses 1 to p_Last, without those the text leaves out.
inline QVector<int> verseNumbers(int p_Last, const QVector<int>& p_LeftOut = {})
{
    QVector<int> numbers;
    for (int v = 1; v <= p_Last; ++v)
        if (!p_LeftOut.contains(v))
            numbers.append(v);
    return numbers;
}

// Chapters numbered 1, 2, ... with these verse counts.
inline QVector<ChapterShape> numberedChapters(const QVector<int>& p_VerseCounts)
{
    QVector<ChapterShape> chapters;
    for (int i = 0; i < p_VerseCounts.size(); ++i)
        chapters.append({i + 1, verseNumbers(p_VerseCounts.at(i))});
    return chapters;
}

// Appends a book to p_Books, its elements owned by p_Owner; each verse's text is "text".
inline BibleElement* addBook(QObject* p_Owner, QList<BibleElement*>& p_Books, const QString& p_Name,
                             const QVector<ChapterShape>& p_Chapters)
{
    auto* book = new BibleElement(p_Owner);
    book->setName(p_Name);
    book->setIndex(p_Books.size());
    for (const ChapterShape& shape : p_Chapters) {
        auto* chapter = new BibleElement(p_Owner);
        chapter->setName(p_Name + QLatin1Char(' ') + QString::number(shape.number));
        chapter->setNumber(shape.number);
        for (const int v : shape.verses) {
            auto* verse = new BibleElement(p_Owner);
            verse->setName(chapter->getName() + QLatin1Char(':') + QString::number(v));
            verse->setNumber(v);
            verse->addText(QStringLiteral("text"));
            chapter->addChild(verse);
        }
        book->addChild(chapter);
    }
    p_Books.append(book);
    return book;
}

#endif // QUORVANE_BOOKFIXTURES_H
