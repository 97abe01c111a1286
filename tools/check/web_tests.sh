#!/usr/bin/env bash
# The web edition: builds build/web/ and drives it in headless Chromium (puppeteer-core, pinned in
# tests/web/package-lock.json) against the native program's recording in build/. About 25 s once
# built, 2-3 min more to build the page from scratch.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/setup/packages.sh
ensure_packages "${WEB_CHECK_PACKAGES[@]}"
command -v npm >/dev/null || ensure_packages npm
tools/web/build.sh
cmake --build build --target yuletide # the native program the page is held to
(cd tests/web && npm ci --no-audit --no-fund --ignore-scripts --loglevel=error)
node tests/web/web_test.mjs --web build/web --native build/yuletide
