#include "osistext.h"

#include <QRegularExpression>

namespace {

struct Tag
{
    QString name;
    bool isEnd = false;   // </name>
    bool isEmpty = false; // <name ... />
    QString attributes;

    QString attribute(const QString& p_Name) const
    {
        const QRegularExpression pattern(QStringLiteral("(?:^|\\s)") +
                                         QRegularExpression::escape(p_Name) +
                                         QStringLiteral("=\"([^\"]*)\""));
        const QRegularExpressionMatch match = pattern.match(attributes);
        return match.hasMatch() ? match.captured(1) : QString();
    }
    bool hasAttribute(const QString& p_Name) const
    {
        return attributes.contains(QRegularExpression(QStringLiteral("(?:^|\\s)") +
                                                      QRegularExpression::escape(p_Name) +
                                                      QStringLiteral("=")));
    }
};

Tag parseTag(const QString& p_Inside)
{
    Tag tag;
    QString body = p_Inside.trimmed();
    if (body.startsWith(QLatin1Char('/'))) {
        tag.isEnd = true;
        body.remove(0, 1);
    }
    if (body.endsWith(QLatin1Char('/'))) {
        tag.isEmpty = true;
        body.chop(1);
    }
    const int space = body.indexOf(QRegularExpression(QStringLiteral("\\s")));
    tag.name = space < 0 ? body : body.left(space);
    tag.attributes = space < 0 ? QString() : body.mid(space + 1);
    return tag;
}

QString decodeEntities(const QString& p_Text)
{
    if (!p_Text.contains(QLatin1Char('&')))
        return p_Text;
    QString text = p_Text;
    static const QRegularExpression numeric(QStringLiteral("&#(x?)([0-9A-Fa-f]+);"));
    QRegularExpressionMatch match;
    int from = 0;
    while ((match = numeric.match(text, from)).hasMatch()) {
        const uint code = match.captured(2).toUInt(nullptr, match.captured(1).isEmpty() ? 10 : 16);
        const QString replacement = QString::fromUcs4(&code, 1);
        text.replace(match.capturedStart(), match.capturedLength(), replacement);
        from = match.capturedStart() + replacement.size();
    }
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    text.replace(QStringLiteral("&apos;"), QStringLiteral("'"));
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return text;
}

// A space before these is always a slip: they stick to the word before them.
bool closesClause(QChar p_Char)
{
    return QStringLiteral(",.;:!?").contains(p_Char);
}

bool opensPhrase(QChar p_Char)
{
    return p_Char == QChar(0x201C) || p_Char == QChar(0x2018) || p_Char == QLatin1Char('(') ||
           p_Char == QLatin1Char('[');
}

// Collects characters into lines, keeping at most one space between words.
class LineBuilder
{
public:
    void text(const QString& p_Text)
    {
        for (const QChar ch : p_Text) {
            if (ch.isSpace()) {
                m_PendingSpace = true;
                m_WordGap = false;
                continue;
            }
            if (!m_Current.isEmpty() &&
                ((m_PendingSpace && !closesClause(ch)) || (m_WordGap && needsWordGap(ch))))
                m_Current.append(QLatin1Char(' '));
            m_PendingSpace = false;
            m_WordGap = false;
            m_Current.append(ch);
        }
    }
    void space() { m_PendingSpace = true; }
    // The module sometimes writes a word, a note and the next word with no space between them,
    // and likewise where the words of Christ begin or end: the space stood next to a marker in
    // the translators' files and was lost. Such a place still separates two words, so they get
    // their space back; before punctuation that closes a word, or after an opening quote, none.
    void wordBoundary() { m_WordGap = true; }
    void lineBreak()
    {
        if (!m_Current.isEmpty())
            m_Lines.append(m_Current);
        m_Current.clear();
        m_PendingSpace = false;
        m_WordGap = false;
    }
    QStringList finish()
    {
        lineBreak();
        return m_Lines;
    }

private:
    bool needsWordGap(QChar p_Next) const
    {
        const QChar previous = m_Current.back();
        if (opensPhrase(previous) || previous == QChar(0x2014))
            return false;
        return p_Next.isLetterOrNumber() || opensPhrase(p_Next);
    }

    QStringList m_Lines;
    QString m_Current;
    bool m_PendingSpace = false;
    bool m_WordGap = false;
};

} // namespace

OsisText::Result OsisText::convert(const QString& p_Markup)
{
    Result result;
    result.reachedBookEnd = false;
    LineBuilder builder;

    // Depth inside an element whose whole content is left out, and whether that element is a
    // note (then the words around it may need their space back).
    int skipDepth = 0;
    bool skippingNote = false;

    int pos = 0;
    const int size = p_Markup.size();
    while (pos < size) {
        const int open = p_Markup.indexOf(QLatin1Char('<'), pos);
        const int textEnd = open < 0 ? size : open;
        if (textEnd > pos && skipDepth == 0)
            builder.text(decodeEntities(p_Markup.mid(pos, textEnd - pos)));
        if (open < 0)
            break;
        const int close = p_Markup.indexOf(QLatin1Char('>'), open);
        if (close < 0)
            break; // a broken tag ends the entry; nothing readable follows it
        const Tag tag = parseTag(p_Markup.mid(open + 1, close - open - 1));
        pos = close + 1;

        if (skipDepth > 0) {
            if (tag.isEnd)
                --skipDepth;
            else if (!tag.isEmpty)
                ++skipDepth;
            if (skipDepth == 0 && skippingNote)
                builder.wordBoundary();
            continue;
        }

        const QString& name = tag.name;
        // The titles the translators give a psalm (canonical in the module, Psalm 119's letters
        // among them) and the names of who speaks in the Song of Solomon are part of the text:
        // each is a line of its own where it stands. Titles never nest, so an end tag seen here
        // closes a kept one: the editors' headings are skipped whole, end tag included.
        const bool keptLabel =
            name == QLatin1String("speaker") ||
            (name == QLatin1String("title") &&
             (tag.isEnd || tag.attribute(QStringLiteral("canonical")) == QLatin1String("true")));
        if (keptLabel) {
            if (!tag.isEmpty)
                builder.lineBreak();
        } else if (name == QLatin1String("note") || name == QLatin1String("title")) {
            // Notes and the editors' headings are not read aloud: their content goes, together
            // with any note inside them.
            if (!tag.isEnd && !tag.isEmpty) {
                skipDepth = 1;
                skippingNote = name == QLatin1String("note");
            }
        } else if (name == QLatin1String("l") || name == QLatin1String("lg") ||
                   name == QLatin1String("lb")) {
            builder.lineBreak();
        } else if (name == QLatin1String("div")) {
            const QString type = tag.attribute(QStringLiteral("type"));
            if ((type == QLatin1String("book") && tag.hasAttribute(QStringLiteral("eID"))) ||
                type == QLatin1String("glossary") || type == QLatin1String("back")) {
                result.reachedBookEnd = true;
                break;
            }
            builder.space();
        } else if (name == QLatin1String("chapter") || name == QLatin1String("milestone") ||
                   name == QLatin1String("p") || name == QLatin1String("verse") ||
                   name == QLatin1String("list") || name == QLatin1String("item")) {
            builder.space();
        } else if (name == QLatin1String("q")) {
            builder.wordBoundary();
        } else if (name == QLatin1String("w") || name == QLatin1String("seg") ||
                   name == QLatin1String("transChange") || name == QLatin1String("hi") ||
                   name == QLatin1String("foreign") || name == QLatin1String("name")) {
            // Markup around words: the words stay, the markup goes.
        } else if (!result.unknownTags.contains(name)) {
            result.unknownTags.append(name);
        }
    }
    result.lines = builder.finish();
    return result;
}
