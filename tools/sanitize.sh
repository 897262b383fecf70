#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds and tests under a sanitizer: asan (address + undefined behaviour,
# in build-asan/) or tsan (threads, in build-tsan/). Extra arguments go to
# ctest. QVX_SAN_DIR names another build folder, QVX_SAN_TARGET builds the
# targets it lists (separated by blanks) instead of everything (the CI:
# qvx_engine_tests and the archive reader's test); JOBS the number of build
# jobs and, unless TEST_JOBS says otherwise, of test jobs (4);
# QVX_SAN_CMAKE_ARGS more CMake options for the build folder, QVX_SAN_OPT
# the optimisation level (-O1).
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
kind=${1:-asan}; shift || true
case $kind in
  asan) opt=-DQVX_SANITIZE=ON ;;
  tsan) opt=-DQVX_TSAN=ON ;;
  *) echo "usage: tools/sanitize.sh [asan|tsan] [ctest args...]" >&2; exit 2 ;;
esac
dir=${QVX_SAN_DIR:-build-$kind}
# -O1 with line tables only: the sanitizers' own advice, and half the
# compile time of -O2 -g with readable stacks. QVX_SAN_OPT names another
# level (the CI's small-machine form: -Og, a quarter less to compile than
# -O1 under the address sanitizer and, measured over its tests, no slower
# to run; -O0 compiles faster still but doubles the long loop test's time).
# The level and QVX_SAN_CMAKE_ARGS reach an existing folder too, so that a
# run never builds with the options an earlier run left there.
san_flags="${QVX_SAN_OPT:--O1} -g1 -DNDEBUG"
# shellcheck disable=SC2086 # the extra options are split on purpose
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$opt" \
    "-DCMAKE_C_FLAGS_RELWITHDEBINFO=$san_flags" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=$san_flags" \
    ${QVX_SAN_CMAKE_ARGS:-}
else
  cmake -S . -B "$dir" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=$san_flags" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=$san_flags" \
    ${QVX_SAN_CMAKE_ARGS:-}
fi
# shellcheck disable=SC2086 # the target list is split on purpose
cmake --build "$dir" -j "${JOBS:-4}" ${QVX_SAN_TARGET:+--target $QVX_SAN_TARGET}
# The tests' home and run-time folder lie inside the build tree, so a run
# writes nothing outside it (no ~/.config, no /tmp/runtime-root).
mkdir -p "$dir/testhome/run"
chmod 700 "$dir/testhome/run"
cd "$dir"
export HOME=$PWD/testhome XDG_RUNTIME_DIR=$PWD/testhome/run QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:halt_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# Leaks inside Qt's own platform plugins at exit only, matched by the
# plugins' library names (tools/lsan.supp); never a project function.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$top/tools/lsan.supp:print_suppressions=0}
# Reports whose top frame lies inside a Qt library, by the library's name
# only (tools/tsan.supp).
export TSAN_OPTIONS=${TSAN_OPTIONS:-second_deadlock_stack=1 suppressions=$top/tools/tsan.supp print_suppressions=0}
"$top/tools/run_ctest.sh" -j "${TEST_JOBS:-${JOBS:-4}}" --timeout 900 --output-on-failure "$@"
# A passing run leaves no scratch behind; a failing one keeps it.
[ ! -d testtmp ] || find testtmp -mindepth 1 -maxdepth 1 ! -name screenshots -exec rm -rf {} +
