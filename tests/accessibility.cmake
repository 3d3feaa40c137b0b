# Names, roles and announcements for assistive technology, and the keyboard, in process. The
# toolkit sends accessibility events only while its platform layer is active, which the test
# switches on through Qt's private GUI interface.
if(QUORVANE_QT_MAJOR STREQUAL "6")
    set(_private_package qt6-base-private-dev)
else()
    set(_private_package qtbase5-private-dev)
endif()
set(_private_dirs)
if(TARGET Qt${QUORVANE_QT_MAJOR}::GuiPrivate)
    get_target_property(_private_dirs Qt${QUORVANE_QT_MAJOR}::GuiPrivate INTERFACE_INCLUDE_DIRECTORIES)
endif()
quorvane_need_file(QUORVANE_QPA_ACCESSIBILITY_H ${_private_package} qpa/qplatformaccessibility.h
    PATHS ${_private_dirs} NO_DEFAULT_PATH)
quorvane_tests_can_run(_accessibility_ok "The in-process accessibility test")
if(_accessibility_ok)
    quorvane_add_test(test_accessibility SOURCES test_accessibility.cpp LIBS Qt${QUORVANE_QT_MAJOR}::GuiPrivate)
    # The About dialog's rights line is named after the notice it shows.
    target_compile_definitions(test_accessibility PRIVATE
        QUORVANE_COPYRIGHT="${QUORVANE_COPYRIGHT}")
endif()
