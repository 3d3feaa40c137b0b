"""wine on a private X server, with a prefix of its own: how the Windows tests meet Quorvane.exe.

Each test gets a fresh prefix, so nothing one test installs or leaves behind is seen by another,
and a HOME of its own, so that nothing wine writes reaches the account that runs the tests.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

from xsession import Failure, XServer  # noqa: E402,F401


class WineServer(XServer):
    """Xvfb plus a new wine prefix, both gone again when the block ends."""

    def __init__(self, work_dir, width=1280, height=800):
        super().__init__(width, height)
        self.work_dir = work_dir
        self.prefix = os.path.join(work_dir, "prefix")

    def __enter__(self):
        super().__enter__()
        shutil.rmtree(self.work_dir, ignore_errors=True)
        home = os.path.join(self.work_dir, "home")
        os.makedirs(home)
        self.env.update(
            WINEPREFIX=self.prefix,
            HOME=home,
            WINEARCH="win64",
            WINEDEBUG="-all",
            # No .NET or browser engine to install, and no menu entries or file associations
            # written into the desktop outside the prefix.
            WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d",
        )
        for name in ("WINELOADER", "WINESERVER", "WINEDLLPATH"):
            self.env.pop(name, None)
        # The prefix is made before anything runs in it: its first start takes several seconds,
        # which a program's start-up must not pay for.
        done = subprocess.run(["wine", "wineboot", "--init"], env=self.env,
                              capture_output=True, text=True, timeout=180)
        if done.returncode != 0:
            raise Failure("wineboot --init failed (%d): %s" % (done.returncode, done.stderr))
        self.wait_idle()
        return self

    def __exit__(self, *exc):
        subprocess.run(["wineserver", "--kill"], env=self.env, capture_output=True, timeout=60)
        super().__exit__(*exc)

    def wait_idle(self, timeout=120):
        """Waits until every process of the prefix has ended."""
        subprocess.run(["wineserver", "--wait"], env=self.env, capture_output=True,
                       timeout=timeout)

    def drive_c(self, *parts):
        return os.path.join(self.prefix, "drive_c", *parts)

    def start_windows(self, program, *args):
        """Starts a Windows program; its process ends with the program and gives its exit code."""
        return subprocess.Popen(["wine", program] + list(args), env=self.env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)

    def run_windows(self, program, *args, timeout=180):
        done = subprocess.run(["wine", program] + list(args), env=self.env,
                              capture_output=True, text=True, timeout=timeout)
        return done.returncode


def temporary_work_dir(prefix):
    return tempfile.mkdtemp(prefix=prefix)


def command_line(argv, doc, stale_shots=None):
    """The three paths a wine test takes (the Windows file it runs, a work folder, a folder for
    screenshots), made absolute, with the screenshot folder made and the screenshots of an
    earlier run that stale_shots accepts removed. None, after saying why, when the command line
    is wrong (usage, status 2) or the Windows file is not built yet (status 1)."""
    if len(argv) != 4:
        print(doc.strip().splitlines()[-1], file=sys.stderr)
        return None, 2
    built_file, work, shots = (os.path.abspath(a) for a in argv[1:])
    if not os.path.isfile(built_file):
        print("FAILED: %s does not exist; 'make windows' builds it" % built_file, file=sys.stderr)
        return None, 1
    os.makedirs(shots, exist_ok=True)
    if stale_shots:
        for old in os.listdir(shots):
            if stale_shots(old):
                os.remove(os.path.join(shots, old))
    return (built_file, work, shots), 0


def outcome(started, shots, problems):
    """A wine test's exit status: each problem said, with where the screenshots are (1), or the
    time the test took (0)."""
    if problems:
        for problem in problems:
            print("FAILED: %s" % problem, file=sys.stderr)
        print("screenshots: %s" % shots, file=sys.stderr)
        return 1
    print("passed in %.1f s; screenshots in %s" % (time.monotonic() - started, shots))
    return 0


def run_in_new_prefix(argv, doc, test):
    """Runs a wine test of the program its command line names (command_line, its earlier
    screenshots removed): a new prefix is made, then test(x, program, shots) runs in it. The
    exit status is outcome()'s, with the Failure the test raised, if any, as its problem."""
    paths, status = command_line(argv, doc, lambda name: name.endswith(".png"))
    if not paths:
        return status
    program, work, shots = paths
    started = time.monotonic()
    try:
        with WineServer(work) as x:
            print("wine prefix ready in %.1f s" % (time.monotonic() - started), flush=True)
            test(x, program, shots)
    except Failure as failure:
        return outcome(started, shots, [str(failure)])
    return outcome(started, shots, [])
