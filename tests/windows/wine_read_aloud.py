#!/usr/bin/env python3
"""Reading aloud in Quorvane.exe where no voice can speak: under wine, whose speech service lists
voices but speaks with none of them.

A new wine 8 prefix has one voice token, "Wine Default Voice", under
HKLM\\Software\\Microsoft\\Speech\\Voices\\Tokens: a voice can be made with it, but it refuses to
speak (Speak() is not implemented). The program is started twice, first with that token, then
with the tokens deleted from the registry, so that it finds no voice at all. Each time the read
aloud key, Ctrl+Shift+U, is pressed twice (the first time it tries to speak, the second time it
already knows it cannot), and the program must still answer: the next arrow steps from Genesis 1:1
to Genesis 1:2, and the exit button ends it with status 0. What the voice was asked is read from
wine's notes of its unimplemented calls: with the token, one text to speak for the two presses;
with no token, none. A screenshot of each step is kept in the shots directory.

usage: wine_read_aloud.py QUORVANE_EXE WORK_DIR SHOTS_DIR
"""

import os
import re
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
sys.path.insert(0, HERE)

from first_session import NEXT_BUTTON_FROM_RIGHT, quit_with_the_exit_button, stop  # noqa: E402
from wine_program import WineSession  # noqa: E402
from winesession import Failure, WineServer, command_line, outcome  # noqa: E402

# What the program passes to Speak(): asynchronous, replacing its own speech, plain text.
SPEAK_FLAGS = 0x1 | 0x2 | 0x10
VOICE_TOKENS = r"HKLM\Software\Microsoft\Speech\Voices\Tokens"
# How long the program is given to find out it cannot speak before it is asked to step.
AFTER_THE_KEY = 3.0


def voice_tokens(x):
    """The names of the voice tokens in the prefix's registry (an empty list when the key is
    missing)."""
    done = subprocess.run(["wine", "reg", "query", VOICE_TOKENS], env=x.env,
                          capture_output=True, text=True, timeout=120)
    if done.returncode != 0:
        return []
    prefix = VOICE_TOKENS.split("\\", 1)[1].lower()
    return [line.strip().rsplit("\\", 1)[-1] for line in done.stdout.splitlines()
            if line.strip().lower().startswith("hkey_local_machine\\" + prefix + "\\")]


def read_aloud_then_step(s, label):
    s.next_step("%s: the window shows the first verse" % label)
    s.find_anchors("%s-started" % label)
    s.expect_verse("%s-started" % label, "Genesis 1:1", ["beginning", "heavens"])

    s.next_step("%s: press Ctrl+Shift+U twice" % label)
    # The keyboard goes to the window the pointer has last clicked: there is no window manager
    # to give it the focus. The search field takes the click and does nothing with it.
    s.click_window(*s.search_field())
    s.x.key("ctrl+shift+u")
    time.sleep(AFTER_THE_KEY)
    s.alive()
    s.x.key("ctrl+shift+u")
    time.sleep(AFTER_THE_KEY)
    s.alive()
    s.shot("%s-after-the-key" % label)

    s.next_step("%s: the next arrow still steps" % label)
    _, _, w, _ = s.x.geometry(s.wid)
    footer = s.anchors["footer"]
    s.click_window(w - NEXT_BUTTON_FROM_RIGHT, footer.top + footer.height // 2)
    s.expect_verse("%s-next" % label, "Genesis 1:2", ["formless", "waters"])

    quit_with_the_exit_button(s)


def session(x, program, shots, label):
    """Runs the steps and gives the flags of each text the program asked wine's voice to speak
    (wine notes every call of its unimplemented Speak() on the program's error output)."""
    proc = x.start_windows(program)
    try:
        read_aloud_then_step(WineSession(x, proc, shots), label)
        output = proc.stderr.read()
    finally:
        stop(proc)
    x.wait_idle()
    # "fixme:sapi:spvoice_Speak (voice, text, flags, stream number): stub."; a purge has no text.
    calls = re.findall(r"spvoice_Speak \(\w+, (\w+), (0x[0-9a-f]+),", output)
    return [int(flags, 16) for text, flags in calls if int(text, 16) != 0]


def main(argv):
    paths, status = command_line(argv, __doc__, lambda name: name.endswith(".png"))
    if not paths:
        return status
    program, work, shots = paths
    started = time.monotonic()
    try:
        with WineServer(work) as x:
            print("wine prefix ready in %.1f s" % (time.monotonic() - started), flush=True)
            tokens = voice_tokens(x)
            if not tokens:
                raise Failure("the new prefix has no voice token under %s, so the program "
                              "would not try to speak with one" % VOICE_TOKENS)
            print("voice tokens of the prefix: %s" % ", ".join(tokens), flush=True)
            # wine's notes of what its speech service was asked, and nothing else of wine's.
            x.env["WINEDEBUG"] = "-all,fixme+sapi"
            spoken = session(x, program, shots, "voice")
            # The first press tries the voice and finds it cannot speak; the second is told so
            # without asking again.
            if spoken != [SPEAK_FLAGS]:
                raise Failure("with a voice, the two presses of the key should have asked it "
                              "to speak once, with the flags 0x%x; they asked %s"
                              % (SPEAK_FLAGS, ["0x%x" % f for f in spoken]))

            subprocess.run(["wine", "reg", "delete", VOICE_TOKENS, "/f"], env=x.env,
                           capture_output=True, text=True, timeout=120)
            x.wait_idle()
            left = voice_tokens(x)
            if left:
                raise Failure("the voice tokens were not deleted: %s" % ", ".join(left))
            print("voice tokens deleted", flush=True)
            spoken = session(x, program, shots, "no-voice")
            if spoken:
                raise Failure("with no voice installed, the program still asked a voice to "
                              "speak (%d times)" % len(spoken))
    except Failure as failure:
        return outcome(started, shots, [str(failure)])
    return outcome(started, shots, [])


if __name__ == "__main__":
    sys.exit(main(sys.argv))
