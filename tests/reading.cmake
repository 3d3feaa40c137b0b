quorvane_add_test(test_reading SOURCES test_reading.cpp)
quorvane_add_test(test_about SOURCES test_about.cpp)
# The rights notice the Windows version block carries as well.
target_compile_definitions(test_about PRIVATE QUORVANE_COPYRIGHT="${QUORVANE_COPYRIGHT}")
