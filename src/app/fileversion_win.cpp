#include "readfileversion.h"

#include <cstdint>
#include <vector>

// Reads the file version from the executable's version resource with the Windows version API.
// The few declarations needed are written out here rather than taken from the system headers,
// so that this file also builds the small console probes that check the resources.

namespace {

// The fixed part of a version resource, as the root block "\" returns it.
struct FixedFileInfo
{
    std::uint32_t m_Signature;
    std::uint32_t m_StructureVersion;
    std::uint32_t m_FileVersionHigh; // major << 16 | minor
    std::uint32_t m_FileVersionLow;  // build << 16 | revision
    std::uint32_t m_ProductVersionHigh;
    std::uint32_t m_ProductVersionLow;
    std::uint32_t m_FlagsMask;
    std::uint32_t m_Flags;
    std::uint32_t m_OperatingSystem;
    std::uint32_t m_Type;
    std::uint32_t m_Subtype;
    std::uint32_t m_DateHigh;
    std::uint32_t m_DateLow;
};

} // namespace

// From version.dll (import library libversion / version.lib). The Windows API's 32-bit
// unsigned integer is "unsigned long" and its boolean an int; both use the standard calling
// convention.
extern "C" {
__declspec(dllimport) unsigned long __stdcall GetFileVersionInfoSizeW(const wchar_t* p_FileName,
                                                                      unsigned long* p_Handle);
__declspec(dllimport) int __stdcall GetFileVersionInfoW(const wchar_t* p_FileName,
                                                        unsigned long p_Handle,
                                                        unsigned long p_Size, void* p_Data);
__declspec(dllimport) int __stdcall VerQueryValueW(const void* p_Block, const wchar_t* p_SubBlock,
                                                   void** p_Buffer, unsigned int* p_Size);
}

bool readFileVersion(const std::wstring& p_Path, FileVersion& p_Version)
{
    const unsigned long size = GetFileVersionInfoSizeW(p_Path.c_str(), nullptr);
    if (size == 0)
        return false;

    std::vector<unsigned char> buffer(size);
    if (!GetFileVersionInfoW(p_Path.c_str(), 0, size, buffer.data()))
        return false;

    void* root = nullptr;
    unsigned int rootSize = 0;
    if (!VerQueryValueW(buffer.data(), L"\\", &root, &rootSize))
        return false;
    // A root block shorter than the fixed part cannot be read safely.
    if (root == nullptr || rootSize < sizeof(FixedFileInfo))
        return false;

    const FixedFileInfo* info = static_cast<const FixedFileInfo*>(root);
    p_Version.m_Major = static_cast<int>(info->m_FileVersionHigh >> 16);
    p_Version.m_Minor = static_cast<int>(info->m_FileVersionHigh & 0xFFFF);
    p_Version.m_Build = static_cast<int>(info->m_FileVersionLow >> 16);
    p_Version.m_Revision = static_cast<int>(info->m_FileVersionLow & 0xFFFF);
    return true;
}
