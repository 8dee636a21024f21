# Sourced by the shell tests whose player broadcasts (hosting a network, announcing itself): no
# datagram may leave the machine, so they run in a network namespace of their own.
#
# enter_private_network SCRIPT ARGS...: re-runs the calling script (once) in a new network
# namespace, then brings its loopback up with broadcasts routed onto it and checks that lo is the
# only interface. Fails with the reason when any of that cannot be done (tests run as root).
enter_private_network() {
  if [ -z "${ZYR_IN_PRIVATE_NETWORK:-}" ]; then
    if ! unshare -n true 2>/dev/null; then
      echo "FAIL: cannot create a private network namespace (unshare -n needs root or CAP_SYS_ADMIN);"
      echo "      this test never runs in the machine's own network"
      exit 1
    fi
    export ZYR_IN_PRIVATE_NETWORK=1
    exec unshare -n -- bash "$@"
  fi
  ip link set lo up && ip route add broadcast 255.255.255.255 dev lo table local ||
    { echo "FAIL: cannot configure the loopback interface of the private namespace (iproute2)"; exit 1; }
  local links
  links="$(ip -o link show | awk -F': ' '{print $2}' | tr '\n' ' ')"
  [ "$links" = "lo " ] || { echo "FAIL: the private namespace holds more than lo: $links"; exit 1; }
}
