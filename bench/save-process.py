#!/usr/bin/env python3
"""Whole-process cost of a save with a large library.

Starts the real program on a data folder holding N saved messages (not its
first run), then, from a second start, hands it a text to confirm, as a
script would (`lumino --data-dir D --display TEXT`). The running program
confirms the text as the Done key does (save, copies removed, folder dump,
listing, table reload) and enters display mode. Each text repeats a saved
message, so the library keeps its size.

The cost of the save is the round trip of such a request minus the round
trip of one that changes only the loop switch (which also leaves and enters
display mode, but saves nothing). Medians of several rounds are printed.

    bench/save-process.py [BUILD_DIR] [--messages N] [--rounds R] [--terminal]

Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
"""

import argparse
import os
import pty
import statistics
import subprocess
import sys
import tempfile
import threading
import time


def prepare(folder, messages):
    documents = os.path.join(folder, "Documents")
    os.makedirs(documents)
    for i in range(messages):
        with open(os.path.join(documents, "20200101-%06d.txt" % i), "w", encoding="utf-8") as f:
            f.write("Saved message number %d \u2764" % i)
        # Files that stood still a while are the ones the app remembers.
        day_ago = time.time() - 86400
        os.utime(os.path.join(documents, "20200101-%06d.txt" % i), (day_ago, day_ago))
    with open(os.path.join(folder, "settings.json"), "w", encoding="utf-8") as f:
        f.write('{"AppOpenFirstTime": "1", "loop11": true, "vib": false}\n')


class Instance:
    """The running program, its standard error read line by line."""

    def __init__(self, program, folder, env, terminal):
        self.lines = []
        self.cond = threading.Condition()
        if terminal:
            # Standard error on a terminal, as when a person starts it from one.
            main, side = pty.openpty()
            self.proc = subprocess.Popen([program, "--data-dir", folder], env=env,
                                         stdout=subprocess.PIPE, stderr=side)
            os.close(side)
            errors = os.fdopen(main, "rb")
        else:
            self.proc = subprocess.Popen([program, "--data-dir", folder], env=env,
                                         stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            errors = self.proc.stderr
        threading.Thread(target=self._read, args=(errors,), daemon=True).start()
        threading.Thread(target=self._read, args=(self.proc.stdout,), daemon=True).start()

    def _read(self, stream):
        try:
            for raw in stream:
                with self.cond:
                    self.lines.append(raw.decode("utf-8", "replace").rstrip("\r\n"))
                    self.cond.notify_all()
        except OSError:
            pass  # the terminal closed with the program

    def wait_for(self, text, start, timeout=60):
        deadline = time.monotonic() + timeout
        with self.cond:
            while True:
                for i in range(start, len(self.lines)):
                    if text in self.lines[i]:
                        return i + 1
                left = deadline - time.monotonic()
                if left <= 0 or self.proc.poll() is not None:
                    raise RuntimeError("no line with %r" % text)
                self.cond.wait(left)

    def stop(self):
        self.proc.terminate()
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()


def round_trip(program, folder, env, args):
    start = time.monotonic()
    subprocess.run([program, "--data-dir", folder] + args, env=env, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return (time.monotonic() - start) * 1000.0


def main():
    here = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser()
    parser.add_argument("build", nargs="?", default=os.path.join(here, "build"))
    parser.add_argument("--messages", type=int, default=10000)
    parser.add_argument("--rounds", type=int, default=9)
    parser.add_argument("--terminal", action="store_true",
                        help="give the program's standard error a terminal instead of a pipe")
    options = parser.parse_args()
    program = os.path.join(options.build, "src", "lumino")
    env = dict(os.environ)
    env.setdefault("QT_QPA_PLATFORM", "offscreen")
    env["LUMINO_REPORT_FIRST_FRAME"] = "1"
    with tempfile.TemporaryDirectory() as folder:
        prepare(folder, options.messages)
        # The app trusts what it remembers of a file once it stood still two seconds.
        time.sleep(2.5)
        app = Instance(program, folder, env, options.terminal)
        try:
            seen = app.wait_for("lumino: first frame", 0)
            # The first save reads every message once; it is reported apart.
            first = round_trip(program, folder, env, ["--display", "Saved message number 0 \u2764"])
            seen = app.wait_for("remote: applied a request", seen)
            saves, baselines = [], []
            for r in range(options.rounds):
                baselines.append(round_trip(program, folder, env, ["--loop", "on"]))
                seen = app.wait_for("remote: applied a request", seen)
                text = "Saved message number %d \u2764" % (r + 1)
                saves.append(round_trip(program, folder, env, ["--display", text]))
                seen = app.wait_for("remote: applied a request", seen)
            listed = [l for l in app.lines if "the fileList is" in l]
        finally:
            app.stop()
    save, base = statistics.median(saves), statistics.median(baselines)
    print("messages listed: %s" % (listed[-1].split()[-1] if listed else "?"))
    print("first save (reads every file): %.0f ms round trip" % first)
    print("save request: median %.0f ms round trip (min %.0f, max %.0f)" % (save, min(saves), max(saves)))
    print("loop-only request: median %.0f ms round trip" % base)
    print("save, whole process: %.0f ms" % (save - base))
    return 0


if __name__ == "__main__":
    sys.exit(main())
