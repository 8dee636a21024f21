#!/usr/bin/env bash
# Sets up the machine, builds, and runs the whole test suite: the unit tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer, then every test of the normal build.
# Tests that need a display get a private Xvfb server; nothing here shows a dialog. A screen is
# required here (ZYR_REQUIRE_SCREEN=1): a screen test whose window or engine cannot start fails
# rather than skips, so a broken GL stack cannot pass as a green run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
export ZYR_NO_DIALOGS=1 ZYR_REQUIRE_SCREEN=1
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"

run_ctest() {
  local dir="$1"; shift
  if [ -z "${DISPLAY:-}" ]; then
    # -noreset: every test case is a process of its own that opens and closes the display. An X
    # server resets when its last client leaves and drops the connections that arrive meanwhile,
    # which killed a test starting just then with SIGPIPE.
    xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --test-dir "$dir" --output-on-failure -j2 "$@"
  else
    ctest --test-dir "$dir" --output-on-failure -j2 "$@"
  fi
}

# The sanitizer tree builds only what its unit tests run.
bash scripts/build.sh asan unit_tests
run_ctest build-asan -L unit

bash scripts/build.sh default
run_ctest build
