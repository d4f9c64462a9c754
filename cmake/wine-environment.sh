# The environment of Wine in the project's prefix, for every script that
# starts Wine: quiet, 64-bit, without the .NET and HTML engines that a new
# prefix would offer to install, and without a display (message boxes come
# from the null graphics driver that scripts/wine-env sets).
# Sourced by scripts/wine-env and cmake/wine-run.sh.
: "${WINEPREFIX:?WINEPREFIX must name the prefix prepared by scripts/wine-env}"
export WINEPREFIX WINEDEBUG=-all WINEARCH=win64 WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY
