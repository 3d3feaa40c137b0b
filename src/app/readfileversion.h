#ifndef QUORVANE_READFILEVERSION_H
#define QUORVANE_READFILEVERSION_H

#include <string>

// The four numbers of an executable's file version, each 0..65535.
struct FileVersion
{
    int m_Major = 0;
    int m_Minor = 0;
    int m_Build = 0;
    int m_Revision = 0;
};

// Reads the file version stamped into the executable at p_Path. On success the four numbers are
// stored in p_Version and true is returned; on any failure p_Version is left untouched.
// On Windows the version resource is read; elsewhere the version record that the build stamps
// into a section of the ELF file (see versionrecord.h).
// This header needs no Qt, so that the Windows reader can also be built into small probes.
bool readFileVersion(const std::wstring& p_Path, FileVersion& p_Version);

#endif // QUORVANE_READFILEVERSION_H
