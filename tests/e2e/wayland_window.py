#!/usr/bin/env python3
"""Quorvane on the Wayland platform, under a private headless Weston.

Starts Weston with its headless backend in a private runtime directory, takes a screenshot of
the empty desktop, starts the built program with QT_QPA_PLATFORM=wayland (and no X display to
fall back to), and takes screenshots until the program's window is on the compositor's output:
the program's book covers a large part of the screen that was desktop before. The screenshots
are left in the shots directory.

usage: wayland_window.py PROGRAM SHOTS_DIR WESTON SCREENSHOOTER COMPARE
"""

import glob
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import processguard

# The program's window is about 730 x 520 pixels; the panel clock of the desktop, the only other
# thing that changes on the screen, a few thousand.
WINDOW_PIXELS = 100000
TIMEOUT = 30
SOCKET = "quorvane-test"


class Failure(Exception):
    pass


def wait_for(condition, timeout, step=0.2):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        result = condition()
        if result:
            return result
        time.sleep(step)
    return None


def main():
    # Weston and the program end with this test, however it ends.
    processguard.guard()
    program, shots, weston, screenshooter, compare = sys.argv[1:6]
    shutil.rmtree(shots, ignore_errors=True)
    os.makedirs(shots)
    runtime = tempfile.mkdtemp(prefix="quorvane-wayland-")
    os.chmod(runtime, 0o700)
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env.update(XDG_RUNTIME_DIR=runtime, WAYLAND_DISPLAY=SOCKET)
    weston_log = open(os.path.join(shots, "weston.log"), "w")
    program_log = open(os.path.join(shots, "program.log"), "w")
    # --debug lets any client take screenshots.
    compositor = subprocess.Popen(
        [weston, "--backend=headless-backend.so", "--use-pixman", "--socket=" + SOCKET,
         "--idle-time=0", "--no-config", "--debug", "--width=1280", "--height=800"],
        env=env, stdout=weston_log, stderr=subprocess.STDOUT)
    app = None
    try:
        if not wait_for(lambda: os.path.exists(os.path.join(runtime, SOCKET)), 20):
            raise Failure("Weston did not open its socket")

        def screenshot(name):
            before = set(glob.glob(os.path.join(shots, "wayland-screenshot-*.png")))
            done = subprocess.run([screenshooter], cwd=shots, env=env, timeout=20,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            made = set(glob.glob(os.path.join(shots, "wayland-screenshot-*.png"))) - before
            if done.returncode != 0 or not made:
                return None
            path = os.path.join(shots, name + ".png")
            os.replace(made.pop(), path)
            return path

        # The desktop shell draws its background and panel after the socket opens.
        empty = wait_for(lambda: screenshot("desktop"), 20, step=0.5)
        if not empty:
            raise Failure("no screenshot of the empty desktop could be taken")
        time.sleep(1)
        empty = screenshot("desktop")

        app = subprocess.Popen([program], env=dict(env, QT_QPA_PLATFORM="wayland"),
                               stdout=program_log, stderr=subprocess.STDOUT)
        shot = [0]

        def window_shown():
            if app.poll() is not None:
                raise Failure("the program ended with status %d" % app.returncode)
            shot[0] += 1
            path = screenshot("program-%02d" % shot[0])
            if not path:
                return None
            # compare prints the number of differing pixels on stderr and exits 1 when they
            # differ, 2 on trouble.
            done = subprocess.run([compare, "-metric", "AE", empty, path, "null:"],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
            if done.returncode == 2:
                raise Failure("compare failed: " + done.stderr)
            changed = int(float(done.stderr.split()[0]))
            print("screenshot %d: %d pixels changed" % (shot[0], changed))
            return changed >= WINDOW_PIXELS

        if not wait_for(window_shown, TIMEOUT, step=0.5):
            raise Failure("the program's window did not appear on the Wayland output")
        print("the window is on the Wayland output")
    finally:
        if app and app.poll() is None:
            app.send_signal(signal.SIGTERM)
            try:
                app.wait(10)
            except subprocess.TimeoutExpired:
                app.kill()
        compositor.send_signal(signal.SIGTERM)
        try:
            compositor.wait(10)
        except subprocess.TimeoutExpired:
            compositor.kill()
        weston_log.close()
        program_log.close()
        shutil.rmtree(runtime, ignore_errors=True)


if __name__ == "__main__":
    try:
        main()
    except Failure as failure:
        print("FAILED: %s" % failure)
        shots = sys.argv[2]
        for log in ("program.log", "weston.log"):
            path = os.path.join(shots, log)
            if os.path.exists(path):
                print("---- %s" % log)
                print(open(path).read()[-4000:])
        sys.exit(1)
