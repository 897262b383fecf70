#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs ctest in the current build folder with the given arguments. When
# tests fail, their failure lines are printed last (where a log cut to its
# end still shows them), and each failed test runs once more, alone on the
# machine: many tests wait on timers, threads and the X server, and a run
# three to a core can starve one past its bound. A test that fails again
# alone fails the run; one that passes alone is named as a warning. A
# sanitizer report is never taken back by a second run.
set -uo pipefail
ctest "$@"
rc=$?
[ "$rc" -eq 0 ] && exit 0
log=Testing/Temporary/LastTest.log
echo "=== what the failed tests printed as failures ==="
# QtTest's "FAIL!", GoogleTest's, and the GUI test programs' own "FAIL: "
# lines (a modal box closed by the watchdog, a row's check after the tests).
grep -E -A3 '^(FAIL!|FAIL: |\[  FAILED  \]|.*: Failure$)' "$log" | head -n 80
if grep -q -E '^(==[0-9]+==ERROR: |WARNING: ThreadSanitizer:|SUMMARY: (Address|Thread|UndefinedBehavior|Leak)Sanitizer)|runtime error: ' "$log"; then
  echo "=== a sanitizer reported: no second run ==="
  grep -E -B2 -A12 '^(==[0-9]+==ERROR: |WARNING: ThreadSanitizer:)|runtime error: ' "$log" | head -n 120
  exit "$rc"
fi
echo "=== the failed tests again, one at a time ==="
# The rerun writes its own log: the loaded run's stays beside it.
cp "$log" Testing/Temporary/LastTest.loaded.log
if ctest --output-on-failure --rerun-failed -j 1 --timeout 900; then
  echo "WARNING: the tests listed above failed in the loaded run and passed alone"
  exit 0
fi
exit "$rc"
