#!/bin/sh
# Installs, from Debian's archive, whatever the chosen target still lacks.
#   tools/install-deps.sh run     what building and running the program needs
#   tools/install-deps.sh test    that, plus what the test suite drives
#   tools/install-deps.sh bench   that, plus the benchmark tools
#   tools/install-deps.sh package that, plus what building the Debian package needs
#   tools/install-deps.sh windows what cross-compiling Quorvane.exe and its installer needs
#   tools/install-deps.sh art     what tools/render-artwork.sh needs to redraw the pictures
set -eu

run_pkgs="cmake make g++ qtbase5-dev qtbase5-dev-tools libqt5x11extras5-dev libspeechd-dev pkg-config
  libqt5texttospeech5-dev"
# The toolkit for Windows is built from Debian's Qt source (tools/build-windows-qt.sh); the
# program is then cross-compiled with the POSIX thread model's MinGW-w64 and packed with NSIS.
windows_pkgs="cmake make g++ qtbase5-dev g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix
  binutils-mingw-w64-x86-64 dpkg-dev perl python3 xz-utils nsis"
# Debian's qt6-speech-dev finds its CMake package only with Qt6QmlIntegration, which comes with
# qt6-declarative-dev and is not among its dependencies.
test_pkgs="$run_pkgs $windows_pkgs xvfb xauth xdotool x11-utils xcompmgr tesseract-ocr tesseract-ocr-eng imagemagick
  icoutils g++-mingw-w64-x86-64 wine wine64 fonts-wine clang libclang-rt-14-dev valgrind desktop-file-utils
  libsword-dev sword-text-web python3 fonts-dejavu-core dpkg-dev file lintian appstream
  qtbase5-private-dev dbus at-spi2-core python3-pyatspi orca openbox speech-dispatcher
  speech-dispatcher-audio-plugins speech-dispatcher-espeak-ng espeak-ng pulseaudio
  weston qtwayland5 qt6-wayland
  qt6-base-dev qt6-base-dev-tools qt6-5compat-dev qt6-base-private-dev libxcb1-dev qt6-speech-dev
  qt6-declarative-dev"
bench_pkgs="$run_pkgs libbenchmark-dev ripgrep valgrind speech-dispatcher speech-dispatcher-espeak-ng espeak-ng
  speech-dispatcher-audio-plugins pulseaudio pulseaudio-utils python3"
package_pkgs="$run_pkgs dpkg-dev file"
art_pkgs="librsvg2-bin icoutils imagemagick fonts-dejavu-core fontconfig"

case "${1:-run}" in
run) wanted=$run_pkgs ;;
test) wanted=$test_pkgs ;;
bench) wanted=$bench_pkgs ;;
package) wanted=$package_pkgs ;;
windows) wanted=$windows_pkgs ;;
art) wanted=$art_pkgs ;;
*) echo "usage: $0 run|test|bench|package|windows|art" >&2; exit 2 ;;
esac

missing=""
for p in $wanted; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed"; then
        missing="$missing $p"
    fi
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    sudo=""
elif command -v sudo >/dev/null 2>&1; then
    sudo="sudo"
else
    echo "Missing packages:$missing - run this as root or install sudo." >&2
    exit 1
fi
echo "Installing from Debian's archive:$missing"
$sudo apt-get update -qq
# wine pulls in the i386 architecture's libraries when it is enabled; without it wine64 alone works.
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing
