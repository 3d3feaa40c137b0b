#include "fileversion.h"

bool readFileVersion(const std::wstring& p_Path, FileVersion& p_Version)
{
    // Placeholder: the ELF reader replaces this.
    (void)p_Path;
    (void)p_Version;
    return false;
}
