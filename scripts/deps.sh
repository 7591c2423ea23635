#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages a task needs, only those that are missing.
#   scripts/deps.sh build|test|desktop|play|bench|package|screenshots|cpu|web|web-test|web-engines|npm
set -euo pipefail

want=(cmake g++ make pkg-config)
# The replay tool's pictures and clips: FFmpeg's libraries, and FreeType and
# fontconfig for the score's caption.
clips=(libavcodec-dev libavformat-dev libavutil-dev libswscale-dev libfreetype-dev libfontconfig-dev)
case "${1:-build}" in
  build) want+=(qt6-base-dev qt6-svg-dev libgl-dev libxcb1-dev "${clips[@]}") ;;
  play)  want+=(qt6-base-dev qt6-svg-dev libgl-dev libxcb1-dev) ;;
  test)  want+=(qt6-base-dev qt6-svg-dev libgl-dev libxcb1-dev googletest libgtest-dev nlohmann-json3-dev zlib1g-dev
                xvfb xauth clang libclang-rt-14-dev "${clips[@]}" ffmpeg) ;;
  desktop) want+=(xvfb xauth x11-utils xdotool wmctrl openbox xfwm4 dbus metacity i3-wm jwm icewm fluxbox) ;;
  bench) want+=(qt6-base-dev qt6-svg-dev libgl-dev libxcb1-dev libbenchmark-dev xvfb xauth x11-utils xdotool openbox hyperfine jq
                "${clips[@]}") ;;
  package) want+=(qt6-base-dev qt6-svg-dev libgl-dev libxcb1-dev dpkg-dev file lintian appstream desktop-file-utils man-db
                   qt6-qpa-plugins xvfb xauth xdotool "${clips[@]}" ffmpeg) ;;
  screenshots) want+=(qt6-base-dev qt6-svg-dev libgl-dev libxcb1-dev qt6-qpa-plugins xvfb xauth openbox xdotool imagemagick) ;;
  cpu) want+=(clang g++-i686-linux-gnu g++-aarch64-linux-gnu g++-s390x-linux-gnu g++-riscv64-linux-gnu
              qemu-user-static emscripten nodejs node-acorn file) ;;
  web) want+=(emscripten nodejs node-acorn esbuild webp) ;;
  web-test) want+=(emscripten nodejs node-acorn esbuild webp chromium fonts-dejavu-core ffmpeg) ;;
  web-engines) want+=(nodejs firefox-esr webkit2gtk-driver libgl1-mesa-dri xvfb fonts-dejavu-core)
               command -v npm >/dev/null || want+=(npm) ;;  # a nodejs from elsewhere may bring its own
  npm) want+=(nodejs)
       command -v npm >/dev/null || want+=(npm) ;;
  *) echo "usage: $0 build|test|desktop|play|bench|package|screenshots|cpu|web|web-test|web-engines|npm" >&2; exit 2 ;;
esac

missing=()
for p in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
