#!/usr/bin/env python3
"""Quorvane as a screen reader meets it: through the AT-SPI registry, on a private X server.

Each start builds a fresh desktop of its own (Xvfb, a session bus, the accessibility bus and its
registry), starts the real program and then, only through AT-SPI:
  - waits until the program has registered with the registry;
  - lists its accessible tree and finds the named buttons and the verse labels;
  - presses "Next verse" through the action interface and reads the new verse reference.
The program must register in every start: a harness that works only some of the time hides
real faults, so the test starts it several times (10 by default) and counts.

What Qt 5.15's AT-SPI bridge needs (read in qtbase's linuxaccessibility/dbusconnection.cpp and
atspiadaptor.cpp, and measured here):
  1. A session bus that the program can reach (DBUS_SESSION_BUS_ADDRESS). Without one the
     bridge gives up at once: it does not even look at the AT_SPI_BUS property of the root
     window, which Qt's comment says is there for programs run as root. Measured: with the
     property set and no session bus, 0 registrations in 4 starts. A bare Xvfb has no session
     bus, so the test runs its own dbus-daemon.
  2. org.a11y.Bus on that session bus (at-spi-bus-launcher). The bridge asks it for the
     accessibility bus's address (GetAddress), and, as well, reads the root window's
     AT_SPI_BUS property; both paths connect under one connection name, "a11y", and the
     toolkit's connectToBus hands back an existing connection of that name as it is. So the
     first address tried wins: if the property names a bus that is gone or not yet listening
     (a launcher left from an earlier run on the same display, or a second launcher started by
     D-Bus activation that then loses the name), the connection stays dead and registering
     fails with "Not connected to D-Bus server". That is the one path in the source that gives
     the first try's message in some runs only; it was read there, not reproduced here (a
     launcher racing an activated one still registered in 6 of 6 starts). The test therefore uses a new display each time, starts exactly one launcher, waits for it to
     own org.a11y.Bus without asking for it first (NameHasOwner does not activate a second
     one), and checks that the root window's AT_SPI_BUS equals GetAddress's answer and that
     this bus answers before the program starts.
  3. The registry (org.a11y.atspi.Registry on the accessibility bus). The bridge registers
     with one blocking Embed call when it switches on; the accessibility bus would start
     at-spi2-registryd on demand, but the test starts it and waits for its name first, so the
     program never races the registry's start.
  4. QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1: Qt 5 switches its bridge on only when
     org.a11y.Status says a screen reader is enabled, which no one says here.
  5. No AT_SPI_BUS_ADDRESS in the program's environment. Qt 6.4's bridge, given that variable,
     connects to the bus inside the constructor of its connection object and announces
     "enabled" there, before the bridge has connected to that announcement; it then never
     registers (0 of 10 starts). Without it, the bridge asks org.a11y.Bus, as in a desktop
     session, and registers (10 of 10). Qt 5 registers either way.
With these, every start registers (10 of 10 in each of several runs).

usage: accessibility_tree.py PROGRAM [STARTS]
"""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from xsession import Failure, XServer, end_process, wait_for  # noqa: E402

LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
REGISTRY = "org.a11y.atspi.Registry"
BUTTONS = ["Previous verse", "Next verse", "About Quorvane", "Minimize", "Exit"]
FIRST = ("Genesis 1:1", "In the beginning, God created the heavens and the earth.")
SECOND = "Genesis 1:2"


def gio():
    import gi
    gi.require_version("Gio", "2.0")
    from gi.repository import Gio, GLib
    return Gio, GLib


class Bus:
    """A plain D-Bus client connection, for the few questions the harness asks."""

    def __init__(self, address):
        Gio, self.GLib = gio()
        flags = (Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
                 | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION)
        self.conn = Gio.DBusConnection.new_for_address_sync(address, flags, None, None)

    def call(self, dest, path, iface, method, args=None, reply=None):
        GLib = self.GLib
        result = self.conn.call_sync(dest, path, iface, method, args,
                                     GLib.VariantType(reply) if reply else None, 0, 10000, None)
        return result.unpack() if result else None

    def has_owner(self, name):
        return self.call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                         "NameHasOwner", self.GLib.Variant("(s)", (name,)), "(b)")[0]

    def start_service(self, name):
        self.call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                  "StartServiceByName", self.GLib.Variant("(su)", (name, 0)), "(u)")

    def close(self):
        self.conn.close_sync(None)


class AccessibilityDesktop:
    """A session bus, the accessibility bus and its registry on an X server, ready for use."""

    def __init__(self, xserver):
        self.x = xserver
        self.procs = []
        self.env = None

    def __enter__(self):
        env = dict(self.x.env)
        daemon = self.spawn(["dbus-daemon", "--session", "--nofork", "--print-address=1"], env,
                            stdout=subprocess.PIPE)
        session = daemon.stdout.readline().strip()
        if not session:
            raise Failure("the session bus did not start")
        env["DBUS_SESSION_BUS_ADDRESS"] = session
        self.spawn([LAUNCHER, "--launch-immediately"], env)
        bus = Bus(session)
        if not wait_for(lambda: bus.has_owner("org.a11y.Bus"), timeout=15):
            raise Failure("at-spi-bus-launcher did not take org.a11y.Bus")
        address = bus.call("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress",
                           None, "(s)")[0]
        bus.close()
        announced = self.x.run("xprop", "-root", "AT_SPI_BUS", check=False)
        if address not in announced:
            raise Failure("the root window announces another accessibility bus: %r, not %r"
                          % (announced.strip(), address))
        a11y = Bus(address)
        a11y.start_service(REGISTRY)
        if not wait_for(lambda: a11y.has_owner(REGISTRY), timeout=15):
            raise Failure("the AT-SPI registry did not start")
        a11y.close()
        env["AT_SPI_BUS_ADDRESS"] = address
        self.env = env
        return self

    def spawn(self, args, env, stdout=subprocess.DEVNULL):
        proc = subprocess.Popen(args, env=env, stdout=stdout, stderr=subprocess.DEVNULL,
                                text=True)
        self.procs.append(proc)
        return proc

    def __exit__(self, *exc):
        for proc in reversed(self.procs):
            end_process(proc)


def find_all(root, predicate, limit=2000):
    """The accessibles below root (breadth first) for which predicate holds."""
    found, queue, seen = [], [root], 0
    while queue and seen < limit:
        node = queue.pop(0)
        seen += 1
        try:
            if predicate(node):
                found.append(node)
            queue.extend(node.get_child_at_index(i) for i in range(node.get_child_count()))
        except Exception:  # an object that went away while we looked
            continue
    return [node for node in found if node is not None]


def one_start(program):
    """Runs one start in a desktop of its own; raises Failure with what went wrong."""
    with XServer() as x, AccessibilityDesktop(x) as desktop:
        # libatspi reads these when it first connects, so they are set before it is imported.
        os.environ.update({k: desktop.env[k] for k in
                           ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS")})
        import pyatspi

        env = dict(desktop.env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                   QT_LOGGING_RULES="qt.qpa.*=false")
        # The program finds the bus as a desktop session's programs do, not by this variable:
        # given it, Qt 6.4's bridge connects while it is still being made and announces that
        # before anyone listens, and then never registers.
        del env["AT_SPI_BUS_ADDRESS"]
        proc = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE, text=True)
        try:
            def application():
                desk = pyatspi.Registry.getDesktop(0)
                for i in range(desk.childCount):
                    app = desk.getChildAtIndex(i)
                    try:
                        if app is not None and app.get_process_id() == proc.pid:
                            return app
                    except Exception:
                        continue
                return None

            started = time.monotonic()
            app = wait_for(lambda: proc.poll() is None and application(), timeout=30)
            if not app:
                raise Failure("the program did not register with the AT-SPI registry")
            print("  registered after %.1f s as %r" % (time.monotonic() - started, app.name),
                  flush=True)

            def controls():
                app.clear_cache()
                return find_all(app, lambda n: n.getRole() in (pyatspi.ROLE_PUSH_BUTTON,
                                                              pyatspi.ROLE_LABEL))

            def named(nodes, name):
                return [n for n in nodes if n.name == name]

            # The window appears in the tree once it is shown, a moment after registering.
            nodes = wait_for(lambda: (lambda n: n if named(n, FIRST[0]) else None)(controls()),
                             timeout=15) or controls()
            for name in BUTTONS:
                buttons = [n for n in named(nodes, name) if n.getRole() == pyatspi.ROLE_PUSH_BUTTON]
                if len(buttons) != 1:
                    raise Failure("expected one button named %r, found %d; names: %s"
                                  % (name, len(buttons), sorted({n.name for n in nodes})))
            for text in FIRST:
                if not named(nodes, text):
                    raise Failure("no label reads %r; names: %s"
                                  % (text, sorted({n.name for n in nodes})))

            nxt = [n for n in named(nodes, "Next verse")][0]
            action = nxt.queryAction()
            names = [action.getName(i) for i in range(action.nActions)]
            if "Press" not in names:
                raise Failure("'Next verse' offers no Press action, only %s" % names)
            action.doAction(names.index("Press"))
            if not wait_for(lambda: named(controls(), SECOND), timeout=10):
                raise Failure("after pressing 'Next verse' no label reads %r" % SECOND)
            print("  pressed 'Next verse': the reference now reads %r" % SECOND, flush=True)
        finally:
            end_process(proc, 10)


def main():
    if len(sys.argv) == 3 and sys.argv[2] == "--once":
        try:
            one_start(sys.argv[1])
        except Failure as failure:
            print("  FAILED: %s" % failure, flush=True)
            return 1
        return 0

    program = sys.argv[1]
    starts = int(sys.argv[2]) if len(sys.argv) > 2 else 10
    good = 0
    for start in range(1, starts + 1):
        print("start %d of %d" % (start, starts), flush=True)
        # A process of its own per start: libatspi keeps its first bus for the process's life.
        done = subprocess.run([sys.executable, os.path.abspath(__file__), program, "--once"],
                              timeout=120)
        good += done.returncode == 0
    print("registered and answered in %d of %d starts" % (good, starts))
    return 0 if good == starts else 1


if __name__ == "__main__":
    sys.exit(main())
