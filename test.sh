#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, and runs the whole CTest suite.
# Exits non-zero when anything fails.
set -euo pipefail
cd "$(dirname "$0")"
tools/deps.sh
tools/build.sh
# Tests never touch the user's own driver setup, settings or run-time folder.
export HOME="$PWD/build/testhome"
export XDG_RUNTIME_DIR="$HOME/run"
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=offscreen
cd build
../tools/run_ctest.sh --output-on-failure -j "$(nproc)" --timeout 600 -LE tsan "$@"
# A passing run leaves no scratch behind (about 1.4 GB of test files); a
# failing one keeps it for a look. The screenshots the tests save stay.
[ ! -d testtmp ] || find testtmp -mindepth 1 -maxdepth 1 ! -name screenshots -exec rm -rf {} +
