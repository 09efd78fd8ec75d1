#!/usr/bin/env bash
# Installs what building, running and testing Vartena need on Debian 12.
set -euo pipefail
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends \
  build-essential cmake ninja-build pkg-config \
  qt6-base-dev qt6-base-dev-tools libgl-dev libqt6svg6 qt6-qpa-plugins qt6-translations-l10n fonts-liberation \
  libgtest-dev libgmock-dev googletest libbenchmark-dev \
  clang libclang-rt-dev \
  libcurl4-openssl-dev zlib1g-dev p7zip-full \
  sleuthkit ntfs-3g attr dosfstools mtools fdisk gdisk gddrescue fuse3 libfuse3-dev \
  xvfb xauth xdotool imagemagick libimage-exiftool-perl >/dev/null
