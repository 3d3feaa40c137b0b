quorvane_add_test(test_reading SOURCES test_reading.cpp)
quorvane_add_test(test_about SOURCES test_about.cpp)
# The rights notice the Windows version block carries as well.
target_compile_definitions(test_about PRIVATE QUORVANE_COPYRIGHT="${QUORVANE_COPYRIGHT}")
# What a reader does every day: going to a typed reference, Return in the search field, Ctrl+F,
# copying, the marks in a hit shown and the size of the type, in the real window over the whole
# text.
quorvane_add_test(test_readingaids SOURCES test_readingaids.cpp)
# Finding the keys and the way back: the keys window, the keys that turn the page, Back and
# Forward, and the menus of a right press, which never move the place.
quorvane_add_test(test_navigation SOURCES test_navigation.cpp)
# What a row of the result tree is, and the rows a place makes when it is opened, on rows made
# as the window makes them, without a window.
quorvane_add_test(test_resultrows SOURCES test_resultrows.cpp)
# The trees' rows at their real width over the whole text: what is drawn of a long name, and
# the tooltip of a row cut short.
quorvane_add_test(test_rownames SOURCES test_rownames.cpp)
# Reading aloud's course and its voice menus' arrangement, without a window: a small text of the
# test's own and a voice list of a real speech server's shape.
quorvane_add_test(test_readingsession SOURCES test_readingsession.cpp)
# Under ThreadSanitizer (make test-thread), the marks of a hit shown, which are found on a thread
# of their own: found and shown, a slow pattern while the window goes on, the window closed
# while that thread is still inside the engine, and new marks while it is.
if(QUORVANE_SANITIZE_THREAD)
    add_test(NAME test_marks_threads
             COMMAND test_readingaids marks marksOnlyOnHits slowMarksLeaveWindowFree
                     closingDoesNotWaitForMarks marksDoNotWaitForAbandonedOnes
                     compilesLeaveWindowFree)
    set_tests_properties(test_marks_threads PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_LOGGING_RULES=qt.qpa.*=false"
        TIMEOUT 900)
endif()
# Reading aloud in the real window, with an engine of the test's own: what is read, where the
# window follows, starting and stopping, and what happens when nothing can speak.
quorvane_add_test(test_readaloud SOURCES test_readaloud.cpp)
# The speech engines when the server fails them: how long an utterance's end is awaited, the
# report of one that never comes, and a program that ends while a server that never answers
# holds the speech connection's thread (Linux: speech-dispatcher's engine).
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT CMAKE_CROSSCOMPILING)
    add_executable(test_speechexit test_speechexit.cpp)
    target_link_libraries(test_speechexit PRIVATE quorvane_speech quorvane_threads Qt::Test)
    target_include_directories(test_speechexit PRIVATE ${PROJECT_SOURCE_DIR}/src/speech)
    add_test(NAME test_speechexit COMMAND test_speechexit)
    set_tests_properties(test_speechexit PROPERTIES LABELS reading TIMEOUT 120)
endif()
