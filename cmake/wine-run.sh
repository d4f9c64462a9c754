#!/bin/sh
# Runs a Windows program under Wine in the project's prefix. The prefix and
# its persistent server are prepared by scripts/wine-env.
. "$(dirname "$0")/wine-environment.sh"
# Wine's loader is linked at a fixed low address, and each process maps the
# shared user data at 0x7ffe0000, just above it. With the host's address
# space laid out at random, the loader's heap now and then starts close
# enough below that address to cover it, and the process dies at start with
# "failed to map the shared user data" (about one start in a few hundred).
# Without randomisation the heap starts right after the loader. Programs
# that Wine starts from this one keep the setting.
# A message box that nobody closes would block for ever: hence the timeout.
exec timeout "${TINTPAL_WINE_TIMEOUT:-300}" setarch "$(uname -m)" --addr-no-randomize wine "$@"
