#!/bin/sh
# Installs the Debian packages Lumino needs when some are missing, then
# configures and builds it. Used by ./run and ./test.
#   scripts/setup.sh BUILD_DIR [cmake options...]
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?build folder}
shift

packages=$(grep -v '^#' "$here/scripts/packages.txt" | tr '\n' ' ')
missing=""
for p in $packages; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    case "$status" in
        *"install ok installed"*) ;;
        *) missing="$missing $p" ;;
    esac
done
if [ -n "$missing" ]; then
    if [ "$(id -u)" -eq 0 ]; then
        echo "Installing Debian packages:$missing"
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq
        # shellcheck disable=SC2086
        apt-get install -y -qq --no-install-recommends $missing
    else
        echo "Lumino needs these Debian packages. Install them with:" >&2
        echo "  sudo apt-get install --no-install-recommends$missing" >&2
        exit 1
    fi
fi

jobs=$("$here/scripts/jobs.sh")
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE="${LUMINO_BUILD_TYPE:-RelWithDebInfo}" "$@" >/dev/null
cmake --build "$build" -j "$jobs"
