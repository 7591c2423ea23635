#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks the Debian packages as a packager and then a player would: builds
# them with cpack, runs lintian, checks the layout, unpacks both into a
# scratch root, validates the metainfo, the desktop entry and the manual
# pages found there, and starts the unpacked game under its own Xvfb.
#   scripts/check-package.sh [BUILD_DIR]    # default build/release
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh package

build=${1:-build/release}
# The tools' package always writes pictures and clips.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DVZ_CLIPS=ON >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
arch=$(dpkg --print-architecture)
rm -f "$build"/*.deb
(cd "$build" && cpack -G DEB >cpack.txt 2>&1) || { cat "$build/cpack.txt"; exit 1; }
game=$build/vodevevizer_${version}_${arch}.deb
tools=$build/vodevevizer-tools_${version}_${arch}.deb
echo "packages: $game ($(du -k "$game" | cut -f1) KiB), $tools ($(du -k "$tools" | cut -f1) KiB)"

failed=0
fail() { echo "FAIL: $*"; failed=1; }

# lintian: no error, no warning, and no hardening tag even among the notes.
lint=$build/lintian.txt
lint_status=0
lintian --fail-on error,warning --display-info "$game" "$tools" >"$lint" 2>&1 || lint_status=$?
sed -i '/running with root privileges/d' "$lint"
cat "$lint"
[ $lint_status -eq 0 ] || fail "lintian reports errors or warnings"
if grep -q 'hardening-' "$lint"; then fail "lintian finds a binary that is not hardened"; fi

# Control fields and layout: the game where Debian puts games, the replay
# tool in its own package.
field() { dpkg-deb -f "$1" "$2"; }
[ "$(field "$game" Section)" = games ] || fail "the game's section is not games"
[ "$(field "$tools" Section)" = devel ] || fail "the tools' section is not devel"
for deb in "$game" "$tools"; do
    [ "$(field "$deb" Version)" = "$version" ] || fail "$deb: version is not $version"
done
contents() { dpkg -c "$1" | awk '{print $6}' | sed 's|^\./|/|'; }
expect() {  # expect DEB PATH...: each path is in the package
    local deb=$1 path list
    shift
    list=$(contents "$deb")
    for path; do grep -qx "$path" <<<"$list" || fail "$(basename "$deb") lacks $path"; done
}
app=io.github.vodevevizer.Vodevevizer
expect "$game" /usr/games/vodevevizer /usr/share/applications/$app.desktop \
    /usr/share/metainfo/$app.metainfo.xml /usr/share/man/man6/vodevevizer.6.gz \
    /usr/share/doc/vodevevizer/copyright /usr/share/doc/vodevevizer/changelog.gz \
    /usr/share/icons/hicolor/48x48/apps/vodevevizer.png
expect "$tools" /usr/bin/vodevevizer-replay /usr/share/man/man1/vodevevizer-replay.1.gz \
    /usr/share/doc/vodevevizer-tools/copyright /usr/share/doc/vodevevizer-tools/changelog.gz
# The replay tool's pictures and clips need FFmpeg's libraries, found by
# dpkg-shlibdeps as the package's dependencies.
for lib in libavcodec libavformat libavutil libswscale libfreetype libfontconfig; do
    field "$tools" Depends | grep -qE "(^|, )$lib[0-9]" || fail "the tools' package does not depend on $lib"
done
if field "$game" Depends | grep -qE 'libav|libswscale'; then fail "the game's package depends on FFmpeg"; fi
if contents "$game" | grep -E '^/usr/(bin|sbin|lib)/.'; then
    fail "the game's package puts files on the PATH outside /usr/games, or libraries"
fi

root=$build/package-root
rm -rf "$root"
mkdir -p "$root"
dpkg -x "$game" "$root"
dpkg -x "$tools" "$root"

appstreamcli validate --no-net --strict "$root/usr/share/metainfo/$app.metainfo.xml" ||
    fail "appstreamcli finds fault with the metainfo"
appstreamcli validate-tree --no-net --strict "$root" >/dev/null ||
    fail "appstreamcli finds fault with the installed tree"
desktop-file-validate "$root/usr/share/applications/$app.desktop" ||
    fail "desktop-file-validate finds fault with the desktop entry"

# One version everywhere: package, changelog, metainfo, manual pages.
zcat "$root/usr/share/doc/vodevevizer/changelog.gz" | head -1 | grep -qF "($version)" ||
    fail "the changelog's last entry is not $version"
grep -qF "<release version=\"$version\"" "$root/usr/share/metainfo/$app.metainfo.xml" ||
    fail "the metainfo's releases do not name $version"
for page in man6/vodevevizer.6.gz man1/vodevevizer-replay.1.gz; do
    file=$root/usr/share/man/$page
    zcat "$file" | grep -q "^\.TH .*\"Vodevevizer $version\"" ||
        fail "$page does not name version $version"
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 "$file" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$page: $warnings"
    LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$file" 2>/dev/null | grep -q '^NAME' ||
        fail "man -l does not show $page"
done

# The unpacked replay tool draws a picture and cuts a clip of a golden
# recording, and FFmpeg reads both back.
shots=$build/package-shots
rm -rf "$shots"
mkdir -p "$shots"
golden=tests/golden/climb-and-kills.script
# shellcheck disable=SC2046
if "$root/usr/bin/vodevevizer-replay" $(sed -n 's/^# replay with: //p' "$golden") --script "$golden" \
        --ticks 200 --final --png 200 "$shots/frame.png" --video "$shots/clip.webm" --from 100 --to 200 \
        >/dev/null 2>"$shots/err.txt"; then
    ffprobe -v error "$shots/frame.png" || fail "the unpacked tool's PNG does not read back"
    [ "$(ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=codec_name,nb_read_frames \
        -of csv=p=0 "$shots/clip.webm")" = "vp9,101" ] || fail "the unpacked tool's clip is not 101 frames of VP9"
else
    fail "the unpacked tool wrote no picture or clip: $(cat "$shots/err.txt")"
fi

# The unpacked game, started as a player would, for two seconds: still
# running then (timeout's status 124) with its window shown counts as
# started; an early exit or a crash does not.
# shellcheck source=scripts/xvfb.sh
source scripts/xvfb.sh
xvfb=""
trap '[ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true' EXIT
start_xvfb 200 1280x1024x24 "$build/package-xvfb.txt"
log=$build/package-game.txt
mkdir -p "$build/package-runtime"
runtime=$(cd "$build/package-runtime" && pwd)
chmod 700 "$runtime"
(
    cd "$root"
    unset QT_QPA_PLATFORM
    export XDG_RUNTIME_DIR=$runtime
    exec timeout -s TERM 2 ./usr/games/vodevevizer
) >"$log" 2>&1 &
runner=$!
shown=0
for _ in $(seq 40); do
    if xdotool search --onlyvisible --class '^vodevevizer$' >/dev/null 2>&1; then
        shown=1
        break
    fi
    sleep 0.05
done
status=0
wait "$runner" || status=$?
if [ "$status" -ne 124 ]; then
    fail "the unpacked game ended with status $status within two seconds; its output:"
    cat "$log"
elif [ $shown -ne 1 ]; then
    fail "the unpacked game showed no window"
elif grep -q '^vodevevizer:' "$log"; then
    fail "the unpacked game complained: $(grep '^vodevevizer:' "$log")"
else
    echo "the unpacked game ran for two seconds with its window shown"
fi

[ $failed -eq 0 ] || exit 1
echo "packages pass lintian, appstreamcli, desktop-file-validate and man, and the game starts"
