#!/usr/bin/env bash
# ./run --web [--port N]: builds the web edition if needed and serves it on 127.0.0.1.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/setup/packages.sh
ensure_packages "${WEB_PACKAGES[@]}"
port=8070
while [ $# -gt 0 ]; do
    case "$1" in
    --port)
        if [ $# -lt 2 ] || ! [[ "$2" =~ ^[0-9]+$ ]] || [ "$2" -lt 1 ] || [ "$2" -gt 65535 ]; then
            echo "yuletide: --port needs a port number from 1 to 65535" >&2
            exit 64
        fi
        port="$2"
        shift 2
        ;;
    *)
        echo "yuletide: unknown option '$1' for --web (try --web --port N)" >&2
        exit 64
        ;;
    esac
done
tools/web/build.sh
exec python3 tools/web/serve.py build/web --port "$port"
