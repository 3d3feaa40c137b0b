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
