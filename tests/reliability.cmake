# Reliability: the window's shape, a whole session under a memory checker, the loader's fuzzer,
# the installed program on a Linux desktop, and the window on a bare X server.

quorvane_add_test(test_windowshape SOURCES test_windowshape.cpp)
# The window at the display scales Windows offers: the program runs once per scale, Qt taking
# the scale from QT_SCALE_FACTOR as it starts (test_windowscale itself is 100 %).
quorvane_add_test(test_windowscale SOURCES test_windowscale.cpp)
# The Windows program is built with Qt 5 (the toolkit comes from Debian's Qt 5 source). Qt 6.4
# takes an icon's pictures for 125 % and 150 % from its 100 % file, and its offscreen screen
# places a window otherwise at those scales: with Qt 6 the whole-step scales are run.
set(_windowscales 1.25 1.5 1.75 2)
if(QUORVANE_QT_MAJOR STREQUAL "6")
    set(_windowscales 1.75 2)
    message(STATUS "test_windowscale with Qt 6: at 175 % and 200 % only (125 % and 150 % are "
                   "the Qt 5 build's, which the Windows program uses)")
endif()
foreach(_scale ${_windowscales})
    string(REPLACE "." "" _name "${_scale}")
    add_test(NAME test_windowscale_${_name} COMMAND test_windowscale)
    set_tests_properties(test_windowscale_${_name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_LOGGING_RULES=qt.qpa.*=false;QT_SCALE_FACTOR=${_scale}"
        TIMEOUT 300)
endforeach()
quorvane_add_test(test_lifecycle SOURCES test_lifecycle.cpp)

if(NOT QUORVANE_SANITIZE)
    # The session under valgrind's memcheck: any invalid access, or any block lost for good, from
    # our code fails it. What the toolkit and the libraries under it allocate once and keep until
    # exit is suppressed in the named, explained entries of sanitizers/valgrind.supp.
    # valgrind runs one thread at a time, and its default lock lets a busy search worker take
    # the processor again and again: --fair-sched=yes hands it round, so the window's thread runs.
    quorvane_need_program(QUORVANE_VALGRIND valgrind valgrind)
    quorvane_tests_can_run(_memcheck_ready "The memcheck run of test_lifecycle")
    if(_memcheck_ready)
        add_test(NAME test_lifecycle_memcheck
                 COMMAND ${QUORVANE_VALGRIND} --tool=memcheck --fair-sched=yes --error-exitcode=1
                         --leak-check=full --show-leak-kinds=definite,indirect
                         --errors-for-leak-kinds=definite,indirect --num-callers=40
                         --suppressions=${CMAKE_CURRENT_SOURCE_DIR}/sanitizers/valgrind.supp
                         --gen-suppressions=all $<TARGET_FILE:test_lifecycle>)
        set_tests_properties(test_lifecycle_memcheck PROPERTIES
            ENVIRONMENT
            "QT_QPA_PLATFORM=offscreen;QT_LOGGING_RULES=qt.qpa.*=false;QTEST_FUNCTION_TIMEOUT=1500000"
            TIMEOUT 1800)
    endif()

    # make install into a scratch prefix: program, menu entry, software-centre entry, icons.
    quorvane_need_program(QUORVANE_DESKTOP_FILE_VALIDATE desktop-file-utils desktop-file-validate)
    quorvane_tests_can_run(_install_ready "The installation test")
    if(_install_ready)
        add_test(NAME test_install
                 COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR}
                         -DPREFIX=${CMAKE_CURRENT_BINARY_DIR}/install-prefix
                         -DAPP_ID=${QUORVANE_APP_ID}
                         "-DSIZES=${QUORVANE_ICON_SIZES}"
                         -DVALIDATE=${QUORVANE_DESKTOP_FILE_VALIDATE}
                         -P ${CMAKE_CURRENT_SOURCE_DIR}/install/check_install.cmake)
        set_tests_properties(test_install PROPERTIES TIMEOUT 120)
    endif()

    # The window on a bare X server, with and without a compositing manager and at scale 2;
    # the pictures are left in the build tree for a person to look at.
    quorvane_need_program(QUORVANE_XVFB xvfb Xvfb)
    quorvane_need_program(QUORVANE_XDOTOOL xdotool xdotool)
    quorvane_need_program(QUORVANE_XCOMPMGR xcompmgr xcompmgr)
    quorvane_need_program(QUORVANE_IMPORT imagemagick import)
    quorvane_need_program(QUORVANE_CONVERT imagemagick convert)
    quorvane_need_program(QUORVANE_PYTHON3 python3 python3)
    quorvane_tests_can_run(_x11_ready "The window test on a bare X server")
    if(_x11_ready)
        # Under the end-to-end tests' process guard: what the script starts ends with it, even
        # when a time-out kills it.
        add_test(NAME test_window_on_x11
                 COMMAND ${QUORVANE_PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/e2e/processguard.py
                         ${CMAKE_CURRENT_SOURCE_DIR}/platform/screenshots.sh
                         $<TARGET_FILE:quorvane> ${CMAKE_CURRENT_BINARY_DIR}/screenshots)
        set_tests_properties(test_window_on_x11 PROPERTIES TIMEOUT 180 RUN_SERIAL TRUE)
    endif()
endif()

if(QUORVANE_FUZZ)
    # Any bytes as a data file, for a bounded time, with the sanitizers on. New inputs go to a
    # working corpus in the build tree; the seeds in the source tree are only read.
    set(QUORVANE_FUZZ_SECONDS 60 CACHE STRING "How long make test runs the loader's fuzzer")
    add_executable(fuzz_loader fuzz/fuzz_loader.cpp)
    target_link_libraries(fuzz_loader PRIVATE quorvane_core Qt::Test)
    target_include_directories(fuzz_loader PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
    target_compile_definitions(fuzz_loader PRIVATE
        QUORVANE_FIXTURE_DIR="${QUORVANE_FIXTURE_DIR}")
    target_link_options(fuzz_loader PRIVATE -fsanitize=fuzzer)
    set(_fuzz_work ${CMAKE_CURRENT_BINARY_DIR}/fuzz)
    file(MAKE_DIRECTORY ${_fuzz_work}/corpus ${_fuzz_work}/crashes)
    # A 4-byte length field may ask qUncompress for up to 2 GB, which it allocates (and then
    # mostly leaves untouched) before it finds the stream short: allow single allocations of
    # that size while still bounding the resident memory.
    add_test(NAME fuzz_loader
             COMMAND fuzz_loader -max_total_time=${QUORVANE_FUZZ_SECONDS} -timeout=30
                     -rss_limit_mb=2048 -malloc_limit_mb=2100 -max_len=8192
                     -print_final_stats=1 -artifact_prefix=${_fuzz_work}/crashes/
                     ${_fuzz_work}/corpus ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus)
    set_tests_properties(fuzz_loader PROPERTIES
        TIMEOUT 600
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_LOGGING_RULES=qt.qpa.*=false")
endif()
