# The Windows resources and the Windows readFileVersion(), checked on Linux: console probes are
# cross-compiled with MinGW-w64, run under wine and their resources listed with icoutils.
if(WIN32)
    return()
endif()

quorvane_need_program(QUORVANE_MINGW_CXX g++-mingw-w64-x86-64 x86_64-w64-mingw32-g++)
quorvane_need_program(QUORVANE_MINGW_WINDRES binutils-mingw-w64-x86-64 x86_64-w64-mingw32-windres)
quorvane_need_program(QUORVANE_WINE wine wine wine64)
quorvane_need_program(QUORVANE_WRESTOOL icoutils wrestool)
quorvane_need_program(QUORVANE_ICOTOOL icoutils icotool)
quorvane_tests_can_run(_windows_ready "The Windows resource tests")
if(NOT _windows_ready)
    return()
endif()

set(_probe_dir ${CMAKE_CURRENT_BINARY_DIR}/windows-probes)
add_test(NAME windows_probes_build
    COMMAND ${CMAKE_COMMAND}
        -DPROBE_SOURCE_DIR=${CMAKE_CURRENT_SOURCE_DIR}/windows
        -DPROBE_BINARY_DIR=${_probe_dir}
        -DQUORVANE_SOURCE_DIR=${PROJECT_SOURCE_DIR}
        -DQUORVANE_VERSION=${PROJECT_VERSION}
        -P ${CMAKE_CURRENT_SOURCE_DIR}/windows/build-probes.cmake)
set_tests_properties(windows_probes_build PROPERTIES
    FIXTURES_SETUP windows_probes TIMEOUT 300)

quorvane_add_test(test_windows SOURCES test_windows.cpp)
target_compile_definitions(test_windows PRIVATE
    WINDOWS_PROBE_DIR="${_probe_dir}"
    WINE_PREFIX="${CMAKE_CURRENT_BINARY_DIR}/wineprefix"
    WINE_PROGRAM="${QUORVANE_WINE}"
    WRESTOOL_PROGRAM="${QUORVANE_WRESTOOL}"
    ICOTOOL_PROGRAM="${QUORVANE_ICOTOOL}"
    MAIN_ICON_FILE="${PROJECT_SOURCE_DIR}/resources/images/main_icon.ico"
    MANIFEST_FILE="${PROJECT_SOURCE_DIR}/resources/quorvane.manifest"
    QUORVANE_PROJECT_VERSION="${PROJECT_VERSION}")
# The first start of wine on a new prefix sets the prefix up, which takes a while.
set_tests_properties(test_windows PROPERTIES FIXTURES_REQUIRED windows_probes TIMEOUT 600)

# The real program, cross-compiled against the static Windows toolkit by `make windows` (which
# `make test` runs first): its executable, a session with it under wine, and its installer.
set(QUORVANE_WINDOWS_BUILD_DIR ${PROJECT_SOURCE_DIR}/build-windows CACHE PATH
    "Build tree of the cross-compiled Windows program, as make windows writes it")
set(_windows_program ${QUORVANE_WINDOWS_BUILD_DIR}/src/Quorvane.exe)
set(_windows_installer ${QUORVANE_WINDOWS_BUILD_DIR}/Quorvane-${PROJECT_VERSION}-win64.exe)
if(NOT EXISTS ${_windows_program} AND NOT QUORVANE_REQUIRE_ALL_TESTS)
    message(STATUS "The Windows program tests left out: no ${_windows_program} "
                   "(make windows builds it)")
    return()
endif()
quorvane_need_program(QUORVANE_MINGW_OBJDUMP binutils-mingw-w64-x86-64 x86_64-w64-mingw32-objdump)
quorvane_need_program(QUORVANE_WINESERVER wine wineserver)
quorvane_need_program(QUORVANE_WINE_XVFB xvfb Xvfb)
quorvane_need_program(QUORVANE_WINE_XDOTOOL xdotool xdotool)
quorvane_need_program(QUORVANE_WINE_TESSERACT tesseract-ocr tesseract)
quorvane_need_program(QUORVANE_WINE_PYTHON3 python3 python3)
quorvane_tests_can_run(_windows_program_ready "The Windows program tests")
if(NOT _windows_program_ready)
    return()
endif()

quorvane_add_test(test_windows_program SOURCES test_windows.cpp)
target_compile_definitions(test_windows_program PRIVATE
    WINDOWS_PROBE_DIR="${_probe_dir}"
    WINDOWS_PROGRAM="${_windows_program}"
    OBJDUMP_PROGRAM="${QUORVANE_MINGW_OBJDUMP}"
    WRESTOOL_PROGRAM="${QUORVANE_WRESTOOL}"
    ICOTOOL_PROGRAM="${QUORVANE_ICOTOOL}"
    MAIN_ICON_FILE="${PROJECT_SOURCE_DIR}/resources/images/main_icon.ico"
    MANIFEST_FILE="${PROJECT_SOURCE_DIR}/resources/quorvane.manifest"
    QUORVANE_PROJECT_VERSION="${PROJECT_VERSION}")
set_tests_properties(test_windows_program PROPERTIES LABELS "windows;windows-program")

set(_windows_shots ${CMAKE_CURRENT_BINARY_DIR}/windows-shots)
add_test(NAME windows_program_session
    COMMAND ${QUORVANE_WINE_PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/windows/wine_program.py
            ${_windows_program} ${CMAKE_CURRENT_BINARY_DIR}/wine-program ${_windows_shots}/program)
add_test(NAME windows_installer
    COMMAND ${QUORVANE_WINE_PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/windows/wine_installer.py
            ${_windows_installer} ${CMAKE_CURRENT_BINARY_DIR}/wine-installer
            ${_windows_shots}/installer)
set_tests_properties(windows_program_session windows_installer PROPERTIES
    TIMEOUT 600
    LABELS "windows;windows-program")

# The program at each display scale Windows offers, and what it hands to Qt's Windows
# accessibility bridge (a probe built in the same cross build from the same window code).
add_test(NAME windows_program_scales
    COMMAND ${QUORVANE_WINE_PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/windows/wine_scales.py
            ${_windows_program} ${CMAKE_CURRENT_BINARY_DIR}/wine-scales ${_windows_shots}/scales)
add_test(NAME windows_program_accessibility
    COMMAND ${QUORVANE_WINE_PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/windows/wine_accessibility.py
            ${QUORVANE_WINDOWS_BUILD_DIR}/accessibility_probe.exe
            ${CMAKE_CURRENT_BINARY_DIR}/wine-accessibility)
set_tests_properties(windows_program_scales windows_program_accessibility PROPERTIES
    TIMEOUT 900
    LABELS "windows;windows-program")

# Reading aloud under wine, whose speech service has a voice that cannot speak: the program must
# list the voices installed in its Voice menu, English first, and find out that none can speak
# without hanging, with voices and with no voice at all, saying why on the page.
add_test(NAME windows_program_read_aloud
    COMMAND ${QUORVANE_WINE_PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/windows/wine_read_aloud.py
            ${_windows_program} ${CMAKE_CURRENT_BINARY_DIR}/wine-read-aloud
            ${_windows_shots}/read-aloud)
set_tests_properties(windows_program_read_aloud PROPERTIES
    TIMEOUT 600
    LABELS "windows;windows-program")
