#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages the build and the tests need, and only those
# that are missing. Never prompts, so it runs unattended in CI.
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config qtbase5-dev qttools5-dev-tools zlib1g-dev
          libfftw3-dev libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth python3 python3-numpy
          python3-scipy sox zip unzip ccache fonts-dejavu-core desktop-file-utils x11-utils xclip libxml2-utils
          poppler-utils groff)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq </dev/null
# ccache is optional: install the rest even where it is not offered.
if ! "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null; then
  rest=()
  for p in "${missing[@]}"; do [ "$p" = ccache ] || rest+=("$p"); done
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${rest[@]}" </dev/null
fi
