#!/bin/sh
# Installs the npm packages of the browser tests (tests/web/browser), as
# their lock file names them, when they are missing or older than the lock.
# The browser itself is Debian's Chromium (scripts/packages.txt).
set -eu
dir=$(cd "$(dirname "$0")/../tests/web/browser" && pwd)
installed="$dir/node_modules/.package-lock.json"
if [ ! -f "$installed" ] || [ "$dir/package-lock.json" -nt "$installed" ]; then
    if ! command -v npm >/dev/null; then
        echo "the browser tests need npm (Node.js 18 or later with npm)" >&2
        exit 1
    fi
    cd "$dir"
    npm ci --ignore-scripts --no-audit --no-fund
fi
