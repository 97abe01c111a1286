#!/usr/bin/env bash
# Runs the offline writers' threads for real: a short recording (the frame encoder beside the
# machine, the WAV writer beside both) and a module rendered to WAV. Meant for a ThreadSanitizer
# build, which stops a run at the first race. Usage: offline_smoke.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d /tmp/offline-smoke.XXXXXX)
trap 'rm -rf "$work"' EXIT
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
cd "$build/assets"
../yuletide --record "$work/rec" --click-at 2 >/dev/null
../tools/modplay/yuletide-modplay fun2.mod --wav "$work/fun2.wav" --seconds 30 >/dev/null
frames=$(find "$work/rec" -name '*.png' | wc -l)
echo "offline smoke run: $frames frames recorded, a module rendered, no race"
