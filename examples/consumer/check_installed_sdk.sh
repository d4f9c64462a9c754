#!/usr/bin/env bash
# Installs a build's SDK into a fresh prefix, builds the consumer project
# against it with find_package(tintpal), and runs the program.
#   check_installed_sdk.sh BUILD_DIR WORK_DIR [RUN_PROGRAM [CMAKE_ARGUMENT...]]
# RUN_PROGRAM runs the built program (for Windows: the Wine runner); the
# CMake arguments go to the consumer's configure step (a toolchain file).
set -euo pipefail
build=$1 work=$2 run=${3:-}
shift $(($# < 3 ? $# : 3))
here=$(cd "$(dirname "$0")" && pwd)

rm -rf "$work"
cmake --install "$build" --prefix "$work/sdk" >/dev/null
cmake -S "$here" -B "$work/build" -G Ninja -DCMAKE_PREFIX_PATH="$work/sdk" "$@" >/dev/null
cmake --build "$work/build" >/dev/null
program=$(find "$work/build" -maxdepth 1 -name 'consumer' -o -maxdepth 1 -name 'consumer.exe' | head -1)
cd "$work/build"
if [[ -n $run ]]; then
    # A Windows program finds the DLL beside it.
    cp "$work/sdk/bin/"*.dll .
    output=$("$run" "$program")
else
    output=$("$program")
fi
echo "$output"
[[ $output == "Harbour Blue: found 1, answer 30 40 50"* ]]
