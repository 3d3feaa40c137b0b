# Bible references typed into the search field, read and looked up with the scripture library,
# and the references the window's copy writes read back (the window's library, for its copy).
quorvane_add_test(test_reference SOURCES test_reference.cpp LIBRARY quorvane_mainwindow)
