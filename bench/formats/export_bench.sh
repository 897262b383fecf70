#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Speed of quvexconvert's MAT and VCD exports on a large native file with
# its source in the page cache (warm), interleaved with cp of the same file
# and the conversion to pure binary, every output synced. Prints each time,
# the MAT export against the pure binary conversion and cp, and the VCD
# text written per second beside dd of as many bytes (the disk's limit).
#
#   bench/formats/export_bench.sh                   1 GiB for MAT, 256 MiB for VCD
#   EXPORT_BENCH_MB=256 EXPORT_BENCH_VCD_MB=64 ...  other sizes
#   EXPORT_BENCH_RUNS=3 ...                         rounds (default 2)
#   BUILD_DIR=build-foo ...                         another build tree
#   CONV=/path/quvexconvert ...                     another converter
#   EXPORT_BENCH_VCD_DIR=/dev/shm ...               the VCD text (and its dd)
#                                                   into another folder, e.g.
#                                                   a tmpfs, to take the disk
#                                                   out of the VCD rows
#
# A VCD of random samples is about twelve times its source: 256 MiB give
# some 3 GB of text. Scratch files go to BUILD_DIR/benchtmp and are removed.
set -euo pipefail
cd "$(dirname "$0")/../.."
. bench/binset_source.sh

build=${BUILD_DIR:-build}
mb=${EXPORT_BENCH_MB:-1024}
vcdmb=${EXPORT_BENCH_VCD_MB:-256}
runs=${EXPORT_BENCH_RUNS:-2}
conv=${CONV:-$build/bin/quvexconvert}
dir="$build/benchtmp/export_bench"
[ -x "$conv" ] || { echo "export_bench: $conv not built" >&2; exit 1; }
rm -rf "$dir"
mkdir -p "$dir"
vdir=${EXPORT_BENCH_VCD_DIR:-$dir}/qvx_export_bench.$$
mkdir -p "$vdir"
trap 'rm -rf "$dir" "$vdir"' EXIT

# A native source of 4 channels of random 16-bit samples at 10 MHz, made
# from a pure binary set: $1 MiB, named $2.
make_source() {
  write_binset_source "$dir/raw" "$1"
  "$conv" -q -i "$dir/raw.bin" -f qvx -o "$2"
  rm -f "$dir/raw.bin" "$dir/raw_binheader.txt"
}

# Seconds that a command and the sync of its output take.
timed() {
  local out=$1
  shift
  local t0 t1
  t0=$(date +%s.%N)
  "$@" > /dev/null || return 1
  sync "$out"
  t1=$(date +%s.%N)
  awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", b - a }'
}
div() { awk "BEGIN { printf \"%.2f\", ($1) / ($2) }"; }
warm() { cat "$1" > /dev/null; }

make_source "$mb" "$dir/src.qvxdat"
bytes=$(stat -c %s "$dir/src.qvxdat")
echo "MAT: source $((bytes / 1048576)) MiB; load: $(uptime | sed 's/.*load/load/')"
for ((r = 1; r <= runs; r++)); do
  warm "$dir/src.qvxdat"
  tcp=$(timed "$dir/copy" cp "$dir/src.qvxdat" "$dir/copy"); rm -f "$dir/copy"
  warm "$dir/src.qvxdat"
  tbin=$(timed "$dir/out.bin" "$conv" -q -w -i "$dir/src.qvxdat" -f bin -o "$dir/out.bin")
  rm -f "$dir"/out*
  warm "$dir/src.qvxdat"
  tmat=$(timed "$dir/out.mat" "$conv" -q -w -i "$dir/src.qvxdat" -f matlab -o "$dir/out.mat")
  rm -f "$dir"/out*
  echo "round $r: cp+sync ${tcp}s  bin ${tbin}s  mat ${tmat}s  mat/bin $(div "$tmat" "$tbin")  mat/cp $(div "$tmat" "$tcp")" \
       " ($(uptime | sed 's/.*load average: //'))"
done
rm -f "$dir/src.qvxdat"

make_source "$vcdmb" "$dir/vsrc.qvxdat"
vbytes=$(stat -c %s "$dir/vsrc.qvxdat")
echo "VCD: source $((vbytes / 1048576)) MiB; load: $(uptime | sed 's/.*load/load/')"
for ((r = 1; r <= runs; r++)); do
  warm "$dir/vsrc.qvxdat"
  tcp=$(timed "$dir/copy" cp "$dir/vsrc.qvxdat" "$dir/copy"); rm -f "$dir/copy"
  warm "$dir/vsrc.qvxdat"
  tvcd=$(timed "$vdir/out.vcd" "$conv" -q -w -i "$dir/vsrc.qvxdat" -f vcd -o "$vdir/out.vcd")
  text=$(stat -c %s "$vdir/out.vcd")
  rm -f "$vdir"/out*
  # The disk's own limit for that much text: dd of as many bytes, synced.
  tdd=$(timed "$vdir/zeros" dd if=/dev/zero of="$vdir/zeros" bs=1M count=$(((text + 1048575) / 1048576)) status=none)
  rm -f "$vdir/zeros"
  echo "round $r: cp+sync ${tcp}s  vcd ${tvcd}s ($((text / 1000000)) MB of text)  $(div "$text / 1000000" "$tvcd") MB/s" \
       " vcd/cp $(div "$tvcd" "$tcp")  dd of the text's size ${tdd}s, vcd/dd $(div "$tvcd" "$tdd")" \
       " ($(uptime | sed 's/.*load average: //'))"
done
