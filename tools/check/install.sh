#!/usr/bin/env bash
# Installs a built tree as a user would and plays the installed show from a folder without
# pictures: first `cmake --install` into a temporary prefix that is then moved (the program finds
# its data beside itself), then the .deb that `cpack -G DEB` makes, unpacked into a throwaway root.
# Each run must write the same sound as the build's own assets give. Checks the manual pages and
# the desktop entry on the way. Usage: install.sh BUILD_DIR (built whole, as ./check does).
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/yuletide-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

fail() {
    echo "install: $*" >&2
    exit 1
}

# Runs PROGRAM offline from an empty folder, with a relative output name, and checks the sound
# lands there and matches the reference.
play_from_elsewhere() {
    local program=$1 label=$2
    local start="$work/start-$label"
    mkdir -p "$start"
    (cd "$start" && "$program" --wav show.wav --click-at 1) || fail "$label: the show failed"
    cmp -s "$start/show.wav" "$work/reference.wav" || fail "$label: the sound differs from the build's"
    echo "$label: plays the installed assets from another folder"
}

expect_files() {
    local root=$1 file
    shift
    for file in "$@"; do
        [ -s "$root/$file" ] || fail "missing $file under $root"
    done
}

installed_files=(bin/yuletide bin/yuletide-modplay
                 share/yuletide/1apple0.pcx share/yuletide/1apple1.pcx share/yuletide/kv8logo.pcx
                 share/yuletide/tavin.pcx share/yuletide/fun2.mod
                 share/man/man6/yuletide.6 share/man/man1/yuletide-modplay.1
                 share/applications/yuletide.desktop
                 share/icons/hicolor/32x32/apps/yuletide.png
                 share/icons/hicolor/64x64/apps/yuletide.png
                 share/icons/hicolor/128x128/apps/yuletide.png
                 share/doc/yuletide/README.md)

(cd "$build/assets" && "$build/yuletide" --wav "$work/reference.wav" --click-at 1) \
    || fail "the build's own show failed"

# cmake --install into a prefix, then moved elsewhere.
cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1 \
    || { cat "$work/install.log" >&2; fail "cmake --install failed"; }
expect_files "$work/prefix" "${installed_files[@]}"
for page in "$work/prefix/share/man/man6/yuletide.6" "$work/prefix/share/man/man1/yuletide-modplay.1"; do
    warnings=$(groff -man -Tutf8 -ww -z "$page" 2>&1)
    [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
done
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$work/prefix/share/applications/yuletide.desktop" \
        || fail "the desktop entry does not validate"
fi
mv "$work/prefix" "$work/moved"
play_from_elsewhere "$work/moved/bin/yuletide" "cmake --install, moved prefix"
"$work/moved/bin/yuletide-modplay" "$work/moved/share/yuletide/fun2.mod" --wav "$work/music.wav" \
    --seconds 1 || fail "the installed yuletide-modplay cannot play the installed module"

# The .deb, unpacked into a throwaway root.
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/deb" >"$work/cpack.log" 2>&1 \
    || { cat "$work/cpack.log" >&2; fail "cpack could not make the .deb"; }
deb=$(ls "$work"/deb/yuletide_*.deb)
listing=$(dpkg-deb -c "$deb")
for file in "${installed_files[@]}"; do
    grep -q " \./usr/$file\$" <<<"$listing" || fail "the .deb lacks /usr/$file"
done
dpkg-deb -f "$deb" Depends | grep -q libsdl2 || fail "the .deb does not depend on SDL2"
dpkg-deb -x "$deb" "$work/unpacked"
play_from_elsewhere "$work/unpacked/usr/bin/yuletide" ".deb unpacked"
echo "$(basename "$deb"): $(stat -c %s "$deb") bytes"
