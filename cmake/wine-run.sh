#!/bin/sh
# Runs a Windows program under Wine in the project's prefix. The prefix and
# its persistent server are prepared by scripts/wine-env.
. "$(dirname "$0")/wine-environment.sh"
# A message box that nobody closes would block for ever.
exec timeout "${TINTPAL_WINE_TIMEOUT:-300}" wine "$@"
