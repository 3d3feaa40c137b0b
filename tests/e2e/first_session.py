#!/usr/bin/env python3
"""A newcomer's first session with Quorvane, on a private X server.

Starts the built program, then uses it only through the mouse and keyboard and checks only what
the screen shows: it drags the window, chooses a book in the list, steps across a chapter's end
with the next arrow, searches for a word and opens the hit, goes to a typed reference with
Return, opens and closes the About dialog, and quits with the exit button. A screenshot of each step is kept in the shots directory.

usage: first_session.py PROGRAM SHOTS_DIR
"""

import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from ocr import find_line, name_pattern, normalise, read_lines  # noqa: E402
from xsession import Failure, XServer, report_failure, wait_for  # noqa: E402

# Window coordinates of what the form places at fixed spots. The tool buttons sit on the top
# edge; the arrow buttons sit at the two ends of the right page's bottom row, on the same line
# as the footer link of the left page.
EXIT_BUTTON = (280 + 17, -2 + 17)
NEXT_BUTTON_FROM_RIGHT = 44
# The two pages, inside the book's outline.
LEFT_PAGE = (20, 28, 345, 478)
# The height of the result tree's line beneath its rows ("1 verse in 1 book").
SUMMARY_LINE = 26
READING_AREA = (370, 28, 342, 450)
# Book list and chapter tree share one row under "Browse:"; the list is never wider than 140.
BOOK_LIST_WIDTH = 140
CHAPTER_TREE_WIDTH = 180
LIST_GAP = 6

# What the steps look for, all from the World English Bible as compiled into the program.
FIRST_VERSE = ("Genesis 1:1", ["beginning", "heavens"])
BOOK = "Ruth"
LAST_VERSE_OF_FIRST_CHAPTER = "Ruth 1:22"
FIRST_VERSE_OF_SECOND_CHAPTER = ("Ruth 2:1", ["Naomi", "relative", "Boaz"])
# A word found in one verse only, so the result tree has one row per level.
SEARCH_WORD = "flooded"
SEARCH_HIT = ("Genesis", "Genesis 7", "Genesis 7:24", ["waters", "flooded", "fifty days"])
VERSION = "1.0.0.0"
# A reference typed in the search field, as a reader types it, and the verse Return shows.
REFERENCE = "jn 3:16"
REFERENCE_VERSE = ("John 3:16", ["loved", "world", "eternal"])

# How long a check keeps looking at the screen before it gives up.
LOOK_TIMEOUT = 15


class Session:
    # The grey levels below which OCR counts a pixel as ink, tried in turn on each screenshot.
    ocr_thresholds = (60,)

    def __init__(self, xserver, proc, shots):
        self.x = xserver
        self.proc = proc
        self.shots = shots
        self.step = 0
        self.started = time.monotonic()
        self.wid = wait_for(lambda: self.alive() and self.x.window_named("Quorvane"), timeout=20)
        if not self.wid:
            raise Failure("no window named 'Quorvane' appeared")
        self.anchors = None

    # --- where things are ---------------------------------------------------------------------

    def origin(self):
        x, y, _, _ = self.x.geometry(self.wid)
        return x, y

    def on_screen(self, box):
        ox, oy = self.origin()
        return (ox + box[0], oy + box[1]) + tuple(box[2:])

    def shot(self, name):
        return self.x.screenshot(os.path.join(self.shots, "%02d-%s.png" % (self.step, name)))

    def next_step(self, title):
        self.step += 1
        print("step %d (%.0f s): %s" % (self.step, time.monotonic() - self.started, title),
              flush=True)

    def alive(self):
        if self.proc.poll() is not None:
            raise Failure("the program ended by itself, with status %d" % self.proc.returncode)
        return True

    def look_until(self, name, box, accept, what, in_window=True, psm=4):
        """Screenshots and reads box until accept(lines) gives something true, and returns that.
        Rendering is asynchronous and the machine may be busy, so a first look may come too
        early; the screen is read again until LOOK_TIMEOUT has passed."""
        deadline = time.monotonic() + LOOK_TIMEOUT
        pause = 0.3
        while True:
            self.alive()
            shot = self.shot(name)
            for threshold in self.ocr_thresholds:
                lines = read_lines(shot, self.on_screen(box) if in_window else box, psm=psm,
                                   threshold=threshold)
                found = accept(lines)
                if found:
                    return found
            if time.monotonic() >= deadline:
                raise Failure("%s: expected %s; the screen showed %r"
                              % (name, what, [l.text for l in lines]))
            time.sleep(pause)
            pause = min(pause * 1.5, 2.0)

    def find_anchors(self, name):
        """Finds the left page's labels; the lists and the search field are placed from them."""

        def accept(lines):
            title = find_line(lines, r"Quorvane")
            browse = find_line(lines, r"Browse\s*:?")
            search = find_line(lines, r"Search")
            footer = lines[-1] if lines else None
            if title and browse and search and footer and footer.top > search.top:
                return {"title": title, "browse": browse, "search": search, "footer": footer}
            return None

        found = self.look_until(name, LEFT_PAGE, accept,
                                "the title 'Quorvane', 'Browse:', 'Search' and a footer line")
        ox, oy = self.origin()
        # Keep them in window coordinates, so they stay right after the window moves.
        self.anchors = {k: v._replace(left=v.left - ox, top=v.top - oy) for k, v in found.items()}

    def lists_row(self):
        """Window-coordinate boxes of the book list and the chapter tree."""
        browse, search = self.anchors["browse"], self.anchors["search"]
        top = browse.bottom + 4
        height = search.top - 4 - top
        left = browse.left - 1
        return ((left, top, BOOK_LIST_WIDTH, height),
                (left + BOOK_LIST_WIDTH + LIST_GAP, top, CHAPTER_TREE_WIDTH, height))

    def search_field(self):
        search = self.anchors["search"]
        return (LEFT_PAGE[0] + LEFT_PAGE[2] // 2, search.bottom + 18)

    def result_tree(self):
        """The result tree's rows: the line beneath them, in grey, that counts them is left out."""
        search, footer = self.anchors["search"], self.anchors["footer"]
        top = search.bottom + 36
        return (search.left - 1, top, LEFT_PAGE[2] - 20, footer.top - 8 - SUMMARY_LINE - top)

    def click_window(self, x, y):
        ox, oy = self.origin()
        self.x.click(ox + x, oy + y)

    def click_line(self, name, box, pattern, what):
        line = self.look_until(name, box, lambda lines: find_line(lines, pattern), what)
        self.x.click(*line.center)
        return line

    # --- checks -------------------------------------------------------------------------------

    def expect_verse(self, name, verse, words=()):
        """The reading area shows verse's name on its first line and the words below it."""
        pattern = name_pattern(verse)

        def accept(lines):
            if not lines or not re.fullmatch(pattern, lines[0].text):
                return None
            body = normalise(" ".join(l.text for l in lines[1:])).lower()
            return all(w.lower() in body for w in words)

        self.look_until(name, READING_AREA, accept,
                        "'%s' above a text with %s" % (verse, ", ".join(words) or "anything"))
        print("    shows %s" % verse, flush=True)

    def expect_empty_reading_area(self, name):
        self.look_until(name, READING_AREA, lambda lines: not lines and [True],
                        "an empty reading area")


def drag_the_window(s):
    s.next_step("drag the window by its title")
    s.find_anchors("started")
    s.expect_verse("started", *FIRST_VERSE)
    x0, y0, w, h = s.x.geometry(s.wid)
    title = s.anchors["title"]
    # Press left of the title text: still the title label, which leaves the press to the window.
    grip = (x0 + title.left - 40, y0 + title.top + title.height // 2)
    delta = (180, 120)
    s.x.drag(grip, (grip[0] + delta[0], grip[1] + delta[1]))
    moved = wait_for(lambda: s.x.geometry(s.wid)[:2] != (x0, y0), timeout=3)
    x1, y1, w1, h1 = s.x.geometry(s.wid)
    s.shot("dragged")
    if not moved or abs(x1 - x0 - delta[0]) > 2 or abs(y1 - y0 - delta[1]) > 2:
        raise Failure("dragging by %r from %r left the window at %r"
                      % (delta, (x0, y0), (x1, y1)))
    if (w1, h1) != (w, h):
        raise Failure("dragging changed the window's size from %r to %r" % ((w, h), (w1, h1)))
    # The labels must have travelled with the window.
    s.expect_verse("dragged", *FIRST_VERSE)
    print("    moved from %r to %r" % ((x0, y0), (x1, y1)), flush=True)


def choose_a_book_and_step_across_a_chapter(s):
    s.next_step("choose %s in the book list" % BOOK)
    books, chapters = s.lists_row()
    pattern = name_pattern(BOOK)
    line = None
    for _ in range(12):
        s.alive()
        line = find_line(read_lines(s.shot("book-list"), s.on_screen(books)), pattern)
        if line:
            break
        # Not in view yet: scroll the list down a little, as a user would with the wheel.
        ox, oy = s.origin()
        s.x.move_pointer(ox + books[0] + books[2] // 2, oy + books[1] + books[3] // 2)
        s.x.run("xdotool", "click", "5")
    if not line:
        raise Failure("'%s' never came into view in the book list" % BOOK)
    s.x.click(*line.center)
    s.expect_verse("book-chosen", BOOK + " 1:1")

    s.next_step("go to the last verse of %s 1 with the keyboard" % BOOK)
    # A click on the first chapter's row makes it current (the display empties); End goes to the
    # last chapter row, and three steps up from there land on the first chapter's last verse.
    s.click_line("chapter-row", chapters, name_pattern(BOOK + " 1"),
                 "the row '%s 1' in the chapter tree" % BOOK)
    s.expect_empty_reading_area("chapter-row")
    s.x.key("End", "Up", "Up", "Up")
    s.expect_verse("last-verse", LAST_VERSE_OF_FIRST_CHAPTER)

    s.next_step("press the next arrow across the chapter's end")
    _, _, w, _ = s.x.geometry(s.wid)
    footer = s.anchors["footer"]
    s.click_window(w - NEXT_BUTTON_FROM_RIGHT, footer.top + footer.height // 2)
    verse, words = FIRST_VERSE_OF_SECOND_CHAPTER
    s.expect_verse("next-chapter", verse, words)
    # The chapter left behind is folded up again: its verses are gone from the chapter tree.
    s.look_until("next-chapter", chapters,
                 lambda lines: not find_line(lines, name_pattern(LAST_VERSE_OF_FIRST_CHAPTER))
                 and find_line(lines, name_pattern(BOOK + " 1")),
                 "'%s 1' folded, without its verses" % BOOK)


def search_and_open_a_hit(s):
    book, chapter, verse, words = SEARCH_HIT
    s.next_step("search for '%s'" % SEARCH_WORD)
    s.click_window(*s.search_field())
    s.x.type_text(SEARCH_WORD)
    tree = s.result_tree()
    # Nothing is expanded: the hit's book is the only row.
    only_book = s.look_until("search-typed", tree,
                             # The row ends in its number of hits, which OCR may join to it.
                             lambda lines: len(lines) == 1 and find_line(
                                 lines, name_pattern(book) + r"(?:\s+\d+)?"),
                             "the single row '%s' in the result tree" % book)
    s.x.click(*only_book.center)
    s.expect_empty_reading_area("search-typed")

    s.next_step("open the hit")
    # Right unfolds the current row; moving with the keyboard alone shows nothing yet.
    s.x.key("Right", "Down", "Right")
    s.click_line("search-hit", tree, name_pattern(verse), "the hit '%s'" % verse)
    s.expect_verse("search-hit", verse, words)

    # With the hit current, the rows above it read again: its book, then its chapter, each
    # with its number of hits at the end.
    def shape(lines):
        rows = [find_line(lines, name_pattern(n) + r"(?:\s+\d+)?") for n in (book, chapter)]
        return all(rows) and rows[0].top < rows[1].top and rows

    s.look_until("search-hit", tree, shape, "'%s' above '%s' in the result tree" % (book, chapter))


def go_to_a_reference(s):
    verse, words = REFERENCE_VERSE
    s.next_step("type '%s' in the search field and press Return" % REFERENCE)
    s.click_window(*s.search_field())
    s.x.key("ctrl+a")
    s.x.type_text(REFERENCE)
    s.x.key("Return")
    s.expect_verse("reference", verse, words)


def about_dialog(s):
    s.next_step("press F1 for the About dialog")
    s.x.key("F1")
    about = wait_for(lambda: s.x.window_named("About..."), timeout=5)
    if not about:
        s.shot("about")
        raise Failure("F1 opened no window named 'About...'")
    x, y, w, h = s.x.geometry(about)

    def accept(lines):
        text = " ".join(l.text for l in lines)
        return re.search(r"\bQuorvane\b", text) and re.search(
            r"(?<![\d.])" + re.escape(VERSION) + r"(?![\d.])", text)

    lines = s.look_until("about", (x, y, w, h), lambda lines: accept(lines) and lines,
                         "'Quorvane' and '%s'" % VERSION, in_window=False, psm=11)
    version_line = find_line(lines, r".*" + re.escape(VERSION) + r".*")
    if version_line.text != VERSION:
        raise Failure("the version line should read just '%s', not %r"
                      % (VERSION, version_line.text))

    s.next_step("close the About dialog with Escape")
    # Give the dialog the keyboard with a click on a blank corner of it: there is no window
    # manager here to hand it the focus when it opens.
    s.x.click(x + w - 6, y + 6)
    s.x.key("Escape")
    gone = wait_for(lambda: not s.x.windows(r"^About\.\.\.$"), timeout=5)
    s.shot("about-closed")
    if not gone:
        raise Failure("Escape left the About dialog open")


def quit_with_the_exit_button(s):
    s.next_step("click the exit button")
    s.click_window(*EXIT_BUTTON)
    try:
        status = s.proc.wait(10)
    except subprocess.TimeoutExpired:
        s.shot("exit")
        raise Failure("the program was still running 10 s after the exit button was clicked")
    s.shot("exited")
    if status != 0:
        raise Failure("the program ended with status %d, not 0" % status)
    if s.x.window_named("Quorvane", visible_only=False):
        raise Failure("the window is still there after the program ended")


def stop(proc):
    if proc.poll() is None:
        proc.kill()
        proc.wait()


STEPS = [drag_the_window, choose_a_book_and_step_across_a_chapter, search_and_open_a_hit,
         go_to_a_reference, about_dialog, quit_with_the_exit_button]


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    program, shots = os.path.abspath(argv[1]), os.path.abspath(argv[2])
    os.makedirs(shots, exist_ok=True)
    for old in os.listdir(shots):
        if old.endswith(".png"):
            os.remove(os.path.join(shots, old))
    started = time.monotonic()
    with XServer() as x:
        proc = x.start(program)
        try:
            session = Session(x, proc, shots)
            for step in STEPS:
                step(session)
        except Failure as failure:
            report_failure(failure, proc, shots)
            return 1
        finally:
            stop(proc)
    print("passed in %.1f s; screenshots in %s" % (time.monotonic() - started, shots))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
