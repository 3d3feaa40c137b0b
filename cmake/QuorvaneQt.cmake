# The one place that chooses the Qt major version and finds its packages. Everything else links
# the versionless targets (Qt::Core, Qt::Widgets, Qt::rcc ...), which Qt 5.15 and Qt 6 both
# define, so no other CMake file needs to know which Qt it builds with.
#
#   -DQUORVANE_QT_MAJOR=5   Qt 5.15, the default
#   -DQUORVANE_QT_MAJOR=6   Qt 6.4 or later, with the Qt 5 compatibility module for QRegExp
#
# quorvane_find_qt(<components>) finds further components of the same Qt (Test, for example).
# QUORVANE_QT_REGEXP names what a target links for QRegExp: nothing under Qt 5, where it is part
# of Core, and Qt::Core5Compat under Qt 6.
# QUORVANE_QT_X11 names what asks the X11 platform about the display: Qt::X11Extras (QX11Info)
# under Qt 5 on Linux; nothing under Qt 6, whose Gui module answers through its native interface.
# QUORVANE_QT_DEPRECATED_SINCE is the Qt version whose deprecated interfaces warn.
# QUORVANE_QT_SPEECH names Qt's text-to-speech module (Qt::TextToSpeech) where it is found, and
# is empty where it is not; a Linux build requires it.

if(COMMAND quorvane_find_qt)
    return()
endif()

set(QUORVANE_QT_MAJOR 5 CACHE STRING "Major version of Qt to build with: 5 or 6")
set_property(CACHE QUORVANE_QT_MAJOR PROPERTY STRINGS 5 6)

if(QUORVANE_QT_MAJOR STREQUAL "5")
    set(QUORVANE_QT_MINIMUM 5.15)
elseif(QUORVANE_QT_MAJOR STREQUAL "6")
    set(QUORVANE_QT_MINIMUM 6.4)
else()
    message(FATAL_ERROR "QUORVANE_QT_MAJOR is ${QUORVANE_QT_MAJOR}; it must be 5 or 6")
endif()

macro(quorvane_find_qt)
    find_package(Qt${QUORVANE_QT_MAJOR} ${QUORVANE_QT_MINIMUM} REQUIRED COMPONENTS ${ARGN})
endmacro()

quorvane_find_qt(Core)
message(STATUS "Building with Qt ${Qt${QUORVANE_QT_MAJOR}Core_VERSION}")

# The search stays on QRegExp under Qt 6 too, so that it finds exactly the same verses; there it
# lives in the compatibility module.
set(QUORVANE_QT_REGEXP)
if(QUORVANE_QT_MAJOR STREQUAL "6")
    quorvane_find_qt(Core5Compat)
    set(QUORVANE_QT_REGEXP Qt::Core5Compat)
endif()

set(QUORVANE_QT_X11)
if(QUORVANE_QT_MAJOR STREQUAL "5" AND UNIX AND NOT APPLE)
    quorvane_find_qt(X11Extras)
    set(QUORVANE_QT_X11 Qt::X11Extras)
endif()

# Reading aloud speaks through Qt's text-to-speech module on Linux where speech-dispatcher is
# missing. A Linux build is never made without it; a cross build takes it if its toolkit has it,
# though Windows speaks through SAPI directly (SapiEngine).
set(QUORVANE_QT_SPEECH)
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT CMAKE_CROSSCOMPILING)
    quorvane_find_qt(TextToSpeech)
else()
    find_package(Qt${QUORVANE_QT_MAJOR} ${QUORVANE_QT_MINIMUM} QUIET COMPONENTS TextToSpeech)
endif()
if(TARGET Qt${QUORVANE_QT_MAJOR}::TextToSpeech)
    set(QUORVANE_QT_SPEECH Qt::TextToSpeech)
endif()

if(QUORVANE_QT_MAJOR STREQUAL "5")
    set(QUORVANE_QT_DEPRECATED_SINCE 0x050F00)
else()
    set(QUORVANE_QT_DEPRECATED_SINCE 0x060400)
endif()
