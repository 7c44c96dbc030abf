"""Whole-process runs of a program drawing on a virtual display of its own.

Used by display-process.py and side-by-side.py:

    with VirtualDisplay(1920, 1080) as xvfb:
        run = Process(["lumino", ...], xvfb, env={...})
        run.wait(6)                 # warm-up: start-up is not measured
        window = run.measure(20)    # CPU seconds, wall seconds, RSS of the window
        run.stop()

CPU is read from /proc for the process and all its descendants (a browser
runs several), at the start and the end of the measured window only, so
start-up and warm-up are left out. Times are on the monotonic clock, the
one the motion log uses, so a log can be cut to the same window.
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

TICK = os.sysconf("SC_CLK_TCK")


def descendants(pid):
    """pid and every process below it."""
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as f:
                    ppid = int(f.read().rsplit(")", 1)[1].split()[1])
            except (OSError, IndexError, ValueError):
                continue
            children.setdefault(ppid, []).append(int(entry))
    out, todo = [], [pid]
    while todo:
        p = todo.pop()
        out.append(p)
        todo += children.get(p, [])
    return out


def cpu_of(pids):
    """CPU seconds (user + system) used so far by each of pids."""
    out = {}
    for p in pids:
        try:
            with open(f"/proc/{p}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            out[p] = (int(fields[11]) + int(fields[12])) / TICK
        except (OSError, IndexError, ValueError):
            pass
    return out


def thread_cpu(pid):
    """CPU seconds used so far by each thread of pid, by the thread's part:
    "main", "render" (Qt Quick's render thread), "rasteriser" (Mesa's
    llvmpipe threads, which draw OpenGL on the CPU) or "other"."""
    out = {}
    try:
        tids = os.listdir(f"/proc/{pid}/task")
    except OSError:
        return out
    for tid in tids:
        try:
            with open(f"/proc/{pid}/task/{tid}/stat") as f:
                stat = f.read()
        except OSError:
            continue
        name = stat[stat.find("(") + 1:stat.rfind(")")]
        fields = stat.rsplit(")", 1)[1].split()
        part = ("main" if int(tid) == pid else "render" if name.startswith("QSGRenderThread")
                else "rasteriser" if name.startswith("llvmpipe") else "other")
        out[int(tid)] = (part, (int(fields[11]) + int(fields[12])) / TICK)
    return out


def swaps_in(log, window):
    """The frames a motion log says were presented within the window."""
    count = 0
    with open(log) as f:
        for line in f:
            part = line.split()
            if len(part) == 2 and part[0] == "swap" and part[1].isdigit():
                count += window.start_ns <= int(part[1]) <= window.end_ns
    return count


def rss_mb(pids):
    """Resident memory of pids together, in MB (VmRSS)."""
    total = 0
    for p in pids:
        try:
            with open(f"/proc/{p}/status") as f:
                for line in f:
                    if line.startswith("VmRSS:"):
                        total += int(line.split()[1])
        except OSError:
            pass
    return total / 1024


def pss_mb(pids):
    """(proportional set size, resident shared memory) of pids together, in MB: the PSS splits
    each page among the processes that map it (the window's shared picture with the X server),
    from /proc/PID/smaps_rollup; the shared memory is VmRSS's RssShmem."""
    pss = shmem = 0
    for p in pids:
        try:
            with open(f"/proc/{p}/smaps_rollup") as f:
                pss += sum(int(line.split()[1]) for line in f if line.startswith("Pss:"))
            with open(f"/proc/{p}/status") as f:
                shmem += sum(int(line.split()[1]) for line in f if line.startswith("RssShmem:"))
        except OSError:
            pass
    return pss / 1024, shmem / 1024


class VirtualDisplay:
    """An Xvfb server of its own, WIDTH x HEIGHT x 24."""

    def __init__(self, width, height):
        self.size = (width, height)

    def __enter__(self):
        if not shutil.which("Xvfb"):
            raise SystemExit("Xvfb is missing (Debian package xvfb)")
        read, write = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", f"{self.size[0]}x{self.size[1]}x24",
             "-nolisten", "tcp"], pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as f:
            number = f.readline().strip()
        if not number:
            raise SystemExit("Xvfb did not start")
        self.display = ":" + number
        return self

    def __exit__(self, *exc):
        self.proc.terminate()
        self.proc.wait()


class Window:
    def __init__(self, start_ns, end_ns, cpu, rss, threads=None, pss=(0, 0)):
        self.start_ns, self.end_ns, self.cpu, self.rss = start_ns, end_ns, cpu, rss
        self.threads = threads or {}  # CPU seconds of the main process's threads, by part (thread_cpu)
        self.pss, self.shmem = pss

    @property
    def seconds(self):
        return (self.end_ns - self.start_ns) / 1e9

    @property
    def percent(self):
        return 100 * self.cpu / self.seconds


class Process:
    def __init__(self, argv, xvfb, env=None, stderr_path=None):
        full = dict(os.environ, DISPLAY=xvfb.display, QT_QPA_PLATFORM="xcb")
        full.update(env or {})
        self.stderr = open(stderr_path, "wb") if stderr_path else None  # noqa: SIM115 (kept while it runs)
        self.proc = subprocess.Popen(argv, env=full, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                     stderr=self.stderr or subprocess.DEVNULL, start_new_session=True)

    def alive(self):
        return self.proc.poll() is None

    def begin(self):
        """Starts a measured window now."""
        self._start = (time.monotonic_ns(), cpu_of(descendants(self.proc.pid)))
        self._threads = thread_cpu(self.proc.pid)

    def end(self):
        """Ends the window begun last: its CPU seconds, and the RSS at its end."""
        end_ns = time.monotonic_ns()
        pids = descendants(self.proc.pid)
        now = cpu_of(pids)
        start_ns, before = self._start
        # A process that started inside the window counts from zero.
        cpu = sum(t - before.get(p, 0) for p, t in now.items())
        threads = {}
        for tid, (part, t) in thread_cpu(self.proc.pid).items():
            threads[part] = threads.get(part, 0) + t - self._threads.get(tid, (part, 0))[1]
        return Window(start_ns, end_ns, cpu, rss_mb(pids), threads, pss_mb(pids))

    def stop(self):
        if self.alive():
            os.killpg(self.proc.pid, signal.SIGINT)
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                os.killpg(self.proc.pid, signal.SIGKILL)
                self.proc.wait()
        if self.stderr:
            self.stderr.close()


class BusyMachine:
    """One process spinning per core, as a loaded machine has."""

    def __enter__(self):
        code = "while True: pass"
        self.procs = [subprocess.Popen(["python3", "-c", code]) for _ in range(os.cpu_count() or 1)]
        return self

    def __exit__(self, *exc):
        for p in self.procs:
            p.kill()
            p.wait()


def temp_dir():
    return tempfile.TemporaryDirectory(prefix="lumino-bench-")


def motion_stats(log, window):
    """The motion figures of a motion log, within the measured window."""
    here = os.path.dirname(os.path.abspath(__file__))
    return subprocess.run(
        [sys.executable, os.path.join(here, "motion-stats.py"), log, str(window.cpu), str(window.start_ns),
         str(window.end_ns)], capture_output=True, text=True).stdout.strip()


def add_run_arguments(parser, build_default):
    """The options every whole-process display run takes."""
    parser.add_argument("--build", default=build_default)
    parser.add_argument("--size", default="1920x1080", type=lambda s: tuple(int(v) for v in s.split("x")))
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--warmup", type=float, default=6)
    parser.add_argument("--window", type=float, default=20)
    parser.add_argument("--busy", action="store_true")
