"""Whatever a test starts ends with it, however the test ends.

Importing this module (xsession does, so every end-to-end test does) gives the process a mark of
its own, a token in one environment variable, which every program started from it inherits, and
starts a watcher outside the test's own tree of processes. Once the test's process is gone,
whether it returned, raised, or was killed (with SIGKILL too, as ctest does when a test runs out
of time), the watcher ends every process whose environment still carries the token: SIGTERM
first, SIGKILL for whatever is still there after a grace period. A program that goes off on its
own (a daemon that forks into a session of its own, a server that outlives its client) still
carries the token, so it is found where a process group or a tree of children would miss it.

A test run from inside another keeps the outer marks and adds its own, so each watcher ends
what its own test started, and the outer one whatever is left at the end.

SIGTERM and SIGHUP to the test itself end it as an error does (SystemExit), so that its own
clean-up still runs; the watcher is only the last word. The test is sent SIGTERM when whatever
started it (ctest, a shell) goes, so that it does not run on alone.

Run as a program, "processguard.py command [argument...]" runs the command under the same guard
and exits with its status: the shell-script tests are run that way.
"""

import ctypes
import os
import secrets
import signal
import subprocess
import sys
import time

VARIABLE = "QUORVANE_TEST_GUARD"
PR_SET_PDEATHSIG = 1
# How long a process is given to end by itself after SIGTERM before it is killed.
GRACE = 5.0

_token = None
# The writing end of the watcher's pipe, held open for as long as this process lives.
_write_end = None


def marked(token):
    """The processes, other than this one, whose environment carries token."""
    needle = (VARIABLE + "=").encode()
    token = token.encode()
    found = []
    for name in os.listdir("/proc"):
        if not name.isdigit() or int(name) == os.getpid():
            continue
        try:
            with open("/proc/%s/environ" % name, "rb") as environ:
                entries = environ.read().split(b"\0")
        except OSError:
            # Gone meanwhile, or not ours to read (and so not started by the test).
            continue
        for entry in entries:
            if entry.startswith(needle) and token in entry[len(needle):].split(b":"):
                found.append(int(name))
                break
    return found


def command_name(pid):
    try:
        with open("/proc/%d/cmdline" % pid, "rb") as cmdline:
            return cmdline.read().replace(b"\0", b" ").decode(errors="replace").strip()
    except OSError:
        return "?"


def end_marked(token, grace=GRACE, report=None):
    """Ends every process carrying token and returns how many there were. A zombie has no
    environment left to read, so what is waited for is only what still runs."""
    asked = set()
    deadline = time.monotonic() + grace
    # After SIGKILL a process needs only the kernel's time to go; this bounds the wait for one
    # that cannot (stuck in the kernel), so that the watcher itself always ends.
    give_up = deadline + 5.0
    while time.monotonic() < give_up:
        pids = marked(token)
        if not pids:
            break
        kill = time.monotonic() >= deadline
        for pid in pids:
            if pid in asked and not kill:
                continue
            if pid not in asked and report:
                report("ending %d %s" % (pid, command_name(pid)))
            try:
                os.kill(pid, signal.SIGKILL if kill else signal.SIGTERM)
                # A stopped process would not see SIGTERM until it is let go on.
                if not kill:
                    os.kill(pid, signal.SIGCONT)
            except ProcessLookupError:
                pass
            asked.add(pid)
        time.sleep(0.1)
    return len(asked)


def _leave_on_signal(signum, frame):
    raise SystemExit(128 + signum)


def _end_with_parent():
    """A test whose runner goes (ctest killed, the terminal closed) is told to end as well,
    rather than running on with nobody to hear its result. The kernel tells it when the thread
    that started it ends, so a test that starts another test does that from its main thread."""
    parent = os.getppid()
    try:
        libc = ctypes.CDLL(None, use_errno=True)
        libc.prctl(PR_SET_PDEATHSIG, signal.SIGTERM, 0, 0, 0)
    except (OSError, AttributeError):
        return
    # The runner may have gone before that was asked.
    if os.getppid() != parent:
        os.kill(os.getpid(), signal.SIGTERM)


def guard():
    """Marks this process and starts its watcher; once per process, before anything is started.
    Returns the token."""
    global _token, _write_end
    if _token:
        return _token
    token = secrets.token_hex(8)
    # Only this process holds the writing end, so the watcher reads the end of the file when
    # this process is gone, however it went (the descriptor is not inherited by programs it
    # starts).
    read_end, write_end = os.pipe()
    watcher_env = {k: v for k, v in os.environ.items() if k != VARIABLE}
    starter = subprocess.Popen(
        [sys.executable, os.path.abspath(__file__), "--watch", token, str(read_end)],
        pass_fds=(read_end,), env=watcher_env, stdin=subprocess.DEVNULL,
        stdout=subprocess.DEVNULL, start_new_session=True)
    os.close(read_end)
    # The starter forks the watcher and returns at once: the watcher is then no child of the
    # test, which a time-out's kill of the test's tree would take with it.
    starter.wait()
    if starter.returncode != 0:
        os.close(write_end)
        raise RuntimeError("the process guard's watcher did not start")
    _write_end = write_end
    outer = os.environ.get(VARIABLE)
    os.environ[VARIABLE] = outer + ":" + token if outer else token
    for signum in (signal.SIGTERM, signal.SIGHUP):
        if signal.getsignal(signum) == signal.SIG_DFL:
            signal.signal(signum, _leave_on_signal)
    _end_with_parent()
    _token = token
    return token


def _watch(token, read_end):
    if os.fork() != 0:
        os._exit(0)
    # The watcher: in a session of its own (a terminal's Ctrl+C reaches the test, not this), its
    # parent gone, so nothing that ends the test's tree ends it too.
    signal.signal(signal.SIGINT, signal.SIG_IGN)
    signal.signal(signal.SIGTERM, signal.SIG_IGN)
    signal.signal(signal.SIGHUP, signal.SIG_IGN)
    # Holding no folder of the test's, which may be deleted while it waits.
    os.chdir("/")
    while True:
        try:
            if not os.read(read_end, 4096):
                break
        except InterruptedError:
            continue
    left = end_marked(token, report=_say)
    if left:
        _say("the test left %d process(es) running; they are ended" % left)
    os._exit(0)


def _say(line):
    # The test's output, while anyone still reads it: after a time-out ctest has stopped
    # reading, and the clean-up must go on regardless.
    try:
        print("processguard: " + line, file=sys.stderr, flush=True)
    except OSError:
        pass


def _run(argv):
    guard()
    # Asked to end while the command runs, this process leaves at once (SystemExit): the
    # command carries the mark, so the watcher ends it and all it started.
    status = subprocess.call(argv)
    # A command ended by a signal leaves as a shell reports it, 128 and the signal's number.
    sys.exit(128 - status if status < 0 else status)


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "--watch":
        _watch(sys.argv[2], int(sys.argv[3]))
    elif len(sys.argv) < 2:
        print("usage: processguard.py command [argument...]", file=sys.stderr)
        sys.exit(2)
    else:
        _run(sys.argv[1:])
