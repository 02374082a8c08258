# Helpers that every target of the project uses.

# Turns on the project's warnings for a target.
function(qlt_warnings target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual)
    # GCC 12 reports false -Wrestrict warnings inside libstdc++'s string concatenation at -O2.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
        target_compile_options(${target} PRIVATE -Wno-restrict)
    endif()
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
