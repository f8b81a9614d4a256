#!/bin/sh
# Cross-builds libjpeg (Debian's libjpeg-turbo source package) for the 32-bit
# Windows build into PREFIX: PREFIX/lib/libjpeg.a and PREFIX/include/*.h.
# Usage: tools/build-libjpeg-win.sh PREFIX
# Does nothing when PREFIX already holds the library and its headers. Several
# build folders may run it at once: apt's source list is changed under a lock,
# and each PREFIX is built under a lock of its own.
set -eu

if [ $# -ne 1 ] || [ -z "$1" ]; then
    echo "usage: $0 PREFIX" >&2
    exit 2
fi
mkdir -p "$(dirname "$1")"
prefix=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
headers="jpeglib.h jconfig.h jmorecfg.h jerror.h"

complete() {
    [ -s "$prefix/lib/libjpeg.a" ] || return 1
    for h in $headers; do [ -s "$prefix/include/$h" ] || return 1; done
}
complete && exit 0

exec 8>"$prefix.lock"
flock 8
complete && exit 0

work="$prefix.work"
log="$prefix.log"
rm -rf "$work" "$prefix.new"
mkdir -p "$work"
: >"$log"

fail() {
    echo "build-libjpeg-win: $1 (log: $log)" >&2
    tail -n 20 "$log" >&2
    exit 1
}

# apt-get source needs deb-src entries. A fresh Debian 12 machine lists only
# binary ones, so we add source entries of the same archives, in a file of ours.
ours=/etc/apt/sources.list.d/meteor-tools-deb-src.sources
ours_list=/etc/apt/sources.list.d/meteor-tools-deb-src.list
add_sources() {
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        sed 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >"$ours.new"
        mv "$ours.new" "$ours"
    elif [ -f /etc/apt/sources.list ] && grep -q '^deb .*debian' /etc/apt/sources.list; then
        sed -n 's/^deb \(.*debian.*\)/deb-src \1/p' /etc/apt/sources.list >"$ours_list.new"
        mv "$ours_list.new" "$ours_list"
    else
        fail "no Debian entry in apt's source list to take the source entry from"
    fi
    apt-get update -qq >>"$log" 2>&1 || fail "apt-get update failed"
}
(
    flock 9
    if ! apt-cache showsrc libjpeg-turbo 2>/dev/null | grep -q '^Package: libjpeg-turbo'; then
        if [ "$(id -u)" != 0 ]; then
            echo "build-libjpeg-win: apt has no source entries; run once as root to add them" >&2
            exit 1
        fi
        add_sources
    fi
) 9>/tmp/meteor-tools-apt-sources.lock

cd "$work"
# apt's download sandbox user must be able to write here.
chmod 777 "$work"
apt-get source --download-only -qq libjpeg-turbo >>"$log" 2>&1 || fail "apt-get source libjpeg-turbo failed"
tarball=$(ls libjpeg-turbo_*.orig.tar.* 2>/dev/null | head -n 1)
[ -n "$tarball" ] || fail "no libjpeg-turbo source tarball was downloaded"
mkdir src
tar -xf "$tarball" -C src --strip-components=1 || fail "cannot unpack $tarball"

cat >toolchain.cmake <<'EOF'
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)
EOF
cmake -S src -B build -DCMAKE_TOOLCHAIN_FILE="$work/toolchain.cmake" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DWITH_SIMD=0 -DENABLE_SHARED=0 -DWITH_TURBOJPEG=0 >>"$log" 2>&1 || fail "configuring libjpeg failed"
cmake --build build --target jpeg-static -j"$(nproc)" >>"$log" 2>&1 || fail "building libjpeg failed"

# Put the result in place only once it is whole.
mkdir -p "$prefix.new/lib" "$prefix.new/include"
cp build/libjpeg.a "$prefix.new/lib/"
cp build/jconfig.h src/jpeglib.h src/jmorecfg.h src/jerror.h "$prefix.new/include/"
cd /
rm -rf "$prefix"
mv "$prefix.new" "$prefix"
rm -rf "$work"
complete || fail "the library or its headers are missing after the build"
rm -f "$log"
