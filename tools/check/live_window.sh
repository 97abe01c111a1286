#!/usr/bin/env bash
# The live window in a real X server (Xvfb + openbox), without a sound device:
#  - presents slowed by 0, 20 and 50 ms (a test-only preload library): the machine keeps time (the
#    scroller ends 25 s after the first frame, +- 0.15 s), new frames keep reaching the window, and
#    SIGTERM ends the run within 100 ms;
#  - the window closed from outside 20 times: always the clean quit path, never a crash;
#  - with a scripted click, every frame the live run publishes equals the offline recording's
#    frame of the same number.
# Usage: live_window.sh BUILD_DIR   (LIVE_DISPLAY picks the X display, :91 by default)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
display=${LIVE_DISPLAY:-:91}
source "$here/live/scratch.sh" live-window

fail() { echo "live window: $*" >&2; exit 1; }
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

Xvfb "$display" -screen 0 1600x1200x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY=$display
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
sleep 0.5
export SDL_AUDIODRIVER=dummy
cc -shared -fPIC -O2 -o "$work/slow_present.so" "$here/live/slow_present.c" -ldl
cd "$build/assets"

# Waits until the present log shows the player's ticks above $2 (or the program ends).
wait_for_ticks() {
    local log=$1 ticks=$2 pid=$3
    for _ in $(seq 600); do
        if [ -f "$log" ] && awk -v t="$ticks" '!/^#/ && $3 > t {found=1} END {exit !found}' "$log"; then
            return 0
        fi
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

# Sends SIGTERM and sets quit_ms to how many milliseconds the program took to end; fails on a bad
# exit.
terminate() {
    local pid=$1 start code=0
    start=$(now_ms)
    kill -TERM "$pid"
    wait "$pid" || code=$?
    quit_ms=$(( $(now_ms) - start ))
    [ "$code" -eq 0 ] || fail "exit code $code after SIGTERM"
}

for delay in 0 20 50; do
    log="$work/present-$delay.tsv"
    SLOW_PRESENT_MS=$delay LD_PRELOAD="$work/slow_present.so" YULETIDE_PRESENT_LOG="$log" \
        ../yuletide 2>"$work/stderr-$delay.txt" &
    pid=$!
    wait_for_ticks "$log" 25300 "$pid" || fail "delay $delay ms: the scroller never ended"
    terminate "$pid"
    # Wall time from the start of the sound to the first frame past the scroller's mark, against
    # its machine time; the longest time without a new frame; frames per second.
    read -r wall machine gap fps < <(awk '
        /^#/ {for (i = 2; i < NF; i++) if ($i == "first_sound") start = $(i + 1); next}
        n == 0 {w0 = $4}
        n > 0 && $4 - last > gap {gap = $4 - last}
        !done && $3 > 25000 {we = $4; me = $2; done = 1}
        {last = $4; n++}
        END {printf "%.3f %.3f %.3f %.1f\n", we - start, me, gap, (n - 1) / (last - w0)}' "$log")
    echo "present delay $delay ms: scroller ended after ${wall} s (machine ${machine} s)," \
         "${fps} frames/s shown, longest wait ${gap} s, quit in ${quit_ms} ms"
    awk -v w="$wall" -v m="$machine" 'BEGIN {d = w - m; exit !(d <= 0.15 && d >= -0.15)}' ||
        fail "delay $delay ms: the scroller ended ${wall} s after the sound started, not ${machine} s"
    # A shared machine may stall any program for a moment; a frozen picture lasts seconds.
    awk -v g="$gap" 'BEGIN {exit !(g < 0.5)}' || fail "delay $delay ms: no new frame for ${gap} s"
    [ "$quit_ms" -le 100 ] || fail "delay $delay ms: SIGTERM took ${quit_ms} ms"
    # Each present took the delay longer, or the run tested nothing.
    awk -v f="$fps" -v d="$delay" 'BEGIN {exit !(d == 0 || f <= 1000 / d + 2)}' ||
        fail "delay $delay ms: ${fps} frames/s shown; the slow presents never took effect"
done

crashes=0
for i in $(seq 20); do
    log="$work/close-$i.tsv"
    YULETIDE_PRESENT_LOG="$log" ../yuletide 2>"$work/stderr-close.txt" &
    pid=$!
    window=$(xdotool search --sync --name '^yuletide$' | head -n 1)
    sleep "0.$(( RANDOM % 8 ))"
    start=$(now_ms)
    xdotool windowclose "$window" 2>/dev/null || true
    code=0
    wait "$pid" || code=$?
    if [ "$code" -ne 0 ]; then
        echo "window closed from outside (run $i): exit code $code" >&2
        crashes=$((crashes + 1))
    fi
done
[ "$crashes" -eq 0 ] || fail "$crashes of 20 runs with the window closed from outside failed"
echo "window closed from outside 20 times: clean exit each time"

../yuletide --record "$work/offline" --click-at 3 >/dev/null
mkdir "$work/live"
YULETIDE_CAPTURE_FRAMES="$work/live" ../yuletide --click-at 3 2>/dev/null
published=$(find "$work/live" -name '*.png' | wc -l)
recorded=$(find "$work/offline" -name '*.png' | wc -l)
[ "$published" -eq "$recorded" ] || fail "live run published $published frames, recording has $recorded"
for frame in "$work"/live/*.png; do
    cmp -s "$frame" "$work/offline/$(basename "$frame")" || fail "frame $(basename "$frame") differs"
done
echo "live equals offline: $published published frames equal the recording's"
