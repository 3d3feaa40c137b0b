#!/usr/bin/env python3
"""A drag of the window handed to the window manager: the real program on a private X server
with openbox, whose _NET_WM_MOVERESIZE support lets the toolkit hand it the drag.

A press on the right page and a move make the program offer the drag to the window system
(QWindow::startSystemMove); the window manager then moves the window itself, following the
pointer until the button is let go. That the window manager ran the move, and not the program
following the pointer itself, shows in a second drag cancelled with Escape before the button is
let go: openbox puts the window back where the drag began, which a window that moved itself
would not do.

usage: system_drag.py PROGRAM
"""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from xsession import Failure, XServer, end_process, wait_for  # noqa: E402

DELTA = (160, 90)
STEPS = 8


def moved_by_the_drag(start, end):
    """Whether the window moved by DELTA, less the first few steps: the window manager's move
    starts from where the pointer is when it takes the drag, which the program offers on the first
    motion (measured: one step on an idle machine, up to three on a busy one)."""
    return all(d - 3 * d / STEPS - 2 <= e - s <= d + 2 for s, e, d in zip(start, end, DELTA))


def press_and_move(x, start, delta, steps=STEPS):
    """Presses at start and moves in small steps by delta, the button still held."""
    x.move_pointer(*start)
    time.sleep(0.1)
    x.run("xdotool", "mousedown", "1")
    for i in range(1, steps + 1):
        x.move_pointer(start[0] + delta[0] * i / steps, start[1] + delta[1] * i / steps)
        time.sleep(0.05)
    time.sleep(0.3)


def on_the_right_page(x, wid):
    """A point on the right page, below the verse: nothing there takes the mouse."""
    left, top, width, height = x.geometry(wid)
    return (left + width * 3 // 4, top + height * 3 // 4)


def main():
    program = sys.argv[1]
    with XServer() as x:
        wm = subprocess.Popen(["openbox", "--sm-disable"], env=x.env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
        proc = None
        try:
            # Ready once the window manager has taken the screen.
            if not wait_for(lambda: "_NET_SUPPORTING_WM_CHECK" in x.run(
                    "xprop", "-root", "_NET_SUPPORTING_WM_CHECK", check=False)
                    and "_NET_WM_MOVERESIZE" in x.run("xprop", "-root", "_NET_SUPPORTED",
                                                      check=False), timeout=15):
                raise Failure("openbox did not announce _NET_WM_MOVERESIZE")
            proc = x.start(program)
            wid = wait_for(lambda: proc.poll() is None and x.window_named("Quorvane"),
                           timeout=20)
            if not wid:
                raise Failure("the window did not appear")
            time.sleep(1.0)
            before = x.geometry(wid)

            # A whole drag: the window ends where the pointer took it.
            press_and_move(x, on_the_right_page(x, wid), DELTA)
            x.run("xdotool", "mouseup", "1")
            wait_for(lambda: x.geometry(wid)[:2] != before[:2], timeout=3)
            after = x.geometry(wid)
            print("dragged by %r: from %r to %r" % (DELTA, before[:2], after[:2]), flush=True)
            if not moved_by_the_drag(before[:2], after[:2]):
                raise Failure("dragging by %r from %r left the window at %r"
                              % (DELTA, before[:2], after[:2]))
            if after[2:] != before[2:]:
                raise Failure("dragging changed the window's size from %r to %r"
                              % (before[2:], after[2:]))

            # The same drag, cancelled: the window manager puts the window back.
            press_and_move(x, on_the_right_page(x, wid), DELTA)
            during = x.geometry(wid)
            x.run("xdotool", "key", "Escape")
            time.sleep(0.3)
            x.run("xdotool", "mouseup", "1")
            wait_for(lambda: x.geometry(wid)[:2] == after[:2], timeout=3)
            cancelled = x.geometry(wid)
            print("cancelled drag: at %r while held, %r after Escape" % (during[:2],
                                                                          cancelled[:2]),
                  flush=True)
            if not moved_by_the_drag(after[:2], during[:2]):
                raise Failure("the second drag did not move the window: %r while held, from %r"
                              % (during[:2], after[:2]))
            if cancelled[:2] != after[:2]:
                raise Failure("Escape left the window at %r, not back at %r: the program moved "
                              "itself, not the window manager" % (cancelled[:2], after[:2]))
            if proc.poll() is not None:
                raise Failure("the program ended (%s)" % proc.returncode)
        except Failure as failure:
            print("FAIL  %s" % failure, flush=True)
            return 1
        finally:
            if proc:
                end_process(proc, 10)
            end_process(wm)
    print("PASS  the window manager moved the window by the drag")
    return 0


if __name__ == "__main__":
    sys.exit(main())
