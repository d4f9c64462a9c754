# What `cmake --install` puts into a prefix.
#
# The SDK (header, library, CMake package tintpal::tintpal) comes from the
# native build and from the Microsoft-ABI build, whose tintpal.dll and
# tintpal.lib are the ones to ship. The mingw build, whose DLL serves its
# tests, contributes only its programs: the tintpal tool (with the library
# linked in) and spoolbypass. The Microsoft-ABI build packs a Windows ZIP
# with its SDK and those programs (cpack, in its build folder).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(sdk_build TRUE)
if(WIN32 AND NOT TINTPAL_MSVC_ABI)
  set(sdk_build FALSE)
endif()

if(sdk_build)
  set(sdk_targets tintpal tintpal_platform_headers)
  if(NOT WIN32)
    list(APPEND sdk_targets tintpal_platform)
    install(FILES ${PROJECT_SOURCE_DIR}/platform/wintypes.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
  endif()
  install(TARGETS ${sdk_targets} EXPORT tintpalTargets
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/tintpal/include/tintpal.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

  set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/tintpal)
  install(EXPORT tintpalTargets NAMESPACE tintpal:: DESTINATION ${package_dir})
  configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/tintpalConfig.cmake.in
    ${CMAKE_CURRENT_BINARY_DIR}/tintpalConfig.cmake INSTALL_DESTINATION ${package_dir})
  write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/tintpalConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/tintpalConfig.cmake ${CMAKE_CURRENT_BINARY_DIR}/tintpalConfigVersion.cmake
    DESTINATION ${package_dir})
endif()

if(NOT WIN32)
  # Installed programs and the library find the libraries beside them.
  set_target_properties(tintpal PROPERTIES INSTALL_RPATH "$ORIGIN")
  if(TARGET tintpal_tool)
    set_target_properties(tintpal_tool PROPERTIES INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")
  endif()
endif()
if(TARGET tintpal_tool)
  install(TARGETS tintpal_tool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
if(TARGET spoolbypass)
  install(TARGETS spoolbypass RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

if(TINTPAL_MSVC_ABI)
  # The mingw build's programs, beside the DLL to ship.
  set(TINTPAL_MINGW_PROGRAMS ${PROJECT_SOURCE_DIR}/build/windows/bin CACHE PATH
    "Folder of the mingw build's tintpal.exe and spoolbypass.exe for the Windows package")
  install(PROGRAMS ${TINTPAL_MINGW_PROGRAMS}/tintpal.exe ${TINTPAL_MINGW_PROGRAMS}/spoolbypass.exe
    DESTINATION ${CMAKE_INSTALL_BINDIR} OPTIONAL)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_NAME tintpal)
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_SYSTEM_NAME windows-x64)
  set(CPACK_PACKAGE_VENDOR "tintpal")
  include(CPack)
endif()
