"""A private X server and the few things a user does on it: look, point, click, type.

Everything goes through Xvfb, xdotool and ImageMagick's import, so the program under test is
seen and driven exactly as a person at the screen would see and drive it.
"""

import os
import subprocess
import sys
import tempfile
import time

import processguard

# Before anything is started: whatever this test starts is then ended with it, however it ends.
processguard.guard()


class Failure(Exception):
    """A check that did not hold; the message says what was expected and what was seen."""


def wait_for(probe, timeout=5.0, interval=0.2):
    """Calls probe until it returns something true or the time is up; returns its last result."""
    deadline = time.monotonic() + timeout
    while True:
        result = probe()
        if result or time.monotonic() >= deadline:
            return result
        time.sleep(interval)


def end_process(proc, grace=5):
    """Asks a process to end, and kills it if it has not within grace seconds."""
    if proc.poll() is None:
        proc.terminate()
        try:
            proc.wait(grace)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


def report_failure(failure, proc, shots=None):
    """Says why a test failed, with the program's error output, once the program has ended."""
    print("FAILED: %s" % failure, file=sys.stderr)
    if shots:
        print("screenshots: %s" % shots, file=sys.stderr)
    end_process(proc)
    err = proc.stderr.read().strip()
    if err:
        print("the program's error output:\n" + err, file=sys.stderr)


class XServer:
    """Xvfb on the first free display number; stopped again when the block ends."""

    def __init__(self, width=1280, height=800):
        self.size = (width, height)
        self.proc = None
        self.env = None
        self.runtime = None

    def __enter__(self):
        read_end, write_end = os.pipe()
        # -displayfd lets the server pick a free display itself and tell us its number, so
        # parallel runs never race for the same one.
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0",
             "%dx%dx24" % self.size, "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            number = pipe.readline().strip()
        if not number:
            self.proc.kill()
            raise Failure("Xvfb did not start")
        # A runtime directory of its own keeps Qt quiet and away from the caller's session.
        self.runtime = tempfile.TemporaryDirectory(prefix="quorvane-e2e-")
        os.chmod(self.runtime.name, 0o700)
        self.env = dict(os.environ, DISPLAY=":" + number, XDG_RUNTIME_DIR=self.runtime.name)
        # The program must not pick up a desktop session of the machine that runs the test.
        for name in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY"):
            self.env.pop(name, None)
        return self

    def __exit__(self, *exc):
        if self.runtime:
            self.runtime.cleanup()
        if self.proc:
            end_process(self.proc)

    def run(self, *args, check=True):
        """Runs a tool against this display and returns its standard output."""
        done = subprocess.run(list(args), env=self.env, capture_output=True, text=True,
                              timeout=30)
        if check and done.returncode != 0:
            raise Failure("%s failed (%d): %s" % (" ".join(args), done.returncode,
                                                  done.stderr.strip()))
        return done.stdout

    def start(self, program):
        return subprocess.Popen([program], env=self.env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE, text=True)

    # --- looking -----------------------------------------------------------------------------

    def screenshot(self, path):
        self.run("import", "-window", "root", path)
        return path

    def windows(self, name_pattern, visible_only=True):
        """Ids of the windows whose name matches the pattern, in xdotool's order."""
        args = ["xdotool", "search"]
        if visible_only:
            args.append("--onlyvisible")
        # xdotool exits with 1 when nothing matches; that is an answer, not an error.
        out = self.run(*args, "--name", name_pattern, check=False)
        return [line for line in out.split() if line.isdigit()]

    def window_named(self, name, visible_only=True):
        """The one window whose whole name is exactly `name`, or None."""
        for wid in self.windows(name, visible_only):
            if self.run("xdotool", "getwindowname", wid, check=False).strip() == name:
                return wid
        return None

    def geometry(self, wid):
        """(x, y, width, height) of a window on the screen."""
        values = {}
        for line in self.run("xdotool", "getwindowgeometry", "--shell", wid).splitlines():
            key, _, value = line.partition("=")
            values[key] = value
        return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))

    # --- acting ------------------------------------------------------------------------------

    def move_pointer(self, x, y):
        self.run("xdotool", "mousemove", "--sync", str(int(x)), str(int(y)))

    def click(self, x, y, button=1):
        self.move_pointer(x, y)
        time.sleep(0.1)
        self.run("xdotool", "click", str(button))
        time.sleep(0.3)

    def drag(self, start, end, steps=8, button=1):
        """Presses at start, moves in small steps to end and lets go there."""
        self.move_pointer(*start)
        self.run("xdotool", "mousedown", str(button))
        for i in range(1, steps + 1):
            self.move_pointer(start[0] + (end[0] - start[0]) * i / steps,
                              start[1] + (end[1] - start[1]) * i / steps)
            time.sleep(0.05)
        self.run("xdotool", "mouseup", str(button))
        time.sleep(0.3)

    def key(self, *keys):
        for k in keys:
            self.run("xdotool", "key", "--delay", "60", k)
            time.sleep(0.15)

    def type_text(self, text):
        self.run("xdotool", "type", "--delay", "80", text)
        time.sleep(0.5)
