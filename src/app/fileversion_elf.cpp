#include "fileversion.h"
#include "versionrecord.h"

#include <QFile>
#include <QString>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

// Reads the version record that the build stamps into its own section of the ELF executable.
// The file is taken as untrusted input: every offset and size read from it is checked against
// the file's size before it is used, with arithmetic that cannot overflow.

namespace {

// ELF identification and header constants.
const unsigned char ElfMagic[4] = {0x7F, 'E', 'L', 'F'};
enum : unsigned {
    IdentClass = 4,
    IdentData = 5,
    IdentSize = 16,
    Class32 = 1,
    Class64 = 2,
    DataLittle = 1,
    DataBig = 2,
    SectionNoBits = 8,            // section type that occupies no space in the file
    SectionIndexExtended = 0xFFFF // the string table index lives in section 0's link field
};

// Upper bounds on what is read into memory: far beyond any real executable's section table and
// section-name table, but small enough that a damaged header cannot make us allocate gigabytes.
const std::uint64_t MaxSectionTableSize = 16u * 1024u * 1024u;
const std::uint64_t MaxNameTableSize = 16u * 1024u * 1024u;

// Where the fields this reader needs sit in the two ELF classes.
struct ElfLayout
{
    unsigned m_HeaderSize;
    unsigned m_SectionTableOffset; // e_shoff
    unsigned m_SectionEntrySize;   // e_shentsize
    unsigned m_SectionCount;       // e_shnum
    unsigned m_NameTableIndex;     // e_shstrndx
    unsigned m_AddressSize;        // 4 or 8: width of e_shoff, sh_offset and sh_size
    unsigned m_MinEntrySize;       // size of one section header
    unsigned m_NameAt;             // sh_name
    unsigned m_TypeAt;             // sh_type
    unsigned m_OffsetAt;           // sh_offset
    unsigned m_SizeAt;             // sh_size
    unsigned m_LinkAt;             // sh_link
};

const ElfLayout Elf32Layout = {52, 0x20, 0x2E, 0x30, 0x32, 4, 40, 0, 4, 16, 20, 24};
const ElfLayout Elf64Layout = {64, 0x28, 0x3A, 0x3C, 0x3E, 8, 64, 0, 4, 24, 32, 40};

struct Section
{
    std::uint32_t m_Name = 0;
    std::uint32_t m_Type = 0;
    std::uint64_t m_Offset = 0;
    std::uint64_t m_Size = 0;
    std::uint32_t m_Link = 0;
};

class ElfFile
{
public:
    explicit ElfFile(const QString& p_Path) : m_File(p_Path) {}

    bool findVersionRecord(unsigned char p_Record[VersionRecordSize]);

private:
    bool readAt(std::uint64_t p_Offset, std::uint64_t p_Size, unsigned char* p_Buffer);
    bool fits(std::uint64_t p_Offset, std::uint64_t p_Size) const;
    std::uint64_t number(const unsigned char* p_Bytes, unsigned p_Width) const;
    Section sectionAt(const std::vector<unsigned char>& p_Table, std::uint64_t p_Index) const;

    QFile m_File;
    std::uint64_t m_FileSize = 0;
    const ElfLayout* m_Layout = nullptr;
    bool m_BigEndian = false;
    std::uint64_t m_EntrySize = 0;
};

bool ElfFile::fits(std::uint64_t p_Offset, std::uint64_t p_Size) const
{
    // p_Offset + p_Size <= m_FileSize, written so that the sum cannot wrap around.
    return p_Offset <= m_FileSize && p_Size <= m_FileSize - p_Offset;
}

bool ElfFile::readAt(std::uint64_t p_Offset, std::uint64_t p_Size, unsigned char* p_Buffer)
{
    if (!fits(p_Offset, p_Size))
        return false;
    if (p_Size == 0)
        return true;
    if (p_Offset > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max()) ||
        p_Size > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max()))
        return false;
    if (!m_File.seek(static_cast<qint64>(p_Offset)))
        return false;
    return m_File.read(reinterpret_cast<char*>(p_Buffer), static_cast<qint64>(p_Size)) ==
           static_cast<qint64>(p_Size);
}

std::uint64_t ElfFile::number(const unsigned char* p_Bytes, unsigned p_Width) const
{
    std::uint64_t value = 0;
    for (unsigned i = 0; i < p_Width; ++i) {
        const unsigned index = m_BigEndian ? i : p_Width - 1 - i;
        value = (value << 8) | p_Bytes[index];
    }
    return value;
}

Section ElfFile::sectionAt(const std::vector<unsigned char>& p_Table, std::uint64_t p_Index) const
{
    const unsigned char* entry = p_Table.data() + p_Index * m_EntrySize;
    Section section;
    section.m_Name = static_cast<std::uint32_t>(number(entry + m_Layout->m_NameAt, 4));
    section.m_Type = static_cast<std::uint32_t>(number(entry + m_Layout->m_TypeAt, 4));
    section.m_Offset = number(entry + m_Layout->m_OffsetAt, m_Layout->m_AddressSize);
    section.m_Size = number(entry + m_Layout->m_SizeAt, m_Layout->m_AddressSize);
    section.m_Link = static_cast<std::uint32_t>(number(entry + m_Layout->m_LinkAt, 4));
    return section;
}

bool ElfFile::findVersionRecord(unsigned char p_Record[VersionRecordSize])
{
    if (!m_File.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = m_File.size();
    if (size <= 0)
        return false;
    m_FileSize = static_cast<std::uint64_t>(size);

    // Identification: magic, class and byte order.
    unsigned char header[64];
    if (!readAt(0, IdentSize, header) || std::memcmp(header, ElfMagic, sizeof ElfMagic) != 0)
        return false;
    if (header[IdentClass] == Class32)
        m_Layout = &Elf32Layout;
    else if (header[IdentClass] == Class64)
        m_Layout = &Elf64Layout;
    else
        return false;
    if (header[IdentData] != DataLittle && header[IdentData] != DataBig)
        return false;
    m_BigEndian = header[IdentData] == DataBig;

    if (!readAt(0, m_Layout->m_HeaderSize, header))
        return false;
    const std::uint64_t tableOffset =
        number(header + m_Layout->m_SectionTableOffset, m_Layout->m_AddressSize);
    m_EntrySize = number(header + m_Layout->m_SectionEntrySize, 2);
    std::uint64_t count = number(header + m_Layout->m_SectionCount, 2);
    std::uint64_t nameIndex = number(header + m_Layout->m_NameTableIndex, 2);
    if (tableOffset == 0 || m_EntrySize < m_Layout->m_MinEntrySize)
        return false;

    // Section 0 is always present; with very many sections it holds the real count and the
    // real index of the name table.
    std::vector<unsigned char> table(m_EntrySize);
    if (!readAt(tableOffset, m_EntrySize, table.data()))
        return false;
    const Section first = sectionAt(table, 0);
    if (count == 0)
        count = first.m_Size;
    if (nameIndex == SectionIndexExtended)
        nameIndex = first.m_Link;
    if (count == 0 || nameIndex >= count)
        return false;

    // The whole section table. count and the entry size are bounded before they are multiplied.
    if (count > MaxSectionTableSize / m_EntrySize)
        return false;
    const std::uint64_t tableSize = count * m_EntrySize;
    if (!fits(tableOffset, tableSize))
        return false;
    table.resize(static_cast<std::size_t>(tableSize));
    if (!readAt(tableOffset, tableSize, table.data()))
        return false;

    // The section-name string table.
    const Section names = sectionAt(table, nameIndex);
    if (names.m_Type == SectionNoBits || names.m_Size > MaxNameTableSize ||
        !fits(names.m_Offset, names.m_Size))
        return false;
    std::vector<unsigned char> nameTable(static_cast<std::size_t>(names.m_Size));
    if (!readAt(names.m_Offset, names.m_Size, nameTable.data()))
        return false;

    // The wanted name, with its terminating NUL, must lie wholly inside the name table.
    const char* const wanted = QUORVANE_VERSION_SECTION;
    const std::uint64_t wantedSize = std::strlen(wanted) + 1;
    for (std::uint64_t i = 0; i < count; ++i) {
        const Section section = sectionAt(table, i);
        if (section.m_Name >= names.m_Size || wantedSize > names.m_Size - section.m_Name)
            continue;
        if (std::memcmp(nameTable.data() + section.m_Name, wanted, wantedSize) != 0)
            continue;
        // This is the version section: it must hold the record, and the record the signature.
        if (section.m_Type == SectionNoBits || section.m_Size < VersionRecordSize)
            return false;
        if (!readAt(section.m_Offset, VersionRecordSize, p_Record))
            return false;
        return std::memcmp(p_Record, QUORVANE_VERSION_SIGNATURE, VersionSignatureSize) == 0;
    }
    return false;
}

} // namespace

bool readFileVersion(const std::wstring& p_Path, FileVersion& p_Version)
{
    if (p_Path.empty())
        return false;
    unsigned char record[VersionRecordSize];
    ElfFile file(QString::fromStdWString(p_Path));
    if (!file.findVersionRecord(record))
        return false;

    const auto part = [&record](unsigned p_Index) {
        const unsigned offset = VersionSignatureSize + 2 * p_Index;
        return static_cast<int>(record[offset] | (record[offset + 1] << 8));
    };
    p_Version.m_Major = part(0);
    p_Version.m_Minor = part(1);
    p_Version.m_Build = part(2);
    p_Version.m_Revision = part(3);
    return true;
}
