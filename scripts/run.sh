#!/usr/bin/env bash
# Sets up the machine, builds the player and plays the bundled demo program.
# Without a display the player runs under Xvfb and a screenshot is saved to build/demo-screenshot.png.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh default zyrplayer
cd build/player
if [ -n "${DISPLAY:-}" ]; then
  exec ./zyrplayer "$@"
fi
# Nobody can answer a dialog on the virtual screen: boxes go to stderr.
export ZYR_NO_DIALOGS=1
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  ./zyrplayer "$@" & pid=$!
  sleep "${ZYR_SCREENSHOT_AFTER:-3}"
  import -window root ../demo-screenshot.png 2>/dev/null && echo "run: screenshot saved to build/demo-screenshot.png"
  wait $pid' _ "$@"
