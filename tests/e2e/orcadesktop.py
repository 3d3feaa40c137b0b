"""A private desktop with Orca running on it, and what Orca said.

ScreenReaderDesktop starts, on an XServer of xsession.py: a session bus, the AT-SPI bus and its
registry, openbox, and Orca with speech-dispatcher behind it, all private to the test. Orca's
debug file records every string it speaks as a line "SPEECH OUTPUT: '...'"; spoken() reads them
back.

What it takes to run Orca headless, measured:
  - Xvfb with -noreset (XServer does so): without it the server resets when the AT-SPI launcher,
    its last client, disconnects, the root window loses AT_SPI_BUS, and Qt 5 then mostly fails
    to register.
  - A session bus of its own, at-spi-bus-launcher --launch-immediately on it, and the registry
    (AccessibilityDesktop of accessibility_tree.py).
  - A window manager: without one a new dialog never gets the keyboard focus.
  - speech-dispatcher with its dummy output module and a null sound device, configured by a
    speechd.conf under the test's own XDG_CONFIG_HOME; Orca starts it itself.
  - GSETTINGS_BACKEND=memory, so that Orca neither reads nor writes the machine's settings.
  - Orca with preferences of its own (-u) and a debug file. The file is written through a
    buffer: what Orca said last may reach it only after another key or two.
"""

import os
import re
import subprocess
import tempfile
import time

from accessibility_tree import AccessibilityDesktop
from xsession import Failure, end_process, wait_for

SPEECHD_CONF = """\
AddModule "dummy" "sd_dummy" ""
DefaultModule dummy
AudioOutputMethod "alsa"
AudioALSADevice "null"
LogLevel 0
"""

# Runs a command in process and mount namespaces of its own, with /proc showing only them; it
# ends with the command's parent (end_process stops the parent, and the command is told to end).
ORCA_ALONE = ["unshare", "--user", "--map-current-user", "--pid", "--fork", "--mount-proc",
              "--kill-child=SIGTERM"]

# Orca's settings for a quiet, predictable run: no echo of typed characters or words (so that
# what is typed does not crowd the record), no welcome message, no braille.
ORCA_SETTINGS = """\
{
  "general": {
    "enableEchoByCharacter": false,
    "enableEchoByWord": false,
    "enableKeyEcho": false,
    "enablePrintableKeys": false,
    "enableModifierKeys": false,
    "enableFunctionKeys": false,
    "enableActionKeys": false,
    "enableNavigationKeys": false,
    "enableDiacriticalKeys": false,
    "enableBraille": false,
    "enableBrailleMonitor": false,
    "enableSound": false,
    "messagesAreDetailed": true,
    "startingProfile": ["Default", "default"],
    "activeProfile": ["Default", "default"]
  },
  "keybindings": {},
  "pronunciations": {},
  "profiles": {
    "default": {
      "profile": ["Default", "default"]
    }
  }
}
"""

# One spoken string per line, followed by the voice it was spoken in.
SPEECH = re.compile(r"^.*?SPEECH OUTPUT: '(.*)'(?: voice=\S+)?(?:\{.*\}|None)?\s*$", re.M)


class ScreenReaderDesktop:
    """A session bus, AT-SPI, openbox and Orca on an X server, ready for a program."""

    def __init__(self, xserver, speechd_conf=SPEECHD_CONF, modules=None, environment=None):
        """speechd_conf and modules ({file name: text}) set up speech-dispatcher: by default its
        dummy module alone. environment: variables added to everything started here (a sound
        server's address, say)."""
        self.x = xserver
        self.speechd_conf = speechd_conf
        self.modules = modules or {}
        self.environment = environment or {}
        self.a11y = AccessibilityDesktop(xserver)
        self.procs = []
        self.home = None
        self.env = None
        self.debug_file = None

    def __enter__(self):
        try:
            return self.start()
        except BaseException:
            self.__exit__(None, None, None)
            raise

    def start(self):
        self.a11y.__enter__()
        self.home = tempfile.TemporaryDirectory(prefix="quorvane-orca-")
        config = os.path.join(self.home.name, "config")
        os.makedirs(os.path.join(config, "speech-dispatcher"))
        with open(os.path.join(config, "speech-dispatcher", "speechd.conf"), "w") as conf:
            conf.write(self.speechd_conf)
        if self.modules:
            os.makedirs(os.path.join(config, "speech-dispatcher", "modules"))
        for name, text in self.modules.items():
            with open(os.path.join(config, "speech-dispatcher", "modules", name), "w") as conf:
                conf.write(text)
        prefs = os.path.join(self.home.name, "orca")
        os.makedirs(prefs)
        with open(os.path.join(prefs, "user-settings.conf"), "w") as conf:
            conf.write(ORCA_SETTINGS)
        env = dict(self.a11y.env, HOME=self.home.name, XDG_CONFIG_HOME=config,
                   XDG_DATA_HOME=os.path.join(self.home.name, "data"),
                   XDG_CACHE_HOME=os.path.join(self.home.name, "cache"),
                   GSETTINGS_BACKEND="memory", **self.environment)
        self.env = env
        self.spawn(["openbox", "--sm-disable"])
        # Started here rather than by Orca, so that it ends with the test: an autospawned one
        # would outlive it.
        self.spawn(["speech-dispatcher", "--run-single", "--timeout", "0"])
        socket = os.path.join(env["XDG_RUNTIME_DIR"], "speech-dispatcher", "speechd.sock")
        if not wait_for(lambda: os.path.exists(socket), timeout=15):
            raise Failure("speech-dispatcher did not open its socket")
        self.debug_file = os.path.join(self.home.name, "orca-debug.out")
        # Orca refuses to start while another Orca of the same user runs, on any display, and
        # asked to replace it, it would stop the reader's own screen reader. It looks for one
        # among the processes it can see, so the test's Orca runs in a process namespace of its
        # own, where it sees only itself and what it starts: another run of the suite, or the
        # screen reader of whoever runs it, is neither seen nor stopped. The user namespace
        # (the same user inside) lets that be done without root.
        output = os.path.join(self.home.name, "orca-output.txt")
        with open(output, "w") as out:
            orca = subprocess.Popen(ORCA_ALONE + ["orca", "-u", prefs,
                                                  "--debug-file", self.debug_file],
                                    env=self.env, stdout=out, stderr=subprocess.STDOUT)
        self.procs.append(orca)
        # The first lines of the debug file come before its buffer fills; the rest follows as
        # Orca works, which is what said() waits for.
        if not wait_for(lambda: self.log() or orca.poll() is not None, timeout=30, interval=0.3) \
                or orca.poll() is not None:
            with open(output, errors="replace") as out:
                raise Failure("Orca did not start: %s"
                              % out.read().strip())
        return self

    def spawn(self, args):
        proc = subprocess.Popen(args, env=self.env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        self.procs.append(proc)
        return proc

    def program_env(self):
        """The environment the program under test runs in: found by AT-SPI as in a desktop."""
        env = dict(self.env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                   QT_LOGGING_RULES="qt.qpa.*=false")
        env.pop("AT_SPI_BUS_ADDRESS", None)
        return env

    def log(self):
        try:
            with open(self.debug_file, errors="replace") as log:
                return log.read()
        except OSError:
            return ""

    def log_tail(self, lines=40):
        return "\n".join(self.log().splitlines()[-lines:])

    def spoken(self, log=None):
        """Every string Orca has spoken so far (or in the given part of its log), in order."""
        return [m.group(1) for m in SPEECH.finditer(self.log() if log is None else log)]

    def said(self, since, predicate, timeout=10.0):
        """Waits until what Orca spoke after the first `since` strings satisfies predicate, and
        returns those strings. A lone Shift, which Orca does not speak, flushes its debug file."""
        deadline = time.monotonic() + timeout
        while True:
            spoken = self.spoken()[since:]
            if predicate(spoken) or time.monotonic() >= deadline:
                return spoken
            self.x.run("xdotool", "key", "shift", check=False)
            time.sleep(0.3)

    def __exit__(self, *exc):
        for proc in reversed(self.procs):
            end_process(proc)
        self.a11y.__exit__(*exc)
        if self.home:
            self.home.cleanup()
