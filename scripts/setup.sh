#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, when missing:
# among them the sanitizer runtimes of g++, for the sanitised tree and the fuzz targets
# clang with libFuzzer, lld (a faster linker), and the tools that build and check the
# Debian package (systemd for systemd-analyze, which checks the server's unit).
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-serialport-dev libgl-dev
  qt6-httpserver-dev qt6-websockets-dev libqt6sql6-sqlite
  libgtest-dev libgmock-dev libbenchmark-dev
  socat fonts-liberation clang-format python3
  xfonts-base libfreetype-dev libwebp-dev
  libasan8 libubsan1 clang libclang-rt-14-dev lld
  dpkg-dev desktop-file-utils lintian help2man systemd
  devscripts appstream shared-mime-info xdg-utils libfile-mimeinfo-perl libxml2-utils zsh
  xvfb xauth
)

missing=()
for package in "${packages[@]}"; do
  if [[ $(dpkg-query -W -f='${Status}' "$package" 2>/dev/null) != *'install ok installed'* ]]; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  sudo=(sudo)
fi
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
