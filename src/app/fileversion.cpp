/*
 * Turns a version's four numbers into dotted text for display.
 */
#include "fileversion.h"

QString fileVersionText(const FileVersion& p_Version)
{
    return QString::number(p_Version.m_Major, 10) + QLatin1Char('.') +
           QString::number(p_Version.m_Minor, 10) + QLatin1Char('.') +
           QString::number(p_Version.m_Build, 10) + QLatin1Char('.') +
           QString::number(p_Version.m_Revision, 10);
}
