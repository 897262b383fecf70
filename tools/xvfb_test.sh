#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command on a private X server of its own: xvfb_test.sh COMMAND ARGS…
# The server chooses a free display number itself (-displayfd) and reports it
# back, so any number of these start at once without two of them taking the
# same number (xvfb-run -a looks for a free number first and claims it later,
# and under a parallel ctest two runs can pick the same one, after which the
# program cannot connect). The server ends with the command; the command's
# exit status is the script's.
set -uo pipefail
dir=$(mktemp -d "${TMPDIR:-/tmp}/qvx-xvfb.XXXXXX") || exit 1
fifo="$dir/display"
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 "${QVX_XVFB_SCREEN:-1920x1080x24}" -nolisten tcp -noreset 3>"$fifo" >"$dir/xvfb.log" 2>&1 &
server=$!
cleanup() {
  kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT
# The server writes its number once it accepts connections.
if ! read -r -t 30 number <"$fifo" || [ -z "$number" ]; then
  echo "xvfb_test.sh: the X server did not start:" >&2
  cat "$dir/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$number"
"$@"
