#!/usr/bin/env bash
# Runs physics programs in a player built with ThreadSanitizer and fails on any report. The
# programs step their worlds with two island workers (or one per processor), so the workers' hand-
# off and the islands they solve are checked inside the real player, not only in the engine tests.
#   tsan_programs.sh ZYRASM ZYRPLAYER PROGRAM.zasm...
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
asm="$1"; player="$2"; shift 2
reports="$(mktemp -d "${TMPDIR:-/tmp}/zyr-tsan-programs.XXXXXX")"
trap 'rm -rf "$reports"' EXIT
# Libraries built without the sanitizer (Mesa's rasterizer under Xvfb) are suppressed as in the
# other ThreadSanitizer runs; every report goes to a file of its own.
export TSAN_OPTIONS="suppressions=$root/tests/tsan_suppressions.txt log_path=$reports/report"
status=0
for program in "$@"; do
  bash "$root/tests/programs/run_program.sh" "$asm" "$player" "$program" || status=1
done
if compgen -G "$reports/report*" >/dev/null; then
  echo "ThreadSanitizer reports:"
  cat "$reports"/report*
  exit 1
fi
echo "no ThreadSanitizer report in $# programs"
exit "$status"
