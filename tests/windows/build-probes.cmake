# Configures and builds the Windows probes with the MinGW-w64 cross-compiler.
# Expects PROBE_SOURCE_DIR, PROBE_BINARY_DIR, QUORVANE_SOURCE_DIR and QUORVANE_VERSION.
execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${PROBE_SOURCE_DIR} -B ${PROBE_BINARY_DIR}
            -DCMAKE_TOOLCHAIN_FILE=${QUORVANE_SOURCE_DIR}/cmake/mingw-w64-x86_64.cmake
            -DCMAKE_BUILD_TYPE=Release
            -DQUORVANE_SOURCE_DIR=${QUORVANE_SOURCE_DIR}
            -DQUORVANE_VERSION=${QUORVANE_VERSION}
    RESULT_VARIABLE _result)
if(NOT _result EQUAL 0)
    message(FATAL_ERROR "Configuring the Windows probes failed (${_result})")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${PROBE_BINARY_DIR} RESULT_VARIABLE _result)
if(NOT _result EQUAL 0)
    message(FATAL_ERROR "Building the Windows probes failed (${_result})")
endif()
