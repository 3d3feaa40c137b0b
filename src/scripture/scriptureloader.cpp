#include "bibleelement.h"
#include "mainwindow.h"
#include "qtcompat.h"
#include "ui_mainwindow.h"

#include <QFile>
#include <QListWidgetItem>
#include <QStringBuilder>
#include <QXmlStreamReader>

namespace {

// A chapter's or verse's label as a number: only when it is a plain number of up to six digits
// ("16", "024"), else 0 ("7, 8", " 3", "24a"). Qt's own conversions would take signs and spaces.
template <typename Label> int plainNumber(const Label& p_Label)
{
    const int size = int(p_Label.size());
    if (size == 0 || size > 6)
        return 0;
    int number = 0;
    for (int i = 0; i < size; ++i) {
        const ushort c = p_Label.at(i).unicode();
        if (c < '0' || c > '9')
            return 0;
        number = number * 10 + (c - '0');
    }
    return number;
}

// How much of the text the reader is given at a time, in characters.
constexpr int ReaderSlice = 64 * 1024;

} // namespace

// Reads one data file: a qCompress-framed UTF-8 XML document of BOOK, CHAPTER and VERSE
// elements. Returns a null string when the file yields no text, an empty string when the XML
// breaks off or holds no book (what was read before the break stays loaded), and otherwise the
// name of the last book read.
QString MainWindow::readBookFromFile(QString p_File)
{
    QString text;
    {
        QFile file(p_File);
        file.open(QIODevice::ReadOnly);
        // The raw and the decompressed bytes go out of scope before parsing starts. The text
        // ends at the first NUL byte.
        text = QtCompat::fromUtf8UpToNul(qUncompress(file.readAll()));
    }
    if (text.isEmpty())
        return QString();

    static const QString book = QStringLiteral("BOOK");
    static const QString chapter = QStringLiteral("CHAPTER");
    static const QString verse = QStringLiteral("VERSE");
    static const QString name = QStringLiteral("NAME");
    static const QString number = QStringLiteral("NUMBER");
    static const QString textAttribute = QStringLiteral("TEXT");

    BibleElement* currentBook = nullptr;
    BibleElement* currentChapter = nullptr;

    // The reader is handed the text a slice at a time: given all of it at once, Qt keeps two more
    // copies of the whole text (one in UTF-8, one decoded again) for as long as it reads, which
    // would be most of the memory the program ever takes. Reading a slice to its end is no
    // error; only the end of the last one is the end of the text.
    QXmlStreamReader reader;
    int fed = 0;
    auto feed = [&]() {
        int end = qMin(fed + ReaderSlice, int(text.size()));
        // A pair of surrogates stays in one slice: each is encoded on its own.
        if (end < text.size() && text.at(end - 1).isHighSurrogate())
            ++end;
        reader.addData(text.mid(fed, end - fed));
        fed = end;
    };
    auto moreToFeed = [&]() {
        return reader.error() == QXmlStreamReader::PrematureEndOfDocumentError && fed < text.size();
    };
    feed();
    reader.readNext();
    while (!reader.atEnd() || moreToFeed()) {
        if (reader.atEnd()) {
            feed();
            reader.readNext();
            continue;
        }
        if (reader.isStartElement()) {
            const auto elementName = reader.name(); // a view into the reader
            if (elementName == book) {
                auto* element = new BibleElement(this);
                element->setName(reader.attributes().value(name).toString());
                element->setIndex(int(m_Books.size()));
                m_Books.append(element);
                ui->book_box->addItem(new QListWidgetItem(element->getName()));
                currentBook = element;
            } else if (elementName == chapter) {
                if (currentBook) {
                    const QXmlStreamAttributes attributes = reader.attributes();
                    const auto label = attributes.value(number); // a view into attributes
                    auto* element = new BibleElement(this);
                    // Built in one allocation: some thirty thousand names are made here.
                    element->setName(currentBook->getName() % QLatin1Char(' ') % label);
                    element->setNumber(plainNumber(label));
                    currentBook->addChild(element);
                    currentChapter = element;
                }
            } else if (elementName == verse) {
                if (currentChapter) {
                    const QXmlStreamAttributes attributes = reader.attributes();
                    const auto label = attributes.value(number); // a view into attributes
                    auto* element = new BibleElement(this);
                    element->setName(currentChapter->getName() % QLatin1Char(':') % label);
                    element->setNumber(plainNumber(label));
                    element->addText(attributes.value(textAttribute).toString());
                    currentChapter->addChild(element);
                }
            }
        }
        reader.readNext();
    }

    if (reader.hasError() || !currentBook)
        return QLatin1String("");
    return currentBook->getName();
}
