# The one version of everything the project builds: the project version, and
# the commit it was built from as build metadata ("1.0+1a2b3c4d5e6f") when
# the sources are a git checkout. A build without git gets the bare version.
# The version resources, `tintpal --version` and the package all take it
# from here.
set(TINTPAL_BUILD_COMMIT "")
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} rev-parse --short=12 HEAD
    OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE commit_result ERROR_QUIET)
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} rev-parse --absolute-git-dir
    OUTPUT_VARIABLE git_dir OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(commit_result EQUAL 0)
    set(TINTPAL_BUILD_COMMIT ${commit})
    # A new commit configures again, so that the build never names an old one.
    if(EXISTS ${git_dir}/logs/HEAD)
      set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${git_dir}/logs/HEAD)
    endif()
  endif()
endif()

set(TINTPAL_VERSION_TEXT ${PROJECT_VERSION})
if(TINTPAL_BUILD_COMMIT)
  string(APPEND TINTPAL_VERSION_TEXT "+${TINTPAL_BUILD_COMMIT}")
endif()

# The four numbers of a Windows file version: 1.0 is 1,0,0,0.
set(TINTPAL_VERSION_NUMBERS)
foreach(part MAJOR MINOR PATCH TWEAK)
  if("${PROJECT_VERSION_${part}}" STREQUAL "")
    list(APPEND TINTPAL_VERSION_NUMBERS 0)
  else()
    list(APPEND TINTPAL_VERSION_NUMBERS ${PROJECT_VERSION_${part}})
  endif()
endforeach()
list(JOIN TINTPAL_VERSION_NUMBERS "," TINTPAL_VERSION_NUMBERS)

# The version as C++ sees it, in a header of its own so that a new commit
# rebuilds only what prints it.
configure_file(${CMAKE_CURRENT_LIST_DIR}/tintpal_version.h.in ${PROJECT_BINARY_DIR}/generated/tintpal_version.h @ONLY)
