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
