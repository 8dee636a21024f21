#!/usr/bin/env bash
# Runs a command in a network namespace of its own holding only the loopback interface (with
# broadcasts routed onto it), on an X server of its own: the player hosts networks, which
# announce themselves by broadcast, and no datagram may leave the machine.
#   run_in_namespace.sh COMMAND ARGS...
# Fails with the reason when the namespace or the X server cannot be made (tests run as root).
set -u
source "$(cd "$(dirname "$0")" && pwd)/../../support/private_network.sh"
enter_private_network "$0" "$@"
command -v xvfb-run >/dev/null || { echo "FAIL: xvfb-run is missing (the player needs a screen)"; exit 1; }
exec xvfb-run -a -s "-screen 0 640x480x24" "$@"
