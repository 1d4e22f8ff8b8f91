#!/usr/bin/env bash
# Installs every Debian package Dovra needs, then configures and builds.
# Usage: tools/setup.sh [preset]   (default preset: release). Idempotent.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
preset=${1:-release}

packages=(
  build-essential cmake ninja-build pkg-config git ccache python3
  libbullet-dev libglm-dev nlohmann-json3-dev libsqlite3-dev
  libsdl2-dev libsdl2-mixer-dev libimgui-dev libstb-dev libspdlog-dev libfmt-dev
  libgtest-dev libgmock-dev libbenchmark-dev libtweeny-dev
  libgl-dev libegl-dev libgles-dev libglvnd-dev mesa-utils libgl1-mesa-dri
  libavcodec-dev libavformat-dev libavutil-dev libswscale-dev
  fonts-dejavu-core xvfb xauth espeak-ng sox ffmpeg xdotool chromium
  clang libclang-rt-14-dev
  libtinygltf-dev librsvg2-bin python3-numpy python3-matplotlib python3-pil blender
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

cd "$here"
# The Khronos glTF validator (npm) checks the committed models in a test; its lock file pins it.
if command -v npm >/dev/null && [ ! -d tools/art/node_modules/gltf-validator ]; then
  (cd tools/art && npm ci --no-audit --no-fund --loglevel=error) ||
    echo "setup: the glTF validator could not be installed; its test will be skipped" >&2
fi
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
