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

    bench/fleet.py [--build DIR] [--signs N] [--messages M] [--idle S]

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

    def __init__(self, program, folder, broker_args):
        os.makedirs(folder)
        self.log = open(os.path.join(folder, "lumino.log"), "wb")
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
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
    options = parser.parse_args()
    if options.signs < 2:
        parser.error("--signs needs at least 2 (two groups)")
    program = os.path.join(options.build, "src", "lumino")
    if not os.access(program, os.X_OK):
        raise SystemExit("no program at %s; build first (./run or ./test)" % program)
    with tempfile.TemporaryDirectory(prefix="lumino-fleet-") as folder:
        broker = Broker(folder)
        try:
            fleet(program, folder, broker, options.signs, options.messages, options.timeout)
            connection_cost(program, folder, broker, options.idle)
        finally:
            broker.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())
