# Instrumented builds for the test suite: AddressSanitizer with UndefinedBehaviorSanitizer, and
# the loader's fuzzer. Every target of the tree is instrumented; Qt itself is not, so reports
# from inside the toolkit are filtered by the suppression files under tests/sanitizers.
#
#   -DQUORVANE_SANITIZE=ON  compile and link everything with -fsanitize=address,undefined; the
#                           first report of either ends the process with an error.
#   -DQUORVANE_FUZZ=ON      also build the libFuzzer target over the loader (needs clang); the
#                           code under test gets libFuzzer's coverage instrumentation.
#   -DQUORVANE_SANITIZE_THREAD=ON
#                           compile and link everything with -fsanitize=thread, for the tests of
#                           the search's worker threads; not together with the two above.

option(QUORVANE_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(QUORVANE_FUZZ "Build the loader's libFuzzer target (clang only)" OFF)
option(QUORVANE_SANITIZE_THREAD "Build with ThreadSanitizer" OFF)

if(QUORVANE_SANITIZE_THREAD)
    if(QUORVANE_SANITIZE OR QUORVANE_FUZZ)
        message(FATAL_ERROR "ThreadSanitizer does not mix with the other sanitizers: use a tree of its own")
    endif()
    add_compile_options(-fsanitize=thread -O1 -g -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
endif()

if(QUORVANE_FUZZ AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "QUORVANE_FUZZ needs clang (configure with -DCMAKE_CXX_COMPILER=clang++)")
endif()
if(QUORVANE_FUZZ AND NOT QUORVANE_SANITIZE)
    message(FATAL_ERROR "QUORVANE_FUZZ runs the fuzzer with the sanitizers: set QUORVANE_SANITIZE too")
endif()

if(QUORVANE_SANITIZE)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
        message(FATAL_ERROR "QUORVANE_SANITIZE needs gcc or clang")
    endif()
    set(_quorvane_sanitizers -fsanitize=address,undefined -fno-sanitize-recover=all)
    # Optimise a little so that the instrumented suite stays quick, but keep every frame.
    add_compile_options(${_quorvane_sanitizers} -O1 -g -fno-omit-frame-pointer)
    add_link_options(${_quorvane_sanitizers})
    if(QUORVANE_FUZZ)
        # Coverage for the fuzzer's guidance; only the fuzzer itself links libFuzzer's main.
        add_compile_options(-fsanitize=fuzzer-no-link)
    endif()
endif()
