#!/bin/sh
# Retakes docs/screenshot.png from the real program under Xvfb, with a compositing manager so that
# the corners outside the book show the desktop. Needs xvfb, xcompmgr, xdotool and ImageMagick.
#   xvfb-run -a -s "-screen 0 1000x700x24" tools/readme-screenshot.sh
set -u
cd "$(dirname "$0")/.."
xcompmgr & sleep 1
build/src/quorvane & sleep 4
xdotool mousemove 190 283 click 1; sleep 0.5
xdotool type --delay 80 "still waters"; sleep 1.5
xdotool mousemove 90 311 click --repeat 2 1; sleep 0.6; xdotool mousemove 110 328 click --repeat 2 1; sleep 0.6; xdotool mousemove 140 345 click 1; sleep 0.8
import -window root -crop 760x540+0+0 docs/screenshot.png
kill %2; kill %1
