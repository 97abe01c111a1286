#!/usr/bin/env bash
# Renders the same stretch of a module to WAV with yuletide-modplay (card and clean sound), xmp and
# openmpt123, interleaved, and prints each player's best wall time and its ratio to ours.
#
#   bench/peer_players.sh BUILD_DIR [SECONDS] [RUNS] [MODULE...]
#
# SECONDS (default 90) must not pass the end of a song: xmp and openmpt123 stop there, where
# yuletide-modplay --seconds plays on.
#
# Modules default to the show's own (made by yuletide-assets) and Debian's tuxmath game.mod when
# installed. A missing peer or module is skipped with a note, never an error.
set -u
build=${1:?usage: peer_players.sh BUILD_DIR [SECONDS] [RUNS] [MODULE...]}
seconds=${2:-90}
runs=${3:-9}
shift $(($# < 3 ? $# : 3))
modplay=$build/tools/modplay/yuletide-modplay
if [[ ! -x $modplay ]]; then
    echo "peer_players: no $modplay; build yuletide-modplay first" >&2
    exit 1
fi
work=$(mktemp -d /tmp/peer-players.XXXXXX)
trap 'rm -rf "$work"' EXIT

modules=("$@")
if ((${#modules[@]} == 0)); then
    if "$build/tools/assets/yuletide-assets" "$work" >/dev/null 2>&1; then
        modules+=("$work/fun2.mod")
    fi
    for public in /usr/share/tuxmath/sounds/game.mod; do
        if [[ -f $public ]]; then
            cp "$public" "$work/"
            modules+=("$work/$(basename "$public")")
        else
            echo "peer_players: skipping $public (apt-get install tuxmath-data)"
        fi
    done
fi

players=(card clean)
command -v xmp >/dev/null && players+=(xmp) || echo "peer_players: skipping xmp (not installed)"
command -v openmpt123 >/dev/null && players+=(openmpt123) ||
    echo "peer_players: skipping openmpt123 (not installed)"

render() { # player module
    case $1 in
    card) "$modplay" "$2" --wav "$work/out.wav" --seconds "$seconds" ;;
    clean) "$modplay" "$2" --sound clean --wav "$work/out.wav" --seconds "$seconds" ;;
    xmp) xmp -q -o "$work/out.wav" -t "$seconds" "$2" ;;
    openmpt123) openmpt123 --quiet --force --render --no-float --end-time "$seconds" "$2" ;;
    esac >/dev/null 2>&1
}

for module in "${modules[@]}"; do
    declare -A best=()
    for ((run = 0; run < runs; ++run)); do
        for player in "${players[@]}"; do
            start=$(date +%s%N)
            render "$player" "$module"
            took=$(($(date +%s%N) - start))
            # Outside the time: removing a file of dirty pages costs the file system, not the
            # player, and would narrow every ratio.
            rm -f "$work/out.wav" "$module.wav"
            if [[ -z ${best[$player]:-} ]] || ((took < best[$player])); then
                best[$player]=$took
            fi
        done
    done
    echo "$(basename "$module"), $seconds s, best of $runs interleaved runs (wall):"
    for player in "${players[@]}"; do
        printf '  %-11s %8.1f ms   card is %5.2fx faster   clean is %5.2fx faster\n' "$player" \
            "$(bc -l <<<"${best[$player]} / 1000000")" \
            "$(bc -l <<<"${best[$player]} / ${best[card]}")" \
            "$(bc -l <<<"${best[$player]} / ${best[clean]}")"
    done
    unset best
done
