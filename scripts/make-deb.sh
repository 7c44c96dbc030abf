#!/bin/sh
# Builds the Debian package dist/lumino_<version>_<arch>.deb: a release build
# of the app installed under /usr, packed by CPack, whose Depends dpkg-shlibdeps
# derives from the binary plus the runtime packages of packaging/Deb.cmake.
#   scripts/make-deb.sh            (then scripts/check-deb.sh to try it)
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=$here/build-deb
# The release date in the package is the last commit's, so that a rebuild of
# the same commit gives the same package.
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$here" log -1 --format=%ct 2>/dev/null || date +%s)}
export SOURCE_DATE_EPOCH
# Built with Debian's hardening flags, as Debian builds its own packages:
# fortified functions, stack protector, and immediate binding.
flags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
LUMINO_BUILD_TYPE=Release "$here/scripts/setup.sh" --target lumino "$build" \
    -DCMAKE_INSTALL_PREFIX=/usr -DLUMINO_BUILD_TESTS=OFF -DLUMINO_BUILD_BENCHMARKS=OFF \
    -DCMAKE_CXX_FLAGS="$(flags CPPFLAGS) $(flags CXXFLAGS)" -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)"
rm -rf "$build/cpack"
if ! (cd "$build" && cpack -G DEB -B "$build/cpack" >"$build/cpack.log" 2>&1); then
    echo "Packing failed; the log ($build/cpack.log):" >&2
    cat "$build/cpack.log" >&2
    exit 1
fi
mkdir -p "$here/dist"
for deb in "$build"/cpack/lumino_*.deb; do
    mv "$deb" "$here/dist/"
    echo "dist/$(basename "$deb")"
done
