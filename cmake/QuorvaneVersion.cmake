# Stamps a file version into an executable so that readFileVersion() finds it at run time.
# Placeholder until the ELF record lands: defines the numbers only.
function(quorvane_stamp_version target version)
    string(REPLACE "." ";" _parts "${version}")
    list(LENGTH _parts _n)
    while(_n LESS 4)
        list(APPEND _parts 0)
        list(LENGTH _parts _n)
    endwhile()
    list(GET _parts 0 _major)
    list(GET _parts 1 _minor)
    list(GET _parts 2 _build)
    list(GET _parts 3 _revision)
    target_compile_definitions(${target} PRIVATE
        QUORVANE_FILE_VERSION_NUMBERS=${_major},${_minor},${_build},${_revision})
endfunction()
