#!/usr/bin/env bash
# Runs the network benchmark inside a private network namespace (the host broadcasts its
# announcement, which must never leave the machine). Usage: bench/net/run.sh [seconds] [members]
# Needs root (unshare -n). Build first: bash scripts/build.sh default net_bench
set -euo pipefail
cd "$(dirname "$0")/../.."
exe=build/bench/net/net_bench
[ -x "$exe" ] || { echo "build it first: bash scripts/build.sh default net_bench" >&2; exit 1; }
exec unshare -n sh -c 'ip link set lo up && exec "$0" "$@"' "$exe" "${1:-30}" "${2:-32}"
