#!/usr/bin/env bash
# Download benchmark: a 200 MB file from a loopback server, fetched by `curl -o` and by the
# engine's background download (GetHTTPFile polled by a 60 fps frame loop), three times each,
# alternating. Prints each run's throughput, the best-of ratio engine / curl, and the frame
# times of the frame loop during the engine's downloads. Runs in a private network namespace.
#   bash bench/http/run.sh [size_mb]
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/install_packages.sh curl python3 iproute2 >/dev/null
bash scripts/build.sh default http_bench >/dev/null
size_mb="${1:-200}"
work="$(mktemp -d /tmp/zyr-http-bench-XXXXXX)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/serve" "$work/home"
head -c "$((size_mb * 1024 * 1024))" /dev/urandom > "$work/serve/big.bin"
exec unshare -n bash -c '
  set -euo pipefail
  ip link set lo up
  python3 bench/http/file_server.py 80 "$1/serve" & server=$!
  trap "kill $server" EXIT
  for _ in $(seq 100); do curl -s -o /dev/null http://127.0.0.1/none && break || sleep 0.1; done
  HOME="$1/home" ./build/bench/http/http_bench "$1" "$2"
' _ "$work" "$size_mb"
