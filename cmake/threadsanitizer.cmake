# A build for threaded code under ThreadSanitizer (cannot be combined with QUILLMARK_SANITIZE):
#   cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DQUILLMARK_TSAN=ON
option(QUILLMARK_TSAN "Build with ThreadSanitizer" OFF)
if(QUILLMARK_TSAN)
    if(QUILLMARK_SANITIZE)
        message(FATAL_ERROR "QUILLMARK_TSAN and QUILLMARK_SANITIZE exclude each other")
    endif()
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
endif()
