# Two different types of one name linked into one program or library are
# undefined behaviour that no compiler must report; gcc reports them when it
# optimises at link time, and this makes each report an error.
if(TINTPAL_ODR_CHECK)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    message(FATAL_ERROR "TINTPAL_ODR_CHECK needs gcc")
  endif()
  add_compile_options(-flto=auto)
  add_link_options(-flto=auto -Werror=odr -Werror=lto-type-mismatch)
endif()
