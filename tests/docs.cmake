# The README and the guides in docs/: their links resolve, and the README stays short.
quorvane_need_program(QUORVANE_DOCS_PYTHON3 python3 python3)
quorvane_tests_can_run(_docs_ready "The documents' check")
if(_docs_ready)
    add_test(NAME docs_links
             COMMAND ${QUORVANE_DOCS_PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/docs/check_docs.py
                     ${PROJECT_SOURCE_DIR})
    set_tests_properties(docs_links PROPERTIES TIMEOUT 60)
endif()
