# A newcomer's first session with the real program on a private X server, checked only through
# what the screen shows. It needs the X and OCR tools of tools/install-deps.sh's test list.
if(WIN32 OR APPLE)
    return()
endif()

quorvane_need_program(QUORVANE_XVFB xvfb Xvfb)
quorvane_need_program(QUORVANE_XDOTOOL xdotool xdotool)
quorvane_need_program(QUORVANE_TESSERACT tesseract-ocr tesseract)
quorvane_need_file(QUORVANE_TESSDATA_ENG tesseract-ocr-eng eng.traineddata
                   PATHS /usr/share/tesseract-ocr PATH_SUFFIXES 5/tessdata 4.00/tessdata)
quorvane_need_program(QUORVANE_IMPORT imagemagick import)
quorvane_need_program(QUORVANE_CONVERT imagemagick convert)
quorvane_need_program(QUORVANE_PYTHON3 python3 python3)
quorvane_tests_can_run(_e2e_ready "The end-to-end test")
if(NOT _e2e_ready)
    return()
endif()

set(_e2e_shots ${CMAKE_CURRENT_BINARY_DIR}/e2e-shots)
add_test(NAME e2e_first_session
    COMMAND ${QUORVANE_PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/e2e/first_session.py
            $<TARGET_FILE:quorvane> ${_e2e_shots})
# The program draws on its own X server; the test owns its display and picks a free one.
set_tests_properties(e2e_first_session PROPERTIES
    TIMEOUT 240
    ENVIRONMENT "QT_LOGGING_RULES=qt.qpa.*=false"
    LABELS e2e)

# Closing the real program while the engine is inside a minute-long call of a slow pattern:
# the process ends at once.
add_test(NAME e2e_slow_pattern_exit
    COMMAND ${QUORVANE_PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/e2e/slow_pattern_exit.py
            $<TARGET_FILE:quorvane>)
set_tests_properties(e2e_slow_pattern_exit PROPERTIES
    TIMEOUT 120
    ENVIRONMENT "QT_LOGGING_RULES=qt.qpa.*=false"
    LABELS e2e)

# A drag of the window through the window manager's own move: openbox takes the drag that the
# program hands to the window system, and puts the window back when Escape cancels it.
quorvane_need_program(QUORVANE_OPENBOX openbox openbox)
quorvane_need_program(QUORVANE_DRAG_XPROP x11-utils xprop)
quorvane_tests_can_run(_drag_ready "The window manager drag test")
if(_drag_ready)
    add_test(NAME e2e_system_drag
        COMMAND ${QUORVANE_PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/e2e/system_drag.py
                $<TARGET_FILE:quorvane>)
    set_tests_properties(e2e_system_drag PROPERTIES
        TIMEOUT 120
        ENVIRONMENT "QT_LOGGING_RULES=qt.qpa.*=false"
        LABELS e2e)
endif()

# What a screen reader meets: the real program on a private X server with a session bus, the
# AT-SPI bus and its registry of its own, started ten times, each of which must register. The
# AT-SPI Python bindings come with Debian's own interpreter, so that is the one it runs under.
quorvane_need_program(QUORVANE_A11Y_XPROP x11-utils xprop)
quorvane_need_program(QUORVANE_A11Y_DBUS_DAEMON dbus dbus-daemon)
find_program(QUORVANE_A11Y_LAUNCHER at-spi-bus-launcher PATHS /usr/libexec NO_DEFAULT_PATH)
if(NOT QUORVANE_A11Y_LAUNCHER)
    list(APPEND _quorvane_missing "at-spi-bus-launcher (at-spi2-core)")
    list(APPEND _quorvane_missing_packages at-spi2-core)
endif()
find_program(QUORVANE_A11Y_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(QUORVANE_A11Y_PYTHON)
    execute_process(COMMAND ${QUORVANE_A11Y_PYTHON} -c "import pyatspi"
        RESULT_VARIABLE _a11y_pyatspi OUTPUT_QUIET ERROR_QUIET)
endif()
if(NOT QUORVANE_A11Y_PYTHON OR NOT _a11y_pyatspi EQUAL 0)
    list(APPEND _quorvane_missing "pyatspi (python3-pyatspi)")
    list(APPEND _quorvane_missing_packages python3-pyatspi)
endif()
quorvane_tests_can_run(_a11y_ready "The AT-SPI end-to-end test")
if(NOT _a11y_ready)
    return()
endif()

add_test(NAME e2e_accessibility_tree
    COMMAND ${QUORVANE_A11Y_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/e2e/accessibility_tree.py
            $<TARGET_FILE:quorvane> 10)
set_tests_properties(e2e_accessibility_tree PROPERTIES
    TIMEOUT 600
    LABELS e2e)

# A speech server that fails in the middle of a verse, with speech-dispatcher of the test's own
# speaking with the logged voice: stopped, closing the window ends the program at once; killed,
# the foot of the page gives the reason within seconds and the next key reads again once it is
# back; stopped while reading, the page says that it stopped answering. The foot of the page is
# found through AT-SPI and read on the screen; openbox closes the window for Alt+F4.
quorvane_need_program(QUORVANE_OPENBOX openbox openbox)
quorvane_need_program(QUORVANE_SPEECHD speech-dispatcher speech-dispatcher)
quorvane_need_file(QUORVANE_SD_GENERIC speech-dispatcher sd_generic
    PATHS /usr/lib/speech-dispatcher-modules
          /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/speech-dispatcher-modules NO_DEFAULT_PATH)
quorvane_tests_can_run(_speech_failure_ready "The speech server failure end-to-end test")
if(_speech_failure_ready)
    add_test(NAME e2e_speech_server_failure
        COMMAND ${QUORVANE_A11Y_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/e2e/speech_server_failure.py
                $<TARGET_FILE:quorvane>)
    set_tests_properties(e2e_speech_server_failure PROPERTIES
        TIMEOUT 300
        LABELS e2e)
endif()

# What a blind reader hears: the real program under Orca on a desktop of its own (the one above,
# with a window manager and speech-dispatcher), driven by keys, and Orca's own record of what it
# spoke compared with what the reader must hear. Orca will not start while another Orca of the
# same user runs, on any display: the lock keeps such tests from running at once.
quorvane_need_program(QUORVANE_ORCA orca orca)
quorvane_need_program(QUORVANE_OPENBOX openbox openbox)
quorvane_need_program(QUORVANE_SPEECHD speech-dispatcher speech-dispatcher)
quorvane_need_file(QUORVANE_SD_DUMMY speech-dispatcher sd_dummy
    PATHS /usr/lib/speech-dispatcher-modules
          /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/speech-dispatcher-modules NO_DEFAULT_PATH)
quorvane_tests_can_run(_reader_ready "The screen reader end-to-end test")
if(NOT _reader_ready)
    return()
endif()

add_test(NAME e2e_screen_reader
    COMMAND ${QUORVANE_A11Y_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/e2e/screen_reader.py
            $<TARGET_FILE:quorvane>)
set_tests_properties(e2e_screen_reader PROPERTIES
    TIMEOUT 300
    RESOURCE_LOCK orca
    LABELS e2e)

# Reading aloud through a real speech-dispatcher beside Orca: the server's generic module runs a
# command of the test's own that records each text it is given. The key starts reading and the
# window follows; the key stops it, and Orca is still heard. Orca's lock, as above.
quorvane_need_file(QUORVANE_SD_GENERIC speech-dispatcher sd_generic
    PATHS /usr/lib/speech-dispatcher-modules
          /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/speech-dispatcher-modules NO_DEFAULT_PATH)
quorvane_tests_can_run(_read_aloud_ready "The reading-aloud end-to-end test")
if(_read_aloud_ready)
    add_test(NAME e2e_read_aloud
        COMMAND ${QUORVANE_A11Y_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/e2e/read_aloud.py
                $<TARGET_FILE:quorvane>)
    set_tests_properties(e2e_read_aloud PROPERTIES
        TIMEOUT 300
        RESOURCE_LOCK orca
        LABELS e2e)
endif()

# The word being read, marked on the page, through speech-dispatcher's espeak-ng module, whose
# index marks come as its sound is played: into the null sink of a PulseAudio of the test's own,
# which plays in real time (ALSA's null device takes a verse's sound at once). Beside Orca, whose
# speech cuts the reading off; it goes on from the cut word. Orca's lock, as above.
quorvane_need_file(QUORVANE_SD_ESPEAK speech-dispatcher-espeak-ng sd_espeak-ng
    PATHS /usr/lib/speech-dispatcher-modules
          /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/speech-dispatcher-modules NO_DEFAULT_PATH)
quorvane_need_file(QUORVANE_SD_PULSE speech-dispatcher-audio-plugins spd_pulse.so
    PATHS /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/speech-dispatcher NO_DEFAULT_PATH)
quorvane_need_program(QUORVANE_PULSEAUDIO pulseaudio pulseaudio)
quorvane_tests_can_run(_read_words_ready "The word-mark end-to-end test")
if(_read_words_ready)
    add_test(NAME e2e_read_aloud_words
        COMMAND ${QUORVANE_A11Y_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/e2e/read_aloud_words.py
                $<TARGET_FILE:quorvane>)
    set_tests_properties(e2e_read_aloud_words PROPERTIES
        TIMEOUT 300
        RESOURCE_LOCK orca
        LABELS e2e)
endif()
