// make-bible-data: writes the program's scripture file from the World English Bible module of
// the SWORD library. Usage and background: resources/data/README.md.

#include "osistext.h"

#include <QByteArray>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextStream>
#include <QVector>
#include <markupfiltmgr.h>
#include <memory>
#include <swmgr.h>
#include <swmodule.h>
#include <versekey.h>

namespace {

struct BookSource
{
    const char* osisId; // the module's name for the book
    const char* name;   // the name the reader shows
};

// The canon of the program, in its order. Esther is taken from the module's Greek Esther, which
// has the Greek additions in place inside chapters 1 to 10.
const BookSource kBooks[] = {
    {"Gen", "Genesis"},
    {"Exod", "Exodus"},
    {"Lev", "Leviticus"},
    {"Num", "Numbers"},
    {"Deut", "Deuteronomy"},
    {"Josh", "Joshua"},
    {"Judg", "Judges"},
    {"Ruth", "Ruth"},
    {"1Sam", "1 Samuel"},
    {"2Sam", "2 Samuel"},
    {"1Kgs", "1 Kings"},
    {"2Kgs", "2 Kings"},
    {"1Chr", "1 Chronicles"},
    {"2Chr", "2 Chronicles"},
    {"Ezra", "Ezra"},
    {"Neh", "Nehemiah"},
    {"Tob", "Tobit"},
    {"Jdt", "Judith"},
    {"EsthGr", "Esther"},
    {"1Macc", "1 Maccabees"},
    {"2Macc", "2 Maccabees"},
    {"Job", "Job"},
    {"Ps", "Psalms"},
    {"Prov", "Proverbs"},
    {"Eccl", "Ecclesiastes"},
    {"Song", "Song of Solomon"},
    {"Wis", "Wisdom"},
    {"Sir", "Sirach"},
    {"Isa", "Isaiah"},
    {"Jer", "Jeremiah"},
    {"Lam", "Lamentations"},
    {"Bar", "Baruch"},
    {"Ezek", "Ezekiel"},
    {"Dan", "Daniel"},
    {"Hos", "Hosea"},
    {"Joel", "Joel"},
    {"Amos", "Amos"},
    {"Obad", "Obadiah"},
    {"Jonah", "Jonah"},
    {"Mic", "Micah"},
    {"Nah", "Nahum"},
    {"Hab", "Habakkuk"},
    {"Zeph", "Zephaniah"},
    {"Hag", "Haggai"},
    {"Zech", "Zechariah"},
    {"Mal", "Malachi"},
    {"Matt", "Matthew"},
    {"Mark", "Mark"},
    {"Luke", "Luke"},
    {"John", "John"},
    {"Acts", "Acts"},
    {"Rom", "Romans"},
    {"1Cor", "1 Corinthians"},
    {"2Cor", "2 Corinthians"},
    {"Gal", "Galatians"},
    {"Eph", "Ephesians"},
    {"Phil", "Philippians"},
    {"Col", "Colossians"},
    {"1Thess", "1 Thessalonians"},
    {"2Thess", "2 Thessalonians"},
    {"1Tim", "1 Timothy"},
    {"2Tim", "2 Timothy"},
    {"Titus", "Titus"},
    {"Phlm", "Philemon"},
    {"Heb", "Hebrews"},
    {"Jas", "James"},
    {"1Pet", "1 Peter"},
    {"2Pet", "2 Peter"},
    {"1John", "1 John"},
    {"2John", "2 John"},
    {"3John", "3 John"},
    {"Jude", "Jude"},
    {"Rev", "Revelation"},
};

// In Greek Esther the module files the thirty verses of the prayers of Mordecai and Esther
// (4:18 to 4:47 of the translation) under the entries 5:0 to 6:14, each one in front of the
// entry's own verse. Where each own verse starts is listed here so that the prayers can go back
// to the end of chapter 4 and the entries keep their own verses.
struct InterleavedVerse
{
    int chapter;
    int verse;
    const char* ownStart; // the first words of the entry's own verse
};

const InterleavedVerse kEstherPrayers[] = {
    {5, 1, "It came to pass on the third day"},
    {5, 2, "And having raised the golden sceptre"},
    {5, 3, "The king said, \u201CWhat do you desire"},
    {5, 4, "Esther said, \u201CToday is a special day"},
    {5, 5, "The king said, \u201CHurry"},
    {5, 6, "At the banquet, the king said"},
    {5, 7, "She said, \u201CMy request"},
    {5, 8, "if I have found favor"},
    {5, 9, "So Haman went out"},
    {5, 10, "Having gone into his own house"},
    {5, 11, "He showed them his wealth"},
    {5, 12, "Haman said, \u201CThe queen has called"},
    {5, 13, "But these things don\u2019t please me"},
    {5, 14, "Then Zeresh his wife"},
    {6, 1, "The Lord removed sleep"},
    {6, 2, "And he found the"},
    {6, 3, "The king said, \u201CWhat honor"},
    {6, 4, "And while the king was enquiring"},
    {6, 5, "The king\u2019s servants said, \u201CBehold"},
    {6, 6, "The king said to Haman, \u201CWhat should"},
    {6, 7, "He said to the king, \u201CAs for the man"},
    {6, 8, "let the king\u2019s servants bring"},
    {6, 9, "and let him give it"},
    {6, 10, "Then the king said to Haman, \u201CYou have"},
    {6, 11, "So Haman took the robe"},
    {6, 12, "Then Mordecai returned"},
    {6, 13, "Haman related the events"},
    {6, 14, "While they were still speaking"},
};

QString interleavedVerseStart(const QString& p_BookId, int p_Chapter, int p_Verse)
{
    if (p_BookId != QLatin1String("EsthGr"))
        return QString();
    for (const InterleavedVerse& entry : kEstherPrayers) {
        if (entry.chapter == p_Chapter && entry.verse == p_Verse)
            return QString::fromUtf8(entry.ownStart);
    }
    return QString();
}

struct Verse
{
    int number;
    QString text;
};

struct Chapter
{
    int number;
    QVector<Verse> verses;
};

struct Book
{
    QString name;
    QVector<Chapter> chapters;
};

QTextStream& err()
{
    static QTextStream stream(stderr);
    return stream;
}

// The display options of the module, all off: what remains is the text itself.
void switchOffDisplayOptions(sword::SWMgr& p_Manager)
{
    const char* options[] = {"Footnotes",
                             "Strong's Numbers",
                             "Morphological Tags",
                             "Headings",
                             "Cross-references",
                             "Words of Christ in Red",
                             "Lemmas",
                             "Glosses",
                             "Transliterated Forms",
                             "Morpheme Segmentation",
                             "Textual Variants"};
    const sword::StringList available = p_Manager.getGlobalOptions();
    for (const char* option : options) {
        for (const sword::SWBuf& name : available) {
            if (name == option)
                p_Manager.setGlobalOption(option, "Off");
        }
    }
}

// Reads the entries of every book of the canon. Returns false if the module lacks a book.
bool readBooks(sword::SWModule& p_Module, bool p_ComparePlain, QVector<Book>& p_Books)
{
    std::unique_ptr<sword::VerseKey> key(static_cast<sword::VerseKey*>(p_Module.createKey()));
    key->setIntros(false);
    key->setAutoNormalize(false);

    QMap<QString, QPair<int, int>> bookPositions; // module book id -> testament, book
    for (int testament = 1; testament <= 2; ++testament) {
        key->setTestament(testament);
        for (int book = 1; book <= key->getBookMax(); ++book) {
            key->setBook(book);
            bookPositions.insert(QString::fromUtf8(key->getOSISBookName()),
                                 qMakePair(testament, book));
        }
    }

    int plainMismatches = 0;
    for (const BookSource& source : kBooks) {
        const QString id = QString::fromLatin1(source.osisId);
        if (!bookPositions.contains(id)) {
            err() << "make-bible-data: the module has no book " << id << Qt::endl;
            return false;
        }
        Book book;
        book.name = QString::fromLatin1(source.name);
        key->setTestament(bookPositions[id].first);
        key->setBook(bookPositions[id].second);
        const int chapterMax = key->getChapterMax();
        bool bookEnded = false;
        QVector<Chapter> chapters;
        // The chapter that verses spilling over from an earlier chapter are added to, 0 if none.
        int overflowChapter = 0;
        auto addOverflow = [&](const QString& p_Text) {
            Chapter& target = chapters[overflowChapter - 1];
            const int number = target.verses.isEmpty() ? 1 : target.verses.back().number + 1;
            target.verses.append({number, p_Text});
        };
        for (int chapterNumber = 1; chapterNumber <= chapterMax; ++chapterNumber) {
            key->setChapter(chapterNumber);
            chapters.append(Chapter{chapterNumber, {}});

            // Text filed under a chapter's heading entry but standing before the chapter's start
            // marker did not fit the versification of the chapter before: it continues that one.
            key->setVerse(0);
            p_Module.setKey(*key);
            QString intro = QString::fromUtf8(p_Module.getRawEntry());
            const int chapterStart = intro.indexOf(QLatin1String("<chapter "));
            // What follows the start marker opens the chapter's first verse: in the Song of
            // Solomon, the name of who speaks it.
            const QString opening = chapterStart < 0 ? QString() : intro.mid(chapterStart);
            const QStringList openingLines = OsisText::convert(opening).lines;
            intro.truncate(chapterStart);
            const QStringList spilled = OsisText::convert(intro).lines;
            if (spilled.isEmpty()) {
                overflowChapter = 0;
            } else {
                if (overflowChapter == 0)
                    overflowChapter = chapterNumber - 1;
                if (overflowChapter > 0)
                    addOverflow(spilled.join(QStringLiteral("\r\n")));
            }

            const int verseMax = key->getVerseMax();
            for (int verseNumber = 1; verseNumber <= verseMax; ++verseNumber) {
                key->setVerse(verseNumber);
                p_Module.setKey(*key);
                const QString markup = QString::fromUtf8(p_Module.getRawEntry());
                const OsisText::Result text = OsisText::convert(markup);
                const QString reference = book.name + QLatin1Char(' ') +
                                          QString::number(chapterNumber) + QLatin1Char(':') +
                                          QString::number(verseNumber);
                for (const QString& tag : text.unknownTags)
                    err() << "make-bible-data: " << reference << ": unknown element <" << tag
                          << ">, its words kept" << Qt::endl;
                // What follows the end of a book in its last entry (the glossary after
                // Revelation) is not scripture; a verse with text after that point would be lost.
                if (bookEnded && !text.lines.isEmpty())
                    err() << "make-bible-data: " << reference << ": text after the end of the book"
                          << Qt::endl;
                bookEnded = bookEnded || text.reachedBookEnd;
                QStringList lines = text.lines;
                if (verseNumber == 1)
                    lines = openingLines + lines;
                QString verseText = lines.join(QStringLiteral("\r\n"));

                if (p_ComparePlain && !verseText.isEmpty()) {
                    // The module's own plain rendering must hold the same characters; only the
                    // spacing may differ, and the glossary after Revelation, which that rendering
                    // keeps. The library drops what stands before a verse (a psalm's title, the
                    // name of who speaks) from the verse and hands it to the reader's own display
                    // code, so it is rendered here without the markers that set it apart.
                    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"));
                    static const QRegularExpression preverseMarker(
                        QStringLiteral("<div type=\"x-milestone\" subType=\"x-preverse\" [^>]*/>"));
                    auto renderPlain = [&p_Module](QString p_Markup) {
                        p_Markup.remove(preverseMarker);
                        const QByteArray bytes = p_Markup.toUtf8();
                        return QString::fromUtf8(
                            p_Module.renderText(bytes.constData(), bytes.size()).c_str());
                    };
                    QString ours = verseText;
                    QString theirs = renderPlain(markup);
                    if (verseNumber == 1)
                        theirs.prepend(renderPlain(opening));
                    ours.remove(whiteSpace);
                    theirs.remove(whiteSpace);
                    if (ours != theirs) {
                        ++plainMismatches;
                        err() << "make-bible-data: " << reference
                              << " differs from the plain rendering:\n  ours:   " << ours
                              << "\n  plain:  " << theirs << Qt::endl;
                    }
                }

                const QString ownStart = interleavedVerseStart(id, chapterNumber, verseNumber);
                if (!ownStart.isEmpty()) {
                    const int split = verseText.indexOf(ownStart);
                    if (split <= 0 || overflowChapter == 0) {
                        err() << "make-bible-data: " << reference
                              << ": cannot find where the verse starts" << Qt::endl;
                        return false;
                    }
                    addOverflow(verseText.left(split).trimmed());
                    verseText = verseText.mid(split);
                } else {
                    overflowChapter = 0;
                }
                // A verse the translation leaves out (its number is kept only for a footnote)
                // is not written at all, so its number is skipped.
                if (!verseText.isEmpty())
                    chapters.back().verses.append({verseNumber, verseText});
            }
        }
        // A chapter with no text in this module (Greek Esther 11 to 16) is left out.
        for (const Chapter& chapter : chapters) {
            if (!chapter.verses.isEmpty())
                book.chapters.append(chapter);
        }
        p_Books.append(book);
    }
    if (p_ComparePlain)
        err() << "make-bible-data: " << plainMismatches << " verses differ from the plain rendering"
              << Qt::endl;
    return true;
}

// Escapes what an attribute value needs; every other character is written as it is.
bool appendAttributeValue(QString& p_Out, const QString& p_Value)
{
    for (const QChar ch : p_Value) {
        switch (ch.unicode()) {
        case '&':
            p_Out += QLatin1String("&amp;");
            break;
        case '<':
            p_Out += QLatin1String("&lt;");
            break;
        case '>':
            p_Out += QLatin1String("&gt;");
            break;
        case '"':
            p_Out += QLatin1String("&quot;");
            break;
        case '\r':
            p_Out += QLatin1String("&#13;");
            break;
        case '\n':
            p_Out += QLatin1String("&#10;");
            break;
        default:
            if (ch.unicode() < 0x20)
                return false; // not representable in XML 1.0
            p_Out += ch;
        }
    }
    return true;
}

bool writeXml(const QString& p_EditionName, const QVector<Book>& p_Books, QByteArray& p_Xml)
{
    QString out;
    out += QLatin1String("<?xml version=\"1.0\"?>\n<BIBLE NAME=\"");
    bool ok = appendAttributeValue(out, p_EditionName);
    out += QLatin1String("\">\n");
    for (const Book& book : p_Books) {
        out += QLatin1String("    <BOOK NAME=\"");
        ok = appendAttributeValue(out, book.name) && ok;
        out += QLatin1String("\">\n");
        for (const Chapter& chapter : book.chapters) {
            out += QLatin1String("        <CHAPTER NUMBER=\"") + QString::number(chapter.number) +
                   QLatin1String("\">\n");
            for (const Verse& verse : chapter.verses) {
                out += QLatin1String("            <VERSE NUMBER=\"") +
                       QString::number(verse.number) + QLatin1String("\" TEXT=\"");
                ok = appendAttributeValue(out, verse.text) && ok;
                out += QLatin1String("\"/>\n");
            }
            out += QLatin1String("        </CHAPTER>\n");
        }
        out += QLatin1String("    </BOOK>\n");
    }
    out += QLatin1String("</BIBLE>\n");
    p_Xml = out.toUtf8();
    return ok;
}

void report(const QVector<Book>& p_Books, const QByteArray& p_Xml)
{
    int chapters = 0, verses = 0, longest = 0, emptyTexts = 0, lineBreaks = 0, versesWithLines = 0;
    int mostChapters = 0, fewestChapters = INT_MAX, mostVerses = 0, fewestVerses = INT_MAX;
    QString longestAt;
    QMap<uint, int> nonAscii;
    for (const Book& book : p_Books) {
        chapters += book.chapters.size();
        mostChapters = qMax(mostChapters, int(book.chapters.size()));
        fewestChapters = qMin(fewestChapters, int(book.chapters.size()));
        for (const Chapter& chapter : book.chapters) {
            verses += chapter.verses.size();
            mostVerses = qMax(mostVerses, int(chapter.verses.size()));
            fewestVerses = qMin(fewestVerses, int(chapter.verses.size()));
            for (const Verse& verse : chapter.verses) {
                if (verse.text.size() > longest) {
                    longest = verse.text.size();
                    longestAt = book.name + QLatin1Char(' ') + QString::number(chapter.number) +
                                QLatin1Char(':') + QString::number(verse.number);
                }
                emptyTexts += verse.text.isEmpty();
                const int pairs = verse.text.count(QStringLiteral("\r\n"));
                lineBreaks += pairs;
                versesWithLines += pairs > 0;
                for (const uint code : verse.text.toUcs4()) {
                    if (code > 0x7F)
                        ++nonAscii[code];
                }
            }
        }
    }
    QTextStream out(stdout);
    out << "books: " << p_Books.size() << ", first \"" << p_Books.front().name << "\", last \""
        << p_Books.back().name << "\"\n";
    out << "chapters: " << chapters << "; " << fewestChapters << " to " << mostChapters
        << " per book\n";
    out << "verses: " << verses << "; " << fewestVerses << " to " << mostVerses << " per chapter\n";
    out << "longest TEXT: " << longest << " characters (" << longestAt << ")\n";
    out << "empty TEXT: " << emptyTexts << "\n";
    out << "verse labels that are not plain numbers: 0\n";
    out << "CR LF pairs: " << lineBreaks << " in " << versesWithLines << " verses\n";
    out << "uncompressed: " << p_Xml.size() << " bytes in " << p_Xml.count('\n') << " lines\n";
    out << "non-ASCII characters:\n";
    QVector<QPair<int, uint>> byCount;
    for (auto it = nonAscii.cbegin(); it != nonAscii.cend(); ++it)
        byCount.append(qMakePair(-it.value(), it.key()));
    std::sort(byCount.begin(), byCount.end());
    for (const auto& entry : byCount)
        out << "  U+"
            << QString::number(entry.second, 16).toUpper().rightJustified(4, QLatin1Char('0'))
            << " " << -entry.first << "\n";
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("make-bible-data"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Writes the scripture file of Quorvane from a SWORD Bible module."));
    parser.addHelpOption();
    const QCommandLineOption moduleOption(QStringLiteral("module"),
                                          QStringLiteral("SWORD module to read."),
                                          QStringLiteral("name"), QStringLiteral("engWEB2015eb"));
    const QCommandLineOption datOption(
        QStringLiteral("dat"), QStringLiteral("Write the compressed file (bible.dat) here."),
        QStringLiteral("file"));
    const QCommandLineOption xmlOption(
        QStringLiteral("xml"), QStringLiteral("Write the plain XML here."), QStringLiteral("file"));
    const QCommandLineOption reportOption(QStringLiteral("report"),
                                          QStringLiteral("Print the shape of the text."));
    const QCommandLineOption compareOption(
        QStringLiteral("compare-plain"),
        QStringLiteral(
            "Check every verse against the module's own plain rendering, spacing aside."));
    parser.addOptions({moduleOption, datOption, xmlOption, reportOption, compareOption});
    parser.process(app);

    sword::SWMgr manager(new sword::MarkupFilterMgr(sword::FMT_PLAIN));
    sword::SWModule* module = manager.getModule(parser.value(moduleOption).toUtf8().constData());
    if (!module) {
        err() << "make-bible-data: SWORD module " << parser.value(moduleOption)
              << " is not installed" << Qt::endl;
        return 2;
    }
    switchOffDisplayOptions(manager);

    QVector<Book> books;
    if (!readBooks(*module, parser.isSet(compareOption), books))
        return 1;

    QByteArray xml;
    if (!writeXml(QString::fromUtf8(module->getDescription()), books, xml)) {
        err() << "make-bible-data: the text holds a control character XML cannot carry" << Qt::endl;
        return 1;
    }

    auto write = [](const QString& p_Path, const QByteArray& p_Bytes) {
        QSaveFile file(p_Path);
        if (!file.open(QIODevice::WriteOnly) || file.write(p_Bytes) != p_Bytes.size() ||
            !file.commit()) {
            err() << "make-bible-data: cannot write " << p_Path << Qt::endl;
            return false;
        }
        return true;
    };
    if (parser.isSet(xmlOption) && !write(parser.value(xmlOption), xml))
        return 1;
    // qCompress frames the stream as the program reads it: the length of the XML as a 32-bit
    // big-endian number, then the zlib stream. Level 9 makes the file as small as zlib can.
    if (parser.isSet(datOption) && !write(parser.value(datOption), qCompress(xml, 9)))
        return 1;
    if (parser.isSet(reportOption))
        report(books, xml);
    return 0;
}
