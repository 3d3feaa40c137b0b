"""What the reading-aloud end-to-end tests share.

LOGGED_VOICE and logged_voice(): speech-dispatcher's generic module running a command of the
test's own that writes each text it is given to a file, with its rate to another, and then takes a
while, as a voice would. run_test(): how each of these tests is run and says how it went.
"""

import sys
import time

from xsession import Failure

LOGGED_SPEECHD_CONF = """\
AddModule "logged" "sd_generic" "logged.conf"
DefaultModule logged
AudioOutputMethod "alsa"
AudioALSADevice "null"
LogLevel 0
"""

# The generic module puts the text for $DATA into a shell command, where it stands once (the
# module replaces the first $DATA alone); the command records it, one text a line, with its rate,
# and then sleeps as long as a voice would speak (killed when it is cancelled): a screen reader's
# few words take a moment, a verse some seconds.
LOGGED_MODULE_CONF = """\
GenericExecuteSynth "printf '%%s\\\\n' \\'$DATA\\' | tee -a %(log)s | { read -r text; echo $RATE $text >> %(rates)s; sleep $(echo $text | awk '{ s = length($0) * %(character)s; print (s > %(seconds)s ? %(seconds)s : s) }'); }"
GenericRateAdd 0
GenericRateMultiply 100
GenericRateForceInteger 1
GenericLanguage "en" "en" "utf-8"
AddVoice "en" "MALE1" "logged"
"""


def logged_voice(log, character_seconds, utterance_seconds):
    """The module files of the logged voice ({file name: text}): the texts go to log, their rates
    to log + ".rates"; a text takes character_seconds a character, utterance_seconds at most."""
    return {"logged.conf": LOGGED_MODULE_CONF % {"log": log, "rates": log + ".rates",
                                                 "seconds": utterance_seconds,
                                                 "character": character_seconds}}


def given(log):
    """The texts the logged voice has been handed so far, one a line."""
    try:
        with open(log, encoding="utf-8", errors="replace") as texts:
            return texts.read().splitlines()
    except OSError:
        return []


def run_test(run):
    """Runs run(PROGRAM) with the program named on the command line; a Failure is said and
    makes the exit status 1."""
    started = time.monotonic()
    try:
        run(sys.argv[1])
    except Failure as failure:
        print("  FAIL  %s" % failure, flush=True)
        return 1
    print("  %.0f s" % (time.monotonic() - started))
    return 0
