#!/usr/bin/env python3
"""Runs lintian on the package built into PACKAGE_DIR: any error or warning fails. The notes of
lowest severity (I:) are shown too; the README says which ones the package keeps, and why.

usage: check_lintian.py LINTIAN PACKAGE_DIR
"""

import glob
import subprocess
import sys


def main():
    lintian, package_dir = sys.argv[1:3]
    debs = glob.glob(package_dir + "/*.deb")
    if len(debs) != 1:
        print("expected one package in %s, found %s" % (package_dir, debs))
        return 1
    done = subprocess.run([lintian, "--fail-on", "error,warning", "--tag-display-limit", "0",
                           "--display-info", debs[0]],
                          capture_output=True, text=True, timeout=600)
    print(done.stdout, end="")
    # 2: an error or warning was found; 1: lintian itself did not run through.
    if done.returncode != 0:
        print("lintian failed (%d)%s" % (done.returncode,
                                          "" if done.returncode == 2 else ": " + done.stderr))
        return 1
    print("lintian: no error and no warning")
    return 0


if __name__ == "__main__":
    sys.exit(main())
