#!/usr/bin/env bash
# Builds the web edition into build/web/: index.html, its scripts, yuletide.js, yuletide.wasm and
# the five asset files (made by the native asset maker). Needs Debian's emscripten; nothing is
# downloaded.
set -euo pipefail
cd "$(dirname "$0")/../.."

# Debian's emscripten finds its JavaScript optimizer's parser (acorn) among the system's node
# modules only through NODE_PATH.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
emcmake cmake -S . -B build/wasm -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DYULETIDE_TESTS=OFF -DYULETIDE_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build build/wasm --target yuletide_web

# The asset maker runs natively: the pictures and the module are the same bytes either way.
if [ ! -x build/tools/assets/yuletide-assets ]; then
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build build --target yuletide-assets

mkdir -p build/web
build/tools/assets/yuletide-assets build/web
cp build/wasm/src/platform/web/yuletide.js build/wasm/src/platform/web/yuletide.wasm build/web/
cp src/platform/web/page/index.html src/platform/web/page/page.js \
   src/platform/web/page/audio_player.js build/web/
echo "web edition: build/web/"
