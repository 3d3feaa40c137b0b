#!/bin/sh
# Shows the main window on a bare X server (Xvfb, white root window, no window manager) in
# three settings and saves a picture of each into <output folder>:
#   no-compositor.png  no compositing manager: the window takes the book's outline as its shape
#   compositor.png     xcompmgr running: the window is truly translucent
#   scale2.png         QT_SCALE_FACTOR=2: the window comes out twice as large
# In each, the transparent corners above the book and the dip above the spine must show the
# screen's background through (the white root window, or the grey that xcompmgr paints),
# never black, and the cover must show the cover's brown. The exit tab reaches above the pages'
# edge: its top must show the tab's red there, not the screen's background.
#
#   screenshots.sh <program> <output folder>
set -eu

program=$1
out=$2
mkdir -p "$out"
failures=0

# Whatever a step has started ends with the script, however it ends: a failed command under
# set -e, a signal, or the end. Run from ctest the script is run under tests/e2e/processguard.py
# too, which ends what is left even after a SIGKILL, which no trap sees.
app="" cm="" xvfb=""
end_started() {
    for pid in $app $cm $xvfb; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    app="" cm="" xvfb=""
}
trap end_started EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

pixel() { # pixel <file> <x> <y> -> "r g b"
    convert "$1" -crop "1x1+$2+$3" +repage \
        -format '%[fx:round(255*r)] %[fx:round(255*g)] %[fx:round(255*b)]' info:
}

near() { # near "r g b" "r g b": within 8 of each other in every channel
    set -- $1 $2
    for d in $(($1 - $4)) $(($2 - $5)) $(($3 - $6)); do
        [ "$d" -ge -8 ] && [ "$d" -le 8 ] || return 1
    done
}

expect() { # expect <name> <file> <x> <y> <background|cover|exit-tab> <what>
    set -- "$@" $(pixel "$2" "$3" "$4")
    r=$7 g=$8 b=$9
    case $5 in
    background) ok=$(near "$r $g $b" "$background" && echo y || echo n) ;;
    cover) ok=$([ "$r" -ge 90 ] && [ "$r" -le 180 ] && [ "$g" -le 90 ] && [ "$b" -le 40 ] && echo y || echo n) ;;
    exit-tab) ok=$([ "$r" -ge 80 ] && [ "$r" -le 200 ] && [ "$g" -le 40 ] && [ "$b" -le 40 ] && echo y || echo n) ;;
    esac
    if [ "$ok" = y ]; then
        echo "  ok   $1: $6 at $3,$4 is $r,$g,$b"
    else
        case $5 in background) wanted=$background ;; cover) wanted=brown ;; *) wanted=red ;; esac
        echo "  FAIL $1: $6 at $3,$4 is $r,$g,$b, expected $5 ($wanted)"
        failures=$((failures + 1))
    fi
}

shot() { # shot <name> <compositor yes|no> <scale>
    name=$1 compositor=$2 scale=$3
    echo "$name:"
    exec 3>"$out/$name.display"
    Xvfb -displayfd 3 -screen 0 1600x1200x24 -wr -nolisten tcp >"$out/$name.xvfb.log" 2>&1 &
    xvfb=$!
    exec 3>&-
    tries=0
    while [ ! -s "$out/$name.display" ]; do
        tries=$((tries + 1)); [ $tries -gt 100 ] && { echo "  Xvfb did not start"; return 1; }
        sleep 0.1
    done
    DISPLAY=:$(cat "$out/$name.display"); export DISPLAY
    cm=""
    if [ "$compositor" = yes ]; then
        xcompmgr >"$out/$name.xcompmgr.log" 2>&1 &
        cm=$!
        sleep 1
    fi
    QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$scale "$program" >"$out/$name.program.log" 2>&1 &
    app=$!
    window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Quorvane$' | head -n 1)
    sleep 2
    eval "$(xdotool getwindowgeometry --shell "$window")"
    import -window root "$out/$name.full.png"
    convert "$out/$name.full.png" -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage "$out/$name.png"
    echo "  window $WIDTH x $HEIGHT at $X,$Y; picture $out/$name.png"
    # The screen's background, far from the window; black would mean nothing shows through.
    background=$(pixel "$out/$name.full.png" 1590 1190)
    if near "$background" "0 0 0"; then
        echo "  FAIL $name: the screen's background is black, so it cannot be told from a black window"
        failures=$((failures + 1))
    fi
    expected_w=$((732 * scale)) expected_h=$((521 * scale))
    if [ "$WIDTH" -ne "$expected_w" ] || [ "$HEIGHT" -ne "$expected_h" ]; then
        echo "  FAIL $name: window is $WIDTH x $HEIGHT, expected $expected_w x $expected_h"
        failures=$((failures + 1))
    fi
    expect "$name" "$out/$name.png" $((1 * scale)) $((1 * scale)) background "top-left corner"
    expect "$name" "$out/$name.png" $((730 * scale)) $((1 * scale)) background "top-right corner"
    expect "$name" "$out/$name.png" $((366 * scale)) $((3 * scale)) background "dip above the spine"
    expect "$name" "$out/$name.png" $((366 * scale)) $((518 * scale)) cover "cover below the spine"
    # The exit tab's top, left to right, in rows above the pages' edge there.
    for x in 290 296 301; do
        for y in 0 2; do
            expect "$name" "$out/$name.png" $((x * scale)) $((y * scale)) exit-tab "exit tab's top"
        done
    done
    end_started
    rm -f "$out/$name.display" "$out/$name.full.png"
}

shot no-compositor no 1
shot compositor yes 1
shot scale2 no 2
[ $failures -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "all pictures as expected"
