# Names, roles and announcements for assistive technology, and the keyboard, in process. The
# toolkit sends accessibility events only while its platform layer is active, which the test
# switches on through Qt's private GUI interface.
find_file(QUORVANE_QPA_ACCESSIBILITY_H qpa/qplatformaccessibility.h
    PATHS ${Qt5Gui_PRIVATE_INCLUDE_DIRS} NO_DEFAULT_PATH)
if(NOT QUORVANE_QPA_ACCESSIBILITY_H)
    message(FATAL_ERROR "test_accessibility needs Qt's private GUI headers: install the Debian "
                        "package qtbase5-private-dev (tools/install-deps.sh test)")
endif()
quorvane_add_test(test_accessibility SOURCES test_accessibility.cpp LIBS Qt5::GuiPrivate)
