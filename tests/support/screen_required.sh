# Sourced by the shell tests that need a screen. require_display NAME ends the test when there
# is no display: skipped (exit 77) normally, failed (exit 1) when the test command declared that a
# screen is required (ZYR_REQUIRE_SCREEN=1, set by scripts/test.sh).
require_display() {
  [ -n "${DISPLAY:-}" ] && return 0
  if [ "${ZYR_REQUIRE_SCREEN:-}" = 1 ]; then
    echo "$1: no DISPLAY although ZYR_REQUIRE_SCREEN=1"
    exit 1
  fi
  echo "$1: no DISPLAY, skipped (run through scripts/test.sh or xvfb-run)"
  exit 77
}

# run_on_own_x_server SCRIPT ARGS...: re-runs the calling script on a private Xvfb server (once).
# Keys and presses go to the window under the pointer, and on the test run's shared server another
# test's window can cover the player's, so tests that drive the player with xdotool call this.
run_on_own_x_server() {
  [ -n "${ZYR_ON_OWN_X_SERVER:-}" ] && return 0
  export ZYR_ON_OWN_X_SERVER=1
  # -noreset: the script's clients come and go (xdotool, the player); a server that resets when
  # the last one leaves drops a client connecting at that moment.
  exec xvfb-run -a -s "-screen 0 640x480x24 -noreset" bash "$@"
}
