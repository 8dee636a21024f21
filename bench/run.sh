#!/usr/bin/env bash
# Builds zyrbench (optimised, in build-bench) and runs the three workloads on our machine, on
# Lua 5.4 and on LuaJIT with its compiler off, printing each time and the ratio of ours to theirs.
#   bash bench/run.sh [REPEAT]
# Every side runs on the same processor (ZYR_BENCH_CPU, default 0): on a machine whose processors
# run at different speeds, a comparison across two of them says nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install_packages.sh lua5.4 luajit >&2
repeat="${1:-3}"
pin=()
if command -v taskset >/dev/null; then pin=(taskset -c "${ZYR_BENCH_CPU:-0}"); fi
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DZYR_TESTS=OFF >/dev/null
cmake --build build-bench --target zyrbench >/dev/null

best() {  # best of $repeat runs of a command printing seconds
  local b="" t
  for _ in $(seq "$repeat"); do
    t="$("${pin[@]}" "$@")"
    if [ -z "$b" ] || awk -v a="$t" -v b="$b" 'BEGIN{exit !(a<b)}'; then b="$t"; fi
  done
  echo "$b"
}

declare -A ours
while read -r name seconds _; do ours[$name]="$seconds"; done < <("${pin[@]}" build-bench/bench/zyrbench --repeat "$repeat" --dir bench/workloads)

printf "%-8s %10s %10s %10s %12s %12s\n" workload ours lua5.4 luajit-joff "ours/lua" "ours/luajit"
for w in loop calls concat; do
  lua="$(best lua5.4 "bench/workloads/$w.lua")"
  jit="$(best luajit -joff "bench/workloads/$w.lua")"
  o="${ours[$w]}"
  printf "%-8s %9.3fs %9.3fs %9.3fs %12.2f %12.2f\n" "$w" "$o" "$lua" "$jit" \
    "$(awk -v a="$o" -v b="$lua" 'BEGIN{print a/b}')" "$(awk -v a="$o" -v b="$jit" 'BEGIN{print a/b}')"
done
