# The word search's quick paths and slices, held to the plain one-pass definition.
quorvane_add_test(test_searchequivalence SOURCES test_searchequivalence.cpp)
# The engine on its own: the planner, the matcher and the worker pool, with no window.
quorvane_add_test(test_searchengine SOURCES test_searchengine.cpp)
