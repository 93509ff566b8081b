# libFuzzer entry points: every fuzz/fuzz_<name>.cpp becomes the program fuzz_<name>, built against the product
# library only with clang and -DQUILLMARK_FUZZ=ON. The library is instrumented for coverage as well, so the
# fuzzer sees the paths inside the readers; add -DQUILLMARK_SANITIZE=ON to catch memory faults as they happen.
option(QUILLMARK_FUZZ "Build the libFuzzer programs in fuzz/ (clang only)" OFF)

if(QUILLMARK_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "QUILLMARK_FUZZ needs clang (libFuzzer); configure with CXX=clang++")
    endif()
    foreach(layer IN LISTS QUILLMARK_LAYERS)
        target_compile_options(quillmark_${layer} PRIVATE -fsanitize=fuzzer-no-link)
    endforeach()
    file(GLOB fuzz_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/fuzz_*.cpp)
    foreach(fuzz_source IN LISTS fuzz_sources)
        get_filename_component(fuzz_name ${fuzz_source} NAME_WE)
        add_executable(${fuzz_name} ${fuzz_source})
        target_link_libraries(${fuzz_name} PRIVATE quillmark_core)
        target_compile_options(${fuzz_name} PRIVATE ${QUILLMARK_WARNINGS} -fsanitize=fuzzer)
        target_link_options(${fuzz_name} PRIVATE -fsanitize=fuzzer)
    endforeach()
endif()
