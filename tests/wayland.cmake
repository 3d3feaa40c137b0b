# The program on the Wayland platform, under Debian's Weston with its headless backend: it starts
# there and its window reaches the compositor's output. Labelled e2e as well: it drives the real
# program, which the sanitizer builds do not instrument.
if(WIN32 OR APPLE)
    return()
endif()

if(QUORVANE_QT_MAJOR STREQUAL "6")
    set(_wayland_package qt6-wayland)
    set(_wayland_plugins qt6/plugins/platforms)
else()
    set(_wayland_package qtwayland5)
    set(_wayland_plugins qt5/plugins/platforms)
endif()
quorvane_need_program(QUORVANE_WESTON weston weston)
quorvane_need_program(QUORVANE_WESTON_SCREENSHOOTER weston weston-screenshooter)
quorvane_need_file(QUORVANE_WESTON_HEADLESS weston headless-backend.so
    PATHS /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/libweston-10 /usr/lib/libweston-10
    NO_DEFAULT_PATH)
quorvane_need_file(QUORVANE_QT_WAYLAND_PLUGIN_${QUORVANE_QT_MAJOR} ${_wayland_package}
    libqwayland-generic.so
    PATHS /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/${_wayland_plugins} /usr/lib/${_wayland_plugins}
    NO_DEFAULT_PATH)
quorvane_need_program(QUORVANE_COMPARE imagemagick compare)
quorvane_need_program(QUORVANE_PYTHON3 python3 python3)
quorvane_tests_can_run(_wayland_ready "The Wayland test")
if(NOT _wayland_ready)
    return()
endif()

add_test(NAME e2e_wayland_window
    COMMAND ${QUORVANE_PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/e2e/wayland_window.py
            $<TARGET_FILE:quorvane> ${CMAKE_CURRENT_BINARY_DIR}/wayland-shots ${QUORVANE_WESTON}
            ${QUORVANE_WESTON_SCREENSHOOTER} ${QUORVANE_COMPARE})
set_tests_properties(e2e_wayland_window PROPERTIES
    TIMEOUT 120
    LABELS e2e)
