#!/usr/bin/env bash
# The live Loop of Quvex6 on the demo digitizer against the bare engine loop
# of the same card and size (4 channels of 16 KiS): acquisitions per second
# and main-thread CPU per acquisition of both, and their ratios; also the
# program's repaints, threads made and memory growth (loop_bench.cpp).
#   bench/loop_bench.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
build=${1:-build}; seconds=${2:-10}
bin="$build/bin/loop_bench"
[ -x "$bin" ] || { echo "no $bin: build the loop_bench target first" >&2; exit 1; }
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
bin=$(realpath "$bin")
# The program writes its logs into the working folder.
cd "$work"
run() {  # a fresh home with the simulated driver's folder for each run
  local home="$work/home$1"; shift
  mkdir -p "$home/.krvm_drv"
  HOME="$home" QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$bin" "$@" 2>/dev/null
}
engine=$(run 1 --engine 1 --seconds "$seconds")
gui=$(run 2 --seconds "$seconds")
echo "$engine"; echo "$gui"
value() { echo "$1" | awk -v k="$2" '$1 == k { print $2 }'; }
awk -v ea="$(value "$engine" engine_acq_per_s)" -v ec="$(value "$engine" engine_cpu_ms_per_acq)" \
    -v ga="$(value "$gui" acq_per_s)" -v gc="$(value "$gui" main_cpu_ms_per_acq)" 'BEGIN {
  printf "ratio acquisitions per second (Quvex6 / bare engine)   %.3f\n", ga / ea
  printf "ratio main-thread CPU per acquisition (Quvex6 / engine) %.2f\n", gc / ec
}'
