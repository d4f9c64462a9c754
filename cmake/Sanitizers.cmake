# AddressSanitizer and UndefinedBehaviorSanitizer for every target, so that
# the test framework and the library agree on the runtime.
if(TINTPAL_SANITIZE OR TINTPAL_FUZZ)
  if(WIN32)
    message(FATAL_ERROR "The sanitizer and fuzzing builds are for Linux")
  endif()
  set(sanitizer_flags -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${sanitizer_flags})
  add_link_options(${sanitizer_flags})
endif()

# Coverage feedback for the fuzzer in every target; only the fuzz programs
# link libFuzzer's main.
if(TINTPAL_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "TINTPAL_FUZZ needs clang")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
