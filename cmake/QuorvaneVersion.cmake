# Stamps a file version into an executable so that readFileVersion() finds it at run time:
# on Windows as the executable's resources (icon group, version block, manifest), elsewhere as a
# version record in an ELF section of its own.

# Cached so that the functions below also work in directories other than the one including this.
set(_QUORVANE_VERSION_MODULE_DIR ${CMAKE_CURRENT_LIST_DIR} CACHE INTERNAL "")
get_filename_component(_dir ${CMAKE_CURRENT_LIST_DIR} DIRECTORY)
set(_QUORVANE_SOURCE_DIR ${_dir} CACHE INTERNAL "")
include(${CMAKE_CURRENT_LIST_DIR}/QuorvaneIdentity.cmake)

# Splits "a.b.c.d" (missing trailing parts count as 0) into <prefix>_MAJOR, _MINOR, _BUILD,
# _REVISION and <prefix>_TEXT ("a.b.c.d") in the caller's scope; each part must be 0..65535.
function(quorvane_split_version version prefix)
    if(NOT version MATCHES "^[0-9]+(\\.[0-9]+)?(\\.[0-9]+)?(\\.[0-9]+)?$")
        message(FATAL_ERROR "File version '${version}' is not of the form a.b.c.d")
    endif()
    string(REPLACE "." ";" _parts "${version}")
    list(LENGTH _parts _n)
    while(_n LESS 4)
        list(APPEND _parts 0)
        list(LENGTH _parts _n)
    endwhile()
    set(_text "")
    foreach(_name MAJOR MINOR BUILD REVISION)
        list(POP_FRONT _parts _value)
        # Normalise leading zeros; the resource compiler would read "010" as octal.
        math(EXPR _value "${_value}")
        if(_value GREATER 65535)
            message(FATAL_ERROR "File version '${version}': every part must lie in 0..65535")
        endif()
        set(${prefix}_${_name} ${_value} PARENT_SCOPE)
        if(_text STREQUAL "")
            set(_text "${_value}")
        else()
            string(APPEND _text ".${_value}")
        endif()
    endforeach()
    set(${prefix}_TEXT ${_text} PARENT_SCOPE)
endfunction()

# Writes the Windows resource script of the target for the given version to output. Its original
# file name is the name of the file the build writes for the target, whatever OUTPUT_NAME says,
# so it is filled in at generation time.
function(quorvane_configure_resource_script target version output)
    quorvane_split_version(${version} QUORVANE_VERSION)
    set(QUORVANE_RESOURCE_DIR ${_QUORVANE_SOURCE_DIR}/resources)
    set(QUORVANE_ORIGINAL_FILENAME "$<TARGET_FILE_NAME:${target}>")
    configure_file(${QUORVANE_RESOURCE_DIR}/quorvane.rc.in ${output}.in @ONLY)
    file(GENERATE OUTPUT ${output} INPUT ${output}.in TARGET ${target})
endfunction()

function(quorvane_stamp_version target version)
    set(_dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_version)
    if(WIN32)
        quorvane_configure_resource_script(${target} ${version} ${_dir}/${target}.rc)
        target_sources(${target} PRIVATE ${_dir}/${target}.rc)
        # The icon and the manifest are read by the resource compiler, not by CMake.
        set_property(SOURCE ${_dir}/${target}.rc APPEND PROPERTY OBJECT_DEPENDS
            ${_QUORVANE_SOURCE_DIR}/resources/images/main_icon.ico
            ${_QUORVANE_SOURCE_DIR}/resources/quorvane.manifest)
        # The script carries the manifest; the Microsoft linker would otherwise embed one of its
        # own under the same ID.
        if(MSVC)
            target_link_options(${target} PRIVATE /MANIFEST:NO)
        endif()
    elseif(NOT APPLE)
        quorvane_split_version(${version} QUORVANE_VERSION)
        configure_file(${_QUORVANE_VERSION_MODULE_DIR}/versionrecord.cpp.in
            ${_dir}/versionrecord.cpp @ONLY)
        target_sources(${target} PRIVATE ${_dir}/versionrecord.cpp)
        set_property(SOURCE ${_dir}/versionrecord.cpp APPEND PROPERTY INCLUDE_DIRECTORIES
            ${_QUORVANE_SOURCE_DIR}/src/app)
    endif()
endfunction()
