# The word search's quick paths and slices, held to the plain one-pass definition.
quorvane_add_test(test_searchequivalence SOURCES test_searchequivalence.cpp)
