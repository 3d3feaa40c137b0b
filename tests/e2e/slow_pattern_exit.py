#!/usr/bin/env python3
"""Closing the real program while the regular-expression engine is inside a long call.

On a private X server: a pattern that the engine takes a minute over in the one verse that
holds its words is typed into the search field, the program is seen busy with it (its CPU time
grows), and the exit button is clicked. The process must end at once, with status 0: nothing at
the end waits for the call, which cannot be interrupted. The bound allowed is generous against
a machine's load, and far below the call's own length.

usage: slow_pattern_exit.py PROGRAM
"""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from xsession import Failure, XServer, end_process, report_failure, wait_for  # noqa: E402

# The exit tab on the window's top edge and a free spot of the right page, in window
# coordinates.
EXIT_BUTTON = (280 + 17, -2 + 17)
RIGHT_PAGE = (540, 420)
# Its literal words are in one verse only; the look-ahead keeps it on QRegExp (the search's
# automaton decides the same pattern without it at once), which backtracks there for about a
# minute.
PATTERN = "(.*){24}conspicuous places throughout(?=[z])[z]"
EXIT_BOUND = 5.0


def cpu_seconds(pid):
    """User and system time of the whole process so far."""
    with open("/proc/%d/stat" % pid) as stat:
        fields = stat.read().rpartition(")")[2].split()
    ticks = os.sysconf("SC_CLK_TCK")
    return (int(fields[11]) + int(fields[12])) / ticks


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    program = os.path.abspath(argv[1])
    with XServer() as x:
        proc = x.start(program)
        try:
            wid = wait_for(lambda: proc.poll() is None and x.window_named("Quorvane"), timeout=20)
            if not wid:
                raise Failure("no window named 'Quorvane' appeared")
            left, top, _, _ = x.geometry(wid)
            x.click(left + RIGHT_PAGE[0], top + RIGHT_PAGE[1])
            x.key("ctrl+f")
            x.type_text(PATTERN)
            before = cpu_seconds(proc.pid)
            time.sleep(2.0)
            busy = cpu_seconds(proc.pid) - before
            if busy < 1.0:
                raise Failure("the program used %.2f s of CPU in 2 s: the engine is not busy "
                              "with the pattern" % busy)
            clicked = time.monotonic()
            x.click(left + EXIT_BUTTON[0], top + EXIT_BUTTON[1])
            try:
                status = proc.wait(60)
            except subprocess.TimeoutExpired:
                raise Failure("the program was still running 60 s after the exit button")
            took = time.monotonic() - clicked
            print("the process ended %.2f s after the click (the click itself included), "
                  "status %d" % (took, status))
            if took > EXIT_BOUND:
                raise Failure("the process ended %.1f s after the exit button, not within "
                              "%.0f s" % (took, EXIT_BOUND))
            if status != 0:
                raise Failure("the program ended with status %d, not 0" % status)
        except Failure as failure:
            report_failure(failure, proc)
            return 1
        finally:
            end_process(proc)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
