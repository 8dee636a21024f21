#!/usr/bin/env bash
# Start-up to first frame: the player starting the demo (build/player/media) and ending after its
# first frame is shown (--frames 1), against LOVE 11.4 starting a minimal game (love/) that quits
# after its first frame is shown. Both run in one Xvfb with Mesa's software OpenGL and a 1024x768
# window, alternating, ROUNDS times each (default 9); prints the median and the spread of the
# wall time from exec to exit (start-up, first frame, shut-down) and the ratio of the medians.
# Runs are made under `chrt -f 50` where that is allowed, to keep other work on the machine from
# landing inside a start.
#
#   bash bench/startup/run.sh [BUILD_DIR]   (default: build-player, built with scripts/build.sh player)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-}"
bash "$root/scripts/install_packages.sh" love python3 xvfb xauth >&2
if [ -z "$build" ]; then
  build="$root/build-player"
  bash "$root/scripts/build.sh" player zyrplayer demo >/dev/null
fi
[ -x "$build/player/zyrplayer" ] && [ -f "$build/player/media/zyrplayer.byc" ] ||
  { echo "startup: $build/player has no player or demo (build the targets zyrplayer and demo)"; exit 1; }

tmp="$(mktemp -d "${TMPDIR:-/tmp}/zyr-startup.XXXXXX")"
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/home"
cp -r "$build/player/media" "$build/player/setup.zyc" "$build/player/zyrplayer" "$tmp/"

cat >"$tmp/time_runs.py" <<'PY'
# Alternates the two commands, times each run from start to exit, prints the medians.
import os, shutil, statistics, subprocess, sys, time
rounds = int(sys.argv[1])
commands = {"zyrplayer": sys.argv[2].split("\x1f"), "love": sys.argv[3].split("\x1f")}
prefix = ["chrt", "-f", "50"] if shutil.which("chrt") and subprocess.call(
    ["chrt", "-f", "50", "true"], stderr=subprocess.DEVNULL) == 0 else []
times = {name: [] for name in commands}
for _ in range(rounds):
    for name, command in commands.items():
        start = time.monotonic()
        status = subprocess.call(prefix + command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
        elapsed = time.monotonic() - start
        if status != 0:
            sys.exit("%s exited with %d" % (name, status))
        times[name].append(elapsed * 1000)
print("priority: %s" % ("SCHED_FIFO 50 (chrt -f 50)" if prefix else "normal (chrt refused)"))
for name, values in times.items():
    print("%-9s median %7.1f ms   min %7.1f   max %7.1f   (%d runs)" % (
        name, statistics.median(values), min(values), max(values), len(values)))
ratio = statistics.median(times["zyrplayer"]) / statistics.median(times["love"])
print("zyrplayer / love: %.2f (below 1: the player is faster)" % ratio)
PY

export HOME="$tmp/home" ZYR_NO_DIALOGS=1 SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
cd "$tmp"
sep=$'\x1f'
xvfb-run -a -s "-screen 0 1280x1024x24" python3 "$tmp/time_runs.py" "${ROUNDS:-9}" \
  "./zyrplayer${sep}--frames${sep}1" "love${sep}$root/bench/startup/love"
