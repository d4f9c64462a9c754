# AddressSanitizer and UndefinedBehaviorSanitizer for every target, so that
# the test framework and the library agree on the runtime.
if(TINTPAL_SANITIZE)
  if(WIN32)
    message(FATAL_ERROR "TINTPAL_SANITIZE is for the Linux build")
  endif()
  set(sanitizer_flags -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${sanitizer_flags})
  add_link_options(${sanitizer_flags})
endif()
