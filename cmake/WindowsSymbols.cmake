# The symbols of the Windows modules that ship, kept apart from them: the
# modules ship without symbols, and scripts/package packs their symbols into
# a ZIP of their own, laid out as the Windows ZIP.
#
#   tintpal_separate_symbols(TARGET)
#
# for each module that ships (the Microsoft-ABI tintpal.dll, the mingw
# tintpal.exe and spoolbypass.exe), in the folder that defines it: a command
# after a target's link must be added there.
#
# Every object of both Windows builds carries debug information, CodeView in
# the Microsoft-ABI build and DWARF in the mingw build; it changes no code.
# - The DLL: lld writes its symbols into bin/tintpal.pdb, and the DLL's debug
#   directory names that file without a folder (/PDBALTPATH), so that no path
#   of the build machine ships; a debugger matches the two by the GUID and
#   age that both hold. /DEBUG alone would keep unreferenced code and fold no
#   identical code: /OPT:REF and /OPT:ICF keep the DLL's code as it is
#   without symbols.
# - A program: after the link its debug information and symbol table are
#   copied into bin/NAME.exe.debug, the program is stripped of both and names
#   that file, with its CRC, in a .gnu_debuglink section; gdb looks for the
#   file beside the program.
# The files of the symbols are installed in the component "symbols"
# (cmake/Install.cmake), into the modules' folder.
if(TINTPAL_MSVC_ABI)
  add_compile_options(-g -gcodeview)
else()
  add_compile_options(-g)
endif()

function(tintpal_separate_symbols target)
  get_target_property(output_name ${target} OUTPUT_NAME)
  if(NOT output_name)
    set(output_name ${target})
  endif()
  if(TINTPAL_MSVC_ABI)
    set(symbols ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${output_name}.pdb)
    target_link_options(${target} PRIVATE
      LINKER:/DEBUG LINKER:/PDB:${symbols} LINKER:/PDBALTPATH:%_PDB% LINKER:/OPT:REF LINKER:/OPT:ICF)
  else()
    get_target_property(type ${target} TYPE)
    if(NOT type STREQUAL "EXECUTABLE")
      message(FATAL_ERROR "tintpal_separate_symbols: ${target} is no program; the mingw build ships programs only")
    endif()
    set(symbols ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${output_name}.exe.debug)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE:${target}> ${symbols}
      COMMAND ${CMAKE_STRIP} --strip-all $<TARGET_FILE:${target}>
      COMMAND ${CMAKE_OBJCOPY} --add-gnu-debuglink=${symbols} $<TARGET_FILE:${target}>
      VERBATIM)
  endif()
  set_property(TARGET ${target} APPEND PROPERTY ADDITIONAL_CLEAN_FILES ${symbols})
  set_property(GLOBAL APPEND PROPERTY TINTPAL_SYMBOL_FILES ${symbols})
endfunction()
