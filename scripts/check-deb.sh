#!/bin/sh
# Checks the package that scripts/make-deb.sh built: its file list and its
# Depends, then installs it with apt-get (as root), checks that `lumino
# --version` runs, that the menu entry is in place and that the app starts under
# a virtual display, and removes it again.
# With --clean-root ROOT it tries the package on a clean Debian 12 system in
# ROOT instead of on this machine, which has every dependency already
# (scripts/check-deb-clean.sh: debootstrap on the first run, then apt-get
# install in a chroot, the app started, its beep, menu entry, icon and QML
# modules checked). That takes minutes, so ./test leaves it out.
#   scripts/check-deb.sh [--clean-root ROOT] [dist/lumino_VERSION_ARCH.deb]
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
clean_root=""
if [ "${1:-}" = --clean-root ]; then
    clean_root=${2:?--clean-root needs a folder}
    shift 2
fi
deb=${1:-$(ls "$here"/dist/lumino_*.deb | tail -1)}
deb=$(cd "$(dirname "$deb")" && pwd)/$(basename "$deb")
failures=0
fail() { echo "FAIL: $1" >&2; failures=$((failures + 1)); }
ok() { echo "ok: $1"; }

files=$(dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|')
for f in /usr/bin/lumino \
    /usr/share/applications/org.lumino.Lumino.desktop \
    /usr/share/metainfo/org.lumino.Lumino.metainfo.xml \
    /usr/share/icons/hicolor/scalable/apps/org.lumino.Lumino.svg \
    /usr/share/icons/hicolor/48x48/apps/org.lumino.Lumino.png \
    /usr/share/man/man1/lumino.1.gz \
    /usr/share/bash-completion/completions/lumino \
    /usr/share/doc/lumino/copyright \
    /usr/share/doc/lumino/changelog.gz; do
    printf '%s\n' "$files" | grep -qx "$f" && ok "has $f" || fail "the package lacks $f"
done
# Nothing outside /usr, and nothing of the build or the tests.
stray=$(printf '%s\n' "$files" | grep -v '^/usr/\?' | grep -v '^/$' || true)
[ -z "$stray" ] && ok "only files under /usr" || fail "files outside /usr: $stray"
printf '%s\n' "$files" | grep -q 'tests_\|bench_\|\.a$\|CMake' && fail "build files in the package" || ok "no build files"

# Debian's own checks: no error and no warning (the informational and
# pedantic tags are shown too).
if lint=$(lintian --fail-on error,warning --display-info --pedantic "$deb" 2>&1); then
    ok "lintian finds no error or warning${lint:+ (notes: $(printf '%s' "$lint" | tr '\n' ';'))}"
else
    fail "lintian: $lint"
fi

# Every runtime package it names is one the project builds and tests with.
depends=$(dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/^ *//; s/ .*//')
for p in $depends; do
    case $p in lib*) continue ;; esac # from dpkg-shlibdeps
    grep -qx "$p" "$here/scripts/packages.txt" && ok "depends on $p" ||
        fail "depends on $p, which scripts/packages.txt does not list"
done
for p in libqt6core6 libqt6quick6 qml6-module-qtquick-controls qml6-module-qtquick-dialogs \
    qml6-module-qt-labs-folderlistmodel fonts-dejavu-core fonts-noto-color-emoji xdg-utils \
    hicolor-icon-theme gstreamer1.0-alsa libmosquitto1; do
    printf '%s\n' "$depends" | grep -qx "$p" && ok "Depends names $p" || fail "Depends lacks $p"
done

if [ -n "$clean_root" ]; then
    [ "$failures" -eq 0 ] || { echo "$failures check(s) failed; not trying it on a clean system" >&2; exit 1; }
    exec "$here/scripts/check-deb-clean.sh" "$clean_root" "$deb"
fi
if [ "$(id -u)" -ne 0 ]; then
    echo "not root: the package is not installed and tried" >&2
    exit $((failures > 0))
fi
was_installed=$(dpkg-query -W -f='${Status}' lumino 2>/dev/null || true)
case $was_installed in *"install ok installed"*) echo "lumino is already installed; remove it first" >&2; exit 1 ;; esac
trap 'DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq lumino >/dev/null 2>&1 || true' EXIT
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >/dev/null || { fail "apt-get install failed"; exit 1; }
version=$(/usr/bin/lumino --version 2>/dev/null) && ok "lumino --version: $version" || fail "lumino --version failed"
[ "$(man -w lumino 2>/dev/null)" = /usr/share/man/man1/lumino.1.gz ] && ok "man lumino finds the page" ||
    fail "man lumino does not find the page"
desktop-file-validate /usr/share/applications/org.lumino.Lumino.desktop && ok "menu entry valid" ||
    fail "menu entry invalid"
[ "$(command -v "$(sed -n 's/^Exec=//p' /usr/share/applications/org.lumino.Lumino.desktop)")" = /usr/bin/lumino ] &&
    ok "menu entry starts /usr/bin/lumino" || fail "menu entry does not start /usr/bin/lumino"
# The app keeps running under a virtual display, in a fresh data folder.
data=$(mktemp -d)
if timeout 30 xvfb-run -a sh -c "lumino --data-dir '$data' >'$data/out.log' 2>&1 & app=\$!; sleep 4;
        kill -0 \$app && kill \$app"; then
    ok "lumino starts and keeps running"
else
    fail "lumino did not keep running: $(tail -5 "$data/out.log")"
fi
rm -rf "$data"
[ "$failures" -eq 0 ] && echo "the package is fine" || { echo "$failures check(s) failed" >&2; exit 1; }
