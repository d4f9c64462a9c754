#!/bin/sh
# Assembles in SYSROOT what the Microsoft-ABI build compiles and links
# against, all taken from installed Debian packages:
#   include/libc++   C++ library headers (libc++-14-dev)
#   include/crt      UCRT-style C headers (libwine-dev)
#   include/windows  Windows API headers (libwine-dev)
#   include/clang    the compiler's own headers (intrinsics, stdarg)
#   lib/NAME.lib     import libraries for the runtime and system DLLs,
#                    listing the exports of Wine's PE builds of them
# Usage: msvc-sysroot.sh SYSROOT
set -eu
sysroot=${1:?usage: $0 SYSROOT}
wine_dlls=/usr/lib/x86_64-linux-gnu/wine/x86_64-windows

mkdir -p "$sysroot/include" "$sysroot/lib" "$sysroot/def"
ln -sfn /usr/lib/llvm-14/include/c++/v1 "$sysroot/include/libc++"
ln -sfn /usr/include/wine/wine/msvcrt "$sysroot/include/crt"
ln -sfn /usr/include/wine/wine/windows "$sysroot/include/windows"
ln -sfn "$(clang-14 -print-resource-dir)/include" "$sysroot/include/clang"

for dll in ucrtbase.dll vcruntime140.dll kernel32.dll user32.dll gdi32.dll winspool.drv; do
    name=${dll%.*}
    [ "$sysroot/lib/$name.lib" -nt "$wine_dlls/$dll" ] && continue
    {
        echo "LIBRARY $dll"
        echo "EXPORTS"
        llvm-readobj-14 --coff-exports "$wine_dlls/$dll" | sed -n 's/^ *Name: \(.\+\)$/    \1/p'
    } >"$sysroot/def/$name.def"
    llvm-dlltool-14 -m i386:x86-64 -d "$sysroot/def/$name.def" -l "$sysroot/lib/$name.lib"
done
