quorvane_add_test(test_bibletext SOURCES test_bibletext.cpp)

# Regenerates the text from the installed SWORD module and compares it with the committed file.
quorvane_need_file(QUORVANE_SWORD_HEADER libsword-dev swmgr.h
                   PATHS /usr/include/sword /usr/local/include/sword NO_DEFAULT_PATH)
quorvane_need_file(QUORVANE_WEB_MODULE sword-text-web engWEB2015eb.conf
                   PATHS /usr/share/sword/mods.d /usr/local/share/sword/mods.d NO_DEFAULT_PATH)
quorvane_tests_can_run(_regenerate_ready "Regenerating the scripture text from SWORD")
if(_regenerate_ready)
    add_test(NAME bibletext_regenerate
             COMMAND ${CMAKE_COMMAND}
                     -DSOURCE_DIR=${PROJECT_SOURCE_DIR}/tools/make-bible-data
                     -DBUILD_DIR=${CMAKE_CURRENT_BINARY_DIR}/make-bible-data
                     -DCHECKER=$<TARGET_FILE:test_bibletext>
                     -DQT_MAJOR=${QUORVANE_QT_MAJOR}
                     -P ${PROJECT_SOURCE_DIR}/tools/make-bible-data/regenerate.cmake)
    set_tests_properties(bibletext_regenerate PROPERTIES TIMEOUT 900)
endif()
