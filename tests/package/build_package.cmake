# Builds the Debian package from the build tree with cpack into PACKAGE_DIR and checks what a
# package manager reads of it: the control fields (dependencies from dpkg-shlibdeps) and the
# files it installs.
#
#   cmake -DCPACK=... -DDPKG_DEB=... -DCONFIG=<build>/CPackConfig.cmake -DPACKAGE_DIR=...
#         -DVERSION=... -DMAINTAINER=... -DAPP_ID=... "-DSIZES=16;24;..." -P build_package.cmake

foreach(var CPACK DPKG_DEB CONFIG PACKAGE_DIR VERSION MAINTAINER APP_ID SIZES)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "${var} is not set")
    endif()
endforeach()

file(REMOVE_RECURSE ${PACKAGE_DIR})
execute_process(COMMAND ${CPACK} -G DEB --config ${CONFIG} -B ${PACKAGE_DIR}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cpack failed (${result}):\n${output}")
endif()
file(GLOB debs ${PACKAGE_DIR}/*.deb)
list(LENGTH debs count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "expected one package in ${PACKAGE_DIR}, found: ${debs}")
endif()
get_filename_component(name ${debs} NAME)
if(NOT name MATCHES "^quorvane_${VERSION}_[a-z0-9]+\\.deb$")
    message(FATAL_ERROR "the package is named ${name}, not quorvane_${VERSION}_<arch>.deb")
endif()

function(field key expected)
    execute_process(COMMAND ${DPKG_DEB} -f ${debs} ${key} OUTPUT_VARIABLE value
                    OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE result)
    if(NOT result EQUAL 0 OR NOT value MATCHES "${expected}")
        message(FATAL_ERROR "control field ${key} is '${value}', expected to match '${expected}'")
    endif()
endfunction()
string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" maintainer_pattern "${MAINTAINER}")
field(Package "^quorvane$")
field(Version "^${VERSION}$")
field(Section "^text$")
field(Maintainer "^${maintainer_pattern}$")
# A synopsis, then an extended description of a few lines.
field(Description "^[^\n]+\n .+\n .+")
# Worked out from the program's libraries, with their versions: the toolkit and what asks X11
# about a compositing manager (Qt 5's X11 extras; libxcb itself under Qt 6, with the module
# that keeps QRegExp).
if(QT_MAJOR STREQUAL "6")
    field(Depends "(^|, )libqt6widgets6 \\(>= [^)]+\\)")
    field(Depends "(^|, )libqt6core5compat6 \\(>= [^)]+\\)")
    field(Depends "(^|, )libxcb1")
else()
    field(Depends "(^|, )libqt5widgets5 \\(>= [^)]+\\)")
    field(Depends "(^|, )libqt5x11extras5 \\(>= [^)]+\\)")
endif()
field(Depends "(^|, )libc6 \\(>= [^)]+\\)")
# Reading aloud: the speech client library is linked; the server and a voice are recommended,
# the program running without them.
field(Depends "(^|, )libspeechd2 \\(>= [^)]+\\)")
field(Recommends "(^|, )speech-dispatcher(, |$)")
field(Recommends "(^|, )speech-dispatcher-espeak-ng(, |$)")

execute_process(COMMAND ${DPKG_DEB} -c ${debs} OUTPUT_VARIABLE listing RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "dpkg-deb -c failed")
endif()
set(expected
    usr/bin/quorvane
    usr/share/applications/${APP_ID}.desktop
    usr/share/metainfo/${APP_ID}.metainfo.xml
    usr/share/doc/quorvane/copyright
    usr/share/doc/quorvane/changelog.gz
    usr/share/man/man1/quorvane.1.gz)
foreach(size ${SIZES})
    list(APPEND expected usr/share/icons/hicolor/${size}x${size}/apps/quorvane.png)
endforeach()
# Each line: permissions, owner, size, date, time, ./path
string(REGEX MATCHALL "[^\n]+" lines "${listing}")
set(files)
foreach(line ${lines})
    if(NOT line MATCHES "^([-d])([-rwx]+) root/root +[0-9]+ [-0-9]+ [:0-9]+ \\./(.*)$")
        message(FATAL_ERROR "a file not owned by root, or an odd line: ${line}")
    endif()
    if(CMAKE_MATCH_1 STREQUAL "-")
        list(APPEND files ${CMAKE_MATCH_3})
        if(CMAKE_MATCH_3 STREQUAL "usr/bin/quorvane")
            set(wanted "rwxr-xr-x")
        else()
            set(wanted "rw-r--r--")
        endif()
        if(NOT CMAKE_MATCH_2 STREQUAL wanted)
            message(FATAL_ERROR "${CMAKE_MATCH_3} has mode ${CMAKE_MATCH_2}, not ${wanted}")
        endif()
    endif()
endforeach()
list(SORT files)
list(SORT expected)
if(NOT files STREQUAL expected)
    message(FATAL_ERROR "the package holds:\n  ${files}\nexpected:\n  ${expected}")
endif()
message(STATUS "${name}: control fields and files checked")
