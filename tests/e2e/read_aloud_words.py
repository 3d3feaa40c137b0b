#!/usr/bin/env python3
"""The word being read aloud, marked on the page, through a real speech-dispatcher beside Orca.

The program runs on the private desktop of orcadesktop.py. Its speech-dispatcher speaks with
espeak-ng's module, which reports the program's index marks (one before each word) as its sound
gets to them. ALSA's null device takes that sound as fast as espeak-ng makes it, which passes a
verse's marks in a few milliseconds; the sound goes instead to the null sink of a PulseAudio of
the test's own, which takes it at the pace of a sound card, so the words come at the voice's pace.
The server logs what it is given (its log is the test's own). What the reader meets is looked at
on the screen: the word being read has a paper of its own colour on the page.
  - at the slowest speed, Ctrl+Shift+U reads Genesis 1:1: the mark moves through the verse word
    after word, in reading order, onto its second line;
  - Orca speaks (the focus moves) while Genesis 1:2 is read, which cuts the program's voice off:
    the reading goes on from the word where it was cut. The server is then given the rest of the
    verse from a word within it, never the verse from its start again, and the mark on the page
    goes on from where it was, not from the verse's first word.

usage: read_aloud_words.py PROGRAM
"""

import os
import re
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from orcadesktop import ScreenReaderDesktop  # noqa: E402
from speechtest import run_test  # noqa: E402
from xsession import Failure, XServer, end_process, wait_for  # noqa: E402

SECOND = ("The earth was formless and empty. Darkness was on the surface of the deep and God’s "
          "Spirit was hovering over the surface of the waters.")
THIRD = "God said,"
# The colour of the paper under the word being read.
WORD_PAPER = "#d9ecff"

SPEECHD_CONF = """\
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultModule espeak-ng
AudioOutputMethod "pulse"
LogLevel 5
LogDir "%(logs)s"
"""


class PacedSound:
    """A PulseAudio of its own whose one sink plays into nothing, in real time; ended with the
    block. address is what a client is given as PULSE_SERVER."""

    def __init__(self):
        self.home = None
        self.proc = None
        self.address = None

    def __enter__(self):
        self.home = tempfile.TemporaryDirectory(prefix="quorvane-sound-")
        runtime = os.path.join(self.home.name, "runtime")
        os.makedirs(runtime, mode=0o700)
        socket = os.path.join(runtime, "native")
        env = dict(os.environ, HOME=self.home.name, XDG_RUNTIME_DIR=runtime,
                   XDG_CONFIG_HOME=os.path.join(self.home.name, "config"),
                   PULSE_RUNTIME_PATH=runtime,
                   PULSE_STATE_PATH=os.path.join(self.home.name, "state"))
        env.pop("DISPLAY", None)
        env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        self.proc = subprocess.Popen(
            ["pulseaudio", "-n", "--daemonize=no", "--use-pid-file=no", "--exit-idle-time=-1",
             "--disable-shm=yes", "--log-target=stderr",
             "--load=module-null-sink sink_name=quiet",
             "--load=module-native-protocol-unix socket=%s auth-anonymous=1" % socket],
            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if not wait_for(lambda: os.path.exists(socket) or self.proc.poll() is not None,
                        timeout=15) or self.proc.poll() is not None:
            self.__exit__()
            raise Failure("PulseAudio did not start")
        self.address = "unix:" + socket
        return self

    def __exit__(self, *exc):
        if self.proc:
            end_process(self.proc)
        if self.home:
            self.home.cleanup()


class MarkWatch:
    """Looks at the screen over and over, as a sighted reader would, and keeps where the word
    being read was marked each time: (time, (x, y, width, height)) or (time, None)."""

    def __init__(self, x):
        self.x = x
        self.seen = []
        self.lock = threading.Lock()
        self.done = threading.Event()
        self.thread = threading.Thread(target=self.watch, daemon=True)

    def __enter__(self):
        self.thread.start()
        return self

    def __exit__(self, *exc):
        self.done.set()
        self.thread.join()

    def look(self):
        # Everything but the word's paper turned black: what is left is the word's box.
        box = self.x.run("convert", "x:root", "-fill", "black", "+opaque", WORD_PAPER,
                         "-format", "%@", "info:", check=False)
        m = re.match(r"(\d+)x(\d+)\+(\d+)\+(\d+)", box.strip())
        if not m:
            return None
        width, height, left, top = (int(v) for v in m.groups())
        # A word is one line high; nothing marked leaves no box.
        if width == 0 or height == 0 or height > 40:
            return None
        return (left, top, width, height)

    def watch(self):
        while not self.done.is_set():
            box = self.look()
            with self.lock:
                self.seen.append((time.monotonic(), box))

    def since(self, start):
        """The distinct marks seen after start, in order (a mark kept is one entry)."""
        with self.lock:
            seen = [(t, box) for t, box in self.seen if t >= start and box]
        moves = []
        for t, box in seen:
            if not moves or moves[-1][1] != box:
                moves.append((t, box))
        return moves


def reading_order(box):
    """Where a word's box stands in reading order: by line, then along it."""
    return (box[1] // 10, box[0])


def ahead(moves):
    """The first marks of moves that go on in reading order, up to the first that goes back."""
    run = moves[:1]
    for move in moves[1:]:
        if reading_order(move[1]) <= reading_order(run[-1][1]):
            break
        run.append(move)
    return run


class ServerLog:
    """The texts speech-dispatcher was given to speak, as its log records what its clients send
    (each text comes on the line after the command that speaks it), with their marks left out."""

    LINE = re.compile(r"^\[[^]]*\] speechd:\s+\d+:DATA:\|(.*)$", re.M)

    def __init__(self, folder):
        self.path = os.path.join(folder, "speech-dispatcher.log")

    def texts(self):
        try:
            with open(self.path, encoding="utf-8", errors="replace") as log:
                text = log.read()
        except OSError:
            return []
        given = []
        command = None
        for m in self.LINE.finditer(text):
            line = m.group(1).strip()
            if command == "speak":
                plain = re.sub(r"<[^>]*>", "", line).replace("&lt;", "<").replace(
                    "&gt;", ">").replace("&amp;", "&").strip()
                if plain:
                    given.append(plain)
            command = line.lower()
        return given


def run(program):
    logs = tempfile.TemporaryDirectory(prefix="quorvane-speechd-log-")
    try:
        with PacedSound() as sound, XServer() as x, \
                ScreenReaderDesktop(x, SPEECHD_CONF % {"logs": logs.name},
                                    environment={"PULSE_SERVER": sound.address}) as reader:
            proc = subprocess.Popen([program], env=reader.program_env(),
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                reader.said(0, lambda s: any("Books" in said for said in s), timeout=60)
                if not any("Books" in said for said in reader.spoken()):
                    raise Failure("Orca never presented the window; it said %r"
                                  % reader.spoken())
                # The slowest speed, so that each word stays marked long enough to be seen on
                # a busy machine (half a second or so); Orca says each step.
                mark = len(reader.spoken())
                for _ in range(5):
                    x.key("ctrl+shift+Down")
                reader.said(mark, lambda said: any("Speed 50" in t for t in said), timeout=20)
                if not any("Speed 50" in t for t in reader.spoken()[mark:]):
                    raise Failure("Orca did not say the speed: %r" % reader.spoken()[mark:])
                # Orca's words are heard out before the reading starts.
                time.sleep(3)
                with MarkWatch(x) as marks:
                    checks(x, reader, marks, ServerLog(logs.name), proc)
            finally:
                end_process(proc, 10)
    finally:
        logs.cleanup()


def checks(x, reader, marks, server, proc):
    started = time.monotonic()
    x.key("ctrl+shift+u")
    # Genesis 1:1 is read in some seconds; its marks are those up to the first that goes back to
    # the start of a line above (the next verse's first word).
    wait_for(lambda: len(ahead(marks.since(started))) < len(marks.since(started)), timeout=20)
    first = ahead(marks.since(started))
    boxes = [box for _, box in first]
    if len(boxes) < 4:
        raise Failure("the word mark did not move through Genesis 1:1: it was seen at %r (all "
                      "seen: %r); the server was given %r"
                      % (boxes, [box for _, box in marks.since(started)], server.texts()))
    lines = sorted({reading_order(box)[0] for box in boxes})
    if len(lines) < 2:
        raise Failure("the word mark stayed on one line of Genesis 1:1: %r" % boxes)
    print("  PASS  the word mark moves through the verse, word after word: %d places on %d "
          "lines over %.1f s" % (len(boxes), len(lines), first[-1][0] - first[0][0]), flush=True)

    # Genesis 1:2, three lines long: once its mark has moved on a few words, Orca speaks.
    second_start = first[-1][0]

    def in_second():
        # The first mark after the first verse's last is the second verse's first word.
        return ahead([move for move in marks.since(second_start) if move[0] > second_start])
    if not wait_for(lambda: len(in_second()) >= 5, timeout=20):
        raise Failure("the word mark did not move on through Genesis 1:2: %r; the server was "
                      "given %r" % (in_second(), server.texts()))
    in_second_before = in_second()
    before_cut = in_second_before[-1]
    given = len(server.texts())
    spoken = len(reader.spoken())
    cut = time.monotonic()
    x.key("shift+Tab")
    orca = [t for t in reader.said(spoken, lambda said: any(len(t) > 3 for t in said),
                                   timeout=10) if len(t) > 3]
    if not orca:
        raise Failure("Orca said nothing when the focus moved")

    # What the program gives the server after the cut: the verse from one of its words on.
    def rest_given():
        return [t for t in server.texts()[given:]
                if t != SECOND and SECOND.endswith(t) and SECOND[-len(t) - 1] == " "]
    if not wait_for(rest_given, timeout=20):
        raise Failure("after Orca spoke (%r) the server was not given the rest of Genesis 1:2 "
                      "from a word within it: it was given %r"
                      % (orca, server.texts()[given:]))
    again = [t for t in server.texts()[given:] if t == SECOND or t.startswith("The earth")]
    if again:
        raise Failure("after Orca spoke the verse was read again from its start: %r" % again)
    rest = rest_given()[0]
    # Each place the mark was seen at before the cut was a word of its own: the voice was cut
    # at the last of them or a later one.
    resumed_at = len(SECOND[:-len(rest)].split())
    marked = len(in_second_before)
    if resumed_at < marked - 1:
        raise Failure("the reading went on from word %d of Genesis 1:2 (%r), before the word "
                      "where it was cut off (the mark had been on %d words)"
                      % (resumed_at + 1, rest, marked))
    if not wait_for(lambda: any(THIRD in t for t in server.texts()[given:]), timeout=30):
        raise Failure("the reading did not go on to Genesis 1:3 after the cut: %r"
                      % server.texts()[given:])
    # On the page: from the cut on, the mark stands at the cut word or beyond it, until the next
    # verse; the verse's start again would be a mark before it.
    after = [move for move in marks.since(cut) if move[0] > cut]
    if not after:
        raise Failure("no word was marked after the cut")
    if reading_order(after[0][1]) < reading_order(before_cut[1]):
        raise Failure("after the cut the mark went back from %r to %r, not on from the cut word"
                      % (before_cut[1], after[0][1]))
    went_on = ahead(after)
    if len(went_on) < 2:
        raise Failure("after the cut the mark did not move on from %r: %r"
                      % (before_cut[1], [box for _, box in after]))
    if proc.poll() is not None:
        raise Failure("the program ended (%s)" % proc.returncode)
    print("  PASS  Orca's speech (%r) cut the reading off at word %d or later, and it went on from "
          "word %d: the server was given %r, and the mark went on from %r to %r"
          % (orca[0], marked, resumed_at + 1, rest[:30] + "...", before_cut[1][:2],
             went_on[-1][1][:2]), flush=True)
    x.key("Escape")


if __name__ == "__main__":
    sys.exit(run_test(run))
