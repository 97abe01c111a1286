#!/usr/bin/env bash
# The live front end as a user meets it: the window under Xvfb, then the sound through PulseAudio.
# Usage: live.sh BUILD_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/live_window.sh" "$1"
# Real time on a shared machine: a stall of the host can cost the sound server a period that the
# show never sees (it counts no dropout of its own). Such a run is tried once more, and says so; a
# second failure fails the check.
if ! "$here/live_sound.sh" "$1"; then
    echo "live sound: trying once more"
    "$here/live_sound.sh" "$1"
fi
