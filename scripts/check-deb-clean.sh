#!/bin/sh
# Tries the package on a clean Debian 12 system, as root: ROOT holds a minimal
# bookworm (made with debootstrap on the first run, from the Debian mirror this
# machine's apt sources name). Each run works on a throwaway overlay of it, so
# ROOT stays clean for the next; inside, scripts/check-deb-inside.sh installs
# the package with apt-get and checks it. Its logs and screenshots are kept in
# dist/clean-root/. Slow (minutes), so ./test does not run it.
#   scripts/check-deb-clean.sh ROOT PACKAGE.deb   (or scripts/check-deb.sh --clean-root ROOT)
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
root=${1:?folder of the clean system}
deb=${2:?package file}
[ "$(id -u)" -eq 0 ] || { echo "the clean-system check needs root (debootstrap, mount, chroot)" >&2; exit 1; }

# The first Debian mirror that serves bookworm, from sources.list or deb822 files.
mirror() {
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] && awk '
            function stanza() { if (uris != "" && suites ~ / bookworm / && types ~ / deb /) { print uris; uris = ""; exit } uris = "" }
            /^[ \t]*$/ { stanza() }
            /^URIs:/ { uris = $2 } /^Suites:/ { $1 = ""; suites = $0 " " } /^Types:/ { $1 = ""; types = $0 " " }
            END { stanza() }' "$f"
    done
    cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
        awk '$1 == "deb" { i = 2; if ($2 ~ /^\[/) while ($i !~ /\]$/) i++; if ($2 ~ /^\[/) i++; if ($(i + 1) == "bookworm") print $i }'
}

if [ ! -f "$root/etc/debian_version" ]; then
    url=$(mirror | head -1)
    [ -n "$url" ] || { echo "no bookworm mirror in /etc/apt/sources.list(.d)" >&2; exit 1; }
    command -v debootstrap >/dev/null ||
        { echo "debootstrap is not installed (scripts/packages.txt lists it; scripts/setup.sh installs it)" >&2; exit 1; }
    echo "making a minimal bookworm in $root from $url"
    debootstrap --variant=minbase bookworm "$root" "$url" >"$root.debootstrap.log" 2>&1 ||
        { echo "debootstrap failed; see $root.debootstrap.log" >&2; exit 1; }
fi
if chroot "$root" dpkg-query -W lumino >/dev/null 2>&1; then
    echo "$root is not clean: lumino is installed in it; remove the folder to make a fresh one" >&2
    exit 1
fi

work=$(mktemp -d /var/tmp/lumino-clean-run.XXXXXX)
sys=$work/system
mounted=""
cleanup() {
    for m in $mounted; do umount "$m" 2>/dev/null || umount -l "$m" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM
mkdir -p "$sys" "$work/upper" "$work/work"
# Mounted in order; unmounted in the reverse order.
if mount -t overlay overlay -o "lowerdir=$root,upperdir=$work/upper,workdir=$work/work" "$sys" 2>/dev/null; then
    mounted=$sys
else
    echo "no overlay mount here: copying $root instead"
    cp -a "$root/." "$sys/"
fi
mount -t proc proc "$sys/proc" && mounted="$sys/proc $mounted"
mount --bind /dev/pts "$sys/dev/pts" && mounted="$sys/dev/pts $mounted"
mount -t tmpfs tmpfs "$sys/tmp" && mounted="$sys/tmp $mounted"
cp /etc/resolv.conf "$sys/etc/resolv.conf"
cp "$deb" "$sys/tmp/"
cp "$here/scripts/check-deb-inside.sh" "$sys/tmp/"
status=0
chroot "$sys" sh /tmp/check-deb-inside.sh "/tmp/$(basename "$deb")" /tmp/clean-root || status=$?
rm -rf "$here/dist/clean-root"
mkdir -p "$here/dist"
cp -r "$sys/tmp/clean-root" "$here/dist/clean-root" 2>/dev/null || true
echo "logs and screenshots: dist/clean-root/"
exit $status
