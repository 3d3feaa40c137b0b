#!/usr/bin/env python3
"""Reading aloud when the speech server fails in the middle of a verse.

The program runs on a private X server with the AT-SPI registry (accessibility_tree.py) and
openbox, beside a speech-dispatcher of the test's own (its socket in the test's runtime folder,
its settings in the test's configuration folder) that speaks with the logged voice of
speechtest.py: each text it is given lands in a file, and takes some seconds, as a verse would.
Ctrl+Shift+U starts reading at Genesis 1:1; once the voice has been given the verse:
  - the server is stopped (SIGSTOP) and the window closed with Alt+F4: the process has ended
    within 1.5 s;
  - in a new start, the server is killed while Genesis 1:2 is read: within 10 s the foot of the
    page no longer says that it reads aloud and gives a reason instead; the server is started
    again, and the next Ctrl+Shift+U reads again from Genesis 1:2, not from the chapter's start;
  - in a third start, the server is stopped (SIGSTOP) while Genesis 1:1 is read: within 30 s the
    foot of the page says that the server stopped answering.
The foot of the page is read as a screen reader reads it, through AT-SPI.

usage: speech_server_failure.py PROGRAM
"""

import os
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from accessibility_tree import AccessibilityDesktop, find_all  # noqa: E402
from ocr import read_lines  # noqa: E402
from speechtest import LOGGED_SPEECHD_CONF, given, logged_voice, run_test  # noqa: E402
from xsession import Failure, XServer, end_process, wait_for  # noqa: E402

FIRST = "In the beginning, God created the heavens and the earth."
SECOND = "The earth was formless and empty."
# The logged voice takes a verse's time: Genesis 1:1 with the chapter's name some ten seconds, so
# that there is a middle of the verse to fail in.
CHARACTER_SECONDS = 0.15
UTTERANCE_SECONDS = 12
READING = "Reading aloud"


class SpeechServer:
    """speech-dispatcher with the logged voice, for one user's folders; started, stopped,
    continued and killed as the test says."""

    def __init__(self, env, log):
        self.env = env
        self.log = log
        self.proc = None
        config = os.path.join(env["XDG_CONFIG_HOME"], "speech-dispatcher")
        os.makedirs(os.path.join(config, "modules"), exist_ok=True)
        with open(os.path.join(config, "speechd.conf"), "w") as conf:
            conf.write(LOGGED_SPEECHD_CONF)
        for name, text in logged_voice(log, CHARACTER_SECONDS, UTTERANCE_SECONDS).items():
            with open(os.path.join(config, "modules", name), "w") as conf:
                conf.write(text)
        self.socket = os.path.join(env["XDG_RUNTIME_DIR"], "speech-dispatcher", "speechd.sock")

    def start(self):
        # A socket left by a killed server would pass for the new one's.
        if os.path.exists(self.socket):
            os.unlink(self.socket)
        self.proc = subprocess.Popen(["speech-dispatcher", "--run-single", "--timeout", "0"],
                                     env=self.env, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
        if not wait_for(lambda: os.path.exists(self.socket), timeout=15):
            raise Failure("speech-dispatcher did not open its socket")

    def signal(self, number):
        os.kill(self.proc.pid, number)

    def end(self):
        if not self.proc:
            return
        # Its output modules are its children; they are ended with it, by their process ids.
        children = subprocess.run(["pgrep", "-P", str(self.proc.pid)], capture_output=True,
                                  text=True, check=False).stdout.split()
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        for pid in children:
            try:
                os.kill(int(pid), signal.SIGKILL)
            except OSError:
                pass
        self.proc = None

    def given(self):
        return given(self.log)


class Window:
    """The running program, and what the foot of its page says, read through AT-SPI."""

    def __init__(self, x, env, program, pyatspi):
        self.x = x
        self.pyatspi = pyatspi
        self.proc = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
        self.app = wait_for(self.application, timeout=30)
        if not self.app:
            raise Failure("the program did not register with the AT-SPI registry")
        if not wait_for(lambda: self.x.windows("^Quorvane$"), timeout=15):
            raise Failure("the window did not appear")
        time.sleep(1)

    def application(self):
        if self.proc.poll() is not None:
            return None
        desk = self.pyatspi.Registry.getDesktop(0)
        for i in range(desk.childCount):
            app = desk.getChildAtIndex(i)
            try:
                if app is not None and app.get_process_id() == self.proc.pid:
                    return app
            except Exception:  # an application that went away while we looked
                continue
        return None

    def status(self):
        """The text at the foot of the page ("" while it shows none), as it is read on the
        screen: the label's accessible name says what it is, not what it says."""
        self.app.clear_cache()
        labels = find_all(self.app, lambda n: n.getRole() == self.pyatspi.ROLE_LABEL
                          and n.name == READING)
        if not labels:
            return ""
        try:
            if not labels[0].getState().contains(self.pyatspi.STATE_SHOWING):
                return ""
            box = labels[0].queryComponent().getExtents(self.pyatspi.DESKTOP_COORDS)
        except Exception:  # the label went away while we looked
            return ""
        if box.width <= 0 or box.height <= 0:
            return ""
        with tempfile.TemporaryDirectory() as folder:
            shot = self.x.screenshot(os.path.join(folder, "screen.png"))
            lines = read_lines(shot, (box.x, box.y, box.width, box.height), psm=6,
                               threshold=70)
        return " ".join(line.text for line in lines)

    def key(self, *keys):
        self.x.key(*keys)


def start_reading(window, server, since, text):
    """Ctrl+Shift+U, and the voice is given text (any text: None) after its first since."""
    window.key("ctrl+shift+u")

    def heard():
        texts = " ".join(server.given()[since:])
        return text in texts if text else texts.strip()
    if not wait_for(heard, timeout=15):
        raise Failure("the voice was never given %r; it was given %r; the page says %r"
                      % (text or "anything", server.given()[since:], window.status()))
    if not wait_for(lambda: window.status().startswith(READING), timeout=5):
        raise Failure("the page does not say that it reads aloud: %r; the voice was given %r"
                      % (window.status(), server.given()))


def stopped_server_and_close(x, env, program, pyatspi, server):
    server.start()
    window = Window(x, env, program, pyatspi)
    try:
        start_reading(window, server, 0, FIRST)
        time.sleep(1)
        server.signal(signal.SIGSTOP)
        closed = time.monotonic()
        window.key("alt+F4")
        try:
            window.proc.wait(10)
        except subprocess.TimeoutExpired:
            raise Failure("the program still ran 10 s after its window was closed, the speech "
                          "server stopped")
        took = time.monotonic() - closed
        if took > 1.5:
            raise Failure("the program ended %.1f s after its window was closed, the speech "
                          "server stopped" % took)
        print("  PASS  the server stopped mid-verse, closing the window ends the program in "
              "%.2f s" % took, flush=True)
    finally:
        end_process(window.proc, 5)
        server.end()


def said_why(window):
    """What the foot of the page says in place of reading aloud, or None while it reads."""
    status = window.status()
    return status if status and READING not in status else None


def killed_then_started(x, env, program, pyatspi, server):
    server.start()
    window = Window(x, env, program, pyatspi)
    try:
        start_reading(window, server, 0, FIRST)
        # The second verse, so that where the reading goes on from is not where it began.
        if not wait_for(lambda: SECOND in " ".join(server.given()), timeout=20):
            raise Failure("the voice was never given Genesis 1:2; it was given %r"
                          % server.given())
        time.sleep(1)
        server.end()
        killed = time.monotonic()
        why = wait_for(lambda: said_why(window), timeout=10, interval=0.1)
        if not why:
            raise Failure("10 s after the server was killed mid-verse the page says %r"
                          % window.status())
        print("  PASS  the server killed mid-verse, the page says why after %.1f s: %r"
              % (time.monotonic() - killed, why), flush=True)

        server.start()
        since = len(server.given())
        start_reading(window, server, since, None)
        again = server.given()[since]
        if SECOND not in again or FIRST in again:
            raise Failure("the server started again, the reading went on with %r, not from "
                          "Genesis 1:2 where it stopped" % again)
        print("  PASS  the server started again, the next Ctrl+Shift+U reads from the verse "
              "where it stopped: %r" % again, flush=True)
        if window.proc.poll() is not None:
            raise Failure("the program ended (%s)" % window.proc.returncode)
    finally:
        end_process(window.proc, 5)
        server.end()


# In Genesis 1:1, a short verse: the wait for a verse's end grows with its length
# (UtteranceWatch::patience), and a verse as long as Genesis 1:2, read by a voice that reports
# no words, as this one, is waited for past the 30 s checked here.
def stopped_mid_verse(x, env, program, pyatspi, server):
    server.start()
    window = Window(x, env, program, pyatspi)
    try:
        since = len(server.given())
        start_reading(window, server, since, FIRST)
        time.sleep(1)
        server.signal(signal.SIGSTOP)
        stopped = time.monotonic()
        why = wait_for(lambda: said_why(window), timeout=30, interval=0.2)
        if not why:
            raise Failure("30 s after the server was stopped mid-verse the page says %r"
                          % window.status())
        if "stopped answering" not in why:
            raise Failure("the server stopped mid-verse, the page says %r" % why)
        print("  PASS  the server stopped mid-verse, the page says so after %.1f s: %r"
              % (time.monotonic() - stopped, why), flush=True)
        if window.proc.poll() is not None:
            raise Failure("the program ended (%s)" % window.proc.returncode)
    finally:
        end_process(window.proc, 5)
        server.end()


def run(program):
    with XServer() as x, AccessibilityDesktop(x) as desktop:
        # libatspi reads these when it first connects, so they are set before it is imported.
        os.environ.update({k: desktop.env[k] for k in
                           ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS")})
        import pyatspi

        home = tempfile.TemporaryDirectory(prefix="quorvane-speech-failure-")
        log = os.path.join(home.name, "given.txt")
        env = dict(desktop.env, HOME=home.name,
                   XDG_CONFIG_HOME=os.path.join(home.name, "config"),
                   XDG_DATA_HOME=os.path.join(home.name, "data"),
                   XDG_CACHE_HOME=os.path.join(home.name, "cache"),
                   QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_LOGGING_RULES="qt.qpa.*=false")
        # The program finds the accessibility bus as a desktop session's programs do (see
        # accessibility_tree.py).
        env.pop("AT_SPI_BUS_ADDRESS", None)
        openbox = subprocess.Popen(["openbox", "--sm-disable"], env=env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        server = SpeechServer(env, log)
        try:
            stopped_server_and_close(x, env, program, pyatspi, server)
            killed_then_started(x, env, program, pyatspi, server)
            stopped_mid_verse(x, env, program, pyatspi, server)
        finally:
            server.end()
            end_process(openbox)
            home.cleanup()


if __name__ == "__main__":
    sys.exit(run_test(run))
