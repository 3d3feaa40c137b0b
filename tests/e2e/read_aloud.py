#!/usr/bin/env python3
"""Reading aloud through a real speech-dispatcher, beside Orca.

The program runs on the private desktop of orcadesktop.py, whose speech-dispatcher speaks
through an output module of the test's own: speech-dispatcher's generic module running a
command that writes each text it is given to a file and then takes a while, as a voice would.
Orca speaks through the same server (its strings land in the file too, and in its own record).
Driven by keys alone, as a reader would:
  - Ctrl+Shift+U starts reading at the verse shown: the server is given the chapter's name and
    the verse's text;
  - once that utterance has finished, the window shows the next verse and the server is given
    its text; Orca does not speak the verse shown as well;
  - Ctrl+Shift+U stops it: the server is given no further verse;
  - the next step is still spoken by Orca: stopping silenced only the program's own speech;
  - Ctrl+Shift+Up while reading makes the voice faster: the program's texts reach the module at
    a higher rate than before (the module records the rate of each text), and Orca says the new
    speed;
  - "Read Aloud" in the menu of a range's row (typed "Gen 1:1-3") reads the passage to its end
    and no further: the server is given Genesis 1:1 to 1:3 and then nothing of 1:4, and Orca
    says that the reading came to the passage's end.

usage: read_aloud.py PROGRAM
"""

import os
import re
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from orcadesktop import ScreenReaderDesktop  # noqa: E402
from speechtest import LOGGED_SPEECHD_CONF, given, logged_voice, run_test  # noqa: E402
from xsession import Failure, XServer, end_process, wait_for  # noqa: E402

FIRST = "In the beginning, God created the heavens and the earth."
SECOND = "The earth was formless and empty."
THIRD = "God said,"
THIRD_END = "and there was light."
FOURTH = "God saw the light"
RANGE = "Gen 1:1-3"
# What Orca says for a step: the verse's reference.
STEP = re.compile(r"Genesis 1:\d+")
# How long the test's voice takes over a text: about as long as a voice would (a character in
# CHARACTER_SECONDS), and never longer than UTTERANCE_SECONDS.
UTTERANCE_SECONDS = 4
CHARACTER_SECONDS = 0.05

def plain(text):
    return text.rstrip(".")


class Reading:
    def __init__(self, x, reader, log):
        self.x = x
        self.reader = reader
        self.log = log

    def given(self):
        """The texts the server has handed to its voice so far."""
        return given(self.log)

    def joined(self):
        """What the server was given, as one text: the generic module hands a text over a
        sentence at a time."""
        return " ".join(line.strip() for line in self.given())

    def wait_given(self, text, timeout):
        found = wait_for(lambda: text in self.joined(), timeout=timeout)
        if not found:
            raise Failure("the server was never given %r; it was given %r"
                          % (text, self.given()))

    def rates(self):
        """(rate, text) for each text handed to the voice."""
        try:
            with open(self.log + ".rates", encoding="utf-8", errors="replace") as lines:
                pairs = [line.rstrip("\n").split(" ", 1) for line in lines]
        except OSError:
            return []
        return [(int(p[0]), p[1]) for p in pairs if len(p) == 2 and p[0].lstrip("-").isdigit()]

    def shown(self, reference):
        """Whether the window has shown the verse, as Orca saw its label named."""
        return "accessible-name for [label | %s]" % reference in self.reader.log()


def run(program):
    runtime_log = tempfile.NamedTemporaryFile(prefix="quorvane-spoken-", suffix=".txt",
                                              delete=False)
    runtime_log.close()
    log = runtime_log.name
    modules = logged_voice(log, CHARACTER_SECONDS, UTTERANCE_SECONDS)
    try:
        with XServer() as x, ScreenReaderDesktop(x, LOGGED_SPEECHD_CONF, modules) as reader:
            proc = subprocess.Popen([program], env=reader.program_env(),
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                reader.said(0, lambda s: any(plain("Books.") in said for said in s), timeout=60)
                if not any(plain("Books.") in said for said in reader.spoken()):
                    raise Failure("Orca never presented the window; it said %r"
                                  % reader.spoken())
                session = Reading(x, reader, log)
                checks(session, proc)
                a_range_is_read_to_its_end(session, proc)
            finally:
                end_process(proc, 10)
    finally:
        os.unlink(log)
        if os.path.exists(log + ".rates"):
            os.unlink(log + ".rates")


def checks(s, proc):
    started = time.monotonic()
    s.x.key("ctrl+shift+u")
    s.wait_given("Genesis 1. " + FIRST, timeout=15)
    print("  PASS  the key starts reading: the server was given the chapter's name and the verse "
          "(%.1f s)" % (time.monotonic() - started), flush=True)

    s.wait_given(SECOND, timeout=15)
    s.reader.said(0, lambda _: s.shown("Genesis 1:2"), timeout=10)
    if not s.shown("Genesis 1:2"):
        raise Failure("the window did not show Genesis 1:2 after the first verse was read")
    orca = " ".join(s.reader.spoken())
    if plain("Genesis 1:2.") in orca:
        raise Failure("Orca spoke the verse being read as well: %r" % s.reader.spoken())
    print("  PASS  the window shows the next verse once the first is read, and Orca does not "
          "speak it again", flush=True)

    # Orca speaks while a verse is being read (the focus moves), and the key stops the reading
    # right after: Orca's words must still reach the voice.
    chunks = len(s.given())
    wait_for(lambda: len(s.given()) > chunks, timeout=3 * UTTERANCE_SECONDS)
    mark = len(s.reader.spoken())
    s.x.key("shift+Tab")
    time.sleep(1.0)
    s.x.key("ctrl+shift+u")
    stopped = len(s.given())
    s.reader.said(mark, lambda said: any(t.strip() for t in said), timeout=10)
    orca_words = [t for t in s.reader.spoken()[mark:] if len(t.strip()) > 3]
    if not orca_words:
        raise Failure("Orca said nothing when the focus moved")
    time.sleep(2 * UTTERANCE_SECONDS + 1)
    later = [line for line in s.given()[stopped:] if THIRD in line or SECOND in line]
    if later:
        raise Failure("after the key stopped the reading the server was still given %r" % later)
    heard = " ".join(line.strip() for line in s.given()[chunks:])
    if not any(plain(word).split(".")[0] in heard for word in orca_words):
        raise Failure("stopping the reading silenced Orca: it said %r, the server was given %r"
                      % (orca_words, s.given()[chunks:]))
    if proc.poll() is not None:
        raise Failure("the program ended (%s)" % proc.returncode)
    print("  PASS  the key stops it: no further verse was given to the server, and Orca's words "
          "said just before were still spoken (%r)" % orca_words[0], flush=True)

    mark = len(s.reader.spoken())
    given = len(s.given())
    s.x.key("alt+Right")

    # Orca may still be saying where the reading stopped ("Reading stopped at Genesis 1:2").
    def stepped(said):
        return [m.group(0) for t in said if "stopped" not in t for m in [STEP.search(t)] if m]
    s.reader.said(mark, stepped, timeout=15)
    spoken = stepped(s.reader.spoken()[mark:])
    if not spoken:
        raise Failure("after reading stopped, Orca did not speak the next step; it said %r"
                      % s.reader.spoken()[mark:])
    if not wait_for(lambda: spoken[0] in " ".join(s.given()[given:]), timeout=15):
        raise Failure("Orca's words for the step (%r) never reached the voice: %r"
                      % (spoken[0], s.given()[given:]))
    print("  PASS  after reading stopped, Orca speaks the next step", flush=True)

    # Faster: the texts that are the program's (not among Orca's) come at a higher rate after
    # two presses of Ctrl+Shift+Up than before them.
    def ours(pairs):
        orca = " ".join(s.reader.spoken())
        return [(rate, text) for rate, text in pairs if text.strip() and text.strip() not in orca]
    before = len(s.rates())
    s.x.key("ctrl+shift+u")
    if not wait_for(lambda: ours(s.rates()[before:]), timeout=15):
        raise Failure("the key did not start reading again: %r" % s.rates()[before:])
    first_rate = ours(s.rates()[before:])[0][0]
    pressed = len(s.rates())
    s.x.key("ctrl+shift+Up")
    time.sleep(0.3)
    s.x.key("ctrl+shift+Up")
    if not wait_for(lambda: ours(s.rates()[pressed:]), timeout=4 * UTTERANCE_SECONDS):
        raise Failure("after Ctrl+Shift+Up the program gave the voice nothing more: %r"
                      % s.rates()[pressed:])
    later = ours(s.rates()[pressed:])
    if not any(rate > first_rate for rate, _ in later):
        raise Failure("the rate did not rise after Ctrl+Shift+Up: %d before, %r after"
                      % (first_rate, later))
    if not wait_for(lambda: any("Speed 1" in said for said in s.reader.spoken()), timeout=10):
        raise Failure("Orca did not say the new speed: %r" % s.reader.spoken()[-5:])
    s.x.key("Escape")
    print("  PASS  Ctrl+Shift+Up makes the voice faster: rate %d before, %d after, and Orca said "
          "the speed" % (first_rate, max(rate for rate, _ in later)), flush=True)


def a_range_is_read_to_its_end(s, proc):
    s.x.key("ctrl+f", "ctrl+a")
    s.x.type_text(RANGE)
    # The range's row is the first of the result tree, where Tab goes from the field.
    s.x.key("Tab")
    mark = len(s.reader.spoken())
    s.x.key("Menu")
    s.reader.said(mark, lambda said: any("Copy" in t for t in said), timeout=10)
    # From the menu's end: the keys window, its options, then "Read Aloud".
    mark = len(s.reader.spoken())
    s.x.key("Up", "Up", "Up")
    s.reader.said(mark, lambda said: any("Read Aloud" in t and "Options" not in t
                                         for t in said[-1:]), timeout=10)
    chosen = s.reader.spoken()[mark:]
    if not chosen or "Read Aloud" not in chosen[-1] or "Options" in chosen[-1]:
        raise Failure("the range's menu did not offer \"Read Aloud\" where expected: Orca said %r"
                      % chosen)
    given = len(s.given())
    mark = len(s.reader.spoken())
    started = time.monotonic()
    s.x.key("Return")

    def heard():
        return " ".join(line.strip() for line in s.given()[given:])
    wait_for(lambda: THIRD_END in heard(), timeout=60)
    passage = heard()
    for text in (FIRST, SECOND, THIRD):
        if text not in passage:
            raise Failure("the passage was not read in full: %r missing from %r"
                          % (text, passage))
    # Longer than the voice takes over a verse: a reading going on would have given the next.
    time.sleep(2 * UTTERANCE_SECONDS + 1)
    beyond = [line for line in s.given()[given:] if FOURTH in line]
    if beyond:
        raise Failure("the reading went on past the passage's end: the server was given %r"
                      % beyond)
    ended = "Reading aloud has come to the end of the passage"
    s.reader.said(mark, lambda said: any(plain(ended) in t for t in said), timeout=30)
    if not any(plain(ended) in t for t in s.reader.spoken()[mark:]):
        raise Failure("Orca was not told that the reading came to the passage's end: it said %r"
                      % s.reader.spoken()[mark:])
    if proc.poll() is not None:
        raise Failure("the program ended (%s)" % proc.returncode)
    print("  PASS  \"Read Aloud\" on the row of %s reads Genesis 1:1 to 1:3 and stops at its end "
          "(%.0f s), and Orca says so" % (RANGE, time.monotonic() - started), flush=True)


if __name__ == "__main__":
    sys.exit(run_test(run))
