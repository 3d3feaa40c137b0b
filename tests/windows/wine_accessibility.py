#!/usr/bin/env python3
"""The accessibility probe (accessibility_probe.exe, Quorvane's window built against the Windows
toolkit with a recorder of accessibility events) under wine, on a private X server in a prefix
of its own. The probe checks what the program hands to Qt's Windows bridge when it speaks and
prints one line per check; this passes when it ends with status 0.

Only Qt's side is seen: the bridge stays quiet while no UI Automation client listens, and wine
has no UiaRaiseNotificationEvent, so what NVDA or Narrator would say cannot be heard here.

usage: wine_accessibility.py PROBE_EXE WORK_DIR
"""

import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from winesession import Failure, WineServer  # noqa: E402


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    probe, work = (os.path.abspath(a) for a in argv[1:])
    if not os.path.isfile(probe):
        print("FAILED: %s does not exist; 'make windows' builds it" % probe, file=sys.stderr)
        return 1
    started = time.monotonic()
    try:
        with WineServer(work) as x:
            done = subprocess.run(["wine", probe], env=x.env, capture_output=True, text=True,
                                  encoding="utf-8", errors="replace", timeout=240)
    except (Failure, subprocess.TimeoutExpired) as failure:
        print("FAILED: %s" % failure, file=sys.stderr)
        return 1
    print(done.stdout, end="")
    if done.returncode != 0:
        print("FAILED: the probe ended with status %d" % done.returncode, file=sys.stderr)
        print(done.stderr[-2000:], file=sys.stderr)
        return 1
    print("passed in %.1f s" % (time.monotonic() - started))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
