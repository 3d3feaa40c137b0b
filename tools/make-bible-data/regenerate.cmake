# Builds make-bible-data, writes the XML of the installed SWORD module and has the scripture text
# test compare it with the compiled-in file. Fails where SWORD or the module is absent.
#   cmake -DSOURCE_DIR=<this folder> -DBUILD_DIR=<scratch> -DCHECKER=<test_bibletext>
#         [-DQT_MAJOR=5|6] -P regenerate.cmake
foreach(var SOURCE_DIR BUILD_DIR CHECKER)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "${var} is not set")
    endif()
endforeach()

find_file(SWORD_HEADER swmgr.h PATHS /usr/include/sword /usr/local/include/sword NO_DEFAULT_PATH)
find_file(WEB_MODULE engWEB2015eb.conf PATHS /usr/share/sword/mods.d /usr/local/share/sword/mods.d
          NO_DEFAULT_PATH)
if(NOT SWORD_HEADER OR NOT WEB_MODULE)
    message(FATAL_ERROR "make-bible-data: install libsword-dev and sword-text-web")
endif()

set(xml ${BUILD_DIR}/bible.xml)
file(REMOVE ${xml})
if(NOT DEFINED QT_MAJOR)
    set(QT_MAJOR 5)
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BUILD_DIR} -DCMAKE_BUILD_TYPE=Release
                        -DQUORVANE_QT_MAJOR=${QT_MAJOR}
                RESULT_VARIABLE result)
if(result EQUAL 0)
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} RESULT_VARIABLE result)
endif()
if(NOT result EQUAL 0)
    message(FATAL_ERROR "make-bible-data does not build")
endif()
execute_process(COMMAND ${BUILD_DIR}/make-bible-data --xml ${xml} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "make-bible-data failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env QUORVANE_REGENERATED_XML=${xml} QT_QPA_PLATFORM=offscreen
                        ${CHECKER} regeneratedXmlMatches
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the regenerated XML differs from resources/data/bible.dat")
endif()
