#!/usr/bin/env bash
# Live sound through a real sound server: PulseAudio with a null sink, started here in its own
# runtime folder, recorded from the sink's monitor for 60 s of live play. No dropout, and the
# capture equals the offline rendering of the show after resampling, at one constant offset.
# Skipped when PulseAudio is not installed. Usage: live_sound.sh BUILD_DIR [SECONDS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
seconds=${2:-60}
if ! command -v pulseaudio >/dev/null || ! command -v parecord >/dev/null; then
    echo "live sound: skipped (no pulseaudio)"
    exit 0
fi
source "$here/live/scratch.sh" live-pulse
fail() { echo "live sound: $*" >&2; exit 1; }

export XDG_RUNTIME_DIR="$work/runtime" PULSE_RUNTIME_PATH="$work/runtime/pulse" HOME="$work"
mkdir -p "$PULSE_RUNTIME_PATH"
chmod 700 "$XDG_RUNTIME_DIR"
pulseaudio --daemonize=no --exit-idle-time=-1 --disallow-exit -n \
    --load="module-null-sink sink_name=null rate=44100" --load=module-native-protocol-unix \
    >"$work/pulse.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
pactl info >/dev/null 2>&1 || fail "PulseAudio did not start"

parecord --device=null.monitor --raw --format=float32le --rate=44100 --channels=2 \
    "$work/captured.raw" &
recorder=$!
pids+=($recorder)
sleep 0.5

cd "$build/assets"
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=pulseaudio YULETIDE_PRESENT_LOG="$work/present.tsv" \
    ../yuletide 2>"$work/stderr.txt" &
show=$!
sleep "$((seconds + 1))"
kill -TERM "$show"
wait "$show" || fail "exit code $? after SIGTERM"
sleep 0.3
kill -INT "$recorder"
wait "$recorder" 2>/dev/null || true
grep -q "no audio device" "$work/stderr.txt" && fail "no audio device: $(cat "$work/stderr.txt")"
dropouts=$(awk '/^#/ {for (i = 2; i < NF; i++) if ($i == "dropouts") print $(i + 1)}' "$work/present.tsv")
first_sound=$(awk '/^#/ {for (i = 2; i < NF; i++) if ($i == "first_sound") print $(i + 1)}' "$work/present.tsv")
first_frame=$(awk '/^#/ {for (i = 2; i < NF; i++) if ($i == "first_frame") print $(i + 1)}' "$work/present.tsv")
echo "live sound: $seconds s played, $dropouts dropouts, first frame after ${first_frame} s, first sound after ${first_sound} s"
[ "$dropouts" = 0 ] || fail "$dropouts dropouts"

../yuletide --wav "$work/offline.wav" >/dev/null
sox "$work/offline.wav" -t raw -e floating-point -b 32 -r 44100 "$work/offline.raw"
# The show was stopped `seconds` + 1 s after it started, and its sound starts late by the device's
# start-up: compare all but the last two seconds.
python3 "$here/live/compare_sound.py" "$work/captured.raw" "$work/offline.raw" "$((seconds - 2))" ||
    fail "the captured sound does not follow the offline rendering"
