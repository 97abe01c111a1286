#!/usr/bin/env bash
# How many times faster than real time the whole offline show runs: with --wav (the machine and
# the card alone) and with --record (every frame a PNG), each timed by wall clock, best of RUNS,
# the two interleaved. The show's length in machine time is read from the recording's frames.tsv.
#
#   bench/offline_show.sh BUILD_DIR [RUNS]
#
# --record writes over the same folder each run, as a user re-recording would.
set -euo pipefail
build=$(cd "${1:?usage: offline_show.sh BUILD_DIR [RUNS]}" && pwd)
runs=${2:-3}
if [[ ! -x $build/yuletide || ! -f $build/assets/fun2.mod ]]; then
    echo "offline_show: build yuletide and its assets first" >&2
    exit 1
fi
work=$(mktemp -d /tmp/offline-show.XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$build/assets"

declare -A best=()
for ((run = 0; run < runs; ++run)); do
    for mode in wav record; do
        case $mode in
        wav) arguments=(--wav "$work/show.wav") ;;
        record) arguments=(--record "$work/rec") ;;
        esac
        start=$(date +%s%N)
        ../yuletide "${arguments[@]}" 2>/dev/null
        took=$(($(date +%s%N) - start))
        if [[ -z ${best[$mode]:-} ]] || ((took < best[$mode])); then
            best[$mode]=$took
        fi
    done
done
seconds=$(tail -n 1 "$work/rec/frames.tsv" | cut -f 2)
frames=$(($(wc -l <"$work/rec/frames.tsv") - 1))
echo "offline show, $seconds s of machine time, $frames frames, best of $runs interleaved runs (wall):"
for mode in wav record; do
    printf '  --%-7s %8.1f ms   %6.1fx real time\n' "$mode" \
        "$(bc -l <<<"${best[$mode]} / 1000000")" "$(bc -l <<<"$seconds * 1000000000 / ${best[$mode]}")"
done
