# The file version stamped into ELF executables and read back by readFileVersion().
if(WIN32 OR APPLE)
    return()
endif()

# The same helper, stamped with different versions and once not at all.
set(_version_helpers)
foreach(_stamp 1.0.0.0 1.2.30.400 65535.0.0.1 none)
    string(REPLACE "." "_" _suffix ${_stamp})
    set(_helper version_helper_${_suffix})
    add_executable(${_helper} ${CMAKE_CURRENT_SOURCE_DIR}/version/versionhelper.cpp)
    target_link_libraries(${_helper} PRIVATE quorvane_core)
    if(NOT _stamp STREQUAL "none")
        quorvane_stamp_version(${_helper} ${_stamp})
    endif()
    list(APPEND _version_helpers ${_helper})
endforeach()

quorvane_add_test(test_version SOURCES test_version.cpp)
add_dependencies(test_version ${_version_helpers} quorvane)
target_compile_definitions(test_version PRIVATE
    VERSION_HELPER_1_0_0_0="$<TARGET_FILE:version_helper_1_0_0_0>"
    VERSION_HELPER_1_2_30_400="$<TARGET_FILE:version_helper_1_2_30_400>"
    VERSION_HELPER_65535_0_0_1="$<TARGET_FILE:version_helper_65535_0_0_1>"
    VERSION_HELPER_NONE="$<TARGET_FILE:version_helper_none>"
    QUORVANE_EXECUTABLE="$<TARGET_FILE:quorvane>"
    QUORVANE_PROJECT_VERSION="${PROJECT_VERSION}")
