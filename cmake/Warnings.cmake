# Warning flags for the project's own targets (not for third-party code).
add_library(tintpal_warnings INTERFACE)
target_compile_options(tintpal_warnings INTERFACE -Wall -Wextra -Wshadow -Wconversion -Wno-sign-conversion)
if(TINTPAL_WERROR)
  target_compile_options(tintpal_warnings INTERFACE -Werror)
endif()
