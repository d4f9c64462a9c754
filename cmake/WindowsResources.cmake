# The Windows resources that every shipped module carries: a version
# resource from the project's one version (cmake/BuildVersion.cmake), and in
# a program the manifest (cmake/windows/program.manifest).
#
#   tintpal_windows_resources(TARGET "File description")
#
# Each module given here is also checked by the test windows_release_files
# (cmake/windows/check_release_files.py): its version resource against the
# project's version, a program's manifest, and its imports.
set(TINTPAL_RC_PRODUCT "tintpal")
set(TINTPAL_RC_COMPANY "The tintpal developers")
set(TINTPAL_RC_COPYRIGHT "Copyright (C) 2026 The tintpal developers")

function(tintpal_windows_resources target description)
  get_target_property(type ${target} TYPE)
  get_target_property(output_name ${target} OUTPUT_NAME)
  if(NOT output_name)
    set(output_name ${target})
  endif()
  set(TINTPAL_RC_DESCRIPTION ${description})
  set(TINTPAL_RC_INTERNAL_NAME ${output_name})
  if(type STREQUAL "EXECUTABLE")
    set(TINTPAL_RC_FILE_NAME ${output_name}.exe)
    set(TINTPAL_RC_FILE_TYPE VFT_APP)
    set(manifest ${PROJECT_SOURCE_DIR}/cmake/windows/program.manifest)
    # CREATEPROCESS_MANIFEST_RESOURCE_ID and RT_MANIFEST, which only some
    # resource compilers' headers define.
    set(TINTPAL_RC_MANIFEST "1 24 \"${manifest}\"")
    set_property(SOURCE ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc APPEND PROPERTY OBJECT_DEPENDS ${manifest})
  else()
    set(TINTPAL_RC_FILE_NAME ${output_name}.dll)
    set(TINTPAL_RC_FILE_TYPE VFT_DLL)
    set(TINTPAL_RC_MANIFEST "")
  endif()
  configure_file(${PROJECT_SOURCE_DIR}/cmake/windows/version.rc.in ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc @ONLY)
  target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
  set_property(GLOBAL APPEND PROPERTY TINTPAL_RELEASE_FILES $<TARGET_FILE:${target}>)
endfunction()

# The test of every module named above; called once all are defined.
function(tintpal_add_release_files_test)
  get_property(files GLOBAL PROPERTY TINTPAL_RELEASE_FILES)
  if(BUILD_TESTING AND files)
    add_test(NAME windows_release_files
      COMMAND /usr/bin/python3 ${PROJECT_SOURCE_DIR}/cmake/windows/check_release_files.py
        --version ${PROJECT_VERSION} --product-version ${TINTPAL_VERSION_TEXT} ${files})
  endif()
endfunction()
