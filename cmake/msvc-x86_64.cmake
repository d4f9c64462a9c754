# Cross-build for 64-bit Windows in the Microsoft C++ ABI, the ABI of the
# driver that loads tintpal.dll: clang and lld targeting
# x86_64-pc-windows-msvc, compiling against libc++'s headers and Wine's
# Universal-CRT and Windows headers, linking against import libraries made
# from Wine's DLLs and our own per-module runtime (platform/msvc). Built
# programs run through Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TINTPAL_MSVC_ABI ON)

set(CMAKE_CXX_COMPILER clang++-14)
set(CMAKE_CXX_COMPILER_TARGET x86_64-pc-windows-msvc)
set(CMAKE_RC_COMPILER llvm-rc-14)

# Headers and import libraries, assembled in the build tree from the
# installed packages (cmake/msvc-sysroot.sh). try_compile projects reuse the
# top-level build's copy.
if(NOT TINTPAL_MSVC_SYSROOT)
  set(TINTPAL_MSVC_SYSROOT ${CMAKE_BINARY_DIR}/msvc-sysroot CACHE PATH "Headers and import libraries of the Microsoft-ABI build")
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TINTPAL_MSVC_SYSROOT)
execute_process(COMMAND ${CMAKE_CURRENT_LIST_DIR}/msvc-sysroot.sh ${TINTPAL_MSVC_SYSROOT}
  RESULT_VARIABLE sysroot_result)
if(NOT sysroot_result EQUAL 0)
  message(FATAL_ERROR "Could not assemble ${TINTPAL_MSVC_SYSROOT}")
endif()

# The include order matters: libc++ wraps the C headers with #include_next,
# and our MSVC-layout headers (std::exception, <new.h>, the gaps of Wine's
# <math.h> and <time.h>) sit between libc++ and the C headers.
set(include ${TINTPAL_MSVC_SYSROOT}/include)
string(JOIN " " CMAKE_CXX_FLAGS_INIT
  -fms-compatibility-version=19.29 -nostdinc
  -isystem ${include}/libc++
  -isystem ${CMAKE_CURRENT_LIST_DIR}/../platform/msvc/include
  -isystem ${include}/crt
  -isystem ${include}/windows
  -isystem ${include}/clang
  # The Universal CRT's declarations; libc++ headers only, no compiled part.
  -D_UCRT -D_LIBCPP_DISABLE_VISIBILITY_ANNOTATIONS -D_LIBCPP_DISABLE_EXTERN_TEMPLATE
  # Wine's winnt.h declares a function that clang knows as a builtin.
  -D_InterlockedCompareExchange128=__wine_InterlockedCompareExchange128
  # windows.h would define min and max as macros, breaking std::min/max.
  -DNOMINMAX)
set(CMAKE_RC_FLAGS_INIT "-I ${include}/windows -I ${include}/crt")

# Only the libraries named here: the runtime DLLs of a build with the DLL
# runtime (/MD) and kernel32; none of the defaults that objects ask for.
# vcruntime140 comes first, so that it supplies what both export (memcpy).
# The compile flags reach the link line too, where -nostdinc means nothing.
set(link_flags "-fuse-ld=lld -nostdlib -Wl,/nodefaultlib -L${TINTPAL_MSVC_SYSROOT}/lib -Wno-unused-command-line-argument")
set(CMAKE_EXE_LINKER_FLAGS_INIT ${link_flags})
set(CMAKE_SHARED_LINKER_FLAGS_INIT ${link_flags})
set(CMAKE_CXX_STANDARD_LIBRARIES "-lvcruntime140 -lucrtbase -lkernel32")
# A project outside this one (the check of the installed SDK) names this
# build's runtime library here; Microsoft's compiler would supply it.
if(TINTPAL_MSVC_RUNTIME_LIBRARY)
  string(PREPEND CMAKE_CXX_STANDARD_LIBRARIES "${TINTPAL_MSVC_RUNTIME_LIBRARY} ")
endif()

# Compiler checks compile only: a program cannot link before the runtime
# library of this project exists.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh)
