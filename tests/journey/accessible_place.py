#!/usr/bin/python3
"""Where a running program shows one of its controls, as a screen reader
finds it: the screen rectangle of the showing node of ROLE named NAME in the
application of process PID, read over the session's accessibility bus.

    accessible_place.py PID ROLE NAME      prints "X Y WIDTH HEIGHT"

ROLE is the role's name as AT-SPI gives it ("push button"). It waits up to
20 s for the node to show; without it, it says what the tree holds and exits 1.
"""

import sys
import time

import pyatspi

TIMEOUT = 20.0


def of_process(app, pid):
    # An application that went away meanwhile answers with an error: it is not ours.
    try:
        return app is not None and app.get_process_id() == pid
    except Exception:
        return False


def shows(node):
    try:
        return node.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return False


def find(pid, role, name):
    """The node, or None and what shows instead."""
    apps = [app for app in pyatspi.Registry.getDesktop(0) if of_process(app, pid)]
    if not apps:
        return None, "no application of process %d on the bus" % pid
    pyatspi.Accessible.set_cache_mask(apps[0], 0)
    shown = pyatspi.findAllDescendants(apps[0], shows)
    for node in shown:
        if node.getRoleName() == role and node.name == name:
            return node, None
    return None, "showing: " + ", ".join("%s %r" % (node.getRoleName(), node.name) for node in shown)


def main():
    pid, role, name = int(sys.argv[1]), sys.argv[2], sys.argv[3]
    deadline = time.monotonic() + TIMEOUT
    while True:
        node, instead = find(pid, role, name)
        if node is not None:
            box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            if box.width > 0 and box.height > 0:
                print(box.x, box.y, box.width, box.height)
                return 0
            instead = "%s %r has no extent" % (role, name)
        if time.monotonic() > deadline:
            print("no showing %s %r: %s" % (role, name, instead), file=sys.stderr)
            return 1
        time.sleep(0.05)


if __name__ == "__main__":
    sys.exit(main())
