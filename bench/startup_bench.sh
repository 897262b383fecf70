#!/usr/bin/env bash
# Start of Quvex6 on the demo digitizer ("-sn100000") to its first painted
# main window, against a minimal Qt 5 main window on the same machine
# (startup_bench.cpp); the runs interleave and the medians and their ratio
# are reported (target: at most 1.5). The time runs from the launch to the
# first paint of the main window; the time to the end of the process, which
# adds the tear-down, is reported beside it. The first start writes the
# program's settings; the timed starts find them unchanged, and strace (if
# present) counts the fsync and fdatasync calls of one such start (target:
# none) and of a first start (one write of the settings: its lock file and
# the new file). A second series starts both in a fresh home each time, as a
# user's first start, with its own ratio. Last, the start on the three demo cards without "-sn" as a user
# who has the start manager on: the time from the launch to the shown start
# manager, as a ratio to 100 ms (reported, not checked). Both start on an X server, as on a user's desktop: the one of
# DISPLAY, else a private one from xvfb-run; offscreen only where neither
# is there, or where QT_QPA_PLATFORM says so (offscreen, a minimal window
# costs almost nothing, and the ratio says little about a real start).
#   bench/startup_bench.sh [BUILD_DIR] [RUNS]
set -euo pipefail
if [ -z "${QT_QPA_PLATFORM:-}" ]; then
  if [ -n "${DISPLAY:-}" ]; then
    export QT_QPA_PLATFORM=xcb
  elif command -v xvfb-run >/dev/null && [ -z "${QVX_STARTUP_XVFB:-}" ]; then
    QVX_STARTUP_XVFB=1 QT_QPA_PLATFORM=xcb exec xvfb-run -a "$0" "$@"
  fi
fi
build=${1:-build}; runs=${2:-7}
bin="$build/bin/startup_bench"
[ -x "$bin" ] || { echo "no $bin: build the startup_bench target first" >&2; exit 1; }
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
bin=$(realpath "$bin")
# The program writes its logs into the working folder.
cd "$work"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
# A home as a user has it before the first start, who has dismissed the
# start manager (no question at start).
fresh_home() {
  mkdir -p "$1/.krvm_drv" "$1/.config/Halvaro GmbH"
  printf '[General]\nShowStartDlg=0\n' > "$1/.config/Halvaro GmbH/Quvex6.conf"
}
export HOME="$work/home"; fresh_home "$HOME"
# One start: "PAINT_MS EXIT_MS" (the paint time is the exit time when the
# program printed none).
start() {
  local t0 t1 out paint
  t0=$(date +%s%N)
  out=$(QVX_BENCH_LAUNCH_NS=$t0 "$@" 2>/dev/null || true)
  t1=$(date +%s%N)
  paint=$(printf '%s\n' "$out" | awk '/^first paint ms:/ { print int($4 + 0.5) }')
  echo "${paint:-$(( (t1 - t0) / 1000000 ))} $(( (t1 - t0) / 1000000 ))"
}
start "$bin" quvex6 -sn100000 >/dev/null   # first start: settings written
qp=(); qe=(); wp=(); we=()
for i in $(seq "$runs"); do
  read -r p e < <(start "$bin" quvex6 -sn100000); qp+=("$p"); qe+=("$e")
  read -r p e < <(start "$bin" window); wp+=("$p"); we+=("$e")
done
median() { printf '%s\n' "$@" | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
# The first start of each (a fresh home per start): Quvex6 writes its
# settings there.
fp=(); fw=()
for i in $(seq "$runs"); do
  fresh_home "$work/fresh$i"
  read -r p e < <(HOME="$work/fresh$i" start "$bin" quvex6 -sn100000); fp+=("$p")
  mkdir -p "$work/freshw$i"
  read -r p e < <(HOME="$work/freshw$i" start "$bin" window); fw+=("$p")
  rm -rf "$work/fresh$i" "$work/freshw$i"
done
mqp=$(median "${qp[@]}"); mwp=$(median "${wp[@]}"); mqe=$(median "${qe[@]}"); mwe=$(median "${we[@]}")
mfp=$(median "${fp[@]}"); mfw=$(median "${fw[@]}")
echo "platform: $QT_QPA_PLATFORM, load: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
echo "Quvex6 to first paint ms:         ${qp[*]}  (median $mqp)"
echo "minimal window to first paint ms: ${wp[*]}  (median $mwp)"
awk -v a="$mqp" -v b="$mwp" 'BEGIN { printf "ratio Quvex6 / minimal window: %.2f\n", a / b }'
echo "fresh home: Quvex6 ms ${fp[*]}  (median $mfp); minimal window ms ${fw[*]}  (median $mfw)"
awk -v a="$mfp" -v b="$mfw" 'BEGIN { printf "ratio Quvex6 / minimal window, fresh home: %.2f\n", a / b }'
echo "to the end of the process ms: Quvex6 median $mqe, minimal window median $mwe" \
     "(ratio $(awk -v a="$mqe" -v b="$mwe" 'BEGIN { printf "%.2f", a / b }'))"
if command -v strace >/dev/null; then
  syncs=$(strace -f -c -e trace=fsync,fdatasync "$bin" quvex6 -sn100000 2>&1 >/dev/null |
          awk '$NF == "fsync" || $NF == "fdatasync" { n += $4 } END { print n + 0 }')
  echo "fsync and fdatasync calls of an unchanged start: $syncs"
  fresh_home "$work/freshs"
  syncs=$(HOME="$work/freshs" strace -f -c -e trace=fsync,fdatasync "$bin" quvex6 -sn100000 2>&1 >/dev/null |
          awk '$NF == "fsync" || $NF == "fdatasync" { n += $4 } END { print n + 0 }')
  echo "fsync and fdatasync calls of a first start (fresh home): $syncs"
fi
# The start manager on the three demo cards ("ShowStartDlg" 1, no "-sn").
printf '[General]\nShowStartDlg=1\n' > "$HOME/.config/Halvaro GmbH/Quvex6.conf"
sp=()
for i in $(seq "$runs"); do
  read -r p e < <(start "$bin" startmanager); sp+=("$p")
done
msp=$(median "${sp[@]}")
echo "launch to shown start manager ms: ${sp[*]}  (median $msp)"
awk -v a="$msp" 'BEGIN { printf "ratio start manager / 100 ms: %.2f\n", a / 100 }'
