#!/usr/bin/env python3
"""What a blind reader hears: the real program, driven from the keyboard alone, with Orca running.

The program runs on a private desktop with Orca (orcadesktop.py). Keys go in through xdotool,
as a reader's would; what Orca spoke, and what it saw happen, is read back from Orca's own debug
record ("SPEECH OUTPUT: '...'" lines and its event log) and compared with what the reader must
hear. Each check is a row; a session goes through all rows in order, each starting where the one
before left the focus.

usage: screen_reader.py PROGRAM [SESSIONS]
"""

import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from orcadesktop import ScreenReaderDesktop  # noqa: E402
from xsession import Failure, XServer, end_process  # noqa: E402

SECOND = ("Genesis 1:2.", "The earth was formless and empty. Darkness was on the surface of the "
          "deep and God’s Spirit was hovering over the surface of the waters.")
HIT = ("Genesis 22:2.", "He said, “Now take your son, your only son, Isaac, whom you love, and go "
       "into the land of Moriah. Offer him there as a burnt offering on one of the mountains which "
       "I will tell you of.”")
COUNT = "648 verses in 63 books."
GENESIS_END = ("Genesis 50:26.", "So Joseph died")
EXODUS = ("Exodus 1:1.", "Now these are the names of the sons of Israel")
REFERENCE = "John 3:16"
REFERENCE_VERSE = ("John 3:16.", "For God so loved the world")
# Orca's record of an object getting the focus: "... focused for [role | name] ... (1, ...".
FOCUSED = re.compile(r"object:state-changed:focused for \[([^|\]]*) \| ([^\]]*)\] in .*\(1, ")


def plain(text):
    """A string as Orca may say it on its own or as part of a longer one: Qt 5 and Qt 6 differ in
    whether a final full stop follows a name."""
    return text.rstrip(".")


class Session:
    """The program under Orca, and the part of Orca's record that the current row made."""

    def __init__(self, x, reader):
        self.x = x
        self.reader = reader
        self.mark = 0

    def begin(self):
        """Starts a row: what is recorded from now on belongs to it."""
        self.reader.said(0, lambda s: False, timeout=0.6)  # flush what the last row left
        self.mark = len(self.reader.log())

    def record(self):
        return self.reader.log()[self.mark:]

    def spoken(self):
        return self.reader.spoken(self.record())

    def keys(self, *keys):
        self.x.key(*keys)

    def times(self, text):
        """How often text has been spoken in this row, as a string of its own or part of one."""
        return sum(1 for said in self.spoken() if plain(text) in said)

    def hear(self, *expected, timeout=10.0):
        """Waits until each expected string has been spoken in this row, in this order."""
        def heard(_):
            spoken, at = self.spoken(), 0
            for text in expected:
                found = [i for i in range(at, len(spoken)) if plain(text) in spoken[i]]
                if not found:
                    return False
                at = found[0] + 1
            return True
        self.reader.said(0, heard, timeout=timeout)
        if not heard(None):
            raise Failure("expected to hear %r; Orca said %r" % (list(expected), self.spoken()))

    def heard_any(self, text, timeout=5.0):
        """Whether text has been spoken in this row, waiting a while for it."""
        self.reader.said(0, lambda _: any(plain(text) in said for said in self.spoken()),
                         timeout=timeout)
        return any(plain(text) in said for said in self.spoken())

    def focus_moves(self):
        """The objects Orca saw get the focus in this row, as (role, name)."""
        return FOCUSED.findall(self.record())


def stepping_speaks_the_verse(s):
    s.begin()
    s.keys("alt+Right")
    s.hear(*SECOND)


def a_step_moves_no_focus(s):
    # The reader is in the book list; after a step Orca must still believe so.
    s.begin()
    s.keys("alt+Right")
    s.hear("Genesis 1:3.")
    time.sleep(0.5)
    s.hear("Genesis 1:3.")
    if s.focus_moves():
        raise Failure("a step moved the focus, as Orca saw it, to %r" % s.focus_moves())
    if "Chapters and verses tree" in " ".join(s.spoken()):
        raise Failure("a step announced the chapter tree: %r" % s.spoken())


def typing_speaks_the_count(s):
    s.keys("Tab", "Tab")
    s.begin()
    # A typist who does not pause between the letters: the count comes once, after the last.
    s.x.run("xdotool", "type", "--delay", "90", "love")
    s.hear(COUNT)
    time.sleep(1.0)
    s.hear(COUNT)
    count = s.times(COUNT)
    if count != 1:
        raise Failure("the count was spoken %d times: %r" % (count, s.spoken()))
    moves = [m for m in s.focus_moves() if m != ("text", "Search the text")]
    if moves:
        raise Failure("typing moved the focus, as Orca saw it, to %r" % moves)


def a_step_across_a_book_stays_in_the_search_field(s):
    # Exodus chosen in the book list, then back into the search field, where the typing left off.
    s.keys("shift+Tab", "shift+Tab", "Down")
    s.hear("Exodus")
    s.keys("Tab", "Tab")
    s.hear("Search the text")
    s.begin()
    s.keys("alt+Left")
    s.hear(*GENESIS_END)
    s.begin()
    s.keys("alt+Right")
    s.hear(*EXODUS)
    time.sleep(0.5)
    s.hear(*EXODUS)
    if s.focus_moves():
        raise Failure("the step moved the focus, as Orca saw it, to %r" % s.focus_moves())
    said = " ".join(s.spoken())
    if "Books" in said or "List with" in said:
        raise Failure("the step announced the book list: %r" % s.spoken())


def return_on_a_reference_speaks_the_verse(s):
    # The typist replaces the search with a reference and presses Return: the verse is shown and
    # spoken, the focus stays in the field, and nothing says the book list was entered.
    s.keys("ctrl+a")
    s.begin()
    s.x.run("xdotool", "type", "--delay", "90", REFERENCE)
    s.keys("Return")
    s.hear(*REFERENCE_VERSE)
    time.sleep(0.5)
    moves = [m for m in s.focus_moves() if m != ("text", "Search the text")]
    if moves:
        raise Failure("going to the reference moved the focus, as Orca saw it, to %r" % moves)
    said = " ".join(s.spoken())
    if "Books" in said or "List with" in said:
        raise Failure("going to the reference announced the book list: %r" % s.spoken())
    # The search the next rows read.
    s.keys("ctrl+a")
    s.begin()
    s.x.run("xdotool", "type", "--delay", "90", "love")
    s.hear(COUNT)


def return_on_a_hit_shows_and_speaks_it(s):
    s.begin()
    # Into the results; open Genesis, down to its chapter 22, open it, down to its first hit.
    s.keys("Tab")
    s.hear("Search results tree")
    print("    Tab into the results: %r" % s.spoken(), flush=True)
    s.keys("Right", "Down")
    s.hear("Genesis 22 collapsed.")
    s.keys("Right", "Down")
    s.hear(*HIT)  # moving onto a hit reads its text
    s.begin()
    s.keys("Return")
    s.hear(*HIT)
    # Shown: the verse labels now carry the hit (Orca records the change, though it says nothing
    # about labels).
    if "accessible-name for [label | %s]" % HIT[0].rstrip(".") not in s.record():
        raise Failure("Return on the hit did not show it")
    if s.focus_moves():
        raise Failure("Return on a hit moved the focus to %r" % s.focus_moves())


def tab_onto_the_footer_says_link(s):
    # From the results: the reading area, the two arrow buttons, then the footer's link.
    s.keys("Tab", "Tab", "Tab")
    s.begin()
    s.keys("Tab")
    s.hear("Maker's web site link.")


def the_about_dialog_gives_name_and_version(s):
    s.begin()
    s.keys("F1")
    s.hear("Quorvane, version 1.0.0.0.")
    s.keys("Escape")


def back_is_heard_like_any_move(s):
    # The last jumps: John 3:16 typed, then the hit opened. Back returns to John 3:16, which is
    # spoken as any verse shown is, and the focus stays where it was.
    s.begin()
    s.keys("ctrl+bracketleft")
    s.hear(*REFERENCE_VERSE)
    if s.focus_moves():
        raise Failure("going back moved the focus to %r" % s.focus_moves())


def the_keys_window_is_read_as_a_list(s):
    s.begin()
    s.keys("ctrl+slash")
    # Qt 5 has Orca read the first row (the group "Reading") as the list takes the focus; under
    # Qt 6 it names the list and its size, and the rows are read as the reader moves.
    s.hear("Keyboard Shortcuts")
    if not (s.heard_any("Reading") or s.heard_any("List with")):
        raise Failure("the keys window was not read as a list; Orca said %r" % s.spoken())
    s.begin()
    s.keys("Down")
    # A row is read whole: what it does, then its keys.
    s.hear("Larger Type: Ctrl")
    s.keys("Escape")


ROWS = [
    ("stepping speaks the next verse's text", stepping_speaks_the_verse),
    ("a step announces no focus move", a_step_moves_no_focus),
    ("typing in the search field speaks the count there, once", typing_speaks_the_count),
    ("a step across a book's edge leaves the focus in the search field",
     a_step_across_a_book_stays_in_the_search_field),
    ("Return on a typed reference in the search field speaks its verse",
     return_on_a_reference_speaks_the_verse),
    ("Return on a hit shows it and speaks its text", return_on_a_hit_shows_and_speaks_it),
    ("Tab onto the footer link says 'link'", tab_onto_the_footer_says_link),
    ("the About dialog gives its name and version", the_about_dialog_gives_name_and_version),
    ("Back is heard like any other move", back_is_heard_like_any_move),
    ("the keys window is read as a list", the_keys_window_is_read_as_a_list),
]


def one_session(program):
    """Runs every row once; returns the names of the rows that failed."""
    failed = []
    with XServer() as x, ScreenReaderDesktop(x) as reader:
        proc = subprocess.Popen([program], env=reader.program_env(), stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        try:
            started = time.monotonic()
            # Ready once Orca has presented the focus in the window: the book list.
            reader.said(0, lambda s: any(plain("Books.") in said for said in s), timeout=60)
            if not any(plain("Books.") in said for said in reader.spoken()):
                raise Failure("Orca never presented the window; it said %r" % reader.spoken())
            print("  ready after %.1f s" % (time.monotonic() - started), flush=True)
            session = Session(x, reader)
            for name, row in ROWS:
                if proc.poll() is not None:
                    raise Failure("the program ended (%s)" % proc.returncode)
                try:
                    row(session)
                    print("  PASS  %s" % name, flush=True)
                except Failure as failure:
                    print("  FAIL  %s: %s" % (name, failure), flush=True)
                    failed.append(name)
                    break  # the rows after it start where this one should have left the focus
        finally:
            end_process(proc, 10)
    return failed


def main():
    program = sys.argv[1]
    sessions = int(sys.argv[2]) if len(sys.argv) > 2 else 1
    bad = 0
    for number in range(1, sessions + 1):
        started = time.monotonic()
        print("session %d of %d" % (number, sessions), flush=True)
        try:
            failed = one_session(program)
        except Failure as failure:
            print("  FAIL  %s" % failure, flush=True)
            failed = ["setting up"]
        print("  %.0f s" % (time.monotonic() - started), flush=True)
        bad += bool(failed)
    print("%d of %d sessions heard everything" % (sessions - bad, sessions))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
