// A Windows console program that reads its own file version with the program's Windows
// readFileVersion() and prints it, or "no-version" when the executable carries none.
#include "readfileversion.h"

#include <cstdio>
#include <string>

extern "C" __declspec(dllimport) unsigned long __stdcall GetModuleFileNameW(void* p_Module,
                                                                            wchar_t* p_FileName,
                                                                            unsigned long p_Size);

int main()
{
    wchar_t path[32768];
    const unsigned long length = GetModuleFileNameW(nullptr, path, sizeof path / sizeof path[0]);
    if (length == 0 || length >= sizeof path / sizeof path[0]) {
        std::printf("no-path\n");
        return 1;
    }
    FileVersion version;
    if (readFileVersion(std::wstring(path, length), version))
        std::printf("%d.%d.%d.%d\n", version.m_Major, version.m_Minor, version.m_Build,
                    version.m_Revision);
    else
        std::printf("no-version\n");
    return 0;
}
