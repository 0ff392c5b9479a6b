#!/usr/bin/env bash
# Installs what building, running and testing Arbalon needs on Debian.
# Idempotent: asks apt only for packages that are missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  clang libclang-rt-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev libxkbcommon-x11-0 fonts-dejavu-core fonts-dejavu-extra
  xvfb xauth xdotool xclip trayer x11-utils imagemagick openbox
  g++-mingw-w64-x86-64-posix wine wine64
  locales
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null | grep -qx installed; then
    missing+=("$p")
  fi
done
if [[ $(id -u) -eq 0 ]]; then
  as_root=()
else
  as_root=(sudo)
fi

if ((${#missing[@]} > 0)); then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${as_root[@]}" apt-get update -qq
  "${as_root[@]}" apt-get install -y -qq "${missing[@]}"
fi

# A locale whose decimal separator is not ".", so the tests show that result
# numbers do not follow the user's regional settings.
if ! locale -a 2>/dev/null | grep -qix 'ru_RU.utf-\?8'; then
  "${as_root[@]}" localedef -i ru_RU -f UTF-8 ru_RU.UTF-8
fi
