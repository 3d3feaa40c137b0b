#include "booknames.h"

#include <QHash>
#include <QRegularExpression>
#include <QVector>

namespace {

// One row per book, in the book list's order: its name there, the other names readers use, and
// the abbreviations in common use (the published scholarly set, the short forms of study Bibles
// and the everyday ones). A short form that could mean two books ("Ju", "Jud", "Ph", "Ez") is
// left out on purpose: it then names nothing rather than a guess.
const BookNameRow g_Rows[] = {
    {"Genesis", "", "Gen, Gn, Ge"},
    {"Exodus", "", "Ex, Exod, Exo"},
    {"Leviticus", "", "Lev, Lv, Le"},
    {"Numbers", "", "Num, Nm, Nu, Nb"},
    {"Deuteronomy", "", "Deut, Dt, De"},
    {"Joshua", "Josue", "Josh, Jos, Jsh"},
    {"Judges", "", "Judg, Jdg, Jgs, Jg"},
    {"Ruth", "", "Ru, Rt, Rth"},
    {"1 Samuel", "", "1 Sam, 1 Sm, 1 Sa"},
    {"2 Samuel", "", "2 Sam, 2 Sm, 2 Sa"},
    {"1 Kings", "3 Kings", "1 Kgs, 1 Kg, 1 Ki, 1 Kin, 3 Kgs"},
    {"2 Kings", "4 Kings", "2 Kgs, 2 Kg, 2 Ki, 2 Kin, 4 Kgs"},
    {"1 Chronicles", "1 Paralipomenon", "1 Chr, 1 Chron, 1 Ch, 1 Par"},
    {"2 Chronicles", "2 Paralipomenon", "2 Chr, 2 Chron, 2 Ch, 2 Par"},
    {"Ezra", "", "Ezr"},
    {"Nehemiah", "", "Neh, Ne"},
    {"Tobit", "Tobias", "Tob, Tb"},
    {"Judith", "", "Jdt, Jdth, Jth"},
    {"Esther", "", "Esth, Est, Es"},
    {"1 Maccabees", "", "1 Macc, 1 Mac, 1 Mc, 1 Ma"},
    {"2 Maccabees", "", "2 Macc, 2 Mac, 2 Mc, 2 Ma"},
    {"Job", "", "Jb"},
    {"Psalms", "Psalm", "Ps, Pss, Psa, Psm"},
    {"Proverbs", "", "Prov, Prv, Pr"},
    {"Ecclesiastes", "Qoheleth", "Eccl, Eccles, Ecc, Ec, Qoh"},
    {"Song of Solomon", "Song of Songs, Canticles, Canticle of Canticles", "Song, Sg, Cant, SoS"},
    {"Wisdom", "Wisdom of Solomon", "Wis, Ws"},
    {"Sirach", "Ecclesiasticus", "Sir, Ecclus"},
    {"Isaiah", "", "Isa, Is"},
    {"Jeremiah", "", "Jer, Jr, Je"},
    {"Lamentations", "", "Lam, Lm, La"},
    {"Baruch", "", "Bar, Ba"},
    // Printed on its own in some Bibles, in this text the sixth chapter of Baruch. "Epistle of
    // Jeremiah" is written out in full only, so that "Ep" stays Ephesians.
    {"Baruch", "Letter of Jeremiah", "Epistle of Jeremiah, Ep Jer, EpJer, Let Jer, LJe", 6},
    {"Ezekiel", "", "Ezek, Ezk"},
    {"Daniel", "", "Dan, Dn"},
    {"Hosea", "Osee", "Hos, Ho"},
    {"Joel", "", "Jl"},
    {"Amos", "", "Am"},
    {"Obadiah", "Abdias", "Obad, Ob"},
    {"Jonah", "", "Jon, Jnh"},
    {"Micah", "Micheas", "Mic, Mi"},
    {"Nahum", "", "Nah, Na"},
    {"Habakkuk", "", "Hab, Hb"},
    {"Zephaniah", "Sophonias", "Zeph, Zep, Zp"},
    {"Haggai", "Aggeus, Aggaeus", "Hag, Hg"},
    {"Zechariah", "", "Zech, Zec, Zc"},
    {"Malachi", "", "Mal, Ml"},
    {"Matthew", "", "Matt, Mt"},
    {"Mark", "", "Mrk, Mar, Mk, Mr"},
    {"Luke", "", "Luk, Lk"},
    {"John", "", "Jhn, Jn"},
    {"Acts", "Acts of the Apostles", "Ac"},
    {"Romans", "", "Rom, Rm, Ro"},
    {"1 Corinthians", "", "1 Cor, 1 Co"},
    {"2 Corinthians", "", "2 Cor, 2 Co"},
    {"Galatians", "", "Gal, Ga"},
    {"Ephesians", "", "Eph"},
    {"Philippians", "", "Phil, Php, Pp"},
    {"Colossians", "", "Col"},
    {"1 Thessalonians", "", "1 Thess, 1 Thes, 1 Th"},
    {"2 Thessalonians", "", "2 Thess, 2 Thes, 2 Th"},
    {"1 Timothy", "", "1 Tim, 1 Tm, 1 Ti"},
    {"2 Timothy", "", "2 Tim, 2 Tm, 2 Ti"},
    {"Titus", "", "Tit, Ti"},
    {"Philemon", "", "Phlm, Phm"},
    {"Hebrews", "", "Heb, He"},
    {"James", "", "Jas, Jam, Jm"},
    {"1 Peter", "", "1 Pet, 1 Pt, 1 Pe"},
    {"2 Peter", "", "2 Pet, 2 Pt, 2 Pe"},
    {"1 John", "", "1 Jn, 1 Jhn, 1 Jo"},
    {"2 John", "", "2 Jn, 2 Jhn, 2 Jo"},
    {"3 John", "", "3 Jn, 3 Jhn, 3 Jo"},
    {"Jude", "", ""},
    {"Revelation", "Revelations, Apocalypse", "Rev, Rv, Re, Apoc"},
};

const int g_RowCount = int(sizeof(g_Rows) / sizeof(g_Rows[0]));

// A marker for a form that more than one row claims.
const int g_Ambiguous = -1;

QStringList splitForms(const char* p_List)
{
    QStringList forms;
    for (const QString& form : QString::fromLatin1(p_List).split(QLatin1Char(','))) {
        const QString trimmed = form.trimmed();
        if (!trimmed.isEmpty())
            forms.append(trimmed);
    }
    return forms;
}

void claim(QHash<QString, int>& p_Index, const QString& p_Key, int p_Row)
{
    const auto found = p_Index.constFind(p_Key);
    if (found == p_Index.constEnd())
        p_Index.insert(p_Key, p_Row);
    else if (found.value() != p_Row)
        p_Index.insert(p_Key, g_Ambiguous);
}

// Built once, on the first lookup: every folded form of the table with the row it names (or the
// marker), and the folded names whose beginnings count. Beginnings are looked for by a scan of
// these hundred names rather than kept: the scan is small beside a keystroke's lookup
// (bench/README.md, "Typed Bible references"), keeping every beginning would cost the first
// keystroke a thousand strings.
struct BookNameIndex
{
    struct Name
    {
        QString folded;
        int row;
        // The book list's own name, whose two-letter beginnings count as well.
        bool listName;
    };

    QVector<QString> books;
    QHash<QString, int> forms;
    QVector<Name> names;

    BookNameIndex()
    {
        forms.reserve(4 * g_RowCount);
        for (int row = 0; row < g_RowCount; ++row) {
            books.append(QString::fromLatin1(g_Rows[row].book));
            // A row for one chapter of a book shares the book's name, which names the whole book.
            if (g_Rows[row].chapter == 0) {
                const QString name = foldBookName(books.last());
                claim(forms, name, row);
                names.append({name, row, true});
            }
            for (const QString& other : splitForms(g_Rows[row].otherNames)) {
                const QString folded = foldBookName(other);
                claim(forms, folded, row);
                names.append({folded, row, false});
            }
            for (const QString& abbreviation : splitForms(g_Rows[row].abbreviations))
                claim(forms, foldBookName(abbreviation), row);
        }
    }

    // The row whose names alone begin with p_Folded, the marker when none or several do. Two
    // letters are a beginning of the book list's names only: the older and other names are
    // read from their third letter, so that "So" stays the Song of Solomon though "Sophonias"
    // begins so too.
    int rowBeginning(const QString& p_Folded) const
    {
        const int ordinal = p_Folded.at(0).isDigit() ? 1 : 0;
        const int letters = p_Folded.size() - ordinal;
        if (letters < 2)
            return g_Ambiguous;
        int found = g_Ambiguous;
        for (const Name& name : names) {
            if (name.row == found || (letters == 2 && !name.listName) ||
                !name.folded.startsWith(p_Folded))
                continue;
            if (found != g_Ambiguous)
                return g_Ambiguous;
            found = name.row;
        }
        return found;
    }

    // The row of p_Folded as bookForFoldedName reads it.
    int rowOf(const QString& p_Folded) const;
};

const BookNameIndex& bookNameIndex()
{
    static const BookNameIndex index;
    return index;
}

QChar lower(QChar p_Char)
{
    const ushort c = p_Char.unicode();
    return (c >= 'A' && c <= 'Z') ? QChar(c + ('a' - 'A')) : p_Char;
}

// The ordinal a word at the start of a name stands for ("ii" -> 2), 0 when none.
int ordinalWord(const QString& p_Word)
{
    static const char* const words[][2] = {
        {"i", "first"}, {"ii", "second"}, {"iii", "third"}, {"iv", "fourth"}};
    for (int i = 0; i < 4; ++i)
        if (p_Word == QLatin1String(words[i][0]) || p_Word == QLatin1String(words[i][1]))
            return i + 1;
    return 0;
}

} // namespace

int bookNameRowCount()
{
    return g_RowCount;
}

const BookNameRow& bookNameRow(int p_Index)
{
    return g_Rows[p_Index];
}

QStringList bookNameForms(const BookNameRow& p_Row)
{
    QStringList forms{QString::fromLatin1(p_Row.book)};
    forms += splitForms(p_Row.otherNames);
    forms += splitForms(p_Row.abbreviations);
    return forms;
}

QString foldBookName(const QString& p_Name)
{
    const QChar* chars = p_Name.constData();
    const int size = p_Name.size();
    int at = 0;
    while (at < size && chars[at].isSpace())
        ++at;

    QString folded;
    folded.reserve(size);
    if (at < size && chars[at] >= QLatin1Char('1') && chars[at] <= QLatin1Char('4')) {
        // "1", "1st", "2nd", "3rd", "4th"; the suffix only before a space or period, so that
        // "1Sam" keeps its "s".
        const int digit = chars[at].unicode() - '0';
        folded += chars[at++];
        static const char* const suffixes[] = {"st", "nd", "rd", "th"};
        const char* suffix = suffixes[digit - 1];
        if (at + 2 < size && lower(chars[at]) == QLatin1Char(suffix[0]) &&
            lower(chars[at + 1]) == QLatin1Char(suffix[1]) &&
            (chars[at + 2].isSpace() || chars[at + 2] == QLatin1Char('.')))
            at += 2;
    } else {
        // "I" to "IV", "First" to "Fourth", as a word of their own: "Is" is Isaiah.
        int end = at;
        while (end < size && isAsciiLetter(chars[end]))
            ++end;
        if (end < size && end - at <= 6 && chars[end].isSpace()) {
            QString word;
            for (int i = at; i < end; ++i)
                word += lower(chars[i]);
            if (const int ordinal = ordinalWord(word)) {
                folded += QLatin1Char(char('0' + ordinal));
                at = end;
            }
        }
    }

    int letters = 0;
    for (; at < size; ++at) {
        const QChar c = chars[at];
        if (isAsciiLetter(c)) {
            folded += lower(c);
            ++letters;
        } else if (!c.isSpace() && c != QLatin1Char('.')) {
            return QString();
        }
    }
    return letters > 0 ? folded : QString();
}

int BookNameIndex::rowOf(const QString& p_Folded) const
{
    if (p_Folded.isEmpty())
        return g_Ambiguous;
    // A form of the table is never second-guessed by the beginnings of names.
    const auto form = forms.constFind(p_Folded);
    const int row = form != forms.constEnd() ? form.value() : rowBeginning(p_Folded);
    if (row != g_Ambiguous)
        return row;
    // A roman numeral written onto the name ("IICor", "IJohn"), only where the name as it stands
    // names nothing ("Is" and "Isa" are Isaiah, though "1 Sa" is 1 Samuel) and the rest names a
    // numbered book: a folded name that begins with a digit names nothing else.
    for (int ordinal = 3; ordinal >= 1; --ordinal) {
        if (p_Folded.size() <= ordinal)
            continue;
        bool numeral = true;
        for (int i = 0; i < ordinal && numeral; ++i)
            numeral = p_Folded.at(i) == QLatin1Char('i');
        if (!numeral || p_Folded.at(ordinal) == QLatin1Char('i'))
            continue;
        const QString numbered = QLatin1Char(char('0' + ordinal)) + p_Folded.mid(ordinal);
        const auto numberedForm = forms.constFind(numbered);
        const int numberedRow =
            numberedForm != forms.constEnd() ? numberedForm.value() : rowBeginning(numbered);
        if (numberedRow != g_Ambiguous)
            return numberedRow;
    }
    return g_Ambiguous;
}

QString bookForFoldedName(const QString& p_Folded)
{
    const BookNameIndex& index = bookNameIndex();
    const int row = index.rowOf(p_Folded);
    return row != g_Ambiguous ? index.books.at(row) : QString();
}

QString bookForNameAlone(const QString& p_Folded, bool p_Abbreviations)
{
    if (p_Folded.isEmpty())
        return QString();
    const BookNameIndex& index = bookNameIndex();
    int found = g_Ambiguous;
    for (const BookNameIndex::Name& name : index.names) {
        if (name.folded != p_Folded)
            continue;
        if (found != g_Ambiguous && found != name.row)
            return QString();
        found = name.row;
    }
    // Two letters with a vowel are as often a word as a book ("Is", "He", "Am"); "Ps" and "Jn"
    // are no words.
    const bool word =
        p_Folded.size() <= 2 && p_Folded.contains(QRegularExpression(QStringLiteral("[aeiouy]")));
    if (found == g_Ambiguous && p_Abbreviations && !word) {
        const auto form = index.forms.constFind(p_Folded);
        if (form != index.forms.constEnd())
            found = form.value();
    }
    return found != g_Ambiguous ? index.books.at(found) : QString();
}

int chapterForFoldedName(const QString& p_Folded)
{
    const int row = bookNameIndex().rowOf(p_Folded);
    return row != g_Ambiguous ? g_Rows[row].chapter : 0;
}

namespace {

// Whether p_Typed is p_Name with one letter left out, added or changed, or two neighbours
// swapped.
bool oneSlipApart(const QString& p_Typed, const QString& p_Name)
{
    const QStringView typedView(p_Typed);
    const QStringView nameView(p_Name);
    const int typed = p_Typed.size();
    const int name = p_Name.size();
    if (qAbs(typed - name) > 1 || p_Typed == p_Name)
        return false;
    int at = 0;
    while (at < typed && at < name && p_Typed.at(at) == p_Name.at(at))
        ++at;
    if (typed == name) {
        if (typedView.mid(at + 1) == nameView.mid(at + 1))
            return true;
        return at + 1 < typed && p_Typed.at(at) == p_Name.at(at + 1) &&
               p_Typed.at(at + 1) == p_Name.at(at) && typedView.mid(at + 2) == nameView.mid(at + 2);
    }
    return typed < name ? typedView.mid(at) == nameView.mid(at + 1)
                        : typedView.mid(at + 1) == nameView.mid(at);
}

} // namespace

QString bookOneSlipFrom(const QString& p_Folded)
{
    const BookNameIndex& index = bookNameIndex();
    if (p_Folded.isEmpty() || index.rowOf(p_Folded) != g_Ambiguous)
        return QString();
    // Every name a slip away counts, however short: "Jonh" is as near John as Jonah, and a
    // guess between two books is no guess. Only a name of five letters or more is guessed at.
    int found = g_Ambiguous;
    bool longEnough = false;
    for (const BookNameIndex::Name& name : index.names) {
        if (name.row == found || !oneSlipApart(p_Folded, name.folded))
            continue;
        if (found != g_Ambiguous)
            return QString();
        found = name.row;
        const int ordinal = name.folded.at(0).isDigit() ? 1 : 0;
        longEnough = name.folded.size() - ordinal >= 5;
    }
    return found != g_Ambiguous && longEnough ? index.books.at(found) : QString();
}

namespace {

// Translations readers name after a reference, as they abbreviate them and as Bible web sites
// write them out under a verse copied ("John 3:16 English Standard Version", "Isaiah 40:31 New
// International Version (NIV)"). "word" marks the abbreviations that are English words as well;
// "thisText" those that name the text this program holds.
struct TranslationName
{
    const char* abbreviation;
    const char* fullName;
    bool word;
    bool thisText;
};

const TranslationName g_Translations[] = {
    {"WEB", "World English Bible", true, true},
    {"WEBC", "World English Bible Catholic Edition", false, true},
    {"WEBBE", "World English Bible British Edition", false, false},
    {"KJV", "King James Version", false, false},
    {"AKJV", "Authorized King James Version", false, false},
    {"KJ21", "21st Century King James Version", false, false},
    {"NKJV", "New King James Version", false, false},
    {"MKJV", "Modern King James Version", false, false},
    {"NIV", "New International Version", false, false},
    {"NIVUK", "New International Version UK", false, false},
    {"TNIV", "Today's New International Version", false, false},
    {"NIRV", "New International Reader's Version", false, false},
    {"ESV", "English Standard Version", false, false},
    {"ESVUK", "English Standard Version Anglicised", false, false},
    {"RSV", "Revised Standard Version", false, false},
    {"RSVCE", "Revised Standard Version Catholic Edition", false, false},
    {"RSV2CE", "Revised Standard Version Second Catholic Edition", false, false},
    {"NRSV", "New Revised Standard Version", false, false},
    {"NRSVCE", "New Revised Standard Version Catholic Edition", false, false},
    {"NRSVUE", "New Revised Standard Version Updated Edition", false, false},
    {"NASB", "New American Standard Bible", false, false},
    {"NASB95", "New American Standard Bible 1995", false, false},
    {"NASB2020", "New American Standard Bible 2020", false, false},
    {"NAS", "", false, false},
    {"NLT", "New Living Translation", false, false},
    {"CSB", "Christian Standard Bible", false, false},
    {"HCSB", "Holman Christian Standard Bible", false, false},
    {"ASV", "American Standard Version", false, false},
    {"DRA", "Douay-Rheims 1899 American Edition", false, false},
    {"DRB", "Douay-Rheims Bible", false, false},
    {"NAB", "New American Bible", true, false},
    {"NABRE", "New American Bible Revised Edition", false, false},
    {"NJB", "New Jerusalem Bible", false, false},
    {"JB", "Jerusalem Bible", false, false},
    {"NEB", "New English Bible", false, false},
    {"REB", "Revised English Bible", false, false},
    {"CEB", "Common English Bible", false, false},
    {"CEV", "Contemporary English Version", false, false},
    {"GNT", "Good News Translation", false, false},
    {"GNB", "Good News Bible", false, false},
    {"TEV", "Today's English Version", false, false},
    {"MSG", "The Message", false, false},
    {"AMP", "Amplified Bible", true, false},
    {"AMPC", "Amplified Bible Classic Edition", false, false},
    {"NET", "New English Translation", true, false},
    {"LEB", "Lexham English Bible", false, false},
    {"YLT", "Young's Literal Translation", false, false},
    {"ERV", "Easy-to-Read Version", false, false},
    {"NCV", "New Century Version", false, false},
    {"ISV", "International Standard Version", false, false},
    {"MEV", "Modern English Version", false, false},
    {"BSB", "Berean Standard Bible", false, false},
    {"TLB", "The Living Bible", false, false},
    {"NLV", "New Life Version", false, false},
    {"RV", "Revised Version", false, false},
    {"LSB", "Legacy Standard Bible", false, false},
    {"GW", "God's Word Translation", false, false},
};

bool isNameCharacter(QChar p_Char)
{
    return isAsciiLetter(p_Char) || (p_Char >= QLatin1Char('0') && p_Char <= QLatin1Char('9'));
}

// What may stand between two words of a full name as sites write it: spaces, a hyphen, a comma
// ("Amplified Bible, Classic Edition"), an apostrophe ("Young's"), brackets ("New American Bible
// (Revised Edition)").
bool isNameJoiner(QChar p_Char)
{
    return p_Char.isSpace() || QStringLiteral("-,'\u2019()\u2010\u2011\u2013").contains(p_Char);
}

// How much of p_Text, from its start, is p_Name written out, word for word in any case; 0 when
// it is not.
int fullNameLength(QStringView p_Text, const char* p_Name)
{
    const int size = int(p_Text.size());
    int at = 0;
    // Brackets opened between words, to be closed after the last.
    int open = 0;
    const char* c = p_Name;
    while (*c) {
        if (c != p_Name) {
            // Between two words, at least one character that joins them.
            const int from = at;
            for (; at < size && isNameJoiner(p_Text.at(at)); ++at)
                open += p_Text.at(at) == QLatin1Char('(') ? 1 : 0;
            if (at == from)
                return 0;
        }
        for (; *c && isNameCharacter(QLatin1Char(*c)); ++c, ++at)
            if (at == size || p_Text.at(at).toLower() != QChar(QLatin1Char(*c)).toLower())
                return 0;
        while (*c && !isNameCharacter(QLatin1Char(*c)))
            ++c;
    }
    for (; open > 0; --open) {
        if (at == size || p_Text.at(at) != QLatin1Char(')'))
            return 0;
        ++at;
    }
    return at < size && isNameCharacter(p_Text.at(at)) ? 0 : at;
}

// The row whose abbreviation p_Word is, as isTranslationName reads it; null when none.
const TranslationName* abbreviated(QStringView p_Word, bool p_Bracketed)
{
    for (const TranslationName& name : g_Translations) {
        const QLatin1String abbreviation(name.abbreviation);
        if (p_Word == abbreviation ||
            ((p_Bracketed || !name.word) && p_Word.compare(abbreviation, Qt::CaseInsensitive) == 0))
            return &name;
    }
    return nullptr;
}

// An abbreviation at the start of p_Text, in brackets or not: its row, and in p_Length how much
// of the text it takes.
const TranslationName* abbreviationAt(QStringView p_Text, int& p_Length)
{
    const int size = int(p_Text.size());
    int at = 0;
    QChar close;
    if (at < size && (p_Text.at(at) == QLatin1Char('(') || p_Text.at(at) == QLatin1Char('['))) {
        close = p_Text.at(at) == QLatin1Char('(') ? QLatin1Char(')') : QLatin1Char(']');
        ++at;
    }
    const int from = at;
    while (at < size && isNameCharacter(p_Text.at(at)))
        ++at;
    if (at == from || !isAsciiLetter(p_Text.at(from)))
        return nullptr;
    const QStringView word = p_Text.mid(from, at - from);
    if (!close.isNull()) {
        if (at == size || p_Text.at(at) != close)
            return nullptr;
        ++at;
    }
    p_Length = at;
    return abbreviated(word, !close.isNull());
}

} // namespace

bool isTranslationName(const QString& p_Word, bool p_Bracketed)
{
    return abbreviated(p_Word, p_Bracketed) != nullptr;
}

int translationNameAt(QStringView p_Text, QString* p_Other)
{
    const TranslationName* named = nullptr;
    int length = 0;
    for (const TranslationName& name : g_Translations) {
        const int full = *name.fullName ? fullNameLength(p_Text, name.fullName) : 0;
        // The longest name written out wins: "New American Bible Revised Edition" over "New
        // American Bible".
        if (full > length) {
            named = &name;
            length = full;
        }
    }
    if (named) {
        // Its abbreviation may follow, in brackets: "New International Version (NIV)".
        int at = length;
        while (at < p_Text.size() && p_Text.at(at).isSpace())
            ++at;
        int bracketed = 0;
        if (at < p_Text.size() &&
            (p_Text.at(at) == QLatin1Char('(') || p_Text.at(at) == QLatin1Char('[')) &&
            abbreviationAt(p_Text.mid(at), bracketed))
            length = at + bracketed;
    } else {
        named = abbreviationAt(p_Text, length);
        if (!named)
            return 0;
    }
    if (p_Other)
        *p_Other = named->thisText ? QString() : QString::fromLatin1(named->abbreviation);
    return length;
}
