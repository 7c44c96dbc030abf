#!/bin/sh
# Runs inside a fresh Debian system (scripts/check-deb-clean.sh copies it in
# and starts it under chroot): installs the package with apt-get and only what
# its Depends pull in, then checks that lumino runs, finds every QML module and
# plugin it loads, plays the beep without a sound server, and has its menu entry
# and icon where menus look. Only after the checks that need nothing else does
# it add the tools of the display checks (a virtual display, xdotool,
# ImageMagick), so that they cannot stand in for a missing dependency.
#   check-deb-inside.sh PACKAGE.deb OUT_DIR
set -u
deb=${1:?package file}
out=${2:?folder for logs and screenshots}
mkdir -p "$out"
failures=0
fail() { echo "FAIL: $1" >&2; failures=$((failures + 1)); }
ok() { echo "ok: $1"; }
export DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8

apt-get update -qq >"$out/apt.log" 2>&1 || { fail "apt-get update failed (see apt.log)"; exit 1; }
before=$(dpkg-query -W -f='${Package}\n' | wc -l)
# Recommends left out: Depends alone must be enough.
if apt-get install -y --no-install-recommends "$deb" >>"$out/apt.log" 2>&1; then
    ok "apt-get install: $(($(dpkg-query -W -f='${Package}\n' | wc -l) - before)) packages added"
else
    fail "apt-get install failed: $(tail -3 "$out/apt.log")"
    exit 1
fi
depends=$(dpkg-query -W -f='${Depends}' lumino | tr ',' '\n' | sed 's/^ *//; s/ .*//')
# Qt's folder of plugins and QML modules, wherever this architecture keeps it.
qtlib=$(dirname "$(dpkg-query -L qml6-module-qtquick | grep -m1 '/qt6/qml/QtQuick/qmldir$')")
qtlib=${qtlib%/qml/QtQuick}
[ -d "$qtlib/plugins" ] || fail "no Qt plugin folder under '$qtlib'"

version=$(lumino --version 2>&1) && ok "lumino --version: $version" || fail "lumino --version: $version"

# Every library the binary, the Qt plugins, the QML modules and the GStreamer
# plugins link to is there.
unresolved=$(for f in /usr/bin/lumino $(find "$qtlib" /usr/lib/*/gstreamer-1.0 -name '*.so' 2>/dev/null); do
    ldd "$f" 2>/dev/null | grep 'not found' | sed "s|^|$f: |"
done)
[ -z "$unresolved" ] && ok "every linked library resolves" || fail "libraries not found: $unresolved"

# The menu: the entry, the program it starts, and its icon inside an icon theme
# that menus read (hicolor's index.theme lists the folders they search).
entry=/usr/share/applications/org.lumino.Lumino.desktop
if [ -f "$entry" ]; then
    ok "menu entry $entry"
    exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
    [ "$(command -v "$exec_name")" = /usr/bin/lumino ] && ok "menu entry starts /usr/bin/lumino" ||
        fail "menu entry starts '$exec_name', not /usr/bin/lumino"
    icon=$(sed -n 's/^Icon=//p' "$entry")
    found=$(ls /usr/share/icons/hicolor/*/apps/"$icon".png /usr/share/icons/hicolor/*/apps/"$icon".svg 2>/dev/null | wc -l)
    [ "$found" -gt 0 ] && ok "icon $icon in hicolor ($found sizes)" || fail "icon $icon not in /usr/share/icons/hicolor"
else
    fail "no menu entry $entry"
fi
[ -f /usr/share/icons/hicolor/index.theme ] && ok "hicolor icon theme installed" ||
    fail "no /usr/share/icons/hicolor/index.theme: menus do not look up the icon"
gzip -t /usr/share/man/man1/lumino.1.gz 2>/dev/null && ok "man page /usr/share/man/man1/lumino.1.gz" ||
    fail "no readable man page"
ls /usr/lib/*/gstreamer-1.0/libgstalsa.so >/dev/null 2>&1 && ok "ALSA sink for the beep without a sound server" ||
    fail "no GStreamer ALSA sink: without a sound server the beep has nowhere to go"

# Waits up to $2 seconds for the log $1 to contain $3.
wait_for() {
    i=0
    while [ $i -lt "$2" ]; do
        grep -q "$3" "$1" 2>/dev/null && return 0
        sleep 1
        i=$((i + 1))
    done
    return 1
}
# Errors of a QML module, plugin or library that is not installed.
missing_parts() {
    grep -i 'is not installed\|could not load the qt platform plugin\|cannot load library\|failed to load component\|no such file or directory.*\.so\|module .* plugin .* not found' "$1"
}

# A first run, in a fresh data folder, straight into the sign without loop: the
# pass ends with the beep, with no sound server to play it on. Qt Multimedia's
# player log names the sound it opens and says play() when it starts it.
data=$(mktemp -d)
QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES='qt.multimedia.player=true' \
    lumino --data-dir "$data" --display "Hi" --loop off --speed 6 >"$out/beep.log" 2>&1 &
app=$!
if wait_for "$out/beep.log" 30 'play()'; then
    sleep 2
    kill -0 $app 2>/dev/null && ok "first run beeps without a sound server and keeps running" ||
        fail "lumino ended after the beep: $(tail -5 "$out/beep.log")"
else
    fail "no beep within 30 s of a first run (see beep.log): $(tail -3 "$out/beep.log")"
fi
grep -q 'beep-6.mp3' "$out/beep.log" || fail "the beep's sound was never opened (see beep.log)"
kill $app 2>/dev/null
wait $app 2>/dev/null
problems=$(missing_parts "$out/beep.log")
[ -z "$problems" ] && ok "no missing module in the first run's log" || fail "$problems"
rm -rf "$data"

# The display checks and their tools, which the package itself must not need.
apt-get install -y --no-install-recommends xvfb xauth xdotool imagemagick desktop-file-utils \
    >>"$out/apt.log" 2>&1 || { fail "installing the display check's tools failed"; exit 1; }
desktop-file-validate "$entry" && ok "menu entry valid" || fail "menu entry invalid"

# The real window on a virtual display: it starts, draws, and its share sheet's
# save dialog opens (that loads QtQuick.Dialogs' own implementation, its
# layouts and Qt.labs.folderlistmodel).
cat >/tmp/lumino-window.sh <<'EOF'
#!/bin/sh
out=$1
data=$(mktemp -d)
QML_IMPORT_TRACE=1 lumino --data-dir "$data" >"$out/window.log" 2>&1 &
app=$!
sleep 5
import -window root "$out/window.png"
win=$(xdotool search --name '^Lumino$' | tail -1)
# The share button, then Apps, then Save as File... (the window's own layout).
xdotool mousemove --window "$win" 864 320 click 1; sleep 1.5
xdotool mousemove --window "$win" 447 326 click 1; sleep 1.5
import -window root "$out/share-sheet.png"
xdotool mousemove --window "$win" 281 293 click 1; sleep 2
import -window root "$out/save-dialog.png"
kill -0 $app 2>/dev/null && echo running >"$out/window.state"
kill $app 2>/dev/null
wait $app 2>/dev/null
rm -rf "$data"
EOF
chmod +x /tmp/lumino-window.sh
rm -f "$out/window.state"
timeout 90 xvfb-run -a -s '-screen 0 1280x800x24' /tmp/lumino-window.sh "$out"
[ -f "$out/window.state" ] && ok "lumino starts and keeps running under a virtual display" ||
    fail "lumino did not keep running: $(tail -5 "$out/window.log")"
lit=$(convert "$out/window.png" -format '%[fx:mean>0.02]' info: 2>/dev/null)
[ "$lit" = 1 ] && ok "the window drew its face (window.png)" || fail "the screen stayed dark (window.png)"
problems=$(missing_parts "$out/window.log")
[ -z "$problems" ] && ok "no missing module in the window's log" || fail "$problems"

# Every QML module it loaded from disk comes from a package that Depends names
# (Debian's QML module packages do not depend on one another).
modules=$(grep -o 'loaded "/[^"]*/qmldir"' "$out/window.log" | sed 's/^loaded "//; s/"$//' | sort -u)
for m in $modules; do
    owner=$(dpkg-query -S "$m" 2>/dev/null | sed 's/:.*//')
    printf '%s\n' "$depends" | grep -qx "$owner" && ok "QML module ${m#"$qtlib"/qml/} from $owner" ||
        fail "QML module ${m#"$qtlib"/qml/} comes from '$owner', which Depends does not name"
done
for m in QtQuick/Controls/Basic QtQuick/Dialogs Qt/labs/folderlistmodel QtQuick/Layouts; do
    printf '%s\n' "$modules" | grep -q "/qml/$m/qmldir$" && ok "loaded $m" ||
        fail "$m was never loaded: did the save dialog open? (save-dialog.png)"
done

[ "$failures" -eq 0 ] && echo "the package is fine on a clean system" ||
    { echo "$failures check(s) failed on a clean system" >&2; exit 1; }
