#!/bin/sh
# Builds the Qt toolkit that Quorvane.exe links: Debian's own source of Qt 5.15 (qtbase only),
# cross-compiled with Debian's MinGW-w64 into static release libraries for 64-bit Windows.
#
#   tools/build-windows-qt.sh            build it unless the cache has it; print its prefix, the
#                                        only thing it writes to standard output (progress goes
#                                        to standard error)
#   tools/build-windows-qt.sh --prefix   print the prefix it installs into, build nothing
#
# The toolkit goes into a cache outside the work tree, $QUORVANE_CACHE (~/.cache/quorvane by
# default), in a folder named after the Qt version and a hash of what decides the toolkit's
# contents: Debian's version of the qtbase source (which changes with its patches), the configure
# options below and the versions of the MinGW-w64 compilers, binutils and headers. It is built
# once per machine; an edit of this script that changes none of those (a comment, the progress
# messages) keeps the toolkit already built. Debian has no Qt for MinGW, so this is the only way
# to a Windows Qt that comes from Debian's archive.
#
# Only what the program uses is built: Core, Gui and Widgets, the Windows platform plug-in, the
# Windows Vista style and the ICO image plug-in. No network, SQL, XML, D-Bus, OpenGL, Vulkan,
# printing, tablet support (its headers are not in Debian's source), FreeType or the other
# image formats. zlib, libpng and PCRE2 come from Qt's own copies.
set -eu

cache=${QUORVANE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quorvane}
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}

# The version of Qt 5 that Debian ships, which is also what the Linux build uses.
debian_qt_version() {
    dpkg-query -W -f='${Version}' qtbase5-dev 2>/dev/null \
        || apt-cache show --no-all-versions qtbase5-dev 2>/dev/null | sed -n 's/^Version: //p'
}

need_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    elif command -v sudo >/dev/null 2>&1; then
        sudo "$@"
    else
        echo "build-windows-qt: '$*' needs root; run as root or install sudo." >&2
        exit 1
    fi
}

install_tools() {
    missing=""
    for p in g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 \
        dpkg-dev perl python3 make xz-utils qtbase5-dev; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing="$missing $p"
    done
    if [ -n "$missing" ]; then
        echo "build-windows-qt: installing from Debian's archive:$missing" >&2
        need_root apt-get update -qq >&2
        DEBIAN_FRONTEND=noninteractive need_root apt-get install -y -qq --no-install-recommends \
            $missing >&2
    fi
}

# apt-get source needs a deb-src entry; add one for the Debian archive the machine already uses
# (the same address and suites as its deb entry), unless it has one.
ensure_deb_src() {
    if grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
        return
    fi
    entry=/etc/apt/sources.list.d/quorvane-deb-src.sources
    echo "build-windows-qt: adding a deb-src entry for Debian's archive ($entry)" >&2
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        # Each deb822 stanza of the main archive, as deb-src; the security archive is left out.
        awk 'BEGIN { RS = ""; ORS = "\n\n" }
             /URIs:[^\n]*debian\/?(\n|$)/ && !/debian-security/ { sub(/Types: *deb/, "Types: deb-src"); print }' \
            /etc/apt/sources.list.d/debian.sources | need_root tee "$entry" >/dev/null
    fi
    if [ ! -s "$entry" ] && [ -f /etc/apt/sources.list ]; then
        entry=/etc/apt/sources.list.d/quorvane-deb-src.list
        grep -E '^deb[[:space:]]' /etc/apt/sources.list | grep -v security | sed 's/^deb/deb-src/' \
            | need_root tee "$entry" >/dev/null
    fi
    need_root apt-get update -qq >&2
}

# What configure is told, beyond the prefix. Part of the cache key: a change here builds anew.
configure_options="-static -release -opensource -confirm-license
    -xplatform win32-g++ -device-option CROSS_COMPILE=x86_64-w64-mingw32-
    -static-runtime -nomake examples -nomake tests
    -no-opengl -no-dbus -no-icu -no-fontconfig -no-freetype -no-direct2d -no-vulkan
    -no-gif -no-libjpeg -no-feature-network -no-feature-sql -no-feature-xml
    -no-feature-concurrent -no-feature-printer -no-feature-tabletevent -no-feature-testlib
    -qt-zlib -qt-libpng -qt-pcre -qt-harfbuzz"

# A Debian package's installed version, or the archive's candidate when it is not installed yet,
# so that --prefix names the same folder before and after the tools are installed.
package_version() {
    dpkg-query -W -f='${Version}' "$1" 2>/dev/null \
        || apt-cache show --no-all-versions "$1" 2>/dev/null | sed -n 's/^Version: //p'
}

debian_version=$(debian_qt_version)
version=$(echo "$debian_version" | sed 's/^[0-9]*://; s/[+-].*//')
[ -n "$version" ] || { echo "build-windows-qt: cannot tell Debian's Qt 5 version" >&2; exit 1; }
toolkit_key=$(
    {
        echo "qtbase-opensource-src $debian_version"
        for p in g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 \
            mingw-w64-x86-64-dev; do
            echo "$p $(package_version "$p")"
        done
        echo "$configure_options" | tr -s ' \n' '  '
    } | sha256sum | cut -c1-12
)
prefix="$cache/qt-$version-mingw64-static-$toolkit_key"

if [ "${1:-}" = "--prefix" ]; then
    echo "$prefix"
    exit 0
fi

if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi

start=$(date +%s)
elapsed() { echo "$(( ($(date +%s) - start) / 60 )) min $(( ($(date +%s) - start) % 60 )) s"; }
say() { echo "build-windows-qt [$(elapsed)]: $*" >&2; }

say "no Windows Qt $version in $cache yet: building it from Debian's source (half an hour to an hour on 2 cores)"
install_tools

work="$cache/work-$version-$toolkit_key"
rm -rf "$work"
mkdir -p "$work"
cd "$work"

ensure_deb_src
say "fetching Debian's qtbase-opensource-src"
apt-get source -qq --download-only "qtbase-opensource-src=$debian_version" \
    >/dev/null 2>&1 || apt-get source -qq --download-only qtbase-opensource-src >/dev/null
dsc=$(ls qtbase-opensource-src_*.dsc | head -n 1)
# Debian's patches are applied: they are the source Debian builds its own Qt from. apt-get has
# checked the files against the archive's signed index; dpkg-source's own look at the uploader's
# signature needs a keyring this machine has no reason to hold.
dpkg-source -x "$dsc" src >"$work/unpack.log" 2>&1 || {
    cat "$work/unpack.log" >&2
    say "unpacking Debian's source failed"
    exit 1
}
rm -f qtbase-opensource-src_*

# Qt's cross-compilation prefix names x86_64-w64-mingw32-gcc/g++, which Debian points at the
# win32 thread model; the search uses std::thread, which needs the POSIX one.
mkdir -p posix-bin
for tool in gcc g++; do
    ln -sf "$(command -v x86_64-w64-mingw32-$tool-posix)" "posix-bin/x86_64-w64-mingw32-$tool"
done
PATH="$work/posix-bin:$PATH"
export PATH

mkdir -p build
cd build
say "configuring (this builds qmake first)"
rm -rf "$prefix"
# The options are split on white space on purpose: none of them holds a space.
# shellcheck disable=SC2086
MAKEFLAGS="-j$jobs" ../src/configure -prefix "$prefix" $configure_options \
    >"$work/configure.log" 2>&1 || {
    tail -n 40 "$work/configure.log" >&2
    say "configure failed; its log is $work/configure.log"
    exit 1
}

say "compiling with $jobs jobs; its log is $work/make.log"
make -j"$jobs" >"$work/make.log" 2>&1 &
make_pid=$!
while kill -0 "$make_pid" 2>/dev/null; do
    sleep 60
    kill -0 "$make_pid" 2>/dev/null || break
    say "$(find . -name '*.o' -newer "$work/configure.log" | wc -l) objects compiled"
done
if ! wait "$make_pid"; then
    tail -n 40 "$work/make.log" >&2
    say "compiling failed; its log is $work/make.log"
    exit 1
fi

say "installing into $prefix"
make install >"$work/install.log" 2>&1
# Only a whole toolkit is marked as built, so an interrupted build is started again.
touch "$prefix/.complete"
cd /
rm -rf "$work"
say "done: Qt $version for Windows in $prefix"
echo "$prefix"
