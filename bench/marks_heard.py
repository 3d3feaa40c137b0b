#!/usr/bin/env python3
"""Sets the word marks of ReadAloudMarksHeard beside the sound that was played.

Run by bench/read_aloud.sh with a PulseAudio whose null sink plays in real time:
    marks_heard.py --monitor SINK.monitor --log SERVER_LOG_DIR -- BENCH ARGS...
It records the sink's monitor with parec while BENCH runs (BENCH writes one line for each word the
page marked: "run marked_us word", system clock). Where the voice starts after a silence (the
verse's first word, and each word after a comma), the start of its sound in the recording is an
unambiguous moment; there each mark's time is compared with the sound's start. The sound's
clock: each block parec hands over is no later than its arrival, so the earliest arrival less
the samples before it dates the recording (at most one block of the monitor's latency late).
"""
import argparse
import glob
import os
import re
import statistics
import subprocess
import sys
import tempfile
import threading
import time

RATE = 16000
FRAME = RATE // 100  # 10 ms


def record(monitor):
    proc = subprocess.Popen(
        ["parec", "-d", monitor, "--raw", "--format=s16le", "--rate=%d" % RATE, "--channels=1",
         "--latency-msec=10"], stdout=subprocess.PIPE)
    state = {"data": bytearray(), "origin": None}

    def read():
        while True:
            block = os.read(proc.stdout.fileno(), 4096)
            if not block:
                return
            arrived = time.time()
            state["data"] += block
            origin = arrived - (len(state["data"]) // 2) / RATE
            if state["origin"] is None or origin < state["origin"]:
                state["origin"] = origin

    thread = threading.Thread(target=read, daemon=True)
    thread.start()
    return proc, thread, state


def sound_starts(data, origin, quiet_ms):
    """Times (s, system clock) where sound starts after at least quiet_ms of silence."""
    samples = memoryview(bytes(data)).cast("h")
    starts = []
    silent = quiet_ms  # the recording begins in silence
    for f in range(0, len(samples) - FRAME, FRAME):
        frame = samples[f:f + FRAME]
        loud = max(abs(min(frame)), abs(max(frame))) > 500
        if loud:
            if silent >= quiet_ms:
                # the first loud sample within the frame
                k = next(i for i, v in enumerate(frame) if abs(v) > 500)
                starts.append(origin + (f + k) / RATE)
            silent = 0
        else:
            silent += 10
    return starts


def server_marks(logdir):
    """Times (s, system clock) at which the server logged sending an index mark, in order."""
    times = []
    for path in glob.glob(os.path.join(logdir, "speech-dispatcher.log")):
        for line in open(path, errors="replace"):
            m = re.match(r"\[(\w+ \w+ +\d+ [\d:]+ \d+) : (\d+)\] speechd: +\d+:REPLY:\|700-",
                         line)
            if m:
                t = time.mktime(time.strptime(m.group(1), "%a %b %d %H:%M:%S %Y"))
                times.append(t + int(m.group(2)) / 1e6)
    return times


def summary(name, values):
    if not values:
        print("%s: none" % name)
        return
    print("%s: median %.2f ms, longest %.2f ms, shortest %.2f ms (%d words)" % (
        name, statistics.median(values), max(values), min(values), len(values)))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--monitor", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--quiet-ms", type=int, default=120)
    parser.add_argument("bench", nargs="+")
    parser.add_argument("--verbose", action="store_true")
    args = parser.parse_args()
    words_file = tempfile.NamedTemporaryFile(prefix="quorvane-words-", delete=False).name
    proc, thread, state = record(args.monitor)
    try:
        time.sleep(0.5)
        env = dict(os.environ, QUORVANE_BENCH_WORD_LOG=words_file)
        result = subprocess.call(args.bench, env=env)
        time.sleep(0.5)
    finally:
        proc.terminate()
        proc.wait()
        thread.join()
    runs = {}
    for line in open(words_file):
        run, marked, word = line.rstrip("\n").split(" ", 2)
        runs.setdefault(int(run), []).append((int(marked) / 1e6, word))
    os.unlink(words_file)
    starts = sound_starts(state["data"], state["origin"], args.quiet_ms)
    ahead, sent_to_marked = [], []
    sent = server_marks(args.log)
    print("recorded %.1f s of the sink's monitor; %d runs; %d starts of sound after >= %d ms "
          "of silence; %d marks in the server's log" % (
              len(state["data"]) / 2 / RATE, len(runs), len(starts), args.quiet_ms, len(sent)))
    all_marks = [m for r in sorted(runs) for m in runs[r]]
    skewed = 0
    if len(sent) == len(all_marks):
        # The log's seconds and microseconds are read apart, so a line written as the second
        # turns can be dated a whole second off; such lines are counted and left out.
        for m, s in zip(all_marks, sent):
            if abs(m[0] - s) < 0.5:
                sent_to_marked.append((m[0] - s) * 1000)
            else:
                skewed += 1
    if args.verbose:
        zero = all_marks[0][0] if all_marks else 0
        print("starts of sound:", " ".join("%.3f" % (s - zero) for s in starts))
        print("marks:", " ".join("%.3f:%s" % (m[0] - zero, m[1]) for m in all_marks))
    order = sorted(runs)
    for n, run in enumerate(order):
        marks = runs[run]
        # The words the voice begins after a silence: the first one and each after a comma.
        leading = [marks[0]] + [marks[i] for i in range(1, len(marks))
                                if marks[i - 1][1].endswith((",", ";", ":", "."))]
        # The run's sound: from a little before its first mark to its last mark's word, and never
        # into the next run's.
        begin, end = marks[0][0] - 1.0, marks[-1][0] + 1.5
        if n + 1 < len(order):
            end = min(end, runs[order[n + 1]][0][0] - 0.05)
        heard = [s for s in starts if begin <= s <= end]
        print("run %d: %d words marked, %d begin after a pause; %d starts of sound around them" % (
            run, len(marks), len(leading), len(heard)))
        if len(heard) != len(leading):
            print("  not compared: the starts of sound do not pair off with those words")
            continue
        for (t, word), s in zip(leading, heard):
            print("  %-10s mark %+7.1f ms ahead of its sound" % (word, (s - t) * 1000))
            ahead.append((s - t) * 1000)
    summary("mark ahead of the sound (+) or behind it (-), at words after a pause", ahead)
    if sent_to_marked:
        summary("server's log line sending the mark -> page marked", sent_to_marked)
        if skewed:
            print("  (%d log lines dated about a second off were left out)" % skewed)
    else:
        print("server's log: %d marks, page: %d marks; not paired" % (len(sent), len(all_marks)))
    return result


if __name__ == "__main__":
    sys.exit(main())
