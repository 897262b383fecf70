#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Stages `cmake --install` into the build tree and checks what a Debian
# desktop gets: the files in their places, a valid desktop file, and both
# programs starting from the stage alone, from a folder with no build tree.
#   install_test.sh BUILD_DIR
set -euo pipefail
self=$(readlink -f "$0")
fail() { echo "FAIL: $*" >&2; exit 1; }

# Quvex6 on a private X server (tools/xvfb_test.sh; this script, called again):
# the main window must come up on the demo digitizer, with the stage's
# libraries, not the build tree's.
if [ "${1:-}" = --gui ]; then
  usr=$2; log=$3
  QT_QPA_PLATFORM=xcb "$usr/bin/Quvex6" -sn100000 >"$log" 2>&1 &
  pid=$!
  for _ in $(seq 1 120); do
    if xwininfo -root -tree 2>/dev/null | grep -q '"Quvex .*\[Analog Display(0)\]"'; then
      maps=$(cat "/proc/$pid/maps")
      kill "$pid"; wait "$pid" 2>/dev/null || true
      grep -q "$usr/lib/Quvex6/libqvxgui.so" <<<"$maps" || fail "Quvex6 runs on another GUI library"
      grep -q "$usr/lib/Quvex6/demo/libkrvm_linux.so" <<<"$maps" || fail "Quvex6 runs on another driver library"
      exit 0
    fi
    kill -0 "$pid" 2>/dev/null || { cat "$log"; fail "Quvex6 ended early"; }
    sleep 0.25
  done
  kill "$pid" 2>/dev/null || true
  cat "$log"; fail "no main window within 30 s"
fi

build=$(cd "$1" && pwd)
stage=$build/installstage
rm -rf "$stage"
DESTDIR=$stage cmake --install "$build" --prefix /usr >/dev/null
usr=$stage/usr

for f in bin/Quvex6 bin/quvexconvert lib/Quvex6/libqvxgui.so lib/Quvex6/demo/libkrvm_linux.so \
         share/applications/halvaro-Quvex6.desktop \
         share/icons/hicolor/16x16/apps/halvaro-Quvex6.png share/icons/hicolor/32x32/apps/halvaro-Quvex6.png; do
  [ -f "$usr/$f" ] || fail "$f is not installed"
done
[ -d "$usr/share/Quvex6/languages" ] || fail "share/Quvex6/languages is not installed"
# The help pages and the manual, where F1 and the Help menu look for them.
doc=$stage/usr/share/doc/packages/Quvex6/english
for f in index.html introduction.html setuptrigger.html quvex6_manual_english.pdf; do
  [ -s "$doc/$f" ] || fail "usr/share/doc/packages/Quvex6/english/$f is not installed"
done
[ "$(head -c 5 "$doc/quvex6_manual_english.pdf")" = "%PDF-" ] || fail "the installed manual is no PDF"
# The demo library must never lie where the system's loader would find it
# before a maker's driver library.
[ ! -e "$usr/lib/libkrvm_linux.so" ] || fail "the demo library shadows the system's library folder"
[ ! -e "$usr/lib/Quvex6/libkrvm_linux.so" ] || fail "the demo library lies on the program's library path"
desktop-file-validate "$usr/share/applications/halvaro-Quvex6.desktop" || fail "desktop file is not valid"

home=$build/testtmp/installtest-home
rm -rf "$home"; mkdir -p "$home/run"; chmod 700 "$home/run"
export HOME=$home XDG_RUNTIME_DIR=$home/run
unset LD_LIBRARY_PATH QVX_KRVM_LIBRARY
cd /

help=$("$usr/bin/quvexconvert" -h) || fail "quvexconvert -h exits $?"
grep -q "^Usage: .*quvexconvert -i <input file>" <<<"$help" || fail "quvexconvert -h prints no usage"

QVX_XVFB_SCREEN=1600x1000x24 "$(dirname "$self")/../../tools/xvfb_test.sh" bash "$self" --gui "$usr" "$home/quvex6.log" || fail "the installed Quvex6 did not start"
echo "install stage: files, desktop file and both programs fine"
