#!/usr/bin/python3
"""The real `lumino` as a screen reader meets it: on a private session bus
with its own accessibility bus and a virtual X display, each test starts the
program with a fresh data folder, walks the accessible tree through AT-SPI
and operates the controls the way a screen reader does.

Run by CTest inside `dbus-run-session`:
    screen_reader_test.py LUMINO AT_SPI_BUS_LAUNCHER XVFB
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

LUMINO, BUS_LAUNCHER, XVFB = sys.argv[1:4]
del sys.argv[1:4]

# How long any awaited condition may take before the test fails.
TIMEOUT = 20.0


def wait_for(condition, what, timeout=TIMEOUT):
    """The condition's first true value, polled until `timeout` seconds."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError("timed out waiting for " + what)
        time.sleep(0.02)


class Display:
    """A virtual X display of its own: Xvfb picks a free number."""

    def __init__(self):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            [XVFB, "-displayfd", str(write_end), "-screen", "0", "1280x720x24", "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        with os.fdopen(read_end, "rb") as pipe:
            while not number.endswith(b"\n"):
                chunk = pipe.read(1)
                if not chunk:
                    break
                number += chunk
        if not number.strip():
            raise RuntimeError("Xvfb did not start")
        self.name = ":" + number.decode().strip()

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=TIMEOUT)


def start_accessibility_bus():
    """The accessibility bus of this session, up before any client asks."""
    from gi.repository import Gio, GLib
    launcher = subprocess.Popen([BUS_LAUNCHER, "--launch-immediately"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)

    def owned():
        reply = session.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                  "NameHasOwner", GLib.Variant("(s)", ("org.a11y.Bus",)), None,
                                  Gio.DBusCallFlags.NONE, -1, None)
        return reply.unpack()[0]

    wait_for(owned, "the accessibility bus")
    return launcher


display = None
launcher = None


def setUpModule():
    global display, launcher, pyatspi
    display = Display()
    launcher = start_accessibility_bus()
    import pyatspi as module
    pyatspi = module


def tearDownModule():
    if launcher:
        launcher.terminate()
        launcher.wait(timeout=TIMEOUT)
    if display:
        display.stop()


def states(node):
    return node.getState()


def showing(node):
    return states(node).contains(pyatspi.STATE_SHOWING)


def walk(node):
    """`node` and every node under it, in the tree's order."""
    yield node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child)


def action_names(node):
    try:
        action = node.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def do_action(node, name):
    action = node.queryAction()
    for i in range(action.nActions):
        if action.getName(i) == name:
            return action.doAction(i)
    raise AssertionError("%r offers no %s action, only %s" % (node.name, name, action_names(node)))


class Lumino:
    """A started `lumino` on the test's display and bus, with its own data folder."""

    def __init__(self, *arguments):
        self.folder = tempfile.mkdtemp(prefix="lumino-a11y-")
        self.data = os.path.join(self.folder, "data")
        runtime = os.path.join(self.folder, "runtime")
        os.mkdir(runtime, 0o700)
        env = dict(os.environ)
        for name in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QT_LOGGING_RULES"):
            env.pop(name, None)
        env.update(DISPLAY=display.name, XDG_RUNTIME_DIR=runtime, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                   QT_ACCESSIBILITY="1")
        self.errors = open(os.path.join(self.folder, "stderr"), "w+b")
        self.process = subprocess.Popen([LUMINO, "--data-dir", self.data, *arguments], env=env,
                                        stdout=subprocess.DEVNULL, stderr=self.errors)
        self.app = wait_for(self._application, "Lumino's window on the accessibility bus")
        pyatspi.Accessible.set_cache_mask(self.app, 0)
        self.window = self.app.getChildAtIndex(0)

    def _application(self):
        if self.process.poll() is not None:
            raise AssertionError("lumino ended with %d: %s" % (self.process.returncode, self.log()))
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.get_process_id() == self.process.pid and app.childCount > 0:
                frame = app.getChildAtIndex(0)
                if frame is not None and frame.childCount > 0:
                    return app
        return None

    def log(self):
        self.errors.flush()
        self.errors.seek(0)
        return self.errors.read().decode(errors="replace")

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=TIMEOUT)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.errors.close()
        shutil.rmtree(self.folder, ignore_errors=True)

    def nodes(self):
        return list(walk(self.window))

    def find(self, role, name, shown=True):
        """The node of `role` named `name` (that shows, unless `shown` is None), or None."""
        for node in walk(self.window):
            if node.getRole() == role and node.name == name and (shown is None or showing(node) == shown):
                return node
        return None

    def control(self, role, name):
        return wait_for(lambda: self.find(role, name), "%s %r to show" % (pyatspi.Role(role), name))

    def settings(self):
        try:
            with open(os.path.join(self.data, "settings.json"), encoding="utf-8") as f:
                return json.load(f)
        except (OSError, ValueError):
            return {}


class ScreenReaderTest(unittest.TestCase):

    def start(self, *arguments):
        lumino = Lumino(*arguments)
        self.addCleanup(lumino.stop)
        return lumino

    def assertShows(self, lumino, expected):
        """Each (role, name) of `expected` shows in the tree."""
        seen = [(n.getRole(), n.name) for n in lumino.nodes() if showing(n)]
        for role, name in expected:
            self.assertIn((role, name), seen, "%s %r is not in the tree; it holds %s" % (pyatspi.Role(role), name, seen))

    def test_the_main_screen_names_each_control_with_its_role_and_state(self):
        lumino = self.start("--device-model", "iPhone")
        self.assertEqual(lumino.window.getRole(), pyatspi.ROLE_FRAME)
        self.assertShows(lumino, [
            (pyatspi.ROLE_LIST, "Saved messages"),
            (pyatspi.ROLE_LIST_ITEM, "Merry Christmas 🎄"),
            (pyatspi.ROLE_CHECK_BOX, "Vibrate"),
            (pyatspi.ROLE_CHECK_BOX, "Loop"),
            (pyatspi.ROLE_PUSH_BUTTON, "Save message"),
            (pyatspi.ROLE_PUSH_BUTTON, "Line 1"),
            (pyatspi.ROLE_PUSH_BUTTON, "Line 2"),
            (pyatspi.ROLE_PUSH_BUTTON, "DISPLAY"),
            (pyatspi.ROLE_SLIDER, "Colour of line 1"),
            (pyatspi.ROLE_SLIDER, "Speed of line 1"),
            (pyatspi.ROLE_CHECK_BOX, "No grid"),
            (pyatspi.ROLE_CHECK_BOX, "Round"),
            (pyatspi.ROLE_CHECK_BOX, "Square"),
            (pyatspi.ROLE_PUSH_BUTTON, "Rate Lumino"),
            (pyatspi.ROLE_PUSH_BUTTON, "About Lumino"),
            (pyatspi.ROLE_PUSH_BUTTON, "Share"),
        ])
        self.assertTrue(lumino.find(pyatspi.ROLE_CHECK_BOX, "Loop").getState().contains(pyatspi.STATE_CHECKED))
        self.assertTrue(lumino.find(pyatspi.ROLE_CHECK_BOX, "No grid").getState().contains(pyatspi.STATE_CHECKED))
        self.assertFalse(lumino.find(pyatspi.ROLE_CHECK_BOX, "Round").getState().contains(pyatspi.STATE_CHECKED))
        for name in ("DISPLAY", "Share", "Line 1"):
            self.assertTrue(lumino.find(pyatspi.ROLE_PUSH_BUTTON, name).getState().contains(pyatspi.STATE_FOCUSABLE), name)
        # Line 2's own controls and the emoji wait hidden until they are used.
        self.assertIsNone(lumino.find(pyatspi.ROLE_SLIDER, "Speed of line 2"))
        self.assertIsNone(lumino.find(pyatspi.ROLE_PUSH_BUTTON, "🎁"))


if __name__ == "__main__":
    unittest.main(verbosity=2)
