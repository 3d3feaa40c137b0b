# A newcomer's first session with the real program on a private X server, checked only through
# what the screen shows. It needs the X and OCR tools of tools/install-deps.sh's test list;
# without them it is left out rather than failing, and says so.
if(WIN32 OR APPLE)
    return()
endif()

find_package(Python3 COMPONENTS Interpreter QUIET)
set(_e2e_missing)
foreach(_tool Xvfb xdotool tesseract import convert)
    string(TOUPPER "QUORVANE_E2E_${_tool}" _var)
    find_program(${_var} ${_tool})
    if(NOT ${_var})
        list(APPEND _e2e_missing ${_tool})
    endif()
endforeach()
if(NOT Python3_Interpreter_FOUND)
    list(APPEND _e2e_missing python3)
endif()
if(_e2e_missing)
    message(STATUS "End-to-end test left out; missing: ${_e2e_missing} (tools/install-deps.sh test)")
    return()
endif()

set(_e2e_shots ${CMAKE_CURRENT_BINARY_DIR}/e2e-shots)
add_test(NAME e2e_first_session
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/e2e/first_session.py
            $<TARGET_FILE:quorvane> ${_e2e_shots})
# The program draws on its own X server; the test owns its display and picks a free one.
set_tests_properties(e2e_first_session PROPERTIES
    TIMEOUT 240
    ENVIRONMENT "QT_LOGGING_RULES=qt.qpa.*=false"
    LABELS e2e)

# What a screen reader meets: the real program on a private X server with a session bus, the
# AT-SPI bus and its registry of its own, started ten times, each of which must register. The
# AT-SPI Python bindings come with Debian's own interpreter, so that is the one it runs under.
set(_a11y_missing)
foreach(_tool Xvfb xprop dbus-daemon)
    string(TOUPPER "QUORVANE_A11Y_${_tool}" _var)
    string(REPLACE "-" "_" _var ${_var})
    find_program(${_var} ${_tool})
    if(NOT ${_var})
        list(APPEND _a11y_missing ${_tool})
    endif()
endforeach()
find_program(QUORVANE_A11Y_LAUNCHER at-spi-bus-launcher PATHS /usr/libexec NO_DEFAULT_PATH)
if(NOT QUORVANE_A11Y_LAUNCHER)
    list(APPEND _a11y_missing "at-spi-bus-launcher (at-spi2-core)")
endif()
find_program(QUORVANE_A11Y_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(QUORVANE_A11Y_PYTHON)
    execute_process(COMMAND ${QUORVANE_A11Y_PYTHON} -c "import pyatspi"
        RESULT_VARIABLE _a11y_pyatspi OUTPUT_QUIET ERROR_QUIET)
endif()
if(NOT QUORVANE_A11Y_PYTHON OR NOT _a11y_pyatspi EQUAL 0)
    list(APPEND _a11y_missing "pyatspi (python3-pyatspi)")
endif()
if(_a11y_missing)
    message(STATUS "AT-SPI end-to-end test left out; missing: ${_a11y_missing} (tools/install-deps.sh test)")
    return()
endif()

add_test(NAME e2e_accessibility_tree
    COMMAND ${QUORVANE_A11Y_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/e2e/accessibility_tree.py
            $<TARGET_FILE:quorvane> 10)
set_tests_properties(e2e_accessibility_tree PROPERTIES
    TIMEOUT 600
    LABELS e2e)
