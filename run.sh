#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, and starts a program from build/bin.
#   ./run.sh                 starts Quvex6 with simulated demo cards
#   ./run.sh -OPTION ...     starts Quvex6 with these options (-sn100000)
#   ./run.sh PROGRAM ARGS... starts build/bin/PROGRAM with ARGS
# The program runs in the caller's working directory, so relative file
# arguments mean what they say; the install and build steps report on
# standard error, so standard output is the program's alone.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/tools/deps.sh" >&2
"$here/tools/build.sh" >&2
prog=Quvex6
# A first argument with a leading "-" is an option of Quvex6 itself (-sn...).
if [ $# -gt 0 ] && [ "${1#-}" = "$1" ]; then prog=$1; shift; fi
if [ ! -x "$here/build/bin/$prog" ]; then
  echo "run.sh: build/bin/$prog does not exist" >&2
  exit 1
fi
exec "$here/build/bin/$prog" "$@"
