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
# How long a started lumino may take to show its window on the bus.
STARTUP_TIMEOUT = 60.0


def wait_for(condition, what, timeout=TIMEOUT):
    """The condition's first true value, polled until `timeout` seconds;
    `what` (or what it returns, when it is a function) says what failed."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError("timed out waiting for " + (what() if callable(what) else what))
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
    # The launcher puts the bus's socket in the runtime folder (the home's
    # cache without one): a folder of this run's own keeps two runs on one
    # machine from taking over each other's bus.
    runtime = tempfile.mkdtemp(prefix="lumino-a11y-bus-")
    launcher = subprocess.Popen([BUS_LAUNCHER, "--launch-immediately"],
                                env=dict(os.environ, XDG_RUNTIME_DIR=runtime),
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)

    def owned():
        reply = session.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                  "NameHasOwner", GLib.Variant("(s)", ("org.a11y.Bus",)), None,
                                  Gio.DBusCallFlags.NONE, -1, None)
        return reply.unpack()[0]

    wait_for(owned, "the accessibility bus")
    return launcher, runtime


display = None
launcher = None
bus_runtime = None


def setUpModule():
    global display, launcher, bus_runtime, pyatspi
    display = Display()
    launcher, bus_runtime = start_accessibility_bus()
    import pyatspi as module
    pyatspi = module


def tearDownModule():
    if launcher:
        launcher.terminate()
        launcher.wait(timeout=TIMEOUT)
    if bus_runtime:
        shutil.rmtree(bus_runtime, ignore_errors=True)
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
        # A start under the sanitizers on a loaded machine takes a while.
        self.app = wait_for(self._application, self._not_there, timeout=STARTUP_TIMEOUT)
        pyatspi.Accessible.set_cache_mask(self.app, 0)
        self.window = self.app.getChildAtIndex(0)

    def _application(self):
        if self.process.poll() is not None:
            raise AssertionError("lumino ended with %d: %s" % (self.process.returncode, self.log()))
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            # An application that went away meanwhile answers with an error:
            # it is not ours, and the others are still looked at.
            try:
                app = desktop.getChildAtIndex(i)
                if app is None or app.get_process_id() != self.process.pid or app.childCount == 0:
                    continue
                frame = app.getChildAtIndex(0)
                if frame is not None and frame.childCount > 0:
                    return app
            except Exception:
                continue
        return None

    def _not_there(self):
        """What the bus holds instead, and what lumino said, for the failure."""
        seen = []
        try:
            desktop = pyatspi.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                try:
                    app = desktop.getChildAtIndex(i)
                    seen.append("%s (pid %s, %d children)" % (app.name, app.get_process_id(), app.childCount))
                except Exception as e:
                    seen.append("an application that does not answer: %s" % e)
        except Exception as e:
            seen.append("no desktop: %s" % e)
        return ("Lumino's window on the accessibility bus (pid %d); the bus holds %s; lumino said: %s"
                % (self.process.pid, seen or "no application", self.log()[-2000:]))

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

    def saved_messages(self):
        folder = os.path.join(self.data, "Documents")
        texts = []
        for name in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
            with open(os.path.join(folder, name), encoding="utf-8", errors="replace") as f:
                texts.append(f.read())
        return texts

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

    def test_pressing_display_starts_display_mode_and_the_backdrop_ends_it(self):
        lumino = self.start()
        do_action(lumino.control(pyatspi.ROLE_PUSH_BUTTON, "DISPLAY"), "Press")
        back = lumino.control(pyatspi.ROLE_PUSH_BUTTON, "Back to the main screen")
        # The sign covers the window: the main screen's controls are gone from
        # view; what shows is the way back and the sign's lines.
        controls = (pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_SLIDER, pyatspi.ROLE_LIST,
                    pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_TEXT)
        reachable = lambda: [(n.getRoleName(), n.name) for n in lumino.nodes() if n.getRole() in controls and showing(n)]
        wait_for(lambda: reachable() == [("push button", "Back to the main screen")],
                 lambda: "only the way back to show; still showing: %s" % reachable())
        wait_for(lambda: lumino.find(pyatspi.ROLE_LABEL, "Hi 😃") is not None, "the sign's line 1 to be read out")
        do_action(back, "Press")
        lumino.control(pyatspi.ROLE_PUSH_BUTTON, "DISPLAY")
        self.assertIsNone(lumino.find(pyatspi.ROLE_PUSH_BUTTON, "Back to the main screen"))

    def test_toggling_a_switch_or_a_segment_keeps_the_choice_on_disk(self):
        lumino = self.start()
        wait_for(lambda: lumino.settings().get("loop11") is True, "loop11 to be saved on")
        loop = lumino.control(pyatspi.ROLE_CHECK_BOX, "Loop")
        do_action(loop, "Toggle")
        wait_for(lambda: lumino.settings().get("loop11") is False, "loop11 to turn off on disk")
        wait_for(lambda: not loop.getState().contains(pyatspi.STATE_CHECKED), "Loop to read unchecked")
        do_action(lumino.control(pyatspi.ROLE_CHECK_BOX, "Square"), "Toggle")
        wait_for(lambda: lumino.settings().get("matrix") == 2, "the square grid on disk")
        square = lumino.find(pyatspi.ROLE_CHECK_BOX, "Square")
        wait_for(lambda: square.getState().contains(pyatspi.STATE_CHECKED), "Square to read checked")
        self.assertFalse(lumino.find(pyatspi.ROLE_CHECK_BOX, "No grid").getState().contains(pyatspi.STATE_CHECKED))

    def test_a_slider_reads_its_range_and_takes_a_value(self):
        lumino = self.start()
        speed = lumino.control(pyatspi.ROLE_SLIDER, "Speed of line 1").queryValue()
        self.assertEqual((speed.minimumValue, speed.maximumValue), (1.5, 6.0))
        self.assertEqual(speed.currentValue, 2.0)
        speed.currentValue = 5.0
        wait_for(lambda: lumino.settings().get("textSpeed") == 5.0, "textSpeed 5 on disk")
        self.assertEqual(speed.currentValue, 5.0)
        # Beyond an end it stops at the end, as a drag does.
        speed.currentValue = 60.0
        wait_for(lambda: lumino.settings().get("textSpeed") == 6.0, "textSpeed 6 on disk")
        colour = lumino.control(pyatspi.ROLE_SLIDER, "Colour of line 1")
        before = colour.queryValue().currentValue
        # One step down, a fortieth of the range, as the Left key moves it.
        do_action(colour, "Decrease")
        wait_for(lambda: lumino.settings().get("sliderColorText", before) < before, "the colour to decrease on disk")
        self.assertAlmostEqual(lumino.settings()["sliderColorText"], before - 359 / 40, places=3)
        self.assertAlmostEqual(colour.queryValue().currentValue, before - 359 / 40, places=3)

    def test_activating_a_saved_message_puts_it_on_the_line(self):
        lumino = self.start()
        row = lumino.control(pyatspi.ROLE_LIST_ITEM, "Merry Christmas 🎄")
        self.assertIn("Press", action_names(row))
        do_action(row, "Press")
        wait_for(lambda: lumino.settings().get("TBDisplayed") == "Merry Christmas 🎄", "line 1 to take the message")
        field = lumino.control(pyatspi.ROLE_TEXT, "Message").queryText()
        self.assertEqual(field.getText(0, -1), "Merry Christmas 🎄")
        wait_for(lambda: row.getState().contains(pyatspi.STATE_SELECTED), "the row to read selected")

    def test_the_message_field_reads_and_takes_text_as_a_screen_reader_edits_it(self):
        lumino = self.start()
        node = lumino.control(pyatspi.ROLE_TEXT, "Message")
        self.assertTrue(node.getState().contains(pyatspi.STATE_EDITABLE))
        self.assertEqual(node.description, "The selected line's text; Enter confirms it")
        text = node.queryText()
        self.assertEqual(text.getText(0, -1), "Hi 😃")
        editable = node.queryEditableText()
        editable.setTextContents("Open late")
        # The field takes it as typing: the editing layout opens.
        lumino.control(pyatspi.ROLE_PUSH_BUTTON, "🎁")
        self.assertEqual(text.getText(0, -1), "Open late")
        editable.insertText(4, " very", 5)
        wait_for(lambda: text.getText(0, -1) == "Open very late", "the inserted word")
        editable.deleteText(4, 9)
        wait_for(lambda: text.getText(0, -1) == "Open late", "the deleted word")
        self.assertEqual(text.characterCount, 9)
        text.setSelection(0, 5, 9)
        wait_for(lambda: text.getSelection(0) == (5, 9), "the selection")
        # Saved with +, it is on disk: the field's model took the text.
        do_action(lumino.control(pyatspi.ROLE_PUSH_BUTTON, "Save message"), "Press")
        wait_for(lambda: "Open late" in lumino.saved_messages(), "Open late among the saved messages")

    def test_the_beep_switch_is_named_as_its_caption_reads(self):
        for model, caption in (("iPod touch", "Beep"), ("iPhone", "Vibrate")):
            with self.subTest(model=model):
                lumino = self.start("--device-model", model)
                lumino.control(pyatspi.ROLE_LABEL, caption)
                self.assertIsNotNone(lumino.find(pyatspi.ROLE_CHECK_BOX, caption))
                lumino.stop()

    def test_the_editing_layout_shows_the_emoji_and_the_line_buttons(self):
        lumino = self.start()
        self.assertIsNone(lumino.find(pyatspi.ROLE_PUSH_BUTTON, "🎁"))
        # A screen reader moves the focus into the field: editing begins, as at a click.
        do_action(lumino.control(pyatspi.ROLE_TEXT, "Message"), "SetFocus")
        for name in ("😃", "🌹", "🎄", "⚾"):
            lumino.control(pyatspi.ROLE_PUSH_BUTTON, name)
        # The line buttons, the list and DISPLAY fade out for the palettes.
        for role, name in ((pyatspi.ROLE_PUSH_BUTTON, "Line 1"), (pyatspi.ROLE_PUSH_BUTTON, "DISPLAY"),
                           (pyatspi.ROLE_LIST, "Saved messages")):
            wait_for(lambda: lumino.find(role, name) is None, "%r to fade out" % name)
        self.assertShows(lumino, [(pyatspi.ROLE_PANEL, "Emoji: faces and hearts"),
                                  (pyatspi.ROLE_PANEL, "Emoji: celebrations and sports"),
                                  (pyatspi.ROLE_PUSH_BUTTON, "Save message"), (pyatspi.ROLE_TEXT, "Message")])
        self.assertTrue(lumino.find(pyatspi.ROLE_TEXT, "Message").getState().contains(pyatspi.STATE_FOCUSED))
        # An emoji pressed goes into the line's text.
        do_action(lumino.find(pyatspi.ROLE_PUSH_BUTTON, "🌹"), "Press")
        field = lumino.find(pyatspi.ROLE_TEXT, "Message").queryText()
        wait_for(lambda: field.getText(0, -1).endswith("🌹"), "the emoji in the text")

    def test_each_focus_change_raises_the_event_a_screen_reader_follows(self):
        from gi.repository import GLib
        lumino = self.start()
        events = []

        def heard(event):
            if event.detail1 == 1:
                events.append(event.source.name)

        pyatspi.Registry.registerEventListener(heard, "object:state-changed:focused")
        self.addCleanup(pyatspi.Registry.deregisterEventListener, heard, "object:state-changed:focused")

        def heard_of(name):
            GLib.MainContext.default().iteration(False)
            return name in events

        # The list says which row the keyboard is on, not only the list.
        for role, name, focused in ((pyatspi.ROLE_PUSH_BUTTON, "DISPLAY", "DISPLAY"),
                                    (pyatspi.ROLE_LIST, "Saved messages", "Hello 😃"),
                                    (pyatspi.ROLE_SLIDER, "Speed of line 1", "Speed of line 1"),
                                    (pyatspi.ROLE_CHECK_BOX, "Loop", "Loop")):
            do_action(lumino.control(role, name), "SetFocus")
            wait_for(lambda: heard_of(focused), "the focus event of %r" % focused)

    # The main screen's controls that no modal screen may leave in reach.
    COVERED = [("push button", "DISPLAY"), ("check box", "Loop"), ("list", "Saved messages"),
               ("slider", "Speed of line 1"), ("text", "Message"), ("push button", "Share")]

    def assertCovered(self, lumino, covered):
        reachable = [(n.getRoleName(), n.name) for n in lumino.nodes()
                     if (n.getRoleName(), n.name) in self.COVERED
                     and (showing(n) or n.getState().contains(pyatspi.STATE_VISIBLE))]
        if covered:
            self.assertEqual(reachable, [], "behind the modal screen, still in reach")
        else:
            self.assertEqual(sorted(reachable), sorted(self.COVERED))

    def test_each_modal_screen_names_its_controls_and_takes_what_it_covers_out_of_reach(self):
        lumino = self.start()
        button = pyatspi.ROLE_PUSH_BUTTON
        cases = [
            # What opens it, what it shows, what closes it.
            ("the info screen", ["About Lumino"],
             [(pyatspi.ROLE_LABEL, "LUMINO 2X"), (button, "Ask for support"), (button, "Done")], "Done"),
            ("the share menu", ["Share"],
             [(pyatspi.ROLE_DIALOG, "Share message with friends"), (button, "E-Mail"), (button, "Apps"),
              (button, "Cancel")], "Cancel"),
            ("the share sheet", ["Share", "Apps"],
             [(pyatspi.ROLE_DIALOG, "Share the picture"), (button, "Save as File\u2026"), (button, "Copy"),
              (button, "Open in Viewer"), (button, "Close")], "Close"),
            ("an alert", ["Rate Lumino"],
             [(pyatspi.ROLE_ALERT, "Please support us by rating Lumino 2X to get the Loop mode for free!"),
              (button, "No, thanks"), (button, "Rate Lumino 2X!")], "No, thanks"),
        ]
        for what, opening, shown, closing in cases:
            with self.subTest(what):
                self.assertCovered(lumino, False)
                for name in opening:
                    do_action(lumino.control(button, name), "Press")
                for role, name in shown:
                    lumino.control(role, name)
                self.assertCovered(lumino, True)
                do_action(lumino.control(button, closing), "Press")
                lumino.control(button, "DISPLAY")
                self.assertCovered(lumino, False)


if __name__ == "__main__":
    unittest.main(verbosity=2)
