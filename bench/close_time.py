#!/usr/bin/env python3
"""How long the program takes to end after its window is closed, whatever its speech server does.

The program runs on a private Xvfb (1280x800) with openbox, each time in folders of its own; its
speech-dispatcher, where there is one, is the tests' (tests/e2e/speechtest.py: a logged voice
that takes a verse's time, so that a verse is still being spoken when the window closes) or
espeak-ng's speaking into ALSA's null device. For each case the window is closed with Alt+F4 and
with the exit tab (a click), and the time from the key or click being sent to the process's end
is printed, with how many texts the logged voice had been given by then.

Cases:
  noserver          no server running, nothing read
  noserver-reading  no server running, Ctrl+Shift+U (the client library may start one), closed
                    a moment later
  idle              a server running, nothing read
  reading           the logged voice reading Genesis 1:1
  espeak-reading    espeak-ng reading
  stopped           the logged voice reading, the server then stopped (SIGSTOP)
  prestopped        the server stopped before Ctrl+Shift+U

usage: bench/close_time.py PROGRAM [REPEAT [CASE,CASE...]]
Every process started here is ended again by its process id.
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))

from speechtest import LOGGED_SPEECHD_CONF, given, logged_voice  # noqa: E402
from xsession import XServer, end_process, wait_for  # noqa: E402

CASES = ["noserver", "noserver-reading", "idle", "reading", "espeak-reading", "stopped",
         "prestopped"]
ESPEAK_CONF = """\
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultModule espeak-ng
AudioOutputMethod "alsa"
AudioALSADevice "null"
"""
# Where the exit tab is in the window (its middle), at 100 %.
EXIT_TAB = (297, 15)


def start_server(env, voice, log):
    config = os.path.join(env["XDG_CONFIG_HOME"], "speech-dispatcher")
    os.makedirs(os.path.join(config, "modules"), exist_ok=True)
    with open(os.path.join(config, "speechd.conf"), "w") as conf:
        conf.write(ESPEAK_CONF if voice == "espeak" else LOGGED_SPEECHD_CONF)
    for name, text in logged_voice(log, 0.15, 12).items():
        with open(os.path.join(config, "modules", name), "w") as conf:
            conf.write(text)
    socket = os.path.join(env["XDG_RUNTIME_DIR"], "speech-dispatcher", "speechd.sock")
    if os.path.exists(socket):
        os.unlink(socket)
    server = subprocess.Popen(["speech-dispatcher", "--run-single", "--timeout", "0"], env=env,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if not wait_for(lambda: os.path.exists(socket), timeout=15):
        raise SystemExit("speech-dispatcher did not open its socket")
    return server


def kill_with_children(pid):
    children = subprocess.run(["pgrep", "-P", str(pid)], capture_output=True, text=True,
                              check=False).stdout.split()
    for each in [pid] + [int(child) for child in children]:
        try:
            os.kill(each, signal.SIGCONT)
            os.kill(each, signal.SIGKILL)
        except OSError:
            pass


def end_server(server, x):
    if server:
        kill_with_children(server.pid)
        server.wait()
    # A server the client library started on the program's behalf, on this display's socket.
    spawned = subprocess.run(["pgrep", "-f", "socket-path " + x.env["XDG_RUNTIME_DIR"]],
                             capture_output=True, text=True, check=False).stdout.split()
    for pid in spawned:
        kill_with_children(int(pid))


def close_once(x, program, case, how):
    home = tempfile.mkdtemp(prefix="quorvane-close-")
    env = dict(x.env, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
               XDG_DATA_HOME=os.path.join(home, "data"), XDG_CACHE_HOME=os.path.join(home, "cache"))
    os.makedirs(env["XDG_CONFIG_HOME"])
    log = os.path.join(home, "given.txt")
    server = None
    if not case.startswith("noserver"):
        server = start_server(env, "espeak" if case.startswith("espeak") else "logged", log)
    proc = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    try:
        window = wait_for(lambda: x.window_named("Quorvane"), timeout=20)
        if not window:
            raise SystemExit("the window did not appear")
        time.sleep(1.5)
        if case == "prestopped":
            server.send_signal(signal.SIGSTOP)
        if case not in ("noserver", "idle"):
            x.run("xdotool", "windowactivate", "--sync", window, check=False)
            x.key("ctrl+shift+u")
            if case in ("reading", "stopped"):
                if not wait_for(lambda: given(log), timeout=15):
                    raise SystemExit("the voice was never given the verse")
                time.sleep(1)
            elif case == "noserver-reading":
                time.sleep(0.3)
            else:
                time.sleep(2)
        if case == "stopped":
            server.send_signal(signal.SIGSTOP)
            time.sleep(0.2)
        left, top, width, height = x.geometry(window)
        if how == "Alt+F4":
            x.run("xdotool", "windowactivate", "--sync", window, check=False)
            x.move_pointer(left + width // 2, top + height // 2)
            sent = time.monotonic()
            subprocess.run(["xdotool", "key", "alt+F4"], env=x.env, check=False)
        else:
            x.move_pointer(left + EXIT_TAB[0], top + EXIT_TAB[1])
            time.sleep(0.3)
            sent = time.monotonic()
            subprocess.run(["xdotool", "click", "1"], env=x.env, check=False)
        while proc.poll() is None and time.monotonic() - sent < 15:
            time.sleep(0.005)
        took = time.monotonic() - sent
        ended = proc.poll() is not None
        return took if ended else None, len(given(log))
    finally:
        end_process(proc, 1)
        end_server(server, x)
        shutil.rmtree(home, ignore_errors=True)


def main():
    if len(sys.argv) < 2:
        raise SystemExit(__doc__)
    program = os.path.abspath(sys.argv[1])
    repeat = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    cases = sys.argv[3].split(",") if len(sys.argv) > 3 else CASES
    with XServer() as x:
        openbox = subprocess.Popen(["openbox", "--sm-disable"], env=x.env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(1)
        try:
            for case in cases:
                for how in ("Alt+F4", "exit tab"):
                    runs = [close_once(x, program, case, how) for _ in range(repeat)]
                    print("%-17s %-9s %s" % (case, how, "  ".join(
                        ("%.3f s" % took if took is not None else "still running after 15 s")
                        + " (%d given)" % count for took, count in runs)), flush=True)
        finally:
            end_process(openbox)


if __name__ == "__main__":
    main()
