#!/usr/bin/env bash
# Installs the Debian packages the project builds, runs and tests with.
# Safe to run again: only what is missing is installed. The real-window test runs the game
# in a virtual X server (xvfb), clicks through it (xdotool) and photographs it (xwd).
set -euo pipefail
PKGS=(build-essential cmake pkg-config
      libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
      liblua5.1-0-dev libboost-dev libfontconfig-dev fonts-dejavu-core
      libgtest-dev libgmock-dev libvorbis-dev zlib1g-dev libpng-dev sox python3 python3-pil
      xvfb xdotool x11-apps)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  echo "installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
