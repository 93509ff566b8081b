# ThreadSanitizer build for the code that runs row bands on threads:
#   cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DQUILLMARK_TSAN=ON
#   TSAN_OPTIONS=ignore_noninstrumented_modules=1 build-tsan/tst_imageops
# Qt itself is not instrumented, so the races its own threads seem to have (the pool behind large image
# conversions, D-Bus, the test watchdog) are left out; everything compiled here is checked.
option(QUILLMARK_TSAN "Build with ThreadSanitizer" OFF)
if(QUILLMARK_TSAN)
    if(QUILLMARK_SANITIZE)
        message(FATAL_ERROR "QUILLMARK_TSAN and QUILLMARK_SANITIZE cannot be combined")
    endif()
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
endif()
