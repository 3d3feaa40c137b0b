# Bible references typed into the search field, read and looked up with the scripture library
# alone.
quorvane_add_test(test_reference SOURCES test_reference.cpp LIBRARY quorvane_scripture)
