// The file version stamped into ELF executables: read back from real stamped executables, from
// damaged copies of them and from small hand-built ELF files of both classes and byte orders.
#include "fileversion.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <cstring>
#include <elf.h>

namespace {

// A record that no file under test carries, to show that failures leave it untouched.
FileVersion sentinel()
{
    // Four different nonzero values, so that a record that was cleared, partly written or had its
    // fields swapped no longer equals this one.
    FileVersion version;
    version.m_Major = 11;
    version.m_Minor = 22;
    version.m_Build = 33;
    version.m_Revision = 44;
    return version;
}

// Appends p_Value to p_Out in p_Width bytes of the given byte order.
void putNumber(QByteArray& p_Out, quint64 p_Value, int p_Width, bool p_BigEndian)
{
    for (int i = 0; i < p_Width; ++i) {
        // The shift picks which byte goes out next: for 0x0102 in two bytes, big-endian shifts by
        // 8 and then 0 and gives 01 02, while little-endian shifts by 0 and then 8 and gives 02
        // 01.
        const int shift = 8 * (p_BigEndian ? p_Width - 1 - i : i);
        p_Out.append(static_cast<char>((p_Value >> shift) & 0xFF));
    }
}

// The 16-byte version record as the build stamps it.
QByteArray versionRecord(int p_Major, int p_Minor, int p_Build, int p_Revision)
{
    // The explicit length keeps the NUL; without it the array would stop at seven bytes and the
    // record would be 15 bytes long.
    QByteArray record("QRVNVR1", 8); // signature with its NUL
    for (int part : {p_Major, p_Minor, p_Build, p_Revision})
        putNumber(record, static_cast<quint64>(part), 2, false);
    return record;
}

// A minimal relocatable ELF file: a null section, the section-name table and one section
// p_SectionName holding p_Content; the section headers come last, as linkers write them.
QByteArray makeElf(bool p_Is64, bool p_BigEndian, const QByteArray& p_SectionName,
                   const QByteArray& p_Content)
{
    const int headerSize = p_Is64 ? 64 : 52;
    const int entrySize = p_Is64 ? 64 : 40;
    const int wordSize = p_Is64 ? 8 : 4;
    // The length is given because the table starts with a NUL. ".shstrtab" begins at offset 1 and
    // its NUL is byte 10, so the next name starts at offset 11, kept in contentName.
    QByteArray names("\0.shstrtab\0", 11);
    const int contentName = names.size();
    names.append(p_SectionName).append('\0');
    const quint64 namesOffset = headerSize;
    const quint64 contentOffset = namesOffset + names.size();
    // The ELF header is written first but must hold this offset, so the layout is worked out
    // before any byte is appended. With 64-bit headers, ".quorvane_version" and a 16-byte record,
    // the names take 29 bytes, the content starts at 93 and the table at 109.
    const quint64 tableOffset = contentOffset + p_Content.size();

    // The literal is split because E and F are hex digits, and "\x7FE" would be read as one longer
    // escape.
    QByteArray elf("\x7F"
                   "ELF",
                   4);
    // Class and data encoding: 2 means 64-bit here and big-endian on the next line. Together with
    // the version byte and nine zero bytes they fill the 16 bytes of e_ident.
    elf.append(static_cast<char>(p_Is64 ? 2 : 1));
    elf.append(static_cast<char>(p_BigEndian ? 2 : 1));
    elf.append('\1');
    elf.append(QByteArray(9, '\0'));
    putNumber(elf, 1, 2, p_BigEndian);        // e_type: relocatable
    putNumber(elf, 0, 2, p_BigEndian);        // e_machine
    putNumber(elf, 1, 4, p_BigEndian);        // e_version
    putNumber(elf, 0, wordSize, p_BigEndian); // e_entry
    putNumber(elf, 0, wordSize, p_BigEndian); // e_phoff
    putNumber(elf, tableOffset, wordSize, p_BigEndian);
    putNumber(elf, 0, 4, p_BigEndian); // e_flags
    putNumber(elf, headerSize, 2, p_BigEndian);
    putNumber(elf, 0, 2, p_BigEndian); // e_phentsize
    putNumber(elf, 0, 2, p_BigEndian); // e_phnum
    putNumber(elf, entrySize, 2, p_BigEndian);
    putNumber(elf, 3, 2, p_BigEndian); // e_shnum
    putNumber(elf, 1, 2, p_BigEndian); // e_shstrndx
    elf.append(names).append(p_Content);

    // Appends one section header at the end of the image. The fields written take 40 of 64 bytes
    // in the 64-bit class and 24 of 40 in the 32-bit class; the closing append fills the rest with
    // zeros, which leaves sh_link, sh_info, sh_addralign and sh_entsize at 0.
    const auto section = [&](quint64 p_Name, quint64 p_Type, quint64 p_Offset, quint64 p_Size) {
        const int start = elf.size();
        putNumber(elf, p_Name, 4, p_BigEndian);
        putNumber(elf, p_Type, 4, p_BigEndian);
        putNumber(elf, 0, wordSize, p_BigEndian); // sh_flags
        putNumber(elf, 0, wordSize, p_BigEndian); // sh_addr
        putNumber(elf, p_Offset, wordSize, p_BigEndian);
        putNumber(elf, p_Size, wordSize, p_BigEndian);
        elf.append(QByteArray(entrySize - (elf.size() - start), '\0'));
    };
    // The order of these calls sets the section indices: the name table must come second to match
    // e_shstrndx 1, and the three calls must match e_shnum 3.
    section(0, 0, 0, 0);
    section(1, 3, namesOffset, names.size());                 // SHT_STRTAB
    section(contentName, 1, contentOffset, p_Content.size()); // SHT_PROGBITS
    return elf;
}

QByteArray readAll(const QString& p_Path)
{
    QFile file(p_Path);
    // An unreadable file gives an empty array, which initTestCase catches with its size check
    // before it parses the image.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// Offset of the section header named p_Name in a 64-bit little-endian ELF image, or -1.
qint64 sectionHeaderOffset(const QByteArray& p_Image, const char* p_Name)
{
    // Headers are copied out with memcpy because the byte array promises no alignment for them.
    // The offsets are used as read, so p_Image must be a complete image and not one of the damaged
    // copies.
    Elf64_Ehdr header;
    std::memcpy(&header, p_Image.constData(), sizeof header);
    const auto shdr = [&](quint64 p_Index) {
        Elf64_Shdr section;
        std::memcpy(&section, p_Image.constData() + header.e_shoff + p_Index * header.e_shentsize,
                    sizeof section);
        return section;
    };
    const Elf64_Shdr names = shdr(header.e_shstrndx);
    for (quint64 i = 0; i < header.e_shnum; ++i) {
        // strcmp compares up to the NUL, so a name that only starts like p_Name does not match.
        if (std::strcmp(p_Image.constData() + names.sh_offset + shdr(i).sh_name, p_Name) == 0)
            return static_cast<qint64>(header.e_shoff + i * header.e_shentsize);
    }
    return -1;
}

// Callers name T explicitly because it decides how many bytes are overwritten, and it must match
// the width of the ELF field. The value is stored in the host's byte order. The non-const data()
// detaches the array first, so patching a copy of the stamped image leaves the original as it was.
template <typename T> void patch(QByteArray& p_Image, qint64 p_Offset, T p_Value)
{
    std::memcpy(p_Image.data() + p_Offset, &p_Value, sizeof p_Value);
}

} // namespace

// Qt Test runs the private slots: initTestCase once before the others, then each test once per row
// of the function with the same name plus "_data". The files written by initTestCase are therefore
// in place when the rows refer to them.
class TestVersion : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readsStampedVersion_data();
    void readsStampedVersion();
    void helperReportsItsOwnVersion_data();
    void helperReportsItsOwnVersion();

private:
    QString write(const QString& p_Name, const QByteArray& p_Content);

    // Removes the directory and the files in it when the test object is destroyed.
    QTemporaryDir m_Dir;
};

QString TestVersion::write(const QString& p_Name, const QByteArray& p_Content)
{
    const QString path = m_Dir.filePath(p_Name);
    QFile file(path);
    // A short write counts as a failure too, since a file cut by accident would make the rows that
    // expect a failed read pass for the wrong reason. The process ends here, so callers need not
    // check the path.
    if (!file.open(QIODevice::WriteOnly) || file.write(p_Content) != p_Content.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void TestVersion::initTestCase()
{
    QVERIFY(m_Dir.isValid());
    const QByteArray stamped = readAll(QStringLiteral(VERSION_HELPER_1_2_30_400));
    // Also fails when the helper could not be read, before anything is copied out of the image.
    QVERIFY(stamped.size() > 4096);
    // The fifth byte, 2, marks the 64-bit class, which sectionHeaderOffset and the Elf64 patches
    // below rely on.
    QCOMPARE(stamped.left(5), QByteArray("\x7F"
                                         "ELF\x02",
                                         5));

    write(QStringLiteral("copy"), stamped);
    write(QStringLiteral("empty"), QByteArray());
    // The text contains a version number but has no ELF signature.
    write(QStringLiteral("text"), QByteArray("#!/bin/sh\necho 1.2.30.400\n"));
    // A 64-bit ELF header has 64 bytes and e_shoff starts at byte 40, so this copy ends just
    // before that field.
    write(QStringLiteral("cut-in-header"), stamped.left(40));
    // Linkers put the section headers at the end, so half the file has none of them.
    write(QStringLiteral("cut-in-half"), stamped.left(stamped.size() / 2));
    write(QStringLiteral("cut-before-last-header"), stamped.left(stamped.size() - 1));

    QByteArray image = stamped;
    // The table starts inside the file, but only 8 bytes remain there and not even one 64-byte
    // section header fits.
    patch<quint64>(image, offsetof(Elf64_Ehdr, e_shoff), static_cast<quint64>(stamped.size() - 8));
    write(QStringLiteral("table-past-end"), image);

    image = stamped;
    // This is 2^64 - 17. Adding one 64-byte header wraps around to 47, so a bounds check that adds
    // offset and size in 64 bits would wrongly accept it.
    patch<quint64>(image, offsetof(Elf64_Ehdr, e_shoff), ~quint64(0) - 16);
    write(QStringLiteral("table-offset-wraps"), image);

    image = stamped;
    // 0xFFF0 lies in the range ELF reserves for special indices, so it names no real section
    // header.
    patch<quint16>(image, offsetof(Elf64_Ehdr, e_shstrndx), 0xFFF0);
    write(QStringLiteral("name-table-index-out-of-range"), image);

    // This is the position of the section's header, not of the version record it describes. Offset
    // 0 holds the ELF header, so a found section is always above 0 and -1 means it is absent.
    const qint64 record = sectionHeaderOffset(stamped, ".quorvane_version");
    QVERIFY(record > 0);
    image = stamped;
    patch<quint64>(image, record + offsetof(Elf64_Shdr, sh_offset),
                   static_cast<quint64>(stamped.size()));
    write(QStringLiteral("record-past-end"), image);

    image = stamped;
    // This is 2^64 - 5, so adding the 16 bytes of the record wraps around to 11.
    patch<quint64>(image, record + offsetof(Elf64_Shdr, sh_offset), ~quint64(0) - 4);
    write(QStringLiteral("record-offset-wraps"), image);

    image = stamped;
    patch<quint32>(image, record + offsetof(Elf64_Shdr, sh_name), 0x7FFFFFFF);
    write(QStringLiteral("record-name-past-table"), image);

    image = stamped;
    Elf64_Shdr recordHeader;
    std::memcpy(&recordHeader, stamped.constData() + record, sizeof recordHeader);
    // Only the first signature byte changes; the section and the version numbers after the
    // signature stay intact, so the signature alone must cause the refusal.
    image[static_cast<int>(recordHeader.sh_offset)] = 'X';
    write(QStringLiteral("wrong-signature"), image);

    image = stamped;
    // One byte less than the record needs. The bytes themselves are still in the file, so only the
    // declared size shows the fault.
    patch<quint64>(image, record + offsetof(Elf64_Shdr, sh_size), 15);
    write(QStringLiteral("record-too-short"), image);

    const QByteArray record3456 = versionRecord(3, 4, 5, 6);
    write(QStringLiteral("elf32-little"), makeElf(false, false, ".quorvane_version", record3456));
    write(QStringLiteral("elf32-big"), makeElf(false, true, ".quorvane_version", record3456));
    write(QStringLiteral("elf64-little"), makeElf(true, false, ".quorvane_version", record3456));
    write(QStringLiteral("elf64-big"), makeElf(true, true, ".quorvane_version", record3456));
    // Padding after the record, as sanitizers add to globals, does not matter.
    write(QStringLiteral("elf64-padded"),
          makeElf(true, false, ".quorvane_version", record3456 + QByteArray(48, '\0')));
    // A section whose name only begins like the version section's is another section.
    write(QStringLiteral("elf64-longer-name"),
          makeElf(true, false, ".quorvane_version2", record3456));
    // Catches a comparison that stops at the end of the name found in the file, as the longer name
    // catches one that stops at the end of the name sought.
    write(QStringLiteral("elf64-shorter-name"),
          makeElf(true, false, ".quorvane_versio", record3456));
}

void TestVersion::readsStampedVersion_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected"); // empty: the read must fail

    // Only builds the path and creates nothing, so "no-such-file" below stays missing.
    const auto temp = [this](const char* p_Name) { return m_Dir.filePath(QLatin1String(p_Name)); };

    QTest::newRow("stamped 1.0.0.0") << QStringLiteral(VERSION_HELPER_1_0_0_0) << "1.0.0.0";
    QTest::newRow("stamped 1.2.30.400")
        << QStringLiteral(VERSION_HELPER_1_2_30_400) << "1.2.30.400";
    // 65535 is the largest value a two-byte part can hold.
    QTest::newRow("stamped 65535.0.0.1")
        << QStringLiteral(VERSION_HELPER_65535_0_0_1) << "65535.0.0.1";
    QTest::newRow("the program itself")
        << QStringLiteral(QUORVANE_EXECUTABLE) << QStringLiteral(QUORVANE_PROJECT_VERSION);
    QTest::newRow("copied elsewhere") << temp("copy") << "1.2.30.400";
    QTest::newRow("hand-built ELF32 little-endian") << temp("elf32-little") << "3.4.5.6";
    QTest::newRow("hand-built ELF32 big-endian") << temp("elf32-big") << "3.4.5.6";
    QTest::newRow("hand-built ELF64 little-endian") << temp("elf64-little") << "3.4.5.6";
    QTest::newRow("hand-built ELF64 big-endian") << temp("elf64-big") << "3.4.5.6";
    QTest::newRow("padding after the record") << temp("elf64-padded") << "3.4.5.6";

    // From here on the expected text is empty, which makes readsStampedVersion demand a failed
    // read and an untouched record.
    QTest::newRow("not stamped") << QStringLiteral(VERSION_HELPER_NONE) << QString();
    QTest::newRow("missing file") << temp("no-such-file") << QString();
    QTest::newRow("empty path") << QString() << QString();
    QTest::newRow("a directory") << m_Dir.path() << QString();
    QTest::newRow("empty file") << temp("empty") << QString();
    QTest::newRow("not ELF") << temp("text") << QString();
    QTest::newRow("truncated in the ELF header") << temp("cut-in-header") << QString();
    QTest::newRow("truncated to half") << temp("cut-in-half") << QString();
    QTest::newRow("truncated by one byte") << temp("cut-before-last-header") << QString();
    QTest::newRow("section table past the end") << temp("table-past-end") << QString();
    QTest::newRow("section table offset wraps") << temp("table-offset-wraps") << QString();
    QTest::newRow("name table index out of range")
        << temp("name-table-index-out-of-range") << QString();
    QTest::newRow("record offset past the end") << temp("record-past-end") << QString();
    QTest::newRow("record offset wraps") << temp("record-offset-wraps") << QString();
    QTest::newRow("record name past the name table") << temp("record-name-past-table") << QString();
    QTest::newRow("wrong signature") << temp("wrong-signature") << QString();
    QTest::newRow("record section too short") << temp("record-too-short") << QString();
    QTest::newRow("longer section name") << temp("elf64-longer-name") << QString();
    QTest::newRow("shorter section name") << temp("elf64-shorter-name") << QString();
}

void TestVersion::readsStampedVersion()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);

    // Starting from known values lets the failure branch see any write to the record, even one
    // made before the read gave up.
    FileVersion version = sentinel();
    const bool ok = readFileVersion(path.toStdWString(), version);
    if (expected.isEmpty()) {
        QVERIFY(!ok);
        const FileVersion untouched = sentinel();
        QCOMPARE(version.m_Major, untouched.m_Major);
        QCOMPARE(version.m_Minor, untouched.m_Minor);
        QCOMPARE(version.m_Build, untouched.m_Build);
        QCOMPARE(version.m_Revision, untouched.m_Revision);
    } else {
        QVERIFY(ok);
        // Compares through fileVersionText, so these rows check the text form along with the
        // numbers read.
        QCOMPARE(fileVersionText(version), expected);
    }
}

void TestVersion::helperReportsItsOwnVersion_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("expected");

    QTest::newRow("1.0.0.0") << QStringLiteral(VERSION_HELPER_1_0_0_0) << "1.0.0.0";
    QTest::newRow("1.2.30.400") << QStringLiteral(VERSION_HELPER_1_2_30_400) << "1.2.30.400";
    QTest::newRow("65535.0.0.1") << QStringLiteral(VERSION_HELPER_65535_0_0_1) << "65535.0.0.1";
    // A helper without a stamp must still exit with code 0; only its output differs.
    QTest::newRow("not stamped") << QStringLiteral(VERSION_HELPER_NONE) << "no-version";
}

void TestVersion::helperReportsItsOwnVersion()
{
    QFETCH(QString, program);
    QFETCH(QString, expected);

    QProcess helper;
    helper.start(program, QStringList());
    // False if the helper could not be started or has not finished within 30 seconds; the error
    // string tells which.
    QVERIFY2(helper.waitForFinished(30000), qPrintable(helper.errorString()));
    // Checked before the exit code, which means nothing after a crash.
    QCOMPARE(helper.exitStatus(), QProcess::NormalExit);
    QCOMPARE(helper.exitCode(), 0);
    // The whole output must match, so extra text or a missing final newline fails as well.
    QCOMPARE(QString::fromLocal8Bit(helper.readAllStandardOutput()), expected + QLatin1Char('\n'));
}

// Supplies a main function with a QCoreApplication, so the tests need no display. The moc output
// is included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestVersion)
#include "test_version.moc"
