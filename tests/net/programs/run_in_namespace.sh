#!/usr/bin/env bash
# Runs a command in a network namespace of its own holding only the loopback interface (with
# broadcasts routed onto it), on an X server of its own: the player hosts networks, which
# announce themselves by broadcast, and no datagram may leave the machine.
#   run_in_namespace.sh COMMAND ARGS...
# Fails with the reason when the namespace or the X server cannot be made (tests run as root).
set -u
if [ -z "${ZYR_PRIVATE_NET:-}" ]; then
  if ! unshare -n true 2>/dev/null; then
    echo "FAIL: cannot create a private network namespace (unshare -n needs root or CAP_SYS_ADMIN);"
    echo "      this test never runs in the machine's own network"
    exit 1
  fi
  ZYR_PRIVATE_NET=1 exec unshare -n bash "$0" "$@"
fi
ip link set lo up && ip route add broadcast 255.255.255.255 dev lo table local ||
  { echo "FAIL: cannot configure the loopback interface of the private namespace (iproute2)"; exit 1; }
links="$(ip -o link show | awk -F': ' '{print $2}' | tr '\n' ' ')"
[ "$links" = "lo " ] || { echo "FAIL: the private namespace holds more than lo: $links"; exit 1; }
command -v xvfb-run >/dev/null || { echo "FAIL: xvfb-run is missing (the player needs a screen)"; exit 1; }
exec xvfb-run -a -s "-screen 0 640x480x24" "$@"
