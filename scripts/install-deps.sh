#!/usr/bin/env bash
# Installs the Debian 12 packages the program needs to build and run; with
# --tests also those its tests need, with --package those that building and
# checking the .deb need. Run as root.
set -euo pipefail

build_and_run=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev libqt6svg6
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad
  gstreamer1.0-plugins-ugly gstreamer1.0-libav gstreamer1.0-pulseaudio
  libpulse-dev
  fp-utils
)
tests=(
  libgtest-dev libgmock-dev
  xvfb xauth x11-utils
  pulseaudio pulseaudio-utils
  ffmpeg gstreamer1.0-tools
  desktop-file-utils appstream libxml2-utils xdotool
  dbus-daemon at-spi2-core
  g++-multilib qemu-user
)
package=(
  dpkg-dev file lintian man-db bsdextrautils
)

packages=("${build_and_run[@]}")
case "${1:-}" in
  --tests) packages+=("${tests[@]}" "${package[@]}") ;;
  --package) packages+=("${package[@]}") ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
fi
