#ifndef QUORVANE_VERSESEARCH_H
#define QUORVANE_VERSESEARCH_H

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QRegExp>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVector>
#include <array>

class BibleElement;
class QTreeWidget;
class QTreeWidgetItem;

// Every verse of the book list in reading order, with a lower-cased copy of all texts in one
// buffer so that literal parts of a query can be found without running the regular expression.
class VerseIndex
{
public:
    struct Verse
    {
        BibleElement* element = nullptr;
        int book = 0;    // index into the book list
        int chapter = 0; // running index over all chapters
        int start = 0;   // offset of the text in lowered()
        int length = 0;
        bool hasText = false;
        // Every character is ASCII or caseless punctuation or space, so that the toolkit's two
        // case-insensitive comparisons (lower case and case folding) agree on it.
        bool plainCase = true;
    };

    // True while the index still describes p_Books (the same books with as many chapters and
    // verses as when it was built).
    bool describes(const QList<BibleElement*>& p_Books) const;
    void rebuild(const QList<BibleElement*>& p_Books);

    const QVector<Verse>& verses() const { return m_Verses; }
    // The verses with a text that is not plain case, ascending.
    const QVector<int>& unplainVerses() const { return m_Unplain; }
    const QString& text(int p_Verse) const { return m_Texts.at(p_Verse); }
    BibleElement* book(int p_Index) const { return m_Books.at(p_Index); }
    BibleElement* chapter(int p_Index) const { return m_Chapters.at(p_Index); }

    // Indices of the verses with a text that contains p_Lowered (already lower-cased) in their
    // lower-cased text, ascending; every verse with a text when p_Lowered is empty.
    QVector<int> versesContaining(const QString& p_Lowered) const;
    // Whether the lower-cased text of verse p_Verse contains p_Lowered.
    bool verseContains(int p_Verse, const QString& p_Lowered) const;

    // Lower-cases one UTF-16 unit the way the regular-expression engine compares them.
    static QChar lower(QChar p_Char);
    static bool isPlainCase(QChar p_Char);

private:
    QList<BibleElement*> m_Books;
    QVector<BibleElement*> m_Chapters;
    QVector<Verse> m_Verses;
    QVector<QString> m_Texts;
    QVector<int> m_Unplain;
    QString m_Lowered;
    // How often each ASCII unit occurs in the lower-cased texts: a needle is looked for by its
    // rarest unit.
    std::array<int, 128> m_Frequency{};
};

// How a query is to be answered. Each way yields exactly the verses where a case-insensitive
// QRegExp of the query finds a match.
struct SearchPlan
{
    enum Kind {
        // Nothing can match (an invalid pattern, or one too long to compile).
        Nothing,
        // No character with a special meaning: a plain case-insensitive substring.
        Literal,
        // A regular expression whose every match contains the literals in `required`: only the
        // verses holding all of them need the regular expression.
        Filtered,
        // Anything else: the regular expression on every verse.
        Everything
    };

    Kind kind = Everything;
    QString literal;      // Literal: the lower-cased query
    QStringList required; // Filtered: lower-cased literals, longest first

    static SearchPlan make(const QString& p_Pattern);
};

// Runs one search at a time into the result tree. A search that needs more than a short budget
// goes on in slices from the event loop, appending hits in the same order, so that the window
// stays responsive; starting the next search abandons it.
class VerseSearch : public QObject
{
    Q_OBJECT

public:
    VerseSearch(QTreeWidget* p_Tree, QObject* p_Parent);

    void start(const QString& p_Pattern, const QList<BibleElement*>& p_Books);
    bool isRunning() const { return m_Timer.isActive(); }

    // The time a search may take before it hands control back to the event loop, and the length
    // of each later slice, in milliseconds.
    static constexpr int FirstBudget = 50;
    static constexpr int SliceBudget = 20;
    // The longest pattern handed to the regular-expression engine, in characters.
    static constexpr int LongestPattern = 16000;

private slots:
    void continueSearch();

private:
    void clearTree();
    // Tests candidates until they are exhausted or p_Budget milliseconds have passed since the
    // slice began; returns true when the pass is complete.
    bool runSlice(qint64 p_Budget);
    bool regexMatches(int p_Verse);
    void appendItems();

    QTreeWidget* m_Tree;
    VerseIndex m_Index;
    QTimer m_Timer;
    QElapsedTimer m_Clock;

    SearchPlan m_Plan;
    QString m_Pattern;
    QRegExp m_Regex;
    bool m_RegexReady = false;
    // Verses still to look at (all verses when m_AllVerses), and how far the pass has got.
    QVector<int> m_Candidates;
    bool m_AllVerses = false;
    int m_Next = 0;
    QVector<int> m_Hits;
    int m_Shown = 0;
    // The book and chapter items that the last hit shown went into.
    QTreeWidgetItem* m_BookItem = nullptr;
    QTreeWidgetItem* m_ChapterItem = nullptr;
    int m_Book = -1;
    int m_Chapter = -1;
};

#endif // QUORVANE_VERSESEARCH_H
