#!/bin/sh
# Installs the Debian packages Lumino needs when some are missing, then
# configures and builds it. Used by ./run (the app only) and ./test (everything).
#   scripts/setup.sh [--target NAME]... BUILD_DIR [cmake options...]
# The build uses Ninja: with Makefiles, Qt 6.4's metatypes step leaves its
# output older than its input, so every build re-ran the QML type registration,
# regenerated every QML cache file and relinked everything.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
targets=""
while [ "${1:-}" = --target ]; do
    targets="$targets ${2:?target name}"
    shift 2
done
build=${1:?build folder}
shift

# One dpkg-query for the whole list keeps a no-change start quick.
packages=$(grep -v '^#' "$here/scripts/packages.txt" | tr '\n' ' ')
# shellcheck disable=SC2086
installed=$(dpkg-query -W -f='${Package} ${Status}\n' $packages 2>/dev/null |
    awk '/install ok installed/ { print $1 }' || true)
missing=""
for p in $packages; do
    printf '%s\n' "$installed" | grep -qx "$p" || missing="$missing $p"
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

# shellcheck disable=SC2086
exec "$here/scripts/build.sh" "$build" "$targets" "$@"
