"""Reading text back from screenshots with ImageMagick and tesseract.

A part of the screen is cut out, made grey, enlarged three times and reduced to black and white
before tesseract reads it; the result comes back as text lines with their place on the screen,
so a test can both check what is shown and find where to click.
"""

import os
import re
import subprocess
import tempfile
from collections import namedtuple

SCALE = 3

class Line(namedtuple("Line", "text left top width height")):
    """A line of text as read, with its box in screen pixels."""

    @property
    def center(self):
        return (self.left + self.width // 2, self.top + self.height // 2)

    @property
    def bottom(self):
        return self.top + self.height


def normalise(text):
    """One line of text with runs of white space made single blanks and the common misreads of
    rendered digits and colons undone, so that comparisons do not hinge on OCR noise."""
    text = text.replace("\u201c", '"').replace("\u201d", '"').replace("\u2019", "'")
    text = re.sub(r"\s+", " ", text).strip()
    # Tree branch arrows and frame edges come back as stray marks at either end of a line.
    text = re.sub(r"^(?:[^\w\s\"'(]{1,3}\s*)+|(?:\s+[^\w\s]{1,3})+$", "", text)
    # Between two digits a colon is sometimes read as ';' or with blanks around it.
    text = re.sub(r"(?<=\d)\s*[;:]\s*(?=\d)", ":", text)
    # A lone 'l', 'I' or '|' among digits is a one.
    text = re.sub(r"(?<=[\d:])[lI|](?=[\d\s]|$)|(?<=\s)[lI|](?=[:.\d])", "1", text)
    return text


def prepare(screenshot, box, out_path, threshold=60):
    """Cuts box = (x, y, width, height) out of a screenshot, greys, enlarges and thresholds it."""
    x, y, w, h = box
    subprocess.run(["convert", screenshot, "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage",
                    "-colorspace", "Gray", "-resize", "%d%%" % (SCALE * 100),
                    "-threshold", "%d%%" % threshold, out_path],
                   check=True, capture_output=True, timeout=30)
    return out_path


def read_lines(screenshot, box, psm=4, keep=None, threshold=60):
    """The text lines tesseract finds inside box, top to bottom, in screen coordinates.
    keep, if given, is a path where the prepared picture is left for a human to look at.
    threshold is the grey level (in per cent) below which a pixel counts as ink: thin or light
    type needs a higher one."""
    with tempfile.TemporaryDirectory() as tmp:
        picture = keep or os.path.join(tmp, "part.png")
        prepare(screenshot, box, picture, threshold)
        # One thread: on pictures this small, tesseract's thread team costs more than it saves.
        done = subprocess.run(["tesseract", picture, "stdout", "--psm", str(psm), "tsv"],
                              capture_output=True, text=True, timeout=60,
                              env=dict(os.environ, OMP_THREAD_LIMIT="1"))
    if done.returncode != 0:
        raise RuntimeError("tesseract failed: " + done.stderr.strip())
    words = {}
    for row in done.stdout.splitlines()[1:]:
        cells = row.split("\t")
        if len(cells) < 12 or cells[0] != "5" or not cells[11].strip():
            continue
        key = (int(cells[2]), int(cells[3]), int(cells[4]))  # block, paragraph, line
        left, top, width, height = (int(c) for c in cells[6:10])
        words.setdefault(key, []).append((left, top, width, height, cells[11]))
    lines = []
    for parts in words.values():
        left = min(p[0] for p in parts)
        top = min(p[1] for p in parts)
        right = max(p[0] + p[2] for p in parts)
        bottom = max(p[1] + p[3] for p in parts)
        text = normalise(" ".join(p[4] for p in sorted(parts)))
        lines.append(Line(text, box[0] + left // SCALE, box[1] + top // SCALE,
                          (right - left) // SCALE, (bottom - top) // SCALE))
    lines.sort(key=lambda l: (l.top, l.left))
    return lines


def find_line(lines, pattern):
    """The first line whose whole text matches the regular expression, or None."""
    for line in lines:
        if re.fullmatch(pattern, line.text):
            return line
    return None


def name_pattern(name):
    """A pattern for a verse, chapter or book name as it may come back from OCR: blanks may be
    doubled or lost, a colon may look like a full stop, and no digit may follow the last one
    (so "Ruth 2:1" is not "Ruth 2:10")."""
    parts = [r"[:.]" if p == ":" else re.escape(p)
             for p in re.split(r"(\s+|:)", normalise(name)) if p.strip()]
    return r"\s*".join(parts) + r"(?!\d)"
