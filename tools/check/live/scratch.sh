# Sourced by the live test and benchmark scripts: a scratch folder ($work) and the background
# processes they start (add each with `pids+=($!)`), all gone when the script exits, in the
# reverse order of starting. Usage: source tools/check/live/scratch.sh NAME
work=$(mktemp -d "/tmp/$1.XXXXXX")
pids=()
cleanup() {
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
    wait 2>/dev/null || true
    [ -n "${LIVE_KEEP:-}" ] || rm -rf "$work" # LIVE_KEEP=1 keeps it to look at
}
trap cleanup EXIT
