#!/usr/bin/env bash
# The live front end as a user meets it: the window under Xvfb, then the sound through PulseAudio.
# Usage: live.sh BUILD_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/live_window.sh" "$1"
"$here/live_sound.sh" "$1"
