#!/usr/bin/env bash
# Start of Quvex6 on the demo digitizer ("-sn100000") to its first painted
# main window, against a minimal Qt 5 main window on the same machine
# (startup_bench.cpp); the runs interleave and the medians and their ratio
# are reported (target: at most 1.5). The first start writes the program's
# settings; the timed starts find them unchanged, and strace (if present)
# counts the fsync and fdatasync calls of one such start (target: none).
#   bench/startup_bench.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build=${1:-build}; runs=${2:-7}
bin="$build/bin/startup_bench"
[ -x "$bin" ] || { echo "no $bin: build the startup_bench target first" >&2; exit 1; }
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
bin=$(realpath "$bin")
# The program writes its logs into the working folder.
cd "$work"
export HOME="$work/home"; mkdir -p "$HOME/.krvm_drv"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
# A user who has dismissed the start manager (no question at start).
mkdir -p "$HOME/.config/Halvaro GmbH"
printf '[General]\nShowStartDlg=0\n' > "$HOME/.config/Halvaro GmbH/Quvex6.conf"
ms() { local t0 t1; t0=$(date +%s%N); "$@" >/dev/null 2>&1 || true; t1=$(date +%s%N); echo $(( (t1 - t0) / 1000000 )); }
ms "$bin" quvex6 -sn100000 >/dev/null   # first start: settings written
q=(); w=()
for i in $(seq "$runs"); do
  q+=("$(ms "$bin" quvex6 -sn100000)")
  w+=("$(ms "$bin" window)")
done
median() { printf '%s\n' "$@" | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
mq=$(median "${q[@]}"); mw=$(median "${w[@]}")
echo "Quvex6 start ms:         ${q[*]}  (median $mq)"
echo "minimal window start ms: ${w[*]}  (median $mw)"
awk -v a="$mq" -v b="$mw" 'BEGIN { printf "ratio Quvex6 / minimal window: %.2f\n", a / b }'
if command -v strace >/dev/null; then
  syncs=$(strace -f -c -e trace=fsync,fdatasync "$bin" quvex6 -sn100000 2>&1 >/dev/null |
          awk '$NF == "fsync" || $NF == "fdatasync" { n += $4 } END { print n + 0 }')
  echo "fsync and fdatasync calls of an unchanged start: $syncs"
fi
