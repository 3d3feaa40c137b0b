# The word search's quick paths and slices, held to the plain one-pass definition.
quorvane_add_test(test_searchequivalence SOURCES test_searchequivalence.cpp)
# A search limited to books, a testament or a group: the scope as typed or chosen from the
# field's menu, held to the whole search's hits in those books.
quorvane_add_test(test_searchscope SOURCES test_searchscope.cpp)
# The engine on its own: the planner, the matcher and the worker pool, with no window, linked with
# the engine's library alone.
quorvane_add_test(test_searchengine SOURCES test_searchengine.cpp LIBRARY quorvane_search)
# The search's automaton held to QRegExp itself, construct by construct and at random.
quorvane_add_test(test_patternautomaton SOURCES test_patternautomaton.cpp LIBRARY quorvane_search)
# ... which needs nothing of the toolkit but Qt Core (and Core5Compat for QRegExp under Qt 6):
# neither the engine nor its test may pull in the GUI or widget libraries.
add_test(NAME test_searchengine_core_only
         COMMAND ${CMAKE_COMMAND} -DBINARY=$<TARGET_FILE:test_searchengine>
                 -DREADELF=${CMAKE_READELF}
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/search/core_only.cmake)

# Under ThreadSanitizer (make test-thread), the window's search with its worker threads and the
# index built beside the window: typing over running searches, a slow pattern, closing while both
# workers are busy, trees one after another. The whole-text comparisons are left to the other
# builds; instrumented, they would take many minutes.
if(QUORVANE_SANITIZE_THREAD)
    add_test(NAME test_searchwindow_threads
             COMMAND test_searchequivalence typingAbandonsRunningSearch
                     slowPatternKeepsEventLoopServiced closeWhileBothWorkersBusy
                     backlogStaysBounded fillsInReadingOrder)
    set_tests_properties(test_searchwindow_threads PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_LOGGING_RULES=qt.qpa.*=false"
        TIMEOUT 600)
endif()
