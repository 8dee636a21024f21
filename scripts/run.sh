#!/usr/bin/env bash
# Sets up the machine, builds the player and plays the bundled demo program. The build
# (build-player/) leaves out the tests and their libraries; scripts/test.sh builds those in build/.
# Without a display the player runs under Xvfb and a screenshot is saved to build-player/demo-screenshot.png.
# ZYR_DEMO_SECONDS=N makes the demo end by itself after N seconds (otherwise it runs until its
# window is closed, or after 5 seconds on the virtual screen, where nobody can close it): the number
# is handed to the program in media/demo_seconds.txt.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh player
bash scripts/build.sh player zyrplayer demo
cd build-player/player
if [ -z "${DISPLAY:-}" ] && [ -z "${ZYR_DEMO_SECONDS:-}" ]; then ZYR_DEMO_SECONDS=5; fi
if [ -n "${ZYR_DEMO_SECONDS:-}" ]; then
  echo "$ZYR_DEMO_SECONDS" >media/demo_seconds.txt
else
  rm -f media/demo_seconds.txt
fi
if [ -n "${DISPLAY:-}" ]; then
  exec ./zyrplayer "$@"
fi
# Nobody can answer a dialog on the virtual screen: boxes go to stderr.
export ZYR_NO_DIALOGS=1
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  ./zyrplayer "$@" & pid=$!
  sleep "${ZYR_SCREENSHOT_AFTER:-1.5}"
  import -window root ../demo-screenshot.png 2>/dev/null && echo "run: screenshot saved to build-player/demo-screenshot.png"
  wait $pid' _ "$@"
