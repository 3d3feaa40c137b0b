#ifndef QUORVANE_FILEVERSION_H
#define QUORVANE_FILEVERSION_H

#include "readfileversion.h"

#include <QString>

// "major.minor.build.revision", each number in plain decimal.
QString fileVersionText(const FileVersion& p_Version);

#endif // QUORVANE_FILEVERSION_H
