// The Windows resources and the Windows readFileVersion(), checked on Linux with probes that are
// cross-compiled with the program's resource script and its Windows version reader: run under
// wine, they must report their version; listed and extracted with icoutils, their resources
// must hold the icon group, the version block and the manifest as the program ships them.
// Built once more with WINDOWS_PROGRAM set, the same checks read the real Quorvane.exe, which
// must also be a self-contained program of the graphical subsystem.
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

const QString ProbeDir = QStringLiteral(WINDOWS_PROBE_DIR);

QString probe(const char* p_Name)
{
    return ProbeDir + QLatin1Char('/') + QLatin1String(p_Name) + QStringLiteral(".exe");
}

// The file whose resources are checked: the program's own where it is built, else the probe
// that carries the program's resource script.
QString stamped()
{
#ifdef WINDOWS_PROGRAM
    return QStringLiteral(WINDOWS_PROGRAM);
#else
    return probe("Quorvane");
#endif
}

// Runs a tool to completion and returns its standard output; fails the test on any error.
bool run(const QString& p_Program, const QStringList& p_Arguments, QByteArray& p_Output,
         int p_TimeoutMs = 60000, const QProcessEnvironment& p_Environment = {})
{
    QProcess process;
    if (!p_Environment.isEmpty())
        process.setProcessEnvironment(p_Environment);
    process.start(p_Program, p_Arguments);
    if (!process.waitForFinished(p_TimeoutMs)) {
        qWarning("%s did not finish: %s", qPrintable(p_Program), qPrintable(process.errorString()));
        process.kill();
        process.waitForFinished();
        return false;
    }
    p_Output = process.readAllStandardOutput();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning("%s %s failed: %s", qPrintable(p_Program), qPrintable(p_Arguments.join(' ')),
                 process.readAllStandardError().constData());
        return false;
    }
    return true;
}

// One resource's raw bytes, extracted with wrestool.
QByteArray extractRaw(const QString& p_File, const QString& p_Type, const QString& p_Name)
{
    QByteArray bytes;
    if (!run(QStringLiteral(WRESTOOL_PROGRAM),
             {QStringLiteral("-x"), QStringLiteral("--raw"), QStringLiteral("--type=") + p_Type,
              QStringLiteral("--name=") + p_Name, p_File},
             bytes))
        return QByteArray();
    return bytes;
}

quint32 number(const QByteArray& p_Bytes, int p_Offset, int p_Width)
{
    quint32 value = 0;
    for (int i = p_Width - 1; i >= 0; --i)
        value = (value << 8) | static_cast<quint8>(p_Bytes.at(p_Offset + i));
    return value;
}

// One node of a version resource: a key, a value and child nodes.
struct VersionNode
{
    QString m_Key;
    int m_Type = 0; // 1: text, 0: binary
    QByteArray m_Value;
    QVector<VersionNode> m_Children;
};

int alignUp(int p_Offset)
{
    return (p_Offset + 3) & ~3;
}

// Parses the node at p_Offset, which must end by p_End; returns its end, or -1 when malformed.
int parseVersionNode(const QByteArray& p_Bytes, int p_Offset, int p_End, VersionNode& p_Node)
{
    if (p_Offset + 6 > p_End)
        return -1;
    const int length = static_cast<int>(number(p_Bytes, p_Offset, 2));
    const int valueLength = static_cast<int>(number(p_Bytes, p_Offset + 2, 2));
    p_Node.m_Type = static_cast<int>(number(p_Bytes, p_Offset + 4, 2));
    const int end = p_Offset + length;
    if (length < 6 || end > p_End)
        return -1;
    int position = p_Offset + 6;
    for (;;) {
        if (position + 2 > end)
            return -1;
        const ushort unit = static_cast<ushort>(number(p_Bytes, position, 2));
        position += 2;
        if (unit == 0)
            break;
        p_Node.m_Key.append(QChar(unit));
    }
    position = alignUp(position);
    // A text value's length counts UTF-16 units, a binary one's bytes.
    const int valueBytes = p_Node.m_Type == 1 ? 2 * valueLength : valueLength;
    if (position + valueBytes > end)
        return -1;
    p_Node.m_Value = p_Bytes.mid(position, valueBytes);
    position = alignUp(position + valueBytes);
    while (position < end) {
        VersionNode child;
        const int childEnd = parseVersionNode(p_Bytes, position, end, child);
        if (childEnd < 0)
            return -1;
        p_Node.m_Children.append(child);
        position = alignUp(childEnd);
    }
    return end;
}

QString textValue(const VersionNode& p_Node)
{
    QString text;
    for (int i = 0; i + 1 < p_Node.m_Value.size(); i += 2)
        text.append(QChar(static_cast<ushort>(number(p_Node.m_Value, i, 2))));
    // The stored text ends with exactly one NUL.
    if (text.endsWith(QChar(0)))
        text.chop(1);
    return text;
}

QStringList keys(const VersionNode& p_Node)
{
    QStringList list;
    for (const VersionNode& child : p_Node.m_Children)
        list.append(child.m_Key);
    return list;
}

// An ICO file's images: each directory entry (without the offset) with the bytes it points to.
bool iconImages(const QByteArray& p_Ico, QVector<QByteArray>& p_Images)
{
    if (p_Ico.size() < 6 || number(p_Ico, 0, 2) != 0 || number(p_Ico, 2, 2) != 1)
        return false;
    const int count = static_cast<int>(number(p_Ico, 4, 2));
    for (int i = 0; i < count; ++i) {
        const int entry = 6 + 16 * i;
        if (entry + 16 > p_Ico.size())
            return false;
        const quint32 size = number(p_Ico, entry + 8, 4);
        const quint32 offset = number(p_Ico, entry + 12, 4);
        if (offset > static_cast<quint32>(p_Ico.size()) || size > p_Ico.size() - offset)
            return false;
        p_Images.append(p_Ico.mid(entry, 12) +
                        p_Ico.mid(static_cast<int>(offset), static_cast<int>(size)));
    }
    return true;
}

} // namespace

class TestWindows : public QObject
{
    Q_OBJECT

private slots:
#ifdef WINDOWS_PROGRAM
    void programIsSelfContainedGuiExecutable();
#else
    void probeReportsItsVersion_data();
    void probeReportsItsVersion();
#endif
    void resourceListing();
    void iconGroupHoldsMainIcon();
    void versionBlock_data();
    void versionBlock();
    void manifest();
};

#ifdef WINDOWS_PROGRAM
void TestWindows::programIsSelfContainedGuiExecutable()
{
    QByteArray headers;
    QVERIFY(run(QStringLiteral(OBJDUMP_PROGRAM), {QStringLiteral("-p"), stamped()}, headers));
    const QString text = QString::fromUtf8(headers);

    QVERIFY2(text.contains(QStringLiteral("file format pei-x86-64")), "not a 64-bit executable");
    // No console window: subsystem 2 is the graphical one, 3 the console.
    const QRegularExpression subsystem(QStringLiteral("^Subsystem\\s+(\\S+)"),
                                       QRegularExpression::MultilineOption);
    QCOMPARE(subsystem.match(text).captured(1), QStringLiteral("00000002"));

    // Every DLL it imports comes with Windows itself: no toolkit, C++ runtime or thread library
    // has to be shipped beside it.
    const QStringList system = {
        QStringLiteral("advapi32.dll"), QStringLiteral("comdlg32.dll"),
        QStringLiteral("dwmapi.dll"),   QStringLiteral("gdi32.dll"),
        QStringLiteral("imm32.dll"),    QStringLiteral("kernel32.dll"),
        QStringLiteral("msvcrt.dll"),   QStringLiteral("netapi32.dll"),
        QStringLiteral("ole32.dll"),    QStringLiteral("oleaut32.dll"),
        QStringLiteral("shell32.dll"),  QStringLiteral("shlwapi.dll"),
        QStringLiteral("user32.dll"),   QStringLiteral("userenv.dll"),
        QStringLiteral("uxtheme.dll"),  QStringLiteral("version.dll"),
        QStringLiteral("winmm.dll"),    QStringLiteral("ws2_32.dll"),
        QStringLiteral("wtsapi32.dll"), QStringLiteral("mpr.dll"),
        QStringLiteral("setupapi.dll"), QStringLiteral("crypt32.dll")};
    const QRegularExpression dllName(QStringLiteral("DLL Name: (\\S+)"));
    QStringList imports;
    for (auto it = dllName.globalMatch(text); it.hasNext();)
        imports.append(it.next().captured(1).toLower());
    QVERIFY(imports.contains(QStringLiteral("kernel32.dll")));
    // The version block is read through the Windows version API, from the file itself.
    QVERIFY(imports.contains(QStringLiteral("version.dll")));
    for (const QString& dll : imports)
        QVERIFY2(system.contains(dll), qPrintable(dll + QStringLiteral(" is not part of Windows")));
}
#else
void TestWindows::probeReportsItsVersion_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("expected");

    QTest::newRow("project version")
        << probe("Quorvane") << QStringLiteral(QUORVANE_PROJECT_VERSION);
    QTest::newRow("1.2.30.400") << probe("probe_1_2_30_400") << "1.2.30.400";
    QTest::newRow("no version block") << probe("probe_unstamped") << "no-version";
}

void TestWindows::probeReportsItsVersion()
{
    QFETCH(QString, program);
    QFETCH(QString, expected);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("WINEPREFIX"), QStringLiteral(WINE_PREFIX));
    environment.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
    // No Mono or Gecko installers: a console program needs neither.
    environment.insert(QStringLiteral("WINEDLLOVERRIDES"), QStringLiteral("mscoree,mshtml="));
    QByteArray output;
    // The first run sets up the wine prefix, which takes a while.
    QVERIFY(run(QStringLiteral(WINE_PROGRAM), {program}, output, 300000, environment));
    QCOMPARE(QString::fromLatin1(output), expected + QStringLiteral("\r\n"));
}
#endif

void TestWindows::resourceListing()
{
    QByteArray listing;
    QVERIFY(
        run(QStringLiteral(WRESTOOL_PROGRAM), {QStringLiteral("-l"), stamped()}, listing));
    // "--type=3 --name=1 --language=1033 [type=icon offset=... size=...]" -> "3 1 1033"
    QStringList resources;
    const QRegularExpression line(
        QStringLiteral("^--type=(\\S+) --name=(\\S+) --language=(\\S+) "));
    for (const QString& text : QString::fromUtf8(listing).split('\n', Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch match = line.match(text);
        QVERIFY2(match.hasMatch(), qPrintable(text));
        resources.append(match.captured(1) + ' ' + match.captured(2) + ' ' + match.captured(3));
    }
    QStringList expected;
    for (int id = 1; id <= 8; ++id)
        expected.append(QStringLiteral("3 %1 1033").arg(id)); // the icon images
    expected << QStringLiteral("14 'IDI_ICON1' 1033") << QStringLiteral("16 1 1033")
             << QStringLiteral("24 1 1033");
    QCOMPARE(resources, expected);
}

void TestWindows::iconGroupHoldsMainIcon()
{
    // The group's directory points to icon images 1 to 8 in turn.
    const QByteArray group =
        extractRaw(stamped(), QStringLiteral("14"), QStringLiteral("IDI_ICON1"));
    QVERIFY(group.size() >= 6);
    const int count = static_cast<int>(number(group, 4, 2));
    QCOMPARE(count, 8);
    QCOMPARE(group.size(), 6 + 14 * count);
    for (int i = 0; i < count; ++i)
        QCOMPARE(static_cast<int>(number(group, 6 + 14 * i + 12, 2)), i + 1);

    // Rebuilt as an icon file, the group holds the same images as main_icon.ico, in its order.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString rebuilt = dir.filePath(QStringLiteral("group.ico"));
    QByteArray ignored;
    QVERIFY(
        run(QStringLiteral(WRESTOOL_PROGRAM),
            {QStringLiteral("-x"), QStringLiteral("--type=14"), QStringLiteral("--name=IDI_ICON1"),
             QStringLiteral("-o"), rebuilt, stamped()},
            ignored));

    QByteArray rebuiltList;
    QByteArray originalList;
    QVERIFY(run(QStringLiteral(ICOTOOL_PROGRAM), {QStringLiteral("-l"), rebuilt}, rebuiltList));
    QVERIFY(run(QStringLiteral(ICOTOOL_PROGRAM),
                {QStringLiteral("-l"), QStringLiteral(MAIN_ICON_FILE)}, originalList));
    QVERIFY(!originalList.isEmpty());
    QCOMPARE(QString::fromUtf8(rebuiltList), QString::fromUtf8(originalList));

    QFile original(QStringLiteral(MAIN_ICON_FILE));
    QFile copy(rebuilt);
    QVERIFY(original.open(QIODevice::ReadOnly));
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QVector<QByteArray> originalImages;
    QVector<QByteArray> rebuiltImages;
    QVERIFY(iconImages(original.readAll(), originalImages));
    QVERIFY(iconImages(copy.readAll(), rebuiltImages));
    QCOMPARE(originalImages.size(), 8);
    QVERIFY(rebuiltImages == originalImages);
}

void TestWindows::versionBlock_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<uint>("versionHigh");
    QTest::addColumn<uint>("versionLow");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("fileName");

    // The program's own name, as the Windows build writes it, and a probe named otherwise: the
    // original file name follows the file.
    QTest::newRow("project version")
        << stamped() << 0x00010000u << 0x00000000u << QStringLiteral(QUORVANE_PROJECT_VERSION)
        << QStringLiteral("Quorvane.exe");
#ifndef WINDOWS_PROGRAM
    QTest::newRow("1.2.30.400") << probe("probe_1_2_30_400") << 0x00010002u << 0x001E0190u
                                << "1.2.30.400" << QStringLiteral("probe_1_2_30_400.exe");
#endif
}

void TestWindows::versionBlock()
{
    QFETCH(QString, program);
    QFETCH(uint, versionHigh);
    QFETCH(uint, versionLow);
    QFETCH(QString, text);
    QFETCH(QString, fileName);
    QVERIFY2(QFileInfo::exists(program), qPrintable(program));

    const QByteArray block = extractRaw(program, QStringLiteral("16"), QStringLiteral("1"));
    QVERIFY(!block.isEmpty());
    VersionNode root;
    QCOMPARE(parseVersionNode(block, 0, block.size(), root), block.size());
    QCOMPARE(root.m_Key, QStringLiteral("VS_VERSION_INFO"));
    QCOMPARE(root.m_Type, 0);

    // The fixed part: thirteen 32-bit fields.
    QCOMPARE(root.m_Value.size(), 52);
    const auto field = [&root](int p_Index) { return number(root.m_Value, 4 * p_Index, 4); };
    QCOMPARE(field(0), 0xFEEF04BDu); // signature
    QCOMPARE(field(1), 0x00010000u); // structure version
    QCOMPARE(field(2), quint32(versionHigh));
    QCOMPARE(field(3), quint32(versionLow));
    QCOMPARE(field(4), quint32(versionHigh)); // product version
    QCOMPARE(field(5), quint32(versionLow));
    QCOMPARE(field(6), 0x3Fu); // flags mask
    QCOMPARE(field(7), 0u);    // flags
    QCOMPARE(field(8), 4u);    // 32-bit Windows
    QCOMPARE(field(9), 1u);    // application
    QCOMPARE(field(10), 0u);   // subtype
    QCOMPARE(field(11), 0u);   // date
    QCOMPARE(field(12), 0u);

    // One string-file-info block, no variable-file-info block, one string table.
    QCOMPARE(keys(root), QStringList{QStringLiteral("StringFileInfo")});
    const VersionNode& strings = root.m_Children.first();
    QCOMPARE(keys(strings), QStringList{QStringLiteral("040904B0")});
    const VersionNode& table = strings.m_Children.first();

    QStringList entries;
    for (const VersionNode& entry : table.m_Children) {
        QCOMPARE(entry.m_Type, 1);
        QVERIFY(entry.m_Children.isEmpty());
        entries.append(entry.m_Key + QStringLiteral(" = ") + textValue(entry));
    }
    // The legal notice is the About dialog's rights notice, copyright sign and all.
    const QStringList expected = {QStringLiteral("CompanyName = Drevalin"),
                                  QStringLiteral("FileDescription = Quorvane"),
                                  QStringLiteral("FileVersion = ") + text,
                                  QStringLiteral("LegalCopyright = Copyright \u00A9 2026 Drevalin"),
                                  QStringLiteral("OriginalFilename = ") + fileName,
                                  QStringLiteral("ProductName = Quorvane")};
    QCOMPARE(entries, expected);
}

void TestWindows::manifest()
{
    const QByteArray manifest =
        extractRaw(stamped(), QStringLiteral("24"), QStringLiteral("1"));
    QFile source(QStringLiteral(MANIFEST_FILE));
    QVERIFY(source.open(QIODevice::ReadOnly));
    QCOMPARE(manifest, source.readAll());

    // The attributes Windows acts on, read as XML.
    QStringList found;
    QXmlStreamReader reader(manifest);
    QCOMPARE(reader.readNext(), QXmlStreamReader::StartDocument);
    QCOMPARE(reader.documentEncoding().toString(), QStringLiteral("UTF-8"));
    QVERIFY(reader.isStandaloneDocument());
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        QStringList attributes;
        for (const QXmlStreamAttribute& attribute : reader.attributes())
            attributes.append(attribute.name().toString() + QLatin1Char('=') +
                              attribute.value().toString());
        attributes.sort();
        found.append(reader.namespaceUri().toString() + QLatin1Char(' ') +
                     reader.name().toString() + QLatin1Char(' ') +
                     attributes.join(QLatin1Char(' ')));
    }
    QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
    const QString v1 = QStringLiteral("urn:schemas-microsoft-com:asm.v1");
    const QString v3 = QStringLiteral("urn:schemas-microsoft-com:asm.v3");
    const QStringList expected = {
        v1 + " assembly manifestVersion=1.0",
        v3 + " trustInfo ",
        v3 + " security ",
        v3 + " requestedPrivileges ",
        v3 + " requestedExecutionLevel level=asInvoker uiAccess=false",
        v1 + " dependency ",
        v1 + " dependentAssembly ",
        v1 + " assemblyIdentity language=* name=Microsoft.Windows.Common-Controls "
             "processorArchitecture=* publicKeyToken=6595b64144ccf1df type=win32 version=6.0.0.0",
    };
    QCOMPARE(found, expected);
}

QTEST_GUILESS_MAIN(TestWindows)
#include "test_windows.moc"
