#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, and starts a program from build/bin.
#   ./run.sh                 starts Quvex6 with simulated demo cards
#   ./run.sh PROGRAM ARGS... starts build/bin/PROGRAM with ARGS
set -euo pipefail
cd "$(dirname "$0")"
tools/deps.sh
tools/build.sh
prog=Quvex6
if [ $# -gt 0 ]; then prog=$1; shift; fi
if [ ! -x "build/bin/$prog" ]; then
  echo "run.sh: build/bin/$prog does not exist" >&2
  exit 1
fi
exec "build/bin/$prog" "$@"
