#!/usr/bin/env python3
"""Unpacks the Debian package into a temporary root with dpkg-deb -x and starts the program from
there on a private X server, as an installed copy would start: its window must show, named
Quorvane, at the book's size.

usage: unpacked_start.py DPKG_DEB PACKAGE_DIR
"""

import glob
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

from xsession import Failure, XServer, wait_for  # noqa: E402

WINDOW_SIZE = (732, 521)


def main():
    dpkg_deb, package_dir = sys.argv[1:3]
    debs = glob.glob(package_dir + "/*.deb")
    if len(debs) != 1:
        raise Failure("expected one package in %s, found %s" % (package_dir, debs))
    with tempfile.TemporaryDirectory(prefix="quorvane-unpacked-") as root:
        subprocess.run([dpkg_deb, "-x", debs[0], root], check=True, timeout=60)
        program = os.path.join(root, "usr", "bin", "quorvane")
        if not os.access(program, os.X_OK):
            raise Failure("the package has no executable usr/bin/quorvane")
        with XServer() as x:
            proc = x.start(program)
            try:
                wid = wait_for(lambda: proc.poll() is None and x.window_named("Quorvane"),
                               timeout=30)
                if not wid:
                    raise Failure("no window named 'Quorvane' appeared (exit status %s): %s"
                                  % (proc.poll(), proc.stderr.read() if proc.poll() is not None
                                     else ""))
                size = x.geometry(wid)[2:]
                if size != WINDOW_SIZE:
                    raise Failure("the window is %dx%d, expected %dx%d" % (size + WINDOW_SIZE))
                print("%s: window %s shows at %dx%d" % (program, wid, *size))
            finally:
                if proc.poll() is None:
                    proc.terminate()
                    proc.wait(10)
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except Failure as failure:
        print("FAIL " + str(failure))
        sys.exit(1)
