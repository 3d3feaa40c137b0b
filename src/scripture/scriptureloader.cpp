#include "bibleelement.h"
#include "mainwindow.h"
#include "qtcompat.h"
#include "ui_mainwindow.h"

#include <QFile>
#include <QListWidgetItem>
#include <QStringBuilder>
#include <QXmlStreamReader>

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

    QXmlStreamReader reader(text);
    reader.readNext();
    while (!reader.atEnd()) {
        if (reader.isStartElement()) {
            const auto elementName = reader.name(); // a view into the reader
            if (elementName == book) {
                auto* element = new BibleElement(this);
                element->setName(reader.attributes().value(name).toString());
                m_Books.append(element);
                ui->book_box->addItem(new QListWidgetItem(element->getName()));
                currentBook = element;
            } else if (elementName == chapter) {
                if (currentBook) {
                    auto* element = new BibleElement(this);
                    // Built in one allocation: some thirty thousand names are made here.
                    element->setName(currentBook->getName() % QLatin1Char(' ') %
                                     reader.attributes().value(number));
                    currentBook->addChild(element);
                    currentChapter = element;
                }
            } else if (elementName == verse) {
                if (currentChapter) {
                    const QXmlStreamAttributes attributes = reader.attributes();
                    auto* element = new BibleElement(this);
                    element->setName(currentChapter->getName() % QLatin1Char(':') %
                                     attributes.value(number));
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
