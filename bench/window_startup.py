#!/usr/bin/env python3
"""How long Quorvane takes from being started to showing its window, on Linux and under wine.

Both programs are started on the same private X server and timed the same way: from the start
of the process until a window named "Quorvane" is mapped (xdotool search --onlyvisible, asked
every 20 ms), which Qt does once the constructor has loaded the whole text. Under wine the prefix is made and
started before the first run and its server kept running between runs, as Windows itself is
already running when a reader starts the program; the wine loader's start is counted, as a
double click on Windows pays its own loader's.

usage: window_startup.py LINUX_PROGRAM WINDOWS_PROGRAM [RUNS]
"""

import os
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "windows"))

from winesession import WineServer  # noqa: E402


def time_to_window(x, command):
    started = time.monotonic()
    proc = subprocess.Popen(command, env=x.env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    try:
        # xdotool's own --sync looks only every half second.
        while time.monotonic() - started < 60:
            found = subprocess.run(
                ["xdotool", "search", "--onlyvisible", "--name", "^Quorvane$"], env=x.env,
                capture_output=True, timeout=10)
            if found.returncode == 0:
                return time.monotonic() - started
            time.sleep(0.02)
        raise RuntimeError("no window after 60 s: %s" % " ".join(command))
    finally:
        proc.kill()
        proc.wait()


def main(argv):
    if len(argv) not in (3, 4):
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    linux, windows = os.path.abspath(argv[1]), os.path.abspath(argv[2])
    runs = int(argv[3]) if len(argv) == 4 else 5
    with WineServer(tempfile.mkdtemp(prefix="quorvane-startup-")) as x:
        subprocess.run(["wineserver", "--persistent"], env=x.env, check=True, timeout=30)
        results = {}
        for name, command in (("Linux", [linux]), ("wine", ["wine", windows])):
            # One start first, not counted: it reads the program into the page cache and, under
            # wine, starts the prefix's services.
            time_to_window(x, command)
            time.sleep(1)
            times = []
            for _ in range(runs):
                times.append(time_to_window(x, command))
                time.sleep(1)
            results[name] = times
        for name, times in results.items():
            print("%-6s median %.2f s, min %.2f s, max %.2f s over %d runs"
                  % (name, statistics.median(times), min(times), max(times), len(times)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
