#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (every library they link instrumented for coverage,
# AddressSanitizer and UndefinedBehaviorSanitizer) and runs each from its seeds and regression
# inputs, in a fresh corpus, for the time it needs to reach its coverage plateau. Prints per
# target the coverage at start and end, the executions and the crashes; fails on a crash.
# Usage: tools/check/fuzz.sh [JOBS]   (FUZZ_TIME_SCALE=0.5 halves every run, for a quick look)
set -euo pipefail
cd "$(dirname "$0")/../.."
jobs=${1:-$(nproc)}
scale=${FUZZ_TIME_SCALE:-1}

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
      -DCMAKE_CXX_COMPILER=clang++ -DYULETIDE_FUZZ=ON -DYULETIDE_TESTS=OFF -DYULETIDE_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "$jobs" --target fuzz_targets

# target         inputs    max_len  seconds
targets=(
    "module           module    16384    60"
    "module_timer     module    16384    60"
    "picture          picture   16384     5"
    "picture_snowfall picture   16384    10"
)
failed=0
for row in "${targets[@]}"; do
    read -r name inputs max_len seconds <<<"$row"
    seconds=$(awk -v s="$seconds" -v k="$scale" 'BEGIN { t = int(s * k); print (t < 1 ? 1 : t) }')
    corpus="build-fuzz/corpus/$name"
    log="build-fuzz/fuzz_$name.log"
    rm -rf "$corpus" build-fuzz/crash_"$name"-* && mkdir -p "$corpus"
    status=0
    "build-fuzz/fuzz/fuzz_$name" -max_total_time="$seconds" -max_len="$max_len" \
        -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="build-fuzz/crash_$name-" \
        "$corpus" "fuzz/seeds/$inputs" "fuzz/regressions/$inputs" >"$log" 2>&1 || status=$?
    start=$(sed -n 's/.*INITED cov: \([0-9]*\).*/\1/p' "$log" | head -n 1)
    end=$(sed -n 's/.*cov: \([0-9]*\).*/\1/p' "$log" | tail -n 1)
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    crashes=$(find build-fuzz -maxdepth 1 -name "crash_$name-*" | wc -l)
    printf '%-17s coverage %s -> %s in %ss, %s runs, %s crashes\n' \
        "$name" "${start:-?}" "${end:-?}" "$seconds" "${runs:-?}" "$crashes"
    if [ "$status" -ne 0 ] || [ "$crashes" -ne 0 ]; then
        tail -n 40 "$log"
        echo "fuzz_$name failed: its input is in build-fuzz/crash_$name-*; add it to" \
             "fuzz/regressions/$inputs/ with the fix" >&2
        failed=1
    fi
done
exit "$failed"
