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
