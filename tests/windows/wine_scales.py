#!/usr/bin/env python3
"""Quorvane.exe at every display scale Windows offers, under wine on a 1920 x 1080 screen.

Windows keeps the scale as LogPixels (REG_DWORD) under HKCU\\Control Panel\\Desktop: 96, 120,
144, 168 and 192 dots per inch for 100 % to 200 %, and wine takes it from there. For each scale,
in a wine prefix and on an X server of its own, with LogPixels written before the program starts:

- the window is the design's 732 x 521 times the scale, within a pixel;
- it lies wholly on the screen, centred on it;
- it keeps that size: its size hints give it as the least and the greatest, and a resize from
  another program (which wine, with no window manager, lets through) is undone;
- OCR reads "Genesis 1:1" and its text in the reading area, so the type has grown with it;
- the book is drawn at the screen's density, not enlarged from its 100 % size: the arched page
  tops and the spine between them, where no text is, hold more fine detail than the same part of
  the 100 % window enlarged to the same size (an enlarged picture spreads each edge over more
  pixels).

One screenshot per scale is kept in the shots directory. The scales run side by side, a few at a
time, each start of wine being slow.

usage: wine_scales.py QUORVANE_EXE WORK_DIR SHOTS_DIR
"""

import concurrent.futures
import os
import re
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
sys.path.insert(0, HERE)

from first_session import READING_AREA  # noqa: E402
from ocr import name_pattern, normalise, read_lines  # noqa: E402
from winesession import Failure, WineServer, command_line, outcome  # noqa: E402
from xsession import end_process, wait_for  # noqa: E402

SCREEN = (1920, 1080)
DESIGN = (732, 521)
SCALES = [(96, 1.0), (120, 1.25), (144, 1.5), (168, 1.75), (192, 2.0)]
VERSE = ("Genesis 1:1", ["beginning", "heavens"])
# The part of the window, in its own coordinates at 100 %, where the arched page tops meet over
# the spine: the book's outline and the spine's shading, and no text (the tabs end at 315).
OUTLINE = (320, 0, 130, 24)
# How much more detail the window at a scale must show there than the 100 % window enlarged.
SHARPER = 1.15
# How many scales run at once.
PARALLEL = int(os.environ.get("QUORVANE_WINE_PARALLEL", "3"))
LOOK_TIMEOUT = 40


def scaled(box, scale):
    return tuple(int(round(v * scale)) for v in box)


def detail(path, box=None, size=None):
    """The mean squared difference between neighbouring grey levels of a picture (or of a box
    of it, first resized to size if given)."""
    args = ["convert", path]
    if box:
        args += ["-crop", "%dx%d+%d+%d" % (box[2], box[3], box[0], box[1]), "+repage"]
    if size:
        args += ["-resize", "%dx%d!" % size]
    args += ["-colorspace", "Gray", "-depth", "8", "gray:-"]
    done = subprocess.run(args, capture_output=True, check=True, timeout=60)
    data = done.stdout
    width = size[0] if size else box[2]
    height = len(data) // width
    total = 0
    for y in range(height - 1):
        row = data[y * width:(y + 1) * width]
        below = data[(y + 1) * width:(y + 2) * width]
        for x in range(width - 1):
            total += (row[x] - row[x + 1]) ** 2 + (row[x] - below[x]) ** 2
    return total / (width * height)


def one_scale(program, work, shots, dpi, scale):
    """Runs the program at one scale; returns what was measured, or raises Failure."""
    started = time.monotonic()
    label = "%d %%" % round(scale * 100)
    with WineServer(os.path.join(work, str(dpi)), *SCREEN) as x:
        done = subprocess.run(["wine", "reg", "add", r"HKCU\Control Panel\Desktop", "/v",
                               "LogPixels", "/t", "REG_DWORD", "/d", str(dpi), "/f"],
                              env=x.env, capture_output=True, text=True, timeout=120)
        if done.returncode != 0:
            raise Failure("%s: wine reg add failed: %s" % (label, done.stderr.strip()))
        x.wait_idle()
        proc = x.start_windows(program)
        try:
            wid = wait_for(lambda: proc.poll() is None and x.window_named("Quorvane"),
                           timeout=60)
            if not wid:
                raise Failure("%s: no window named 'Quorvane' appeared" % label)
            shot = os.path.join(shots, "scale-%03d.png" % round(scale * 100))
            deadline = time.monotonic() + LOOK_TIMEOUT
            verse_read = None
            while True:
                left, top, width, height = x.geometry(wid)
                x.screenshot(shot)
                area = scaled(READING_AREA, scale)
                box = (left + area[0], top + area[1], area[2], area[3])
                for threshold in (60, 80):
                    lines = read_lines(shot, box, threshold=threshold)
                    body = normalise(" ".join(l.text for l in lines[1:])).lower()
                    if lines and re.fullmatch(name_pattern(VERSE[0]), lines[0].text) and \
                            all(w in body for w in VERSE[1]):
                        verse_read = lines[0].text
                        break
                if verse_read or time.monotonic() >= deadline:
                    break
                time.sleep(1)
            hints = x.run("xprop", "-id", str(wid), "WM_NORMAL_HINTS")
            hinted = all(re.search(r"%s size: %d by %d" % (kind, width, height), hints)
                         for kind in ("minimum", "maximum"))
            x.run("xdotool", "windowsize", str(wid), str(width + 200), str(height + 120))
            time.sleep(1.5)
            kept = wait_for(lambda: tuple(x.geometry(wid)[2:]) == (width, height), timeout=5)
            return {
                "hinted": hinted, "hints": hints.strip(), "kept": bool(kept),
                "resized": tuple(x.geometry(wid)[2:]),
                "dpi": dpi, "scale": scale, "label": label, "geometry": (left, top, width, height),
                "verse": verse_read, "seen": [l.text for l in lines], "shot": shot,
                "seconds": time.monotonic() - started,
            }
        finally:
            end_process(proc)


def check(result, baseline):
    """The failures of one scale's measurements, as text."""
    problems = []
    scale, label = result["scale"], result["label"]
    left, top, width, height = result["geometry"]
    expected = (DESIGN[0] * scale, DESIGN[1] * scale)
    if abs(width - expected[0]) > 1 or abs(height - expected[1]) > 1:
        problems.append("%s: the window is %d x %d, expected %.0f x %.0f within a pixel"
                        % (label, width, height, *expected))
    if left < 0 or top < 0 or left + width > SCREEN[0] or top + height > SCREEN[1]:
        problems.append("%s: the window at %d,%d (%d x %d) reaches off the %d x %d screen"
                        % (label, left, top, width, height, *SCREEN))
    elif abs(left - (SCREEN[0] - width) / 2) > 1 or abs(top - (SCREEN[1] - height) / 2) > 1:
        problems.append("%s: the window at %d,%d (%d x %d) is not centred on the screen"
                        % (label, left, top, width, height))
    if not result["hinted"]:
        problems.append("%s: the size hints do not hold %d x %d as the least and greatest: %s"
                        % (label, width, height, result["hints"]))
    if not result["kept"]:
        problems.append("%s: asked for another size, the window stayed %d x %d"
                        % (label, *result["resized"]))
    if not result["verse"]:
        problems.append("%s: OCR did not read %s and its text in the reading area; it read %r"
                        % (label, VERSE[0], result["seen"]))
    if baseline and scale > 1:
        outline = scaled(OUTLINE, scale)
        shown = detail(result["shot"], (left + outline[0], top + outline[1],
                                        outline[2], outline[3]))
        bl, bt = baseline["geometry"][:2]
        enlarged = detail(baseline["shot"], (bl + OUTLINE[0], bt + OUTLINE[1],
                                             OUTLINE[2], OUTLINE[3]), outline[2:])
        result["detail"] = (shown, enlarged)
        if shown < SHARPER * enlarged:
            problems.append("%s: the book's outline holds %.1f of detail, the 100 %% window's "
                            "enlarged %.1f: the picture looks enlarged" % (label, shown, enlarged))
    return problems


def main(argv):
    paths, status = command_line(
        argv, __doc__, lambda name: name.startswith("scale-") and name.endswith(".png"))
    if not paths:
        return status
    program, work, shots = paths
    started = time.monotonic()
    results, problems = {}, []
    with concurrent.futures.ThreadPoolExecutor(max_workers=PARALLEL) as pool:
        runs = {pool.submit(one_scale, program, work, shots, dpi, scale): dpi
                for dpi, scale in SCALES}
        for run in concurrent.futures.as_completed(runs):
            try:
                result = run.result()
                results[result["dpi"]] = result
            except (Failure, subprocess.SubprocessError) as failure:
                problems.append(str(failure))
    baseline = results.get(96)
    for dpi, _ in SCALES:
        if dpi in results:
            result = results[dpi]
            problems += check(result, baseline)
            line = "%s (LogPixels %d): window %d x %d at %d,%d; read %r; %.0f s" % (
                result["label"], dpi, result["geometry"][2], result["geometry"][3],
                result["geometry"][0], result["geometry"][1], result["verse"], result["seconds"])
            if "detail" in result:
                line += "; outline detail %.1f against %.1f enlarged" % result["detail"]
            print(line, flush=True)
    return outcome(started, shots, problems)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
