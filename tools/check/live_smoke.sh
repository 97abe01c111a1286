#!/usr/bin/env bash
# Runs the show live for a few seconds with SDL's dummy drivers (the machine on its thread, the
# window's thread presenting, the stand-in audio clock), then asks it to quit with SIGTERM: it must
# take the clean quit path and exit 0. Usage: live_smoke.sh BUILD_DIR
set -euo pipefail
build=$1
cd "$build/assets"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
../yuletide --scale 1 &
pid=$!
sleep 4
kill -TERM "$pid"
if wait "$pid"; then
    echo "live smoke run: clean exit"
else
    code=$?
    echo "live smoke run: exit code $code" >&2
    exit 1
fi
