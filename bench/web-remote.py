#!/usr/bin/env python3
"""The remote page's costs, on the real program under a virtual display.

1. A request from a browser-like client to the sign showing it: REQUESTS
   (200 unless told) POSTs of /api/request, each a new line 1 to show, sent
   as the page sends them (token, Origin, JSON); for each, the time to its
   answer (the sign applied it, saved the text and shows it) and to the
   state carrying the text on a paired stream (the sign gathers changes for
   50 ms before it sends a state). Prints p50 and p99 of both.

2. PAGES (50 unless told) pages following the state while the sign runs
   display mode: the sign's CPU and its frames per second (from the motion
   log) over the same window without them, then with them paired and
   following, RUNS times each in turn.

    bench/web-remote.py [--build DIR] [--requests N] [--pages N] [--window S] [--runs N]

Traffic stays on 127.0.0.1; every wait is bounded.
"""

import argparse
import http.client
import json
import os
import statistics
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
from displayrun import Process, VirtualDisplay, motion_stats, temp_dir  # noqa: E402
from signprocess import Stream  # noqa: E402


def percentile(values, p):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(p / 100 * (len(ordered) - 1))))]


def wait_for_port(log_path, seconds=20):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        try:
            with open(log_path, encoding="utf-8", errors="replace") as f:
                for line in f:
                    if "web: serving the remote page on" in line:
                        return int(line.split(" port ")[1].split()[0])
        except OSError:
            pass
        time.sleep(0.05)
    raise SystemExit("the sign did not serve its page; see " + log_path)


class Sign:
    """The program under `xvfb`, its standard error in a file, the page on a free port."""

    def __init__(self, build, xvfb, folder, args=(), motion_log=None):
        self.data = os.path.join(folder, "data")
        runtime = os.path.join(folder, "runtime")
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        self.log = os.path.join(folder, "stderr.log")
        env = {"XDG_RUNTIME_DIR": runtime}
        if motion_log:
            env["LUMINO_MOTION_LOG"] = motion_log
        argv = ["sh", "-c", 'exec "$0" "$@" 2>"$LOG"', os.path.join(build, "src", "lumino"), "--data-dir", self.data,
                "--web", "127.0.0.1:0", *args]
        env["LOG"] = self.log
        self.process = Process(argv, xvfb, env=env)
        self.port = wait_for_port(self.log)
        with open(os.path.join(self.data, "web-token"), encoding="ascii") as f:
            self.token = f.read().strip()

    def post(self, body):
        c = http.client.HTTPConnection("127.0.0.1", self.port, timeout=20)
        c.request("POST", "/api/request", body=body, headers={
            "Authorization": "Bearer " + self.token, "Content-Type": "application/json",
            "Origin": "http://127.0.0.1:%d" % self.port, "User-Agent": "Mozilla/5.0 (bench)"})
        r = c.getresponse()
        answer = json.loads(r.read())
        c.close()
        return answer


def request_latency(build, xvfb, count):
    with temp_dir() as folder:
        sign = Sign(build, xvfb, folder)
        stream = Stream(sign.port, origin="http://127.0.0.1:%d" % sign.port)
        stream.send(json.dumps({"token": sign.token}))
        stream.receive_state(lambda s: True)
        answered, followed = [], []
        try:
            for i in range(count):
                text = "Request %d" % i
                start = time.monotonic()
                answer = sign.post(json.dumps({"version": 1, "display": text, "show": True}))
                answered.append(time.monotonic() - start)
                if not answer.get("ok"):
                    raise SystemExit("request %d was not applied: %r" % (i, answer))
                stream.receive_state(lambda s: s["display"] == text)
                followed.append(time.monotonic() - start)
        finally:
            stream.close()
            sign.process.stop()
    ms = lambda v: "%.1f ms" % (v * 1000)  # noqa: E731
    print("requests (%d, each a new line 1 shown and saved):" % count)
    print("  answered: p50 %s, p99 %s" % (ms(statistics.median(answered)), ms(percentile(answered, 99))))
    print("  on a paired stream: p50 %s, p99 %s" % (ms(statistics.median(followed)), ms(percentile(followed, 99))))


def display_mode(build, xvfb, pages, warmup, window):
    with temp_dir() as folder:
        if os.environ.get("LUMINO_BENCH_KEEP"):
            folder = os.path.join(os.environ["LUMINO_BENCH_KEEP"], "pages-%d" % pages)
            os.makedirs(folder, exist_ok=True)
        log = os.path.join(folder, "motion.log")
        sign = Sign(build, xvfb, folder, ["--display", "Open today until 18:00", "--display2", "Welcome",
                                          "--loop", "on"], motion_log=log)
        streams, readers, stop = [], [], threading.Event()
        try:
            time.sleep(warmup)
            if pages:
                for i in range(pages):
                    s = Stream(sign.port, origin="http://127.0.0.1:%d" % sign.port)
                    s.send(json.dumps({"token": sign.token}))
                    try:
                        s.receive_state(lambda st: True)
                    except EOFError:
                        raise SystemExit("page %d was not paired (%s); see %s" % (i, s.status.decode(), sign.log))
                    streams.append(s)

                def follow(s):
                    s.sock.settimeout(0.5)
                    while not stop.is_set():
                        try:
                            s.receive()
                        except (OSError, EOFError):
                            if stop.is_set():
                                return
                for s in streams:
                    t = threading.Thread(target=follow, args=(s,), daemon=True)
                    t.start()
                    readers.append(t)
            sign.process.begin()
            time.sleep(window)
            measured = sign.process.end()
        finally:
            stop.set()
            for t in readers:
                t.join(2)
            for s in streams:
                s.close()
            sign.process.stop()
        return measured, motion_stats(log, measured)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--requests", type=int, default=200)
    parser.add_argument("--pages", type=int, default=50)
    parser.add_argument("--warmup", type=float, default=6)
    parser.add_argument("--window", type=float, default=20)
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()
    print("load average before: %.2f %.2f %.2f" % os.getloadavg())
    with VirtualDisplay(1920, 1080) as xvfb:
        request_latency(args.build, xvfb, args.requests)
        for run in range(args.runs):
            for pages in (0, args.pages):
                m, stats = display_mode(args.build, xvfb, pages, args.warmup, args.window)
                print("display mode, %d pages following (run %d): CPU %.1f%% over %.1f s, RSS %.0f MB"
                      % (pages, run + 1, m.percent, m.seconds, m.rss))
                print(stats)
    print("load average after: %.2f %.2f %.2f" % os.getloadavg())


if __name__ == "__main__":
    main()
