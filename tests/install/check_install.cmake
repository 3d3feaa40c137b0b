# Installs the build tree into a scratch prefix and checks what a desktop needs of it: the
# program, a valid menu entry that starts it and the software-centre entry, both named after the
# application id, and the icon the menu entry names at every size of the hicolor theme, each a
# PNG of exactly that size.
#
#   cmake -DBUILD_DIR=... -DPREFIX=... -DAPP_ID=... -DSIZES="16;24;..."
#         -DVALIDATE=<desktop-file-validate> -P check_install.cmake

foreach(var BUILD_DIR PREFIX APP_ID SIZES VALIDATE)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "${var} is not set")
    endif()
endforeach()

file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

set(program ${PREFIX}/bin/quorvane)
if(NOT EXISTS ${program} OR IS_DIRECTORY ${program})
    message(FATAL_ERROR "the program is not installed at ${program}")
endif()
execute_process(COMMAND test -x ${program} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${program} is not executable")
endif()

set(entry ${PREFIX}/share/applications/${APP_ID}.desktop)
if(NOT EXISTS ${entry})
    message(FATAL_ERROR "no menu entry at ${entry}")
endif()
# The software centre finds the entry by the id, and from it the menu entry of the same name.
set(metainfo ${PREFIX}/share/metainfo/${APP_ID}.metainfo.xml)
if(NOT EXISTS ${metainfo})
    message(FATAL_ERROR "no software-centre entry at ${metainfo}")
endif()
file(READ ${metainfo} component)
foreach(element "<id>${APP_ID}</id>" "<launchable type=\"desktop-id\">${APP_ID}.desktop</launchable>")
    string(FIND "${component}" "${element}" at)
    if(at LESS 0)
        message(FATAL_ERROR "${metainfo} lacks ${element}")
    endif()
endforeach()
execute_process(COMMAND ${VALIDATE} ${entry} RESULT_VARIABLE result OUTPUT_VARIABLE report
                ERROR_VARIABLE report)
if(NOT result EQUAL 0 OR NOT report STREQUAL "")
    message(FATAL_ERROR "desktop-file-validate rejects ${entry}:\n${report}")
endif()

# The entry must start the installed program and name the installed icon.
file(STRINGS ${entry} exec REGEX "^Exec=")
file(STRINGS ${entry} icon REGEX "^Icon=")
string(REGEX REPLACE "^Exec=([^ ]*).*" "\\1" exec "${exec}")
string(REGEX REPLACE "^Icon=" "" icon "${icon}")
get_filename_component(program_name ${program} NAME)
if(NOT exec STREQUAL program_name)
    message(FATAL_ERROR "the entry starts '${exec}', not the installed '${program_name}'")
endif()

foreach(size ${SIZES})
    set(png ${PREFIX}/share/icons/hicolor/${size}x${size}/apps/${icon}.png)
    if(NOT EXISTS ${png})
        message(FATAL_ERROR "no icon at ${png}")
    endif()
    # PNG: an 8-byte signature, then the IHDR chunk whose data opens with width and height.
    file(READ ${png} header LIMIT 24 HEX)
    string(SUBSTRING "${header}" 0 16 signature)
    string(SUBSTRING "${header}" 24 8 chunk)
    string(SUBSTRING "${header}" 32 8 width)
    string(SUBSTRING "${header}" 40 8 height)
    if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT chunk STREQUAL "49484452")
        message(FATAL_ERROR "${png} is not a PNG file")
    endif()
    math(EXPR width "0x${width}")
    math(EXPR height "0x${height}")
    if(NOT width EQUAL size OR NOT height EQUAL size)
        message(FATAL_ERROR "${png} is ${width} x ${height}, not ${size} x ${size}")
    endif()
endforeach()
message(STATUS "installed into ${PREFIX}: program, menu entry and ${icon} icons checked")
