# The build machine's folders that the cross builds take files from; the
# one place that names them. Native builds find the same packages through
# their CMake configurations instead.
#   GoogleTest's sources: each cross build compiles them for its target.
#   The folder that holds CLI/ and nlohmann/: the tool's header-only
#     libraries, staged so that the host's whole include folder stays out of
#     the cross build (their CMake configurations would put it on the path).
#   The folder that holds cpp-httplib's single header httplib.h, staged by
#     scripts/install-deps in build/host-sources/ from Debian's source
#     package of the version installed natively, whose binary package
#     serves Linux programs only.
#   The prefix of Little CMS and libxml2 built as static mingw-w64
#     libraries by scripts/install-deps, in build/host-sources/, from
#     Debian's source packages of the versions installed natively.
#   mingw-w64's target folder: the only root in which the mingw build looks
#     for libraries, headers and packages.
#   The prefixes of Little CMS and of libxml2 built with clang under
#     AddressSanitizer and with libFuzzer's coverage by scripts/install-deps,
#     in build/host-sources/, for the fuzz build (a native one).
set(TINTPAL_HOST_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH
  "GoogleTest's sources, compiled by the cross builds")
set(TINTPAL_HOST_HEADER_LIBRARIES /usr/include CACHE PATH
  "Folder holding the header-only libraries CLI/ and nlohmann/ for the cross builds")
get_filename_component(staged_httplib ${CMAKE_CURRENT_LIST_DIR}/../build/host-sources/cpp-httplib ABSOLUTE)
set(TINTPAL_HOST_HTTPLIB_HEADER_DIR ${staged_httplib} CACHE PATH
  "Folder holding cpp-httplib's single header httplib.h for the cross builds")
get_filename_component(staged_mingw_libraries ${CMAKE_CURRENT_LIST_DIR}/../build/host-sources/mingw-prefix ABSOLUTE)
set(TINTPAL_HOST_MINGW_LIBRARIES ${staged_mingw_libraries} CACHE PATH
  "Prefix of Little CMS and libxml2 built for mingw-w64, for the mingw build")
set(TINTPAL_HOST_MINGW_ROOT /usr/x86_64-w64-mingw32 CACHE PATH
  "mingw-w64's target folder, the find root of the mingw build")
get_filename_component(staged_fuzz_lcms2 ${CMAKE_CURRENT_LIST_DIR}/../build/host-sources/lcms2-fuzz-prefix ABSOLUTE)
set(TINTPAL_HOST_FUZZ_LCMS2 ${staged_fuzz_lcms2} CACHE PATH
  "Prefix of Little CMS built under AddressSanitizer, for the fuzz build")
get_filename_component(staged_fuzz_libxml2 ${CMAKE_CURRENT_LIST_DIR}/../build/host-sources/libxml2-fuzz-prefix ABSOLUTE)
set(TINTPAL_HOST_FUZZ_LIBXML2 ${staged_fuzz_libxml2} CACHE PATH
  "Prefix of libxml2 built under AddressSanitizer, for the fuzz build")
