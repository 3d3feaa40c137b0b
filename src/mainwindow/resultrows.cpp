/*
 * Builds the rows for the places a reference names and reads rows of the result tree back. What a
 * row stands for lives only in its column 0 data: the builders set roles, and rowKind() works the
 * kind out from which roles are present. placeRow() makes a single top row holding its verses and
 * chapters; fillPlace() later reads those lists back and turns them into child rows. The counting
 * functions word the descriptions used here and by the result tree.
 */
#include "resultrows.h"

#include "bibleelement.h"
#include "scripturereference.h"

#include <QCoreApplication>
#include <QTreeWidgetItem>

namespace ResultRows {

namespace {

// These are free functions, so the translation context is named by hand; a string is found only if
// the catalogue has it under that context.
QString tr(const char* p_Text)
{
    return QCoreApplication::translate("MainWindow", p_Text);
}

// p_Verse must not be null. Having a book but neither a passage name nor a chapter, the row reads
// as PlaceVerse until placeRow() adds more.
QTreeWidgetItem* verseRow(const QString& p_Text, BibleElement* p_Verse, int p_Book)
{
    auto* row = new QTreeWidgetItem(QStringList(p_Text));
    row->setData(0, Qt::UserRole, QVariant::fromValue(p_Verse));
    row->setData(0, BookRole, p_Book);
    // A screen reader reads the verse's text with its row.
    if (p_Verse->textCount() > 0)
        row->setData(0, Qt::AccessibleDescriptionRole, p_Verse->getText(0));
    return row;
}

// Null for a chapter without verses, since the row needs a first verse to go to; the caller must
// skip it.
QTreeWidgetItem* chapterRow(BibleElement* p_Chapter, int p_Book)
{
    const QList<BibleElement*>& verses = p_Chapter->getChildren();
    if (verses.isEmpty())
        return nullptr;
    auto* row = new QTreeWidgetItem(QStringList(p_Chapter->getName()));
    row->setData(0, Qt::UserRole, QVariant::fromValue(verses.constFirst()));
    row->setData(0, BookRole, p_Book);
    row->setData(0, ChapterRole, QVariant::fromValue(p_Chapter));
    row->setData(0, Qt::AccessibleDescriptionRole, verseCount(verses.size()));
    return row;
}

QList<BibleElement*> elementList(const QTreeWidgetItem* p_Row, int p_Role)
{
    return p_Row ? p_Row->data(0, p_Role).value<QList<BibleElement*>>() : QList<BibleElement*>();
}

} // namespace

QString verseCount(int p_Count, const QLocale& p_Locale)
{
    return p_Count == 1 ? tr("1 verse") : tr("%1 verses").arg(p_Locale.toString(p_Count));
}

QString hitCount(int p_Verses, int p_Books, const QLocale& p_Locale)
{
    const QString bookPart = p_Books == 1 ? tr("1 book") : tr("%1 books").arg(p_Books);
    // Both values go in with one arg() call, so a percent sign and digit inside one of them is not
    // taken for a marker.
    return tr("%1 in %2").arg(verseCount(p_Verses, p_Locale), bookPart);
}

QString hitCountIn(int p_Verses, int p_Books, const QString& p_Scope, int p_ScopeBooks,
                   const QLocale& p_Locale)
{
    const QString found = tr("%1 in %2").arg(verseCount(p_Verses, p_Locale), p_Scope);
    // p_ScopeBooks only decides whether books are mentioned; the number shown is p_Books. Five
    // verses in 1 book of a 27-book scope end in "(1 book)".
    if (p_ScopeBooks <= 1)
        return found;
    const QString bookPart = p_Books == 1 ? tr("1 book") : tr("%1 books").arg(p_Books);
    return tr("%1 (%2)").arg(found, bookPart);
}

RowKind rowKind(const QTreeWidgetItem* p_Row)
{
    if (!p_Row)
        return RowKind::None;
    // The order of the tests matters: a place's row also carries a book, a verse and perhaps a
    // chapter, so its name must be looked for first.
    if (p_Row->data(0, PassageNameRole).isValid())
        return RowKind::Place;
    if (p_Row->data(0, BookRole).isValid())
        return p_Row->data(0, ChapterRole).isValid() ? RowKind::PlaceChapter : RowKind::PlaceVerse;
    // Place rows hold a verse too, so this proves a hit only after the book test has failed.
    if (verseOf(p_Row))
        return RowKind::Hit;
    return p_Row->parent() ? RowKind::HitChapter : RowKind::HitBook;
}

// None and Hit are false both here and in isGroup(), so neither is the other's opposite.
bool goesToPlace(RowKind p_Kind)
{
    return p_Kind == RowKind::Place || p_Kind == RowKind::PlaceVerse ||
           p_Kind == RowKind::PlaceChapter;
}

bool isGroup(RowKind p_Kind)
{
    return p_Kind == RowKind::HitBook || p_Kind == RowKind::HitChapter;
}

BibleElement* verseOf(const QTreeWidgetItem* p_Row)
{
    if (!p_Row)
        return nullptr;
    const QVariant data = p_Row->data(0, Qt::UserRole);
    return data.canConvert<BibleElement*>() ? qvariant_cast<BibleElement*>(data) : nullptr;
}

QList<BibleElement*> placeVerses(const QTreeWidgetItem* p_Row)
{
    return elementList(p_Row, PassageVersesRole);
}

// Empty also for a place of exactly one chapter, which placeRow() keeps under ChapterRole instead.
QList<BibleElement*> placeChapters(const QTreeWidgetItem* p_Row)
{
    return elementList(p_Row, PassageChaptersRole);
}

// p_Passage.verses must not be empty, as its first verse becomes the row's target.
QTreeWidgetItem* placeRow(const Passage& p_Passage)
{
    QTreeWidgetItem* row =
        verseRow(tr("Go to %1").arg(p_Passage.name), p_Passage.verses.constFirst(), p_Passage.book);
    row->setData(0, PassageNameRole, p_Passage.name);
    row->setData(0, PassageVersesRole, QVariant::fromValue(p_Passage.verses));
    if (!p_Passage.translation.isEmpty())
        row->setToolTip(0, translationNote(p_Passage.translation));
    // One whole chapter gets no rows beneath it: returning here leaves the indicator policy alone,
    // and fillPlace() then ignores the row.
    if (p_Passage.chapters.size() == 1) {
        row->setData(0, ChapterRole, QVariant::fromValue(p_Passage.chapters.constFirst()));
        row->setData(0, Qt::AccessibleDescriptionRole, verseCount(p_Passage.verses.size()));
        return row;
    }
    if (p_Passage.chapters.size() > 1) {
        row->setData(0, PassageChaptersRole, QVariant::fromValue(p_Passage.chapters));
        row->setData(0, Qt::AccessibleDescriptionRole,
                     tr("%1 chapters").arg(p_Passage.chapters.size()));
    } else if (p_Passage.verses.size() > 1) {
        row->setData(0, Qt::AccessibleDescriptionRole, verseCount(p_Passage.verses.size()));
    } else {
        // A single verse keeps the description verseRow() gave it, the verse's text.
        return row;
    }
    // Shows the opening arrow while there are no children yet, and marks the row as one
    // fillPlace() may fill.
    row->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return row;
}

QString translationNote(const QString& p_Translation)
{
    return tr("%1 is not in Quorvane: this is the World English Bible").arg(p_Translation);
}

QTreeWidgetItem* guessRow(const Passage& p_Passage)
{
    QTreeWidgetItem* row = placeRow(p_Passage);
    // Only the shown text gains the question mark; PassageNameRole keeps the plain name, which
    // copying uses.
    row->setText(0, tr("Go to %1?").arg(p_Passage.name));
    row->setData(0, GuessRole, true);
    return row;
}

bool isGuess(const QTreeWidgetItem* p_Row)
{
    return p_Row && p_Row->data(0, GuessRole).toBool();
}

void fillPlace(QTreeWidgetItem* p_Row)
{
    // A null row has kind None, so the test stops before p_Row is dereferenced.
    if (rowKind(p_Row) != RowKind::Place || p_Row->childCount() > 0 ||
        p_Row->childIndicatorPolicy() != QTreeWidgetItem::ShowIndicator)
        return;
    const int book = p_Row->data(0, BookRole).toInt();
    QList<QTreeWidgetItem*> rows;
    // Chapters go first because such a place holds its verses as well: "Matt 5-7" opens to three
    // chapter rows, not to every verse.
    const QList<BibleElement*> chapters = placeChapters(p_Row);
    if (!chapters.isEmpty()) {
        for (BibleElement* chapter : chapters) {
            if (QTreeWidgetItem* row = chapterRow(chapter, book))
                rows.append(row);
        }
    } else {
        for (BibleElement* verse : placeVerses(p_Row))
            rows.append(verseRow(verse->getName(), verse, book));
    }
    // Should no rows have been made, the arrow disappears, and the changed policy keeps a later
    // call from trying again.
    p_Row->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    p_Row->addChildren(rows);
}

} // namespace ResultRows
