#!/usr/bin/env bash
# Installs the Debian packages the program, its tests and its tools need (as
# root, when any is missing), then configures and builds everything.
# Usage: scripts/setup.sh [build-dir]   (default: build)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}

packages=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libcpp-httplib-dev libssl-dev zlib1g-dev libbrotli-dev
  libxcb1-dev libxcb-icccm4-dev
  fonts-liberation xvfb xdotool x11-apps imagemagick curl
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages (run as root to install): ${missing[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

cmake -S "$here" -B "$build" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=RelWithDebInfo ${URL_SERVEUR:+-DURL_SERVEUR="$URL_SERVEUR"}
cmake --build "$build" -j"$(nproc)"
