# Test programs built in the Windows cross build beside Quorvane.exe, from the same window code
# against the same static toolkit, and run on Linux under wine by tests/windows.cmake. Not
# installed and not packaged.
add_executable(quorvane_accessibility_probe ${CMAKE_CURRENT_LIST_DIR}/accessibility_probe.cpp)
target_link_libraries(quorvane_accessibility_probe PRIVATE quorvane_core)
# A console program, so that wine hands its report to the test; self-contained as the program.
set_target_properties(quorvane_accessibility_probe PROPERTIES OUTPUT_NAME accessibility_probe)
get_target_property(_probe_qt_core_type Qt${QUORVANE_QT_MAJOR}::Core TYPE)
if(_probe_qt_core_type STREQUAL "STATIC_LIBRARY" AND MINGW)
    target_link_options(quorvane_accessibility_probe PRIVATE -static)
endif()
# It tells the platform's accessibility bridge that a client listens, as the Linux tests do.
target_link_libraries(quorvane_accessibility_probe PRIVATE Qt${QUORVANE_QT_MAJOR}::GuiPrivate)
