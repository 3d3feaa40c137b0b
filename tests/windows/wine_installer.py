#!/usr/bin/env python3
"""The Windows installer, run as an administrator would run it unattended, in a new wine prefix.

It installs silently (/S), after which the program is under Program Files, the common Start
menu has a shortcut that points at it and the uninstaller is registered; the installed program
starts and shows its window and first verse; the silent uninstall then leaves no file, folder or
registry key of the program behind.

usage: wine_installer.py INSTALLER WORK_DIR SHOTS_DIR
"""

import os
import struct
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
sys.path.insert(0, HERE)

from first_session import quit_with_the_exit_button, stop  # noqa: E402
from wine_program import WineSession  # noqa: E402
from winesession import Failure, WineServer, command_line  # noqa: E402

INSTALL_DIR = ("Program Files", "Quorvane")
PROGRAM = "C:\\Program Files\\Quorvane\\Quorvane.exe"
SHORTCUT = ("ProgramData", "Microsoft", "Windows", "Start Menu", "Programs", "Quorvane",
            "Quorvane.lnk")
UNINSTALL_KEY = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quorvane"

# Flags of a shell link's header and of its LinkInfo block.
HAS_TARGET_ID_LIST = 0x1
HAS_LINK_INFO = 0x2
VOLUME_ID_AND_LOCAL_BASE_PATH = 0x1


def shortcut_target(path):
    """The local path a Windows shortcut (.lnk) points at, from its LinkInfo block."""
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < 0x4C or struct.unpack_from("<I", data, 0)[0] != 0x4C:
        raise Failure("%s is not a shell link" % path)
    flags = struct.unpack_from("<I", data, 20)[0]
    offset = 0x4C
    if flags & HAS_TARGET_ID_LIST:
        offset += 2 + struct.unpack_from("<H", data, offset)[0]
    if not flags & HAS_LINK_INFO:
        raise Failure("the shortcut %s has no target path" % path)
    info_flags, _, base_offset, _, suffix_offset = struct.unpack_from("<5I", data, offset + 8)
    if not info_flags & VOLUME_ID_AND_LOCAL_BASE_PATH:
        raise Failure("the shortcut %s points at no local file" % path)

    def c_string(at):
        return data[at:data.index(b"\0", at)].decode("mbcs" if os.name == "nt" else "latin-1")

    return c_string(offset + base_offset) + c_string(offset + suffix_offset)


def files_under(root):
    found = set()
    for folder, dirs, files in os.walk(root):
        for name in dirs + files:
            found.add(os.path.relpath(os.path.join(folder, name), root))
    return found


def belongs_to_program(path):
    return "quorvane" in path.lower()


def main(argv):
    paths, status = command_line(argv, __doc__)
    if not paths:
        return status
    installer, work, shots = paths
    started = time.monotonic()
    proc = None
    try:
        with WineServer(work) as x:
            before = files_under(x.drive_c())

            print("install silently", flush=True)
            status = x.run_windows(installer, "/S")
            x.wait_idle()
            if status != 0:
                raise Failure("the silent install ended with status %d" % status)
            program = x.drive_c(*INSTALL_DIR, "Quorvane.exe")
            for needed in (program, x.drive_c(*INSTALL_DIR, "LICENSE.txt"),
                           x.drive_c(*INSTALL_DIR, "Uninstall.exe")):
                if not os.path.isfile(needed):
                    raise Failure("after the install %s is missing" % needed)
            shortcut = x.drive_c(*SHORTCUT)
            if not os.path.isfile(shortcut):
                raise Failure("no Start-menu shortcut at %s" % shortcut)
            target = shortcut_target(shortcut)
            if target.lower() != PROGRAM.lower():
                raise Failure("the Start-menu shortcut points at %r, not %r" % (target, PROGRAM))
            if x.run_windows("reg", "query", UNINSTALL_KEY, timeout=60) != 0:
                raise Failure("the uninstaller is not registered under %s" % UNINSTALL_KEY)
            print("    installed; the shortcut points at %s" % target, flush=True)

            print("start the installed program", flush=True)
            proc = x.start_windows(PROGRAM)
            session = WineSession(x, proc, shots)
            session.find_anchors("installed-started")
            session.expect_verse("installed-started", "Genesis 1:1", ["beginning", "heavens"])
            quit_with_the_exit_button(session)
            x.wait_idle()

            print("uninstall silently", flush=True)
            status = x.run_windows(x.drive_c(*INSTALL_DIR, "Uninstall.exe"), "/S")
            # The uninstaller copies itself away and runs from there: wait for that copy too.
            x.wait_idle()
            if status != 0:
                raise Failure("the silent uninstall ended with status %d" % status)
            left = sorted(p for p in files_under(x.drive_c()) - before if belongs_to_program(p))
            if left:
                raise Failure("the uninstall left behind: %s" % ", ".join(left))
            if os.path.exists(x.drive_c(*INSTALL_DIR)):
                raise Failure("the uninstall left %s" % x.drive_c(*INSTALL_DIR))
            if x.run_windows("reg", "query", UNINSTALL_KEY, timeout=60) == 0:
                raise Failure("the uninstall left the registry key %s" % UNINSTALL_KEY)
            print("    nothing of the program is left", flush=True)
    except Failure as failure:
        print("FAILED: %s" % failure, file=sys.stderr)
        print("screenshots: %s" % shots, file=sys.stderr)
        return 1
    finally:
        if proc:
            stop(proc)
    print("passed in %.1f s" % (time.monotonic() - started))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
