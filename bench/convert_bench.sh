#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Speed and memory of quvexconvert on a large file, against cp of the same
# bytes on the same disk followed by sync. Converts one source (native when
# this build reads native files, else pure binary) to pure binary, to WAVE
# and to MAT, and prints one table row per size, target and page-cache
# state: the time's ratio to the cp + sync run just before it (target: at
# most 1.2; MAT also against the pure binary conversion, at most 1.5) and
# the converter's peak memory (target: at most 300 MiB whatever the size).
# Then converts to ASCII (xy, precision 3) and prints the text written per
# second (target: at least 100 MB/s).
#
#   bench/convert_bench.sh                          128 MiB of samples, warm
#   CONVERT_BENCH_MB="256 1024" bench/convert_bench.sh   256 MiB and 1 GiB
#   CONVERT_BENCH_MODES="cold warm" bench/convert_bench.sh
#                       cold: every step from an empty page cache (needs
#                       root); warm: the source read into the page cache first
#   BUILD_DIR=build-foo bench/convert_bench.sh      another build tree
#   CONVERT_BENCH_COLD=1                            the same as MODES=cold
#   CONVERT_BENCH_ASCII=0                           no ASCII step
#   CONVERT_BENCH_TARGETS="bin wave"                the targets (default: bin wave matlab)
#   CONVERT_BENCH_REPS=5                            each cp and conversion pair
#                       run 5 times, interleaved; the row gives the median
#                       ratio (and its range), the median times and the
#                       highest peak
#
# The converter reads a native source through the page cache, as cp does:
# warm, neither reads the disk; cold, both read it.
# Every timed step ends with the file on the disk (sync of that file), so
# the page cache does not flatter cp. Peak memory is the resident set's
# high-water mark that getrusage reports for the converter (through
# /usr/bin/time when present). Scratch files go to BUILD_DIR/benchtmp and are
# removed afterwards. On a shared machine give the load (uptime) beside the
# figures: the ratios of interleaved runs mean more than the times.
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/binset_source.sh

build=${BUILD_DIR:-build}
sizes=${CONVERT_BENCH_MB:-128}
modes=${CONVERT_BENCH_MODES:-warm}
reps=${CONVERT_BENCH_REPS:-1}
[ "${CONVERT_BENCH_COLD:-0}" = 1 ] && modes=cold
conv="$build/bin/quvexconvert"
dir="$build/benchtmp/convert_bench"
[ -x "$conv" ] || { echo "convert_bench: $conv not built" >&2; exit 1; }
rm -rf "$dir"
mkdir -p "$dir"
trap 'rm -rf "$dir"' EXIT

# ---- the source: 4 channels of random 16-bit samples at 10 MHz ----
make_source() {
local mb=$1
rm -f "$dir"/source*
write_binset_source "$dir/source" "$mb"

source="$dir/source.bin"
if "$conv" -q -i "$dir/source.bin" -f qvx -o "$dir/source.qvxdat" &&
   "$conv" -q -i "$dir/source.qvxdat" -f bin -o "$dir/probe.bin" 2>/dev/null; then
  source="$dir/source.qvxdat"
  rm -f "$dir/probe.bin" "$dir/probe_binheader.txt" "$dir/source.bin" "$dir/source_binheader.txt"
else
  echo "(this build reads no native files yet: the source is pure binary)"
  rm -f "$dir"/source.qvxdat "$dir"/probe*
fi
bytes=$(stat -c %s "$source")
}

# Seconds that a command and the sync of its output take; fails with it.
# The command's peak resident set (KiB) goes to $dir/peak.
timed() {
  local out=$1
  shift
  local t0 t1
  rm -f "$dir/peak"
  t0=$(date +%s.%N)
  if [ -x /usr/bin/time ]; then
    /usr/bin/time -o "$dir/peak" -f %M "$@" || return 1
  else
    "$@" || return 1
  fi
  sync "$out"
  t1=$(date +%s.%N)
  awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.6f", b - a }'
}
peak_mib() { [ -s "$dir/peak" ] && awk '{ v = $1 } END { printf "%d", v / 1024 }' "$dir/peak" || printf '?'; }
div() { awk "BEGIN { printf \"%.6f\", ($1) / ($2) }"; }
# The median, lowest and highest of the numbers given.
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { printf "%.6f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
lowest() { printf '%s\n' "$@" | sort -g | head -n 1; }
highest() { printf '%s\n' "$@" | sort -g | tail -n 1; }

# Empties the page cache (cold) or puts the source into it (warm) before a
# timed step.
prepare() {
  if [ "$1" = cold ]; then
    sync
    echo 3 > /proc/sys/vm/drop_caches || { echo "convert_bench: cannot drop the page cache" >&2; exit 1; }
  else
    cat "$source" > /dev/null
  fi
}

# cp + sync of the source, the limit each conversion is compared with.
cp_time() {
  prepare "$1"
  local t
  t=$(timed "$dir/copy" cp "$source" "$dir/copy")
  rm -f "$dir/copy"
  printf '%s' "$t"
}

printf 'load: %s\n' "$(uptime)"
printf '| work | size | page cache | time / (cp + sync) | converter s | cp + sync s | peak MiB |\n'
printf '|---|---|---|---|---|---|---|\n'
for mb in $sizes; do
  make_source "$mb"
  for mode in $modes; do
    tbin=
    for target in ${CONVERT_BENCH_TARGETS:-bin wave matlab}; do
      case $target in
        bin) ext=bin name="pure binary" ;;
        wave) ext=wav name=WAVE ;;
        matlab) ext=mat name=MAT ;;
      esac
      ratios=() tconvs=() tcps=() peak=0 failed=
      for ((rep = 0; rep < reps; rep++)); do
        tcp=$(cp_time "$mode")
        prepare "$mode"
        if ! t=$(timed "$dir/out.$ext" "$conv" -q -w -i "$source" -f "$target" -o "$dir/out.$ext"); then
          failed=1
          break
        fi
        ratios+=("$(div "$t" "$tcp")") tconvs+=("$t") tcps+=("$tcp")
        p=$(peak_mib)
        [ "$p" != '?' ] && [ "$p" -gt "$peak" ] && peak=$p
        rm -f "$dir"/out*
      done
      if [ -n "$failed" ]; then
        echo "$target: not converted (see the message above)"
        rm -f "$dir"/out*
        continue
      fi
      t=$(median "${tconvs[@]}")
      tcp=$(median "${tcps[@]}")
      ratio=$(printf '%.2f x' "$(median "${ratios[@]}")")
      [ "$reps" -gt 1 ] && ratio+=$(printf ' (%.2f-%.2f)' "$(lowest "${ratios[@]}")" "$(highest "${ratios[@]}")")
      [ "$target" = bin ] && tbin=$t
      # MAT is measured against the pure binary conversion (target: at
      # most 1.5) as well as against cp.
      extra=
      [ "$target" = matlab ] && [ -n "$tbin" ] && extra=$(printf ', %.2f x pure binary' "$(div "$t" "$tbin")")
      printf '| converter -> %s | %d MiB | %s | %s%s | %.3f | %.3f | %s |\n' "$name" \
        $((bytes / 1048576)) "$mode" "$ratio" "$extra" "$t" "$tcp" "$peak"
    done
  done
done
printf 'load: %s\n' "$(uptime)"

[ "${CONVERT_BENCH_ASCII:-1}" = 1 ] || exit 0
prepare "${modes%% *}"
if t=$(timed "$dir/out.txt" "$conv" -q -w -i "$source" -f ascii,values=xy,precision=3 -o "$dir/out.txt"); then
  text=$(stat -c %s "$dir/out.txt")
  printf '%-8s %8.3f s   %d MB of text, %.1f MB/s (target >= 100)\n' ascii "$t" $((text / 1000000)) \
    "$(div "$text" "$t * 1000000")"
fi
