#!/usr/bin/env python3
"""Reading aloud in Quorvane.exe where no voice can speak: under wine, whose speech service lists
voices but speaks with none of them.

A new wine 8 prefix has one voice token, "Wine Default Voice", under
HKLM\\Software\\Microsoft\\Speech\\Voices\\Tokens, with no language: a voice can be made with
it, but it refuses to speak (Speak() and SetVoice() are not implemented). The program is started
twice. First with that token and an English one added beside it ("Zara", British English by its
Language attribute): the verse's menu, "Read Aloud Options", "Voice" offers "Default Voice", then
the English voice, then wine's (the text's language first, though by name it would come last),
and wine's is chosen. Then with the tokens deleted from the registry, so that it finds no voice
at all: the Voice menu says so beneath "Default Voice". Each time the speed is raised
(Ctrl+Shift+Up, "Speed 110 %" at the foot of the page) and the read aloud key, Ctrl+Shift+U, is
pressed twice (the first time it tries to speak, the second time it already
knows it cannot), the foot of the page says why nothing is read, and the program must still
answer: the next arrow steps from Genesis 1:1 to Genesis 1:2, and the exit button ends it with
status 0. What the voice was asked is read from wine's notes of its unimplemented calls: with the
tokens, the chosen voice asked for once, one text to speak for the two presses, and the voice's
normal rate asked for once but no rate set (wine does not tell the normal rate, from which the
speed is a step), and the voice's word boundaries asked for once as it is made (wine refuses,
so the program would ask the voice where it is instead; that cannot be seen here, where nothing
is spoken); with no token, none of these. A screenshot of each step is kept in the shots directory.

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

from first_session import (NEXT_BUTTON_FROM_RIGHT, READING_AREA,  # noqa: E402
                           quit_with_the_exit_button, stop)
from ocr import find_line  # noqa: E402
from wine_program import WineSession  # noqa: E402
from winesession import Failure, run_in_new_prefix  # noqa: E402

# What the program passes to Speak(): asynchronous, replacing its own speech, plain text.
SPEAK_FLAGS = 0x1 | 0x2 | 0x10
# The voice's news it asks for (each word, SPEI_WORD_BOUNDARY), and the two bits SAPI wants set
# in every request of events (SPEI_RESERVED1 and SPEI_RESERVED2).
WORD_BOUNDARY = 1 << 5
EVENT_FLAG_CHECK = (1 << 30) | (1 << 33)
VOICE_TOKENS = r"HKLM\Software\Microsoft\Speech\Voices\Tokens"
# A voice token added to the prefix's: English (0x809, British English) by its Language
# attribute, where wine's own token tells no language; named so that it would come after
# wine's were the voices put in order by name alone.
ENGLISH_VOICE = "Zara"
ENGLISH_TOKEN = VOICE_TOKENS + r"\Quorvane English Voice"
# How long the program is given to find out it cannot speak before it is asked to step.
AFTER_THE_KEY = 3.0
# The foot of the reading page, where the reason nothing is read is shown, in the window.
STATUS_LINE = (READING_AREA[0], READING_AREA[1] + 372, READING_AREA[2], READING_AREA[3] - 372)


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


def open_the_voice_menu(s, label, accept, what, psm=4):
    """Opens the verse's menu, its "Read Aloud Options" and their "Voice", and gives what accept
    finds in the lines the screen shows then. The menus open over the page and right of it, and
    only that part of the screen is read, so that no line of the left page (the search field
    beside the voice menu) is joined to theirs."""
    ox, oy = s.origin()
    s.x.click(ox + READING_AREA[0] + 60, oy + READING_AREA[1] + 60, button=3)
    width, height = s.x.size
    left = ox + READING_AREA[0]
    menus = (left, 0, width - left, height)
    options = s.look_until("%s-verse-menu" % label, menus,
                           lambda lines: find_line(lines, r"\W*Read\s*Aloud\s*Options\W*"),
                           "the verse menu's 'Read Aloud Options'", in_window=False)
    s.x.click(*options.center)
    voice = s.look_until("%s-options" % label, menus,
                         lambda lines: find_line(lines, r"\W*Voice\W*"),
                         "the options' 'Voice'", in_window=False)
    s.x.click(*voice.center)
    return s.look_until("%s-voice-menu" % label, menus, accept, what, in_window=False, psm=psm)


# "Default Voice" as OCR reads it: the check mark of the voice in use, beside it, may come back
# as a letter of its own ("j Default Voice").
DEFAULT_VOICE = r"\W*(?:\w\W+)?Default\s*Voice\b.*"


def choose_the_voice(s, label):
    """With the prefix's token and the English one added: the menu offers the English voice
    beneath "Default Voice" and the prefix's, of no language, beneath that; the prefix's is
    chosen."""
    # The voice menu opens over the options' menu where the screen has no room to its right,
    # and OCR may join its lines to theirs: an entry is known by how its line starts, and picked
    # near its start.
    def accept(lines):
        default = find_line(lines, DEFAULT_VOICE)
        english = find_line(lines, r"\W*%s\b.*" % r"\s*".join(ENGLISH_VOICE.split()))
        token = find_line(lines, r"\W*Wine\s*Default\s*Voice\b.*")
        return (default and english and token and default.top < english.top < token.top
                and token)

    # Read as scattered text, which keeps the short entries apart from the options' beside them.
    token = open_the_voice_menu(s, label, accept,
                                "'Default Voice' above '%s' above the prefix's 'Wine Default "
                                "Voice'" % ENGLISH_VOICE, psm=11)
    print("    offers %s, then Wine Default Voice" % ENGLISH_VOICE, flush=True)
    s.x.click(token.left + 20, token.center[1])
    time.sleep(1.0)
    s.shot("%s-voice-chosen" % label)


def no_voice_to_choose(s, label):
    """With no token: the menu has "Default Voice" only, and says why beneath it."""
    def accept(lines):
        default = find_line(lines, DEFAULT_VOICE)
        # The reason is a disabled entry, in grey, which OCR reads less well than the rest.
        why = find_line(lines, r".*No\s*voice\s*can\s*speak\W*Windows\b.*installed\b.*")
        return default and why and why.top > default.top and why

    open_the_voice_menu(s, label, accept,
                        "'Default Voice' above 'No voice can speak: Windows has no voice "
                        "installed.'")
    print("    says Windows has no voice installed", flush=True)
    # The voice menu, the options and the verse's menu.
    s.x.key("Escape", "Escape", "Escape")
    time.sleep(1.0)
    s.shot("%s-menus-closed" % label)


def read_aloud_then_step(s, label, voices, why):
    s.next_step("%s: the window shows the first verse" % label)
    s.find_anchors("%s-started" % label)
    s.expect_verse("%s-started" % label, "Genesis 1:1", ["beginning", "heavens"])

    s.next_step("%s: the Voice menu" % label)
    voices(s, label)

    s.next_step("%s: press Ctrl+Shift+Up (faster), then Ctrl+Shift+U twice" % label)
    # The keyboard goes to the window the pointer has last clicked: there is no window manager
    # to give it the focus. The search field takes the click and does nothing with it.
    s.click_window(*s.search_field())
    s.x.key("ctrl+shift+Up")
    s.look_until("%s-faster" % label, STATUS_LINE,
                 lambda lines: find_line(lines, r".*Speed\s*110\b.*"),
                 "'Speed 110 %' at the foot of the page")
    s.x.key("ctrl+shift+u")
    time.sleep(AFTER_THE_KEY)
    s.alive()
    s.x.key("ctrl+shift+u")
    time.sleep(AFTER_THE_KEY)
    s.alive()
    # The foot of the page says why nothing is read, as Windows' error told it.
    s.look_until("%s-after-the-key" % label, STATUS_LINE,
                 lambda lines: find_line(lines, r".*voice\s*can\s*speak\W*" + why + r".*"),
                 "'No voice can speak: ...' at the foot of the page")

    s.next_step("%s: the next arrow still steps" % label)
    _, _, w, _ = s.x.geometry(s.wid)
    footer = s.anchors["footer"]
    s.click_window(w - NEXT_BUTTON_FROM_RIGHT, footer.top + footer.height // 2)
    s.expect_verse("%s-next" % label, "Genesis 1:2", ["formless", "waters"])

    quit_with_the_exit_button(s)


def session(x, program, shots, label, voices, why):
    """Runs the steps and gives the flags of each text the program asked wine's voice to speak
    and the number of voices it asked the voice to speak with (wine notes every call of its
    unimplemented Speak() and SetVoice() on the program's error output)."""
    proc = x.start_windows(program)
    try:
        read_aloud_then_step(WineSession(x, proc, shots), label, voices, why)
        output = proc.stderr.read()
    finally:
        stop(proc)
    x.wait_idle()
    # "fixme:sapi:spvoice_Speak (voice, text, flags, stream number): stub."; a purge has no text.
    calls = re.findall(r"spvoice_Speak \(\w+, (\w+), (0x[0-9a-f]+),", output)
    spoken = [int(flags, 16) for text, flags in calls if int(text, 16) != 0]
    # "fixme:sapi:spvoice_SetVoice (voice, token): stub."
    chosen = [t for t in re.findall(r"spvoice_SetVoice \(\w+, (\w+)\)", output)
              if int(t, 16) != 0]
    # "fixme:sapi:spvoice_GetRate (voice, rate): stub." and the same of SetRate.
    rates = {name: len(re.findall(r"spvoice_%s \(" % name, output))
             for name in ("GetRate", "SetRate")}
    # "fixme:sapi:spvoice_SetInterest (voice, interest, queued): stub.", the masks in hex.
    interests = [(int(interest, 16), int(queued, 16)) for interest, queued in
                 re.findall(r"spvoice_SetInterest \(\w+, (\w+), (\w+)\)", output)]
    return spoken, len(chosen), rates, interests


def voice_and_no_voice(x, program, shots):
    tokens = voice_tokens(x)
    if not tokens:
        raise Failure("the new prefix has no voice token under %s, so the program "
                      "would not try to speak with one" % VOICE_TOKENS)
    print("voice tokens of the prefix: %s" % ", ".join(tokens), flush=True)
    for key, name, value in ((ENGLISH_TOKEN, None, ENGLISH_VOICE),
                             (ENGLISH_TOKEN + r"\Attributes", "Name", ENGLISH_VOICE),
                             (ENGLISH_TOKEN + r"\Attributes", "Language", "809;9")):
        subprocess.run(["wine", "reg", "add", key] +
                       (["/v", name] if name else ["/ve"]) + ["/d", value, "/f"],
                       env=x.env, capture_output=True, text=True, timeout=120)
    x.wait_idle()
    # wine's notes of what its speech service was asked, and nothing else of wine's.
    x.env["WINEDEBUG"] = "-all,fixme+sapi"
    spoken, chosen, rates, interests = session(x, program, shots, "voice",
                                               choose_the_voice,
                                               r"Windows'?\s*voice\s*refused")
    # The words are asked for as the voice is made, once; wine refuses, and the program
    # goes on to ask the voice where it is instead (never seen here, as it cannot speak).
    wanted = WORD_BOUNDARY | EVENT_FLAG_CHECK
    if (len(interests) != 1 or any(interest & wanted != wanted or queued != interest
                                   for interest, queued in interests)):
        raise Failure("the voice should have been asked once for its word boundaries, "
                      "queued to be collected (0x%x set in both masks); it was asked %s"
                      % (wanted, ["(0x%x, 0x%x)" % pair for pair in interests]))
    # The speed is a step from the voice's normal rate, which the program asks for once;
    # wine does not tell it, so no rate is set that would pass for the reader's own.
    if rates != {"GetRate": 1, "SetRate": 0}:
        raise Failure("with the speed raised, the voice's normal rate should have been "
                      "asked for once and, not told, no rate set; GetRate() was called "
                      "%(GetRate)d times and SetRate() %(SetRate)d times" % rates)
    # The voice chosen is asked for as the first verse is handed over, once.
    if chosen != 1:
        raise Failure("the voice chosen in the menu should have been asked for once, "
                      "as the verse was handed over; it was asked for %d times" % chosen)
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
    spoken, chosen, rates, interests = session(x, program, shots, "no-voice",
                                               no_voice_to_choose,
                                               r"Windows\b.*installed")
    if spoken or chosen or any(rates.values()) or interests:
        raise Failure("with no voice installed, the program still asked a voice to "
                      "speak (%d times), asked for one (%d times), for its rate (%s) or "
                      "for its words (%d times)"
                      % (len(spoken), chosen, rates, len(interests)))


def main(argv):
    return run_in_new_prefix(argv, __doc__, voice_and_no_voice)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
