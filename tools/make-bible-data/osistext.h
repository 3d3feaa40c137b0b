#pragma once

#include <QString>
#include <QStringList>

// Turns the OSIS markup of one verse entry into the text a reader sees: words and punctuation
// only, with notes and the editors' headings left out, every run of white space made one space,
// and each line of poetry, each psalm title and each speaker's name on a line of its own.
class OsisText
{
public:
    struct Result
    {
        QStringList lines;       // non-empty, trimmed lines in reading order
        bool reachedBookEnd;     // the entry went on past the end of the book (appendices)
        QStringList unknownTags; // element names the converter has no rule for
    };

    static Result convert(const QString& p_Markup);
};
