#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Configures (once) and builds everything into build/.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -f build/build.ninja ]; then
  # QVX_CMAKE_ARGS: options of the first configure (.ci/run's on a small machine).
  # shellcheck disable=SC2086
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${QVX_CMAKE_ARGS:-}
fi
cmake --build build -j "$(nproc)"
