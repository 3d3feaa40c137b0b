#!/bin/sh
# Renders the pictures in resources/images/ from their SVG sources in resources/images/src/.
# The rendered files are committed, so building the program never needs this script; run it
# after changing a source and commit both. Needs librsvg2-bin, icoutils, imagemagick and
# fonts-dejavu-core (tools/install-deps.sh art installs them).
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
src=$here/resources/images/src
out=$here/resources/images
# Another convert (e.g. from a Windows toolchain) may come first on the PATH.
convert=/usr/bin/convert

for tool in rsvg-convert icotool $convert fc-match; do
    command -v "$tool" >/dev/null 2>&1 || { echo "$0: $tool is missing" >&2; exit 1; }
done
case "$(fc-match -f '%{family}' 'DejaVu Sans:bold')" in
DejaVu*) ;;
*) echo "$0: the DejaVu Sans font is missing (fonts-dejavu-core)" >&2; exit 1 ;;
esac

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# png SVG WIDTH HEIGHT OUTPUT: 8-bit RGBA, without time stamps so that re-rendering an
# unchanged source gives the same bytes. ImageMagick writes 16 bits per channel unless told.
png() {
    rsvg-convert -w "$2" -h "$3" -o "$tmp/raw.png" "$1"
    $convert "$tmp/raw.png" -depth 8 -strip -define png:exclude-chunks=date,time "PNG32:$4"
}

# ico SVG OUTPUT SIZE...: one 32-bit image per size, in the order given; a 256 image is stored
# as PNG inside the icon file, the smaller ones as bitmaps with an alpha channel.
ico() {
    svg=$1 ico_out=$2
    shift 2
    args=""
    for size in "$@"; do
        png "$svg" "$size" "$size" "$tmp/$size.png"
        if [ "$size" -ge 256 ]; then
            args="$args --raw=$tmp/$size.png"
        else
            args="$args $tmp/$size.png"
        fi
    done
    # shellcheck disable=SC2086
    icotool -c -b 32 -o "$ico_out" $args
    rm -f "$tmp"/*.png
}

# tab NAME DARK LIGHT SIGN: one of the ribbon tabs that serve as the window's buttons, and its
# high-density companion NAME@2x.ico (see below).
tab() {
    sed -e "s|@DARK@|$2|g" -e "s|@LIGHT@|$3|g" -e "s|@SIGN@|$4|" \
        "$src/ribbon_tab.svg.in" >"$tmp/$1.svg"
    ico "$tmp/$1.svg" "$out/$1.ico" 32
    ico "$tmp/$1.svg" "$out/$1@2x.ico" 64 56 48 40
}

# The pictures for scaled screens (Windows offers 125 %, 150 %, 175 % and 200 %) sit beside those
# drawn at 100 %, under the name with "@2x" before the extension: Qt looks for that name when
# the screen's scale is above 1 (a QIcon, for a file added to it, then offers both files' sizes),
# and the window picks the book's from it. The icons carry the exact pixel size each of those
# scales asks for, so none is drawn from a larger or smaller one; the book is twice as wide and
# high, enough for the window at 200 %, and is scaled down from there.
png "$src/the_book.svg" 1024 728 "$out/the_book.png"
png "$src/the_book.svg" 2048 1456 "$out/the_book@2x.png"
png "$src/logo.svg" 322 40 "$out/logo.png"
ico "$src/main_icon.svg" "$out/main_icon.ico" 256 128 96 64 48 32 24 16
ico "$src/help_about.svg" "$out/Actions-help-about.ico" 256 128 96 72 64 48 32 24 16
ico "$src/arrow_left.svg" "$out/Actions-arrow-left.ico" 32 24 16
ico "$src/arrow_right.svg" "$out/Actions-arrow-right.ico" 32 24 16
# The arrows are drawn at 16 pixels at 100 %.
ico "$src/arrow_left.svg" "$out/Actions-arrow-left@2x.ico" 32 28 24 20
ico "$src/arrow_right.svg" "$out/Actions-arrow-right@2x.ico" 32 28 24 20
tab minimize '#0b5c5c' '#1ea3a3' \
    '<path d="M 10.5,17 H 20.5" stroke-width="3"/>'
tab exit '#5c0606' '#a81c1c' \
    '<path d="M 11,6 L 20,15 M 20,6 L 11,15" stroke-width="2.8"/>'
tab help '#0c1a5c' '#2a44a8' \
    '<path d="M 12,7.5 Q 12,4.5 15.5,4.5 Q 19,4.5 19,7.5 Q 19,9.5 17,10.5 Q 15.5,11.3 15.5,13.2" stroke-width="2.4"/><circle cx="15.5" cy="17" r="1.5" fill="#ffd21f" stroke="none"/>'

icotool -l "$out"/*.ico
