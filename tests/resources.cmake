# The compiled-in resource collection: pictures, their path forms and the data folder.
quorvane_add_test(test_resources SOURCES test_resources.cpp)
