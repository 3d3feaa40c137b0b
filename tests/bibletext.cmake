quorvane_add_test(test_bibletext SOURCES test_bibletext.cpp)

# Regenerates the text from the installed SWORD module and compares it with the committed file;
# skipped where the module or the SWORD headers are missing.
add_test(NAME bibletext_regenerate
         COMMAND ${CMAKE_COMMAND}
                 -DSOURCE_DIR=${PROJECT_SOURCE_DIR}/tools/make-bible-data
                 -DBUILD_DIR=${CMAKE_CURRENT_BINARY_DIR}/make-bible-data
                 -DCHECKER=$<TARGET_FILE:test_bibletext>
                 -DQT_MAJOR=${QUORVANE_QT_MAJOR}
                 -P ${PROJECT_SOURCE_DIR}/tools/make-bible-data/regenerate.cmake)
set_tests_properties(bibletext_regenerate PROPERTIES
    SKIP_REGULAR_EXPRESSION "make-bible-data: skipped"
    TIMEOUT 900)
