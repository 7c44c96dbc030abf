"""The remote page's interface against the real sign, with plain HTTP
clients: the token, the limits and the headers that make it safe on an
open network, and the same answers the second start gets."""

import base64
import http.client
import json
import os
import socket
import stat
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from signprocess import Sign, Stream  # noqa: E402

TIMEOUT = 20


def request(port, method, path, token=None, body=None, headers=None, host="127.0.0.1"):
    """(status, headers, parsed or raw body) of one request."""
    c = http.client.HTTPConnection(host, port, timeout=TIMEOUT)
    h = dict(headers or {})
    if token is not None:
        h["Authorization"] = "Bearer " + token
    c.request(method, path, body=body, headers=h)
    r = c.getresponse()
    data = r.read()
    c.close()
    try:
        data = json.loads(data)
    except ValueError:
        pass
    return r.status, {k.lower(): v for k, v in r.getheaders()}, data


def raw(port, data, host="127.0.0.1", family=socket.AF_INET):
    """What the sign answers to `data` sent as it stands, up to its close."""
    s = socket.socket(family, socket.SOCK_STREAM)
    s.settimeout(TIMEOUT)
    s.connect((host, port))
    s.sendall(data)
    answer = b""
    while True:
        chunk = s.recv(65536)
        if not chunk:
            break
        answer += chunk
    s.close()
    return answer


def handshake(origin, host_header):
    key = base64.b64encode(os.urandom(16)).decode()
    lines = ["GET /api/stream HTTP/1.1", "Host: " + host_header, "Upgrade: websocket", "Connection: Upgrade",
             "Sec-WebSocket-Key: " + key, "Sec-WebSocket-Version: 13"]
    if origin:
        lines.append("Origin: " + origin)
    return ("\r\n".join(lines) + "\r\n\r\n").encode()


def first_line(answer):
    return answer.split(b"\r\n", 1)[0]


class WebSecurityTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.sign = Sign(listen="[::]:0").start()
        cls.port = cls.sign.port
        cls.token = cls.sign.token()

    @classmethod
    def tearDownClass(cls):
        cls.sign.stop()

    def test_the_token_is_long_private_and_never_logged(self):
        self.assertGreaterEqual(len(base64.urlsafe_b64decode(self.token + "==")), 16)
        mode = os.stat(os.path.join(self.sign.data, "web-token")).st_mode
        self.assertEqual(stat.S_IMODE(mode), 0o600)
        status, _, state = request(self.port, "GET", "/api/state", token=self.token)
        self.assertEqual(status, 200)
        self.assertNotIn(self.token, self.sign.log())

    def test_calls_without_the_right_token_are_refused(self):
        for token in (None, "", self.token[:-1], self.token + "x", self.token.upper(), "x" * len(self.token)):
            for method, path, body in (("GET", "/api/state", None), ("GET", "/api/messages", None),
                                       ("POST", "/api/request", b'{"version":1,"display":"intruder"}'),
                                       ("DELETE", "/api/messages/20131123-210400.txt", None)):
                with self.subTest(token=token, path=path):
                    status, headers, answer = request(self.port, method, path, token=token, body=body,
                                                      host="::1")
                    # The loopback IPv6 address is this test's; it is blocked below 10.
                    self.assertIn(status, (401, 429))
                    self.assertIs(answer["ok"], False)
                    self.assertNotIn("display", answer)
        status, _, state = request(self.port, "GET", "/api/state", token=self.token)
        self.assertNotEqual(state["display"], "intruder")
        status, _, listed = request(self.port, "GET", "/api/messages", token=self.token)
        self.assertIn("20131123-210400.txt", [m["name"] for m in listed["messages"]])

    def test_a_request_is_answered_as_a_second_start_is(self):
        status, headers, answer = request(self.port, "POST", "/api/request", token=self.token,
                                          body=json.dumps({"version": 1, "display": "Open 9-5", "hue": 120,
                                                           "show": False, "id": "a1"}))
        self.assertEqual((status, answer), (200, {"version": 1, "ok": True, "id": "a1"}))
        status, _, state = request(self.port, "GET", "/api/state", token=self.token)
        self.assertEqual((state["display"], state["hue"], state["show"]), ("Open 9-5", 120, False))
        status, _, listed = request(self.port, "GET", "/api/messages", token=self.token)
        self.assertEqual(listed["messages"][0]["text"], "Open 9-5")

    def test_nothing_of_a_refused_request_is_applied(self):
        before = request(self.port, "GET", "/api/state", token=self.token)[2]
        for body in (b'{"version":1,"display":"half","colour":3}', b'{"version":1,"display":"half","hue":"red"}',
                     b'{"version":2,"display":"half"}', b'{"version":1,"display":"half"', b'\xff\xfe',
                     json.dumps({"version": 1, "display": "half", "display2": "x" * 5000}).encode()):
            with self.subTest(body=body[:40]):
                status, _, answer = request(self.port, "POST", "/api/request", token=self.token, body=body)
                self.assertEqual(status, 400)
                self.assertIs(answer["ok"], False)
                self.assertTrue(answer["error"])
        self.assertEqual(request(self.port, "GET", "/api/state", token=self.token)[2], before)

    def test_a_body_over_64_kib_is_refused_before_it_is_read(self):
        head = ("POST /api/request HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer %s\r\n"
                "Content-Length: %d\r\n\r\n" % (self.token, 64 * 1024 + 1)).encode()
        # Only the head is sent: the answer comes without the body.
        self.assertEqual(first_line(raw(self.port, head)), b"HTTP/1.1 413 Content Too Large")
        head = ("POST /api/request HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer %s\r\n"
                "Transfer-Encoding: chunked\r\n\r\n" % self.token).encode()
        self.assertEqual(first_line(raw(self.port, head)), b"HTTP/1.1 411 Length Required")
        self.assertEqual(first_line(raw(self.port, b"GET /" + b"a" * 9000 + b" HTTP/1.1\r\n")),
                         b"HTTP/1.1 431 Request Header Fields Too Large")

    def test_only_the_pages_own_resources_are_served(self):
        status, headers, page = request(self.port, "GET", "/")
        self.assertEqual(status, 200)
        self.assertTrue(headers["content-type"].startswith("text/html"))
        for path in ("/web-token", "/settings.json", "/../web-token", "/%2e%2e/web-token", "/index.html/../web-token",
                     "/Documents/20131123-210400.txt", "/api/../web-token", "//etc/passwd", "/lumino.js?../../x/"):
            with self.subTest(path=path):
                answer = raw(self.port, ("GET %s HTTP/1.1\r\nHost: x\r\n\r\n" % path).encode())
                self.assertNotIn(self.token.encode(), answer)
                if path != "/lumino.js?../../x/":
                    self.assertIn(first_line(answer), (b"HTTP/1.1 404 Not Found", b"HTTP/1.1 401 Unauthorized"))

    def test_every_answer_carries_the_headers_that_keep_it_safe(self):
        for method, path, token in (("GET", "/", None), ("GET", "/lumino.js", None), ("GET", "/api/state", self.token),
                                    ("GET", "/api/state", None), ("GET", "/nothing", None)):
            with self.subTest(path=path, token=bool(token)):
                _, headers, _ = request(self.port, method, path, token=token)
                self.assertIn("frame-ancestors 'none'", headers["content-security-policy"])
                self.assertIn("default-src 'none'", headers["content-security-policy"])
                self.assertEqual(headers["x-content-type-options"], "nosniff")
                self.assertEqual(headers["referrer-policy"], "no-referrer")
                self.assertEqual(headers["x-frame-options"], "DENY")
                self.assertEqual(headers["cache-control"], "no-store")

    def test_a_stream_opened_by_another_site_is_refused(self):
        host = "127.0.0.1:%d" % self.port
        for origin, expected in (("http://evil.example", b"HTTP/1.1 403 Forbidden"),
                                 ("http://127.0.0.1:%d.evil.example" % self.port, b"HTTP/1.1 403 Forbidden"),
                                 ("https://" + host, b"HTTP/1.1 403 Forbidden"),
                                 ("null", b"HTTP/1.1 403 Forbidden"),
                                 ("http://" + host, b"HTTP/1.1 101 Switching Protocols"),
                                 (None, b"HTTP/1.1 101 Switching Protocols")):
            with self.subTest(origin=origin):
                s = socket.create_connection(("127.0.0.1", self.port), timeout=TIMEOUT)
                s.sendall(handshake(origin, host))
                answer = b""
                while b"\r\n\r\n" not in answer:
                    chunk = s.recv(4096)
                    if not chunk:
                        break
                    answer += chunk
                s.close()
                self.assertEqual(first_line(answer), expected)


class WebLimitsTest(unittest.TestCase):
    """Each case on a sign of its own: they block or fill it."""

    def test_ten_wrong_tokens_a_minute_block_that_address_only(self):
        with Sign(listen="[::]:0") as sign:
            token = sign.token()
            for i in range(10):
                status, _, _ = request(sign.port, "GET", "/api/state", token="wrong%d" % i)
                self.assertEqual(status, 401, i)
            status, headers, answer = request(sign.port, "GET", "/api/state", token=token)
            self.assertEqual(status, 429)
            self.assertIn("retry-after", headers)
            status, _, _ = request(sign.port, "POST", "/api/request", token=token,
                                   body=b'{"version":1,"display":"x"}')
            self.assertEqual(status, 429)
            # Another address is not blocked.
            status, _, state = request(sign.port, "GET", "/api/state", token=token, host="::1")
            self.assertEqual(status, 200)
            self.assertNotEqual(state["display"], "x")

    def test_connections_are_bounded_and_idle_ones_closed(self):
        with Sign() as sign:
            idle = []
            for _ in range(96):
                s = socket.create_connection(("127.0.0.1", sign.port), timeout=TIMEOUT)
                idle.append(s)
            # Each connection above is taken once the sign has read it: a
            # request on one of them shows the sign has taken them all.
            over = raw(sign.port, b"GET / HTTP/1.1\r\nHost: x\r\n\r\n")
            self.assertEqual(first_line(over), b"HTTP/1.1 503 Service Unavailable")
            # An idle connection is closed by the sign, with 408.
            started = time.monotonic()
            answer = b""
            while True:
                chunk = idle[0].recv(4096)
                if not chunk:
                    break
                answer += chunk
            self.assertEqual(first_line(answer), b"HTTP/1.1 408 Request Timeout")
            self.assertLess(time.monotonic() - started, TIMEOUT)
            for s in idle:
                s.close()
            # Freed, they serve again.
            deadline = time.monotonic() + TIMEOUT
            while True:
                status, _, _ = request(sign.port, "GET", "/")
                if status == 200 or time.monotonic() > deadline:
                    break
            self.assertEqual(status, 200)

    def test_a_paired_stream_counts_once_against_the_bound(self):
        with Sign() as sign:
            streams = []
            try:
                for _ in range(60):
                    s = Stream(sign.port)
                    self.assertEqual(s.status, b"HTTP/1.1 101 Switching Protocols", len(streams))
                    s.send(json.dumps({"token": sign.token()}))
                    s.receive_state(lambda st: True)
                    streams.append(s)
                self.assertEqual(request(sign.port, "GET", "/api/state", token=sign.token())[0], 200)
            finally:
                for s in streams:
                    s.close()

    def test_a_port_in_use_is_reported_and_the_sign_runs_without_the_page(self):
        taken = socket.socket()
        taken.bind(("127.0.0.1", 0))
        taken.listen(1)
        sign = Sign(listen="127.0.0.1:%d" % taken.getsockname()[1])
        try:
            sign.process = subprocess.Popen(sign.args, env=sign.env, stderr=-1, stdout=-3)
            os.set_blocking(sign.process.stderr.fileno(), False)
            self.assertTrue(sign.wait_for_log(rb"web: not serving the remote page: cannot listen on 127\.0\.0\.1"),
                            sign.log())
            self.assertIsNone(sign.process.poll())
        finally:
            sign.stop()
            taken.close()


class WebStreamTest(unittest.TestCase):
    def test_a_paired_stream_follows_every_change_and_a_new_pairing_ends_it(self):
        with Sign() as sign:
            token = sign.token()
            stream = Stream(sign.port, origin="http://127.0.0.1:%d" % sign.port)
            self.assertEqual(stream.status, b"HTTP/1.1 101 Switching Protocols")
            stream.send(json.dumps({"token": token}))
            first = stream.receive_state(lambda s: True)
            self.assertEqual(set(first), {"version", "display", "display2", "hue", "hue2", "speed", "speed2",
                                          "grid", "loop", "beep", "beepLabel", "show"})
            # A change by a second start reaches the page.
            second = subprocess.run(
                [sign.args[0], "--data-dir", sign.data, "--display", "From the terminal", "--hue", "200"],
                env=sign.env, capture_output=True, timeout=TIMEOUT)
            self.assertEqual(second.returncode, 0, second.stderr)
            state = stream.receive_state(lambda s: s["display"] == "From the terminal")
            self.assertEqual((state["hue"], state["show"]), (200, True))
            # A new pairing made by another start ends the stream's access.
            made = subprocess.run([sign.args[0], "--data-dir", sign.data, "--web-new-token"],
                                                env=sign.env, capture_output=True, timeout=TIMEOUT)
            self.assertEqual(made.returncode, 0, made.stderr)
            stream.sock.settimeout(TIMEOUT)
            while True:
                m = stream.receive()
                if m[0] == "close":
                    break
            self.assertEqual(m[1], 4401)
            stream.close()
            self.assertEqual(request(sign.port, "GET", "/api/state", token=token)[0], 401)
            self.assertEqual(request(sign.port, "GET", "/api/state", token=sign.token())[0], 200)
            self.assertNotEqual(sign.token(), token)

    def test_a_stream_with_a_wrong_token_or_none_is_closed(self):
        with Sign() as sign:
            stream = Stream(sign.port)
            stream.send(json.dumps({"token": sign.token() + "x"}))
            self.assertEqual(stream.receive()[:2], ("close", 4401))
            stream.close()
            stream = Stream(sign.port)
            stream.sock.settimeout(TIMEOUT)
            self.assertEqual(stream.receive()[:2], ("close", 4408))
            stream.close()

    def test_the_pairing_address_names_the_port_and_the_token(self):
        with Sign(listen="127.0.0.1:0") as sign:
            run = subprocess.run
            out = run([sign.args[0], "--data-dir", sign.data, "--web", "127.0.0.1:8123", "--web-address"],
                      env=sign.env, capture_output=True, timeout=TIMEOUT, text=True)
            self.assertEqual(out.returncode, 0, out.stderr)
            self.assertEqual(out.stdout.strip(), "http://127.0.0.1:8123/#token=" + sign.token())
            off = run([sign.args[0], "--data-dir", sign.data, "--web-address"], env=sign.env, capture_output=True,
                      timeout=TIMEOUT, text=True)
            self.assertEqual(off.returncode, 1)
            self.assertIn("the remote page is off", off.stderr)


def make_certificate(folder):
    """A self-signed certificate and its key, made by openssl for the test."""
    subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                    "-days", "2", "-subj", "/CN=127.0.0.1", "-keyout", os.path.join(folder, "key.pem"),
                    "-out", os.path.join(folder, "cert.pem")], check=True, capture_output=True, timeout=TIMEOUT)


class WebHttpsTest(unittest.TestCase):
    def sign_with(self, key_mode):
        sign = Sign(listen=None)
        os.makedirs(sign.data, mode=0o700)
        make_certificate(sign.data)
        os.chmod(os.path.join(sign.data, "key.pem"), key_mode)
        with open(os.path.join(sign.data, "web.json"), "w", encoding="utf-8") as f:
            json.dump({"listen": "127.0.0.1:0", "certFile": "cert.pem", "keyFile": "key.pem"}, f)
        return sign

    def test_with_a_certificate_the_page_and_its_stream_are_served_over_https_only(self):
        import ssl
        with self.sign_with(0o600) as sign:
            self.assertIn("(HTTPS)", sign.log())
            context = ssl.create_default_context(cafile=os.path.join(sign.data, "cert.pem"))
            context.check_hostname = False
            c = http.client.HTTPSConnection("127.0.0.1", sign.port, timeout=TIMEOUT, context=context)
            c.request("GET", "/api/state", headers={"Authorization": "Bearer " + sign.token()})
            r = c.getresponse()
            self.assertEqual(r.status, 200)
            self.assertIn("display", json.loads(r.read()))
            c.close()
            # The stream over TLS, from the page's own https origin.
            tls = context.wrap_socket(socket.create_connection(("127.0.0.1", sign.port), timeout=TIMEOUT))
            tls.sendall(handshake("https://127.0.0.1:%d" % sign.port, "127.0.0.1:%d" % sign.port))
            self.assertEqual(first_line(tls.recv(4096)), b"HTTP/1.1 101 Switching Protocols")
            tls.close()
            # Plain HTTP on the same port gets no answer from the sign.
            try:
                plain = raw(sign.port, b"GET /api/state HTTP/1.1\r\nHost: x\r\n\r\n")
            except ConnectionResetError:
                plain = b""
            self.assertNotIn(b"display", plain)
            self.assertFalse(plain.startswith(b"HTTP/1.1 200"))

    def test_a_key_file_others_may_read_is_refused_and_the_sign_runs_without_the_page(self):
        sign = self.sign_with(0o644)
        try:
            sign.process = subprocess.Popen(sign.args, env=sign.env, stderr=subprocess.PIPE, stdout=subprocess.DEVNULL)
            os.set_blocking(sign.process.stderr.fileno(), False)
            self.assertTrue(sign.wait_for_log(rb"web: not serving the remote page: the key file \S+key\.pem can be "
                                              rb"read by others \(mode 644\); make it private with chmod 600"),
                            sign.log())
            self.assertIsNone(sign.process.poll())
        finally:
            sign.stop()


if __name__ == "__main__":
    unittest.main(verbosity=2)
