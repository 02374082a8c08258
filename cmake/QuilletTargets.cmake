# Helpers that every target of the project uses.

# Turns on the project's warnings for a target.
function(qlt_warnings target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual)
    # GCC 12 reports false -Wrestrict warnings inside libstdc++'s string concatenation at -O2.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
        target_compile_options(${target} PRIVATE -Wno-restrict)
    endif()
    if(QUILLET_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

# Registers the GoogleTest cases of a test program with CTest, each with the time limit
# QUILLET_TEST_TIMEOUT and the label of its folder (tests/core: "core"). THREADS adds the label
# "threads": the program runs threads and is run in the ThreadSanitizer build too. Further
# arguments go to gtest_discover_tests.
function(qlt_discover_tests target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "THREADS" "" "")
    get_filename_component(suite ${CMAKE_CURRENT_SOURCE_DIR} NAME)
    # Labels of the folder reach every test in it, the discovered ones included.
    set_property(DIRECTORY APPEND PROPERTY LABELS ${suite})
    if(arg_THREADS)
        set_property(DIRECTORY APPEND PROPERTY LABELS threads)
        set_property(GLOBAL APPEND PROPERTY QUILLET_THREAD_TESTS ${target})
    endif()
    gtest_discover_tests(${target} ${arg_UNPARSED_ARGUMENTS}
        DISCOVERY_TIMEOUT 60
        PROPERTIES TIMEOUT ${QUILLET_TEST_TIMEOUT})
endfunction()

# Puts the file version, description and copyright into the ".qlt_version" section of a
# target, where ReadVersionInfo finds them.
function(qlt_version_info target description)
    set(QLT_FILE_VERSION
        "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.${QUILLET_BUILD_NUMBER}")
    set(QLT_FILE_DESCRIPTION "${description}")
    set(QLT_COPYRIGHT "Copyright (C) 2026 Norvane")
    set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_version_info.cpp)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/version_info.cpp.in ${out} @ONLY)
    target_sources(${target} PRIVATE ${out})
endfunction()
