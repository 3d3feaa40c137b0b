quorvane_add_test(test_reading SOURCES test_reading.cpp)
quorvane_add_test(test_about SOURCES test_about.cpp)
