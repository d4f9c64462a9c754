# What `cmake --install` puts into a prefix, in two components: runtime
# (the library, the programs, and the references of the tool and of
# spoolbypass) and development (the header, the import library, the CMake
# package tintpal::tintpal and the driver integrator's document); the
# Windows builds add a third, symbols (the PDB of tintpal.dll, the debug
# files of the programs).
#
# The SDK comes from the native build and from the Microsoft-ABI build,
# whose tintpal.dll and tintpal.lib are the ones to ship. The mingw build,
# whose DLL serves its tests, contributes only its programs: the tintpal
# tool (with the library linked in) and spoolbypass. scripts/package
# installs both Windows builds into one folder and packs the Windows ZIP.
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
    install(FILES ${PROJECT_SOURCE_DIR}/platform/wintypes.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
      COMPONENT development)
  endif()
  install(TARGETS ${sdk_targets} EXPORT tintpalTargets
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)
  install(FILES ${PROJECT_SOURCE_DIR}/tintpal/include/tintpal.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
    COMPONENT development)

  set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/tintpal)
  install(EXPORT tintpalTargets NAMESPACE tintpal:: DESTINATION ${package_dir} COMPONENT development)
  configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/tintpalConfig.cmake.in
    ${CMAKE_CURRENT_BINARY_DIR}/tintpalConfig.cmake INSTALL_DESTINATION ${package_dir})
  write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/tintpalConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/tintpalConfig.cmake ${CMAKE_CURRENT_BINARY_DIR}/tintpalConfigVersion.cmake
    DESTINATION ${package_dir} COMPONENT development)
  install(FILES ${PROJECT_SOURCE_DIR}/docs/driver-integration.md DESTINATION ${CMAKE_INSTALL_DOCDIR}
    COMPONENT development)
endif()

if(NOT WIN32)
  # Installed programs and the library find the libraries beside them.
  set_target_properties(tintpal PROPERTIES INSTALL_RPATH "$ORIGIN")
  if(TARGET tintpal_tool)
    set_target_properties(tintpal_tool PROPERTIES INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")
  endif()
endif()
foreach(program tintpal_tool spoolbypass)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
  endif()
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/docs/tintpal-tool.md ${PROJECT_SOURCE_DIR}/docs/spoolbypass.md
  DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT runtime)
# The symbols of the Windows modules that ship (cmake/WindowsSymbols.cmake)
# beside them, in a component of their own: the Windows ZIP leaves them out.
get_property(symbol_files GLOBAL PROPERTY TINTPAL_SYMBOL_FILES)
if(symbol_files)
  install(FILES ${symbol_files} DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT symbols)
endif()
