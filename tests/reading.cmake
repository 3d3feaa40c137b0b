quorvane_add_test(test_reading SOURCES test_reading.cpp)
quorvane_add_test(test_about SOURCES test_about.cpp)
# The rights notice the Windows version block carries as well.
target_compile_definitions(test_about PRIVATE QUORVANE_COPYRIGHT="${QUORVANE_COPYRIGHT}")
# What a reader does every day: going to a typed reference, Return in the search field, Ctrl+F,
# copying, the marks in a hit shown and the size of the type, in the real window over the whole
# text.
quorvane_add_test(test_readingaids SOURCES test_readingaids.cpp)
# Reading aloud in the real window, with an engine of the test's own: what is read, where the
# window follows, starting and stopping, and what happens when nothing can speak.
quorvane_add_test(test_readaloud SOURCES test_readaloud.cpp)
