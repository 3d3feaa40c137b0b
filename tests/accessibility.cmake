# Names, roles and announcements for assistive technology, and the keyboard, in process. The
# toolkit sends accessibility events only while its platform layer is active, which the test
# switches on through Qt's private GUI interface.
quorvane_need_file(QUORVANE_QPA_ACCESSIBILITY_H qtbase5-private-dev qpa/qplatformaccessibility.h
    PATHS ${Qt5Gui_PRIVATE_INCLUDE_DIRS} NO_DEFAULT_PATH)
quorvane_tests_can_run(_accessibility_ok "The in-process accessibility test")
if(_accessibility_ok)
    quorvane_add_test(test_accessibility SOURCES test_accessibility.cpp LIBS Qt5::GuiPrivate)
endif()
