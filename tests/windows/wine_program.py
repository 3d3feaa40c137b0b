#!/usr/bin/env python3
"""Quorvane.exe as a Windows reader meets it: started under wine on a private X server and used
only through the mouse and keyboard, checked only through what the screen shows.

It shows Genesis 1:1, steps to Genesis 1:2 with the next arrow, searches for "love" and opens the
first hit, steps on from the hit with the next arrow, opens the page's menu with a right click on
the verse, keeps its size when asked for another, goes to a reference typed in the search field
with Return, opens the About dialog with F1 and reads the version there, and quits with the exit
button, after which the process must have ended with status 0. A screenshot of each step is kept
in the shots directory.

usage: wine_program.py QUORVANE_EXE WORK_DIR SHOTS_DIR
"""

import os
import re
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
sys.path.insert(0, HERE)

from first_session import (LEFT_PAGE, NEXT_BUTTON_FROM_RIGHT, READING_AREA,  # noqa: E402
                           Session,
                           about_dialog, go_to_a_reference, quit_with_the_exit_button, stop)
from ocr import Line, find_line, name_pattern, normalise  # noqa: E402
from winesession import Failure, run_in_new_prefix  # noqa: E402

# The footer's row (the link and the two arrows), from the window's lower edge. Its link is drawn
# too small and too faint under wine's fonts for OCR to read it reliably, so it is placed, not read.
FOOTER_FROM_BOTTOM = 36
FOOTER_HEIGHT = 14


class WineSession(Session):
    """The Linux session's way of looking and clicking, anchored on what reads well under wine:
    the title and the "Search" label. wine draws the program's small type thinner and lighter
    than the Linux build does, which OCR reads only with a higher ink threshold; that threshold
    blackens the shaded top of the page, where the Linux one still reads the title."""

    ocr_thresholds = (60, 80)

    def find_anchors(self, name):
        def accept(lines):
            title = find_line(lines, r"Quorvane")
            search = find_line(lines, r"Search")
            return title and search and search.top > title.top and (title, search)

        title, search = self.look_until(name, LEFT_PAGE, accept,
                                        "the title 'Quorvane' above 'Search'")
        ox, oy = self.origin()
        _, _, _, h = self.x.geometry(self.wid)
        self.anchors = {
            "title": title._replace(left=title.left - ox, top=title.top - oy),
            "search": search._replace(left=search.left - ox, top=search.top - oy),
            "footer": Line("", search.left - ox, h - FOOTER_FROM_BOTTOM, LEFT_PAGE[2] - 40,
                           FOOTER_HEIGHT),
        }


def to_verse_name(text):
    """A verse row as OCR read it ("Genesis 22 . 2"), as the program names it ("Genesis 22:2")."""
    book, chapter, verse = re.fullmatch(r"(.*?)\s*(\d+)\s*[:.]\s*(\d+)", normalise(text)).groups()
    return "%s %s:%s" % (book, chapter, verse)


def first_verse_then_next(s):
    s.next_step("the window shows the first verse")
    s.find_anchors("started")
    s.expect_verse("started", "Genesis 1:1", ["beginning", "heavens"])

    s.next_step("press the next arrow")
    _, _, w, _ = s.x.geometry(s.wid)
    footer = s.anchors["footer"]
    s.click_window(w - NEXT_BUTTON_FROM_RIGHT, footer.top + footer.height // 2)
    s.expect_verse("next", "Genesis 1:2", ["formless", "waters"])


def search_and_open_a_hit(s):
    s.next_step("search for 'love'")
    s.click_window(*s.search_field())
    s.x.type_text("love")
    tree = s.result_tree()
    first = s.look_until("search-typed", tree,
                         # A book's row ends in its number of hits, and the first row's in
                         # the scroll bar's arrow beside it, which OCR reads joined to the
                         # number or apart from it ("Genesis 14 [4]").
                         lambda lines: len(lines) > 3 and find_line(
                             lines, name_pattern("Genesis") + r"(?:\s+\d+(?:\s*\S{1,3})?)?"),
                         "rows of books, 'Genesis' among them, in the result tree")
    s.x.click(*first.center)

    s.next_step("open Genesis' first hit")
    # Right unfolds the book, Down and Right its first chapter; the verse row under it is the hit.
    s.x.key("Right", "Down", "Right")
    hit = s.look_until(
        "search-unfolded", tree,
        lambda lines: next((l for l in lines if re.fullmatch(r"Genesis\s*\d+\s*[:.]\s*\d+(?!\d)",
                                                             l.text)), None),
        "a verse row of Genesis under its chapter")
    verse = to_verse_name(hit.text)
    s.x.click(*hit.center)
    s.expect_verse("search-hit", verse, ["love"])
    s.hit = verse


def step_on_from_the_hit(s):
    # The first hit of "love" is not the last verse of its chapter (Genesis 22:2).
    book_chapter, number = s.hit.rsplit(":", 1)
    after = "%s:%d" % (book_chapter, int(number) + 1)
    s.next_step("press the next arrow: the verse after the hit, %s" % after)
    _, _, w, _ = s.x.geometry(s.wid)
    footer = s.anchors["footer"]
    s.click_window(w - NEXT_BUTTON_FROM_RIGHT, footer.top + footer.height // 2)
    s.expect_verse("after-hit", after)
    s.after = after


def right_click_opens_the_menu(s):
    s.next_step("right-click the verse: the page's menu")
    ox, oy = s.origin()
    s.x.click(ox + READING_AREA[0] + 60, oy + READING_AREA[1] + 60, button=3)
    width, height = s.x.size
    s.look_until("menu", (0, 0, width, height),
                 # OCR may join the menu's line to the rows of the lists beside it.
                 lambda lines: find_line(lines, r".*Copy\s*Verse.*") and
                 find_line(lines, r".*Copy\s*Reference.*"),
                 "the menu's 'Copy Verse' and 'Copy Reference'", in_window=False)
    s.x.key("Escape")


def keeps_its_size(s):
    s.next_step("ask the window for another size: it keeps its own")
    x0, y0, w, h = s.x.geometry(s.wid)
    hints = s.x.run("xprop", "-id", str(s.wid), "WM_NORMAL_HINTS")
    for kind in ("minimum", "maximum"):
        if not re.search(r"%s size: %d by %d" % (kind, w, h), hints):
            raise Failure("the window system is not told the %s size %dx%d: %s"
                          % (kind, w, h, hints.strip()))
    s.x.run("xdotool", "windowsize", str(s.wid), str(w + 200), str(h + 120))
    time.sleep(1.5)
    s.shot("resized")
    _, _, w1, h1 = s.x.geometry(s.wid)
    if (w1, h1) != (w, h):
        raise Failure("asked for another size, the window went from %dx%d to %dx%d"
                      % (w, h, w1, h1))
    s.expect_verse("resized", s.after)


STEPS = [first_verse_then_next, search_and_open_a_hit, step_on_from_the_hit,
         right_click_opens_the_menu, keeps_its_size, go_to_a_reference, about_dialog,
         quit_with_the_exit_button]


def run_the_steps(x, program, shots):
    proc = x.start_windows(program)
    try:
        session = WineSession(x, proc, shots)
        for step in STEPS:
            step(session)
    finally:
        stop(proc)


def main(argv):
    return run_in_new_prefix(argv, __doc__, run_the_steps)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
