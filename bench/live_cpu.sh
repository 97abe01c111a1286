#!/usr/bin/env bash
# The live window's CPU cost against a bare SDL program that presents a 320 x 200 texture at the
# same window size and rate (tools/check/live/bare_presenter.c, built here), both under one Xvfb
# with SDL's default renderer, measured side by side over the same seconds of the scroller.
# Usage: bench/live_cpu.sh BUILD_DIR [SECONDS]   (LIVE_DISPLAY picks the X display, :96 default)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
seconds=${2:-15}
display=${LIVE_DISPLAY:-:96}
source "$here/tools/check/live/scratch.sh" live-cpu

# CPU seconds (user + system) a process has used so far.
cpu() { awk -v hz="$(getconf CLK_TCK)" '{print ($14 + $15) / hz}' "/proc/$1/stat"; }

cc -O2 -o "$work/bare_presenter" "$here/tools/check/live/bare_presenter.c" $(sdl2-config --cflags --libs)
Xvfb "$display" -screen 0 1600x1200x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=$display SDL_AUDIODRIVER=dummy
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done

cd "$build/assets"
YULETIDE_PRESENT_LOG="$work/present.tsv" ../yuletide 2>/dev/null &
show=$!
pids+=($show)
sleep 1
geometry=$(xdotool search --sync --name '^yuletide$' getwindowgeometry | awk '/Geometry/ {print $2}')
"$work/bare_presenter" "${geometry%x*}" "${geometry#*x}" $((seconds + 3)) &
bare=$!
pids+=($bare)
sleep 2
show_start=$(cpu "$show")
bare_start=$(cpu "$bare")
sleep "$seconds"
show_cpu=$(awk -v a="$show_start" -v b="$(cpu "$show")" 'BEGIN {print b - a}')
bare_cpu=$(awk -v a="$bare_start" -v b="$(cpu "$bare")" 'BEGIN {print b - a}')
kill -TERM "$show"
wait "$show" || true
awk -v s="$show_cpu" -v b="$bare_cpu" -v t="$seconds" -v g="$geometry" 'BEGIN {
    printf "window %s, %d s: show %.2f CPU s (%.0f%% of a core), bare presenter %.2f CPU s (%.0f%%), ratio %.2f\n",
           g, t, s, 100 * s / t, b, 100 * b / t, s / b }'
