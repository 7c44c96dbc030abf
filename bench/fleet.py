#!/usr/bin/python3
"""A fleet of signs on one MQTT broker, all on this machine.

Starts one Mosquitto on a free loopback port (its configuration in a
temporary folder) and N signs (10 unless told; the real program, offscreen,
each with a data folder of its own), split into groups "a" and "b", each
sign with a topic of its own and also in group "all". A client subscribes to
every sign's state, result and availability, then publishes, waiting for
every addressed sign each time:

  - MESSAGES requests alternating between the two groups, each a new text;
  - MESSAGES requests to group "all".

For each publish it takes the time to the last addressed sign's answer on
PREFIX/result (the sign applied the request, saved the text and shows it)
and to the last addressed sign's PREFIX/state carrying the text (the sign
gathers changes for 50 ms before it publishes its state, so this is the
later figure), and prints median and p99 of both.

Then the cost of a connection to a sign: two fresh signs side by side on
the main screen, one joined to the broker and one not, idle for the same
window (20 s unless told): CPU of each over the window, and resident memory.

With --burst N (given again for more bursts), it measures bursts instead: a
few fresh signs (--burst-signs, 2 unless told) in one group, each showing
the sign (display mode) with its motion log on, get N requests to the group
published back to back, each a new text with an id, as fast as the client
can publish. While the signs work through them, a second start is sent to
the first sign. Per sign it prints the longest gap between two turns of its
GUI thread's run loop (its motion log's 5 ms beats), frames per second
presented during the burst (all of it, and its slowest second), the longest time
between two frames (offscreen, a frame is drawn for every change as well as
for the motion, so there can be more than 60 a second), the time from the
first publish to the last answer, whether every request was
answered once and in order, how long the second start waited, and resident
memory before the burst, at its peak and 30 s after the last answer.

    bench/fleet.py [--build DIR] [--signs N] [--messages M] [--idle S]
    bench/fleet.py --burst 300 --burst 1000 [--burst-signs N]

Needs mosquitto (Debian package mosquitto) and the Debian package
python3-paho-mqtt, hence Debian's own python3 above. Traffic stays on
127.0.0.1; every wait is bounded.
"""

import argparse
import json
import os
import shutil
import signal
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from displayrun import cpu_of, descendants, rss_mb  # noqa: E402

try:
    import paho.mqtt.client as mqtt
except ImportError:
    raise SystemExit("needs the Debian package python3-paho-mqtt (and Debian's /usr/bin/python3)")

HOST = "127.0.0.1"
PING = "bench/ping"  # the bench's own topic, for the broker's share of a round trip
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def free_port():
    with socket.socket() as s:
        s.bind((HOST, 0))
        return s.getsockname()[1]


class Broker:
    """A Mosquitto of its own on a free loopback port, anonymous, without persistence."""

    def __init__(self, folder):
        if not shutil.which("mosquitto"):
            raise SystemExit("mosquitto is missing (Debian package mosquitto)")
        self.port = free_port()
        conf = os.path.join(folder, "mosquitto.conf")
        with open(conf, "w") as f:
            # Without set_tcp_nodelay the broker holds a small message back until the
            # last one is acknowledged, which a receiver delays by some 40 ms.
            f.write(f"listener {self.port} {HOST}\nallow_anonymous true\npersistence false\nset_tcp_nodelay true\n"
                    f"log_dest file {os.path.join(folder, 'mosquitto.log')}\n")
        self.proc = subprocess.Popen(["mosquitto", "-c", conf], stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            if self.proc.poll() is not None:
                raise SystemExit("mosquitto stopped at start; see its log in " + folder)
            try:
                socket.create_connection((HOST, self.port), timeout=0.2).close()
                return
            except OSError:
                time.sleep(0.05)
        raise SystemExit("mosquitto did not listen within 10 s")

    @property
    def url(self):
        return f"mqtt://{HOST}:{self.port}"

    def stop(self):
        self.proc.terminate()
        try:
            self.proc.wait(5)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()


class Sign:
    """The real program on a data folder of its own; its log goes to a file there."""

    def __init__(self, program, folder, broker_args, env=None):
        os.makedirs(folder)
        self.folder = folder
        self.log = open(os.path.join(folder, "lumino.log"), "wb")
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen", **(env or {}))
        self.proc = subprocess.Popen([program, "--data-dir", folder] + broker_args, env=env,
                                     stdin=subprocess.DEVNULL, stdout=self.log, stderr=subprocess.STDOUT,
                                     start_new_session=True)

    def stop(self):
        if self.proc.poll() is None:
            os.killpg(self.proc.pid, signal.SIGTERM)
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                os.killpg(self.proc.pid, signal.SIGKILL)
                self.proc.wait()
        self.log.close()


class Watcher:
    """One client that hears every sign's state, result and availability, with arrival times."""

    def __init__(self, port):
        self.cond = threading.Condition()
        self.states = {}        # prefix -> its last state (payload dict)
        self.shown = {}         # (prefix, display) -> arrival of the first state showing it
        self.results = {}       # (prefix, id) -> (payload dict, arrival)
        self.answered = {}      # prefix -> every id answered, in arrival order
        self.online = set()
        self.pings = {}         # payload -> arrival
        self.client = mqtt.Client(client_id="lumino-fleet-bench", clean_session=True)
        self.client.on_connect = self._connected
        self.client.on_message = self._message
        self.subscribed = threading.Event()
        self.client.on_subscribe = lambda *a: self.subscribed.set()
        self.client.connect(HOST, port)
        self.client.loop_start()
        if not self.subscribed.wait(10):
            raise SystemExit("the bench's client could not subscribe")

    def _connected(self, client, userdata, flags, rc):
        # The bench's own client must not hold its small messages back either.
        client.socket().setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        client.subscribe([("lumino/+/state", 1), ("lumino/+/result", 1), ("lumino/+/availability", 1),
                          (PING, 1)])

    def _message(self, client, userdata, msg):
        now = time.monotonic()
        prefix, _, leaf = msg.topic.rpartition("/")
        with self.cond:
            if msg.topic == PING:
                self.pings[msg.payload] = now
            elif leaf == "availability":
                (self.online.add if msg.payload == b"online" else self.online.discard)(prefix)
            else:
                try:
                    payload = json.loads(msg.payload)
                except ValueError:
                    return
                if leaf == "state":
                    self.states[prefix] = payload
                    self.shown.setdefault((prefix, payload.get("display")), now)
                elif leaf == "result":
                    self.results[(prefix, payload.get("id"))] = (payload, now)
                    self.answered.setdefault(prefix, []).append(payload.get("id"))
            self.cond.notify_all()

    def wait(self, done, timeout, what):
        deadline = time.monotonic() + timeout
        with self.cond:
            while not done():
                left = deadline - time.monotonic()
                if left <= 0:
                    raise RuntimeError("timed out waiting for " + what)
                self.cond.wait(left)

    def publish(self, topic, request):
        info = self.client.publish(topic, json.dumps(request), qos=1, retain=False)
        return info

    def stop(self):
        self.client.loop_stop()
        self.client.disconnect()


def percentile(values, p):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(p / 100 * (len(ordered) - 1))))]


def summary(name, seconds):
    ms = [s * 1000 for s in seconds]
    return "%-34s median %6.1f ms   p99 %6.1f ms   max %6.1f ms   (%d publishes)" % (
        name, statistics.median(ms), percentile(ms, 99), max(ms), len(ms))


def broker_round_trips(watcher, count, timeout):
    """Publish to the bench's own subscription and back: what the broker alone adds."""
    times = []
    for n in range(count):
        key = b"%d" % n
        start = time.monotonic()
        watcher.client.publish(PING, key, qos=1)
        watcher.wait(lambda: key in watcher.pings, timeout, "the broker's echo")
        times.append(watcher.pings[key] - start)
    return times


def send(watcher, topic, prefixes, text, ident, timeout):
    """Publishes one request; the times to the last result and the last state of `prefixes`."""
    start = time.monotonic()
    watcher.publish(topic, {"version": 1, "id": ident, "display": text, "show": True})
    watcher.wait(lambda: all((p, ident) in watcher.results for p in prefixes), timeout, "results of " + ident)
    watcher.wait(lambda: all((p, text) in watcher.shown for p in prefixes), timeout, "states of " + ident)
    refused = [p for p in prefixes if not watcher.results[(p, ident)][0].get("ok")]
    if refused:
        raise RuntimeError("%s answered %s" % (refused, watcher.results[(refused[0], ident)][0]))
    result = max(watcher.results[(p, ident)][1] for p in prefixes) - start
    state = max(watcher.shown[(p, text)] for p in prefixes) - start
    return result, state


def fleet(program, folder, broker, signs, messages, timeout):
    watcher = Watcher(broker.port)
    groups = {"a": [], "b": []}
    fleet_signs = []
    try:
        for i in range(signs):
            group = "a" if i < (signs + 1) // 2 else "b"
            prefix = "lumino/fleet-%02d" % i
            groups[group].append(prefix)
            fleet_signs.append(Sign(program, os.path.join(folder, "sign-%02d" % i),
                                    ["--mqtt", broker.url, "--mqtt-topic", prefix, "--mqtt-group", group,
                                     "--mqtt-group", "all"]))
        everyone = groups["a"] + groups["b"]
        watcher.wait(lambda: all(p in watcher.online and p in watcher.states for p in everyone), 60,
                     "every sign online with its state")
        pings = broker_round_trips(watcher, messages, timeout)
        # A first request each, so first-save costs are not counted.
        send(watcher, "lumino/group/all/set", everyone, "warm-up", "warm-up", timeout)

        group_times = {"result": [], "state": []}
        for n in range(messages):
            group = "ab"[n % 2]
            r, s = send(watcher, "lumino/group/%s/set" % group, groups[group],
                        "Group %s message %d" % (group, n), "g%d" % n, timeout)
            group_times["result"].append(r)
            group_times["state"].append(s)
        all_times = {"result": [], "state": []}
        for n in range(messages):
            r, s = send(watcher, "lumino/group/all/set", everyone, "Everyone message %d" % n, "all%d" % n, timeout)
            all_times["result"].append(r)
            all_times["state"].append(s)
        dead = [s.proc.args[2] for s in fleet_signs if s.proc.poll() is not None]
        if dead:
            raise RuntimeError("signs stopped: %s" % dead)
        rss = [rss_mb(descendants(s.proc.pid)) for s in fleet_signs]
    finally:
        for s in fleet_signs:
            s.stop()
        watcher.stop()
    sizes = "%d and %d" % (len(groups["a"]), len(groups["b"]))
    print("%d signs in two groups of %s, %d publishes per kind" % (signs, sizes, messages))
    print(summary("broker alone, publish -> delivery", pings))
    print(summary("group publish -> last result", group_times["result"]))
    print(summary("group publish -> last state", group_times["state"]))
    print(summary("publish to all -> last result", all_times["result"]))
    print(summary("publish to all -> last state", all_times["state"]))
    print("resident memory of a fleet sign after the run: %.0f-%.0f MB" % (min(rss), max(rss)))


def motion_events(path):
    """(beats, swaps) of a motion log: their times in ns, in order."""
    beats, swaps = [], []
    with open(path) as f:
        for line in f:
            part = line.split()
            try:
                if len(part) == 2 and part[0] == "beat":
                    beats.append(int(part[1]))
                elif len(part) == 2 and part[0] == "swap":
                    swaps.append(int(part[1]))
            except ValueError:
                pass  # a line cut short by the end of the run
    return beats, swaps


def longest_gap_ms(times, since, until):
    inside = [t for t in times if since <= t <= until]
    marks = [since] + inside + [until]
    return max(b - a for a, b in zip(marks, marks[1:])) / 1e6


def frame_rates(swaps, since, until):
    """Frames per second over [since, until], and over its slowest whole second."""
    inside = [t for t in swaps if since <= t <= until]
    seconds = (until - since) / 1e9
    whole = int(seconds)
    slowest = min((sum(1 for t in inside if since + k * 1e9 <= t < since + (k + 1) * 1e9) for k in range(whole)),
                  default=None)
    return len(inside) / seconds if seconds > 0 else 0, slowest


class MemorySampler(threading.Thread):
    """Resident memory of each sign every 50 ms, keeping the peak."""

    def __init__(self, signs):
        super().__init__(daemon=True)
        self.signs = signs
        self.peak = {id(s): 0.0 for s in signs}
        self.done = threading.Event()

    def run(self):
        while not self.done.is_set():
            for s in self.signs:
                self.peak[id(s)] = max(self.peak[id(s)], rss_mb(descendants(s.proc.pid)))
            self.done.wait(0.05)


def second_start(program, sign, timeout):
    """A second start to `sign`, the seconds until it returned, and its exit status."""
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    start = time.monotonic()
    try:
        done = subprocess.run([program, "--data-dir", sign.folder, "--display", "Second start"], env=env,
                              stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                              timeout=timeout)
        return time.monotonic() - start, done.returncode
    except subprocess.TimeoutExpired:
        return time.monotonic() - start, None


def burst(program, folder, broker, signs, count, timeout):
    watcher = Watcher(broker.port)
    # As fast as the client can publish: no limit of its own on messages in flight.
    watcher.client.max_inflight_messages_set(65535)
    watcher.client.max_queued_messages_set(0)
    group = "burst-%d" % count
    prefixes = ["lumino/burst-%d-%02d" % (count, i) for i in range(signs)]
    fleet_signs = []
    logs = []
    try:
        for prefix in prefixes:
            sign_folder = os.path.join(folder, prefix.replace("/", "-"))
            logs.append(os.path.join(sign_folder, "motion.log"))
            fleet_signs.append(Sign(program, sign_folder,
                                    ["--mqtt", broker.url, "--mqtt-topic", prefix, "--mqtt-group", group],
                                    env={"LUMINO_MOTION_LOG": logs[-1], "LUMINO_MOTION_BEATS": "1"}))
        watcher.wait(lambda: all(p in watcher.online and p in watcher.states for p in prefixes), 60,
                     "every sign online with its state")
        send(watcher, "lumino/group/%s/set" % group, prefixes, "warm-up", "warm-up", timeout)
        time.sleep(3)  # display mode settles: the first frames are not measured
        before = [rss_mb(descendants(s.proc.pid)) for s in fleet_signs]
        sampler = MemorySampler(fleet_signs)
        sampler.start()
        ids = ["b%d" % n for n in range(count)]
        began = time.monotonic()
        began_ns = time.monotonic_ns()
        for n, ident in enumerate(ids):
            watcher.publish("lumino/group/%s/set" % group, {"version": 1, "id": ident, "display": "burst %d" % n,
                                                            "show": True})
        published = time.monotonic() - began
        waited, status = second_start(program, fleet_signs[0], timeout)
        last = {}
        for p in prefixes:
            watcher.wait(lambda: all((p, i) in watcher.results for i in ids), timeout + count * 0.1,
                         "the burst's answers from " + p)
            last[p] = max(watcher.results[(p, i)][1] for i in ids)
        ended_ns = time.monotonic_ns()
        time.sleep(30)
        sampler.done.set()
        sampler.join()
        after = [rss_mb(descendants(s.proc.pid)) for s in fleet_signs]
        dead = [s.folder for s in fleet_signs if s.proc.poll() is not None]
        if dead:
            raise RuntimeError("signs stopped: %s" % dead)
    finally:
        for s in fleet_signs:
            s.stop()
        watcher.stop()
    print("burst of %d requests to a group of %d signs in display mode, published in %.2f s" % (
        count, signs, published))
    print("  second start to %s during the burst: returned after %.2f s with status %s" % (
        prefixes[0], waited, status))
    for i, p in enumerate(prefixes):
        beats, swaps = motion_events(logs[i])
        fps, slowest = frame_rates(swaps, began_ns, ended_ns)
        answers = [a for a in watcher.answered.get(p, []) if a in set(ids)]
        ok = sum(1 for i2 in ids if watcher.results[(p, i2)][0].get("ok"))
        print("  %s: last answer after %.2f s; %d answers for %d requests, %s, %d ok" % (
            p, last[p] - began, len(answers), count, "in order" if answers == ids else "NOT in order", ok))
        print("    longest GUI stall %.0f ms; %.1f frames/s during the burst, %s in its slowest second" % (
            longest_gap_ms(beats, began_ns, ended_ns), fps, "-" if slowest is None else slowest))
        print("    longest time between two frames %.0f ms" % longest_gap_ms(swaps, began_ns, ended_ns))
        print("    resident memory %.0f MB before, %.0f MB at peak, %.0f MB 30 s after the last answer" % (
            before[i], sampler.peak[id(fleet_signs[i])], after[i]))


def connection_cost(program, folder, broker, idle):
    """Two signs side by side, one on the broker and one not, idle over the same window."""
    on = Sign(program, os.path.join(folder, "idle-mqtt"), ["--mqtt", broker.url, "--mqtt-topic", "lumino/idle"])
    off = Sign(program, os.path.join(folder, "idle-plain"), [])
    try:
        time.sleep(6)  # start-up and the first frames are not measured
        procs = {"with MQTT": on.proc, "without": off.proc}
        start = {name: cpu_of(descendants(p.pid)) for name, p in procs.items()}
        began = time.monotonic()
        time.sleep(idle)
        wall = time.monotonic() - began
        for name, p in procs.items():
            if p.poll() is not None:
                raise RuntimeError("the sign %s stopped" % name)
            pids = descendants(p.pid)
            now = cpu_of(pids)
            cpu = sum(t - start[name].get(pid, 0) for pid, t in now.items())
            print("idle sign %-10s CPU %5.2f %% of a core over %.0f s, resident memory %.1f MB" % (
                name, 100 * cpu / wall, wall, rss_mb(pids)))
    finally:
        on.stop()
        off.stop()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--signs", type=int, default=10)
    parser.add_argument("--messages", type=int, default=200, help="publishes to the groups, and as many to all")
    parser.add_argument("--idle", type=float, default=20, help="seconds of the idle comparison")
    parser.add_argument("--timeout", type=float, default=30, help="longest wait for one publish's answers")
    parser.add_argument("--burst", type=int, action="append", default=[],
                        help="measure a burst of this many requests instead (again for more bursts)")
    parser.add_argument("--burst-signs", type=int, default=2, help="signs that take each burst")
    options = parser.parse_args()
    if options.signs < 2:
        parser.error("--signs needs at least 2 (two groups)")
    program = os.path.join(options.build, "src", "lumino")
    if not os.access(program, os.X_OK):
        raise SystemExit("no program at %s; build first (./run or ./test)" % program)
    with tempfile.TemporaryDirectory(prefix="lumino-fleet-") as folder:
        broker = Broker(folder)
        try:
            if options.burst:
                for count in options.burst:
                    burst(program, folder, broker, options.burst_signs, count, options.timeout)
            else:
                fleet(program, folder, broker, options.signs, options.messages, options.timeout)
                connection_cost(program, folder, broker, options.idle)
        finally:
            broker.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())
