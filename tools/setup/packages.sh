# Sourced by ./run and ./check: installs the Debian packages that are missing.
# Usage: ensure_packages PACKAGE...

ensure_packages() {
    local missing=()
    local package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$package")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo=(sudo)
    fi
    # One line while apt works; its whole output only when it fails.
    echo "Installing: ${missing[*]}"
    local log
    log=$(mktemp)
    if ! { "${sudo[@]}" apt-get update -qq &&
           DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq \
               --no-install-recommends "${missing[@]}"; } >"$log" 2>&1; then
        cat "$log" >&2
        rm -f "$log"
        echo "Installing ${missing[*]} failed (apt-get's output above)." >&2
        return 1
    fi
    rm -f "$log"
}

# What building and running the show needs.
RUN_PACKAGES=(g++ make cmake ninja-build pkg-config ca-certificates
              libsdl2-dev libx11-dev libspeexdsp-dev libpng-dev)
# What the tests, benchmarks, sanitizer and fuzz builds and the peer players need on top.
CHECK_PACKAGES=("${RUN_PACKAGES[@]}" libgtest-dev libgmock-dev libbenchmark-dev clang
                libclang-rt-14-dev python3 ffmpeg openmpt123 xmp clang-format git
                dpkg-dev file groff-base desktop-file-utils
                xvfb openbox xdotool pulseaudio pulseaudio-utils sox)
# The web edition (./run --web) and its tests in headless Chromium; npm comes with nodejs where
# that is NodeSource's build, else from Debian's npm (tools/check/web_tests.sh).
WEB_PACKAGES=(emscripten python3)
WEB_CHECK_PACKAGES=("${WEB_PACKAGES[@]}" nodejs chromium)
