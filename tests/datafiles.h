#ifndef QUORVANE_DATAFILES_H
#define QUORVANE_DATAFILES_H

// Data files written by a test, and a window that reads one in place of the compiled-in text.
#include "searchfixtures.h"
#include "testsupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <memory>

inline QString xmlEscaped(const QString& p_Text)
{
    QString out;
    for (const QChar c : p_Text) {
        if (c == QLatin1Char('&'))
            out += QStringLiteral("&amp;");
        else if (c == QLatin1Char('"'))
            out += QStringLiteral("&quot;");
        else if (c == QLatin1Char('<'))
            out += QStringLiteral("&lt;");
        else if (c.unicode() < 0x20)
            out += QStringLiteral("&#%1;").arg(c.unicode());
        else
            out += c;
    }
    return out;
}

// Writes a data file of books, each of chapters of the given verse texts.
inline QString writeDataFile(const QTemporaryDir& p_Dir, const QString& p_Name,
                             const BookTexts& p_Books)
{
    QString xml = QStringLiteral("<?xml version=\"1.0\"?>\n<BIBLE NAME=\"fixture\">\n");
    for (const auto& book : p_Books) {
        xml += QStringLiteral("<BOOK NAME=\"%1\">\n").arg(book.first);
        for (int c = 0; c < book.second.size(); ++c) {
            xml += QStringLiteral("<CHAPTER NUMBER=\"%1\">\n").arg(c + 1);
            const QStringList& verses = book.second.at(c);
            for (int v = 0; v < verses.size(); ++v)
                xml += QStringLiteral("<VERSE NUMBER=\"%1\" TEXT=\"%2\"/>\n")
                           .arg(v + 1)
                           .arg(xmlEscaped(verses.at(v)));
            xml += QStringLiteral("</CHAPTER>\n");
        }
        xml += QStringLiteral("</BOOK>\n");
    }
    xml += QStringLiteral("</BIBLE>\n");
    const QString path = p_Dir.filePath(p_Name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(qCompress(xml.toUtf8(), 9));
    return path;
}

// A window that holds only the books of one data file.
inline std::unique_ptr<MainWindow> windowOver(const QString& p_File)
{
    std::unique_ptr<MainWindow> window;
    {
        FixtureData none{QString()};
        window = std::make_unique<MainWindow>();
    }
    MainWindowInspector inspector(*window);
    inspector.readBookFromFile(p_File);
    return window;
}

#endif // QUORVANE_DATAFILES_H
