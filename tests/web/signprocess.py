"""The built `lumino`, offscreen, with its own data and runtime folders and
the remote page on a free loopback port; for the web tests."""

import json
import os
import re
import select
import shutil
import subprocess
import tempfile
import time

LUMINO = os.environ.get("LUMINO", "build/src/lumino")
DEADLINE = 20.0


class Sign:
    def __init__(self, listen="127.0.0.1:0", extra=()):
        self.folder = tempfile.mkdtemp(prefix="lumino-web-")
        self.data = os.path.join(self.folder, "data")
        runtime = os.path.join(self.folder, "runtime")
        os.makedirs(runtime, mode=0o700)
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_RUNTIME_DIR=runtime)
        self.args = [LUMINO, "--data-dir", self.data]
        if listen is not None:
            self.args += ["--web", listen]
        self.args += list(extra)
        self.env = env
        self.errors = b""
        self.process = None
        self.port = None

    def start(self):
        self.process = subprocess.Popen(self.args, env=self.env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.PIPE)
        os.set_blocking(self.process.stderr.fileno(), False)
        found = self.wait_for_log(rb"web: serving the remote page on \S+ port (\d+)")
        if not found:
            raise RuntimeError("the sign did not serve its page:\n" + self.log())
        self.port = int(found.group(1))
        return self

    def wait_for_log(self, pattern, seconds=DEADLINE):
        """The first match of `pattern` in standard error, waiting for it."""
        end = time.monotonic() + seconds
        regex = re.compile(pattern)
        while True:
            m = regex.search(self.errors)
            if m:
                return m
            left = end - time.monotonic()
            if left <= 0 or self.process.poll() is not None:
                self.read_errors()
                return regex.search(self.errors)
            select.select([self.process.stderr], [], [], left)
            self.read_errors()

    def read_errors(self):
        try:
            chunk = self.process.stderr.read()
        except BlockingIOError:
            chunk = None
        if chunk:
            self.errors += chunk

    def log(self):
        self.read_errors()
        return self.errors.decode("utf-8", "replace")

    def token(self):
        with open(os.path.join(self.data, "web-token"), encoding="ascii") as f:
            return f.read().strip()

    def settings(self):
        with open(os.path.join(self.data, "settings.json"), encoding="utf-8") as f:
            return json.load(f)

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(DEADLINE)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        if self.process:
            self.read_errors()
        shutil.rmtree(self.folder, ignore_errors=True)

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()


class Stream:
    """A WebSocket client of the sign's /api/stream, as small as the tests
    need: text frames both ways, masked as a client's must be."""

    def __init__(self, port, origin=None, host="127.0.0.1"):
        import base64
        import socket
        self.sock = socket.create_connection((host, port), timeout=DEADLINE)
        key = base64.b64encode(os.urandom(16)).decode()
        head = ["GET /api/stream HTTP/1.1", "Host: %s:%d" % (host, port), "Upgrade: websocket",
                "Connection: Upgrade", "Sec-WebSocket-Key: " + key, "Sec-WebSocket-Version: 13"]
        if origin:
            head.append("Origin: " + origin)
        self.sock.sendall(("\r\n".join(head) + "\r\n\r\n").encode())
        self.buffer = b""
        while b"\r\n\r\n" not in self.buffer:
            chunk = self.sock.recv(4096)
            if not chunk:
                break
            self.buffer += chunk
        status, _, self.buffer = self.buffer.partition(b"\r\n\r\n")
        self.status = status.split(b"\r\n", 1)[0]

    def send(self, text):
        data = text.encode()
        mask = os.urandom(4)
        if len(data) < 126:
            head = bytes([0x81, 0x80 | len(data)])
        else:
            head = bytes([0x81, 0x80 | 126]) + len(data).to_bytes(2, "big")
        self.sock.sendall(head + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(data)))

    def _read(self, n):
        while len(self.buffer) < n:
            chunk = self.sock.recv(65536)
            if not chunk:
                raise EOFError("the stream ended")
            self.buffer += chunk
        out, self.buffer = self.buffer[:n], self.buffer[n:]
        return out

    def receive(self):
        """("text", str) or ("close", code, reason); pings are answered."""
        while True:
            b0, b1 = self._read(2)
            n = b1 & 0x7F
            if n == 126:
                n = int.from_bytes(self._read(2), "big")
            elif n == 127:
                n = int.from_bytes(self._read(8), "big")
            payload = self._read(n)
            opcode = b0 & 0x0F
            if opcode == 1:
                return ("text", payload.decode())
            if opcode == 8:
                code = int.from_bytes(payload[:2], "big") if len(payload) >= 2 else None
                return ("close", code, payload[2:].decode())
            if opcode == 9:
                mask = os.urandom(4)
                self.sock.sendall(bytes([0x8A, 0x80 | n]) + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(payload)))

    def receive_state(self, until, seconds=DEADLINE):
        """The first state message for which `until` holds."""
        self.sock.settimeout(seconds)
        while True:
            m = self.receive()
            if m[0] != "text":
                raise AssertionError("the stream closed: %r" % (m,))
            state = json.loads(m[1])
            if until(state):
                return state

    def close(self):
        self.sock.close()
