#!/bin/sh
# Runs a Windows program under Wine in the project's prefix. The prefix and
# its persistent server are prepared by scripts/wine-env.
: "${WINEPREFIX:?WINEPREFIX must name the prefix prepared by scripts/wine-env}"
export WINEPREFIX
export WINEDEBUG=-all WINEARCH=win64 WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY
# A message box that nobody closes would block for ever.
exec timeout "${TINTPAL_WINE_TIMEOUT:-300}" wine "$@"
