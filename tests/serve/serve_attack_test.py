"""The server under attack, as a hostile local page, a careless script and a
fuzzer would try it, over the loopback only. Every attack is bounded in count
and time and stops by itself; after each, a good request must be answered
within a second, and the server's resident memory (read from /proc) must stay
under RSS_BOUND_MB. Run by CTest with ZEQIMM and ZEQ_SAMPLE_DIR set
(ZEQ_SANITIZED=1 under the sanitizers, whose shadow memory takes more)."""
import json
import os
import select
import socket
import sys
import threading
import time
import unittest

import serve_support
from serve_support import Server

SANITIZED = os.environ.get("ZEQ_SANITIZED", "") == "1"
RSS_BOUND_MB = 400 if SANITIZED else 32
IDLE_SECONDS = 5  # a connection that sends nothing for this long is closed


def rss_mb(pid):
    with open("/proc/%d/status" % pid, encoding="ascii") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024.0
    raise AssertionError("no VmRSS for %d" % pid)


def connect(server, timeout=5, send_buffer=0):
    sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    if send_buffer:
        # A small send buffer, so that what was sent is near what the server read.
        sock.setsockopt(socket.SOL_SOCKET, socket.SO_SNDBUF, send_buffer)
    sock.settimeout(timeout)
    sock.connect(("127.0.0.1", server.port))
    return sock


def head(server):
    return "Host: 127.0.0.1:%d\r\n" % server.port


def read_answers(sock, count, seconds=10):
    """Up to count HTTP answers off sock, each as (status, headers, body)."""
    data, answers = b"", []
    deadline = time.monotonic() + seconds
    while len(answers) < count and time.monotonic() < deadline:
        end = data.find(b"\r\n\r\n")
        if end >= 0:
            lines = data[:end].decode("latin-1").split("\r\n")
            headers = {k.lower(): v.strip() for k, v in
                       (line.split(":", 1) for line in lines[1:])}
            length = int(headers.get("content-length", "0"))
            if len(data) >= end + 4 + length:
                answers.append((int(lines[0].split()[1]), headers, data[end + 4:end + 4 + length]))
                data = data[end + 4 + length:]
                continue
        try:
            chunk = sock.recv(65536)
        except (ConnectionResetError, socket.timeout):
            break
        if not chunk:
            break
        data += chunk
    return answers


def closed_by_server(sock, seconds):
    """True when the server closes sock within seconds (anything sent is read)."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        readable, _, _ = select.select([sock], [], [], max(0.0, deadline - time.monotonic()))
        if not readable:
            continue
        try:
            if not sock.recv(65536):
                return True
        except ConnectionResetError:
            return True
    return False


class Attacks(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.server = Server()
        cls.tree = cls.server.get_json("/api/tree")

    @classmethod
    def tearDownClass(cls):
        print("server RSS after the attacks: %.1f MB (bound %d MB)"
              % (rss_mb(cls.server.process.pid), RSS_BOUND_MB), file=sys.stderr)
        code, _, err = cls.server.stop()
        assert code == 0, err

    def tearDown(self):
        self.assertGoodAndBounded()

    def assertGoodAndBounded(self):
        started = time.monotonic()
        status, _, body = self.server.request("GET", "/api/state", timeout=1)
        self.assertEqual(status, 200)
        self.assertLess(time.monotonic() - started, 1.0, "a good request waited")
        self.assertIn("stateId", json.loads(body))
        self.assertLess(rss_mb(self.server.process.pid), RSS_BOUND_MB)

    def test_bodies_are_bounded_however_they_are_sent(self):
        host = head(self.server)
        cases = [  # what is sent first, what is streamed after it, the answer
            # A chunked body is counted as it comes; past the limit the
            # connection is closed at once: the HTTP library answers only
            # before a body or after all of it.
            ("POST /api/reload HTTP/1.1\r\n%sX-Zeqimm-Reload: 1\r\n"
             "Transfer-Encoding: chunked\r\n\r\n" % host, b"10000\r\n" + b"x" * 65536 + b"\r\n",
             None),
            ("POST /api/reload HTTP/1.1\r\n%sTransfer-Encoding: chunked\r\n\r\n" % host,
             b"1\r\nx\r\n", None),  # tiny chunks add up too
            ("POST /api/reload HTTP/1.1\r\n%sTransfer-Encoding: chunked\r\n\r\n" % host,
             b"400\r\n" + b"x" * 1024 + b"\r\n", None),  # each chunk within the limit
            ("GET /api/state HTTP/1.1\r\n%sContent-Length: 1048576\r\n\r\n" % host,
             b"x" * 65536, 413),  # a GET with a body is no exception
            ("GET /api/state HTTP/1.1\r\n%s" % host, b"X-Filler: " + b"y" * 1000 + b"\r\n", 431),
            ("GET /api/state HTTP/1.1\r\n%s" % host, b"X: y\r\n", 431),  # many short ones
            ("GET /api/state?" , b"a" * 4096, 414),
        ]
        for first, stream, expected in cases:
            with self.subTest(first=first[:40], expected=expected):
                with connect(self.server, send_buffer=32768) as sock:
                    sock.sendall(first.encode())
                    sent, started = 0, time.monotonic()
                    stopped = None  # when the server answered or closed
                    try:
                        while time.monotonic() < started + 3 and sent < 64 << 20:
                            if select.select([sock], [], [], 0)[0]:
                                stopped = time.monotonic() - started
                                break
                            sock.sendall(stream)
                            sent += len(stream)
                    except (BrokenPipeError, ConnectionResetError):
                        stopped = time.monotonic() - started
                    except socket.timeout:
                        pass
                    answers = read_answers(sock, 1, seconds=3)
                    self.assertEqual([a[0] for a in answers], [expected] if expected else [])
                    if expected:
                        self.assertEqual(answers[0][1].get("connection"), "close")
                    self.assertTrue(closed_by_server(sock, 3))
                # The server stopped reading long before the stream ended:
                # at once, and (with a small send buffer) after little.
                self.assertIsNotNone(stopped)
                self.assertLess(stopped, 2.0 if SANITIZED else 1.0)
                self.assertLess(sent, 1 << 20)

    def test_range_is_not_served(self):
        ranges = "bytes=" + ",".join(["0-"] * 1000)
        status, headers, body = self.server.request("GET", "/api/tree", headers={"Range": ranges})
        self.assertEqual(status, 200)
        self.assertEqual(json.loads(body), self.tree)
        self.assertNotIn("Content-Range", headers)

    def test_pipelined_requests_are_answered_in_order(self):
        paths = ["/api/state", "/api/tree", "/api/tree?filter=1", "/api/explain?type=BWPImpeller",
                 "/app.css", "/api/nothing"] * 17
        text = "".join("GET %s HTTP/1.1\r\n%s\r\n" % (path, head(self.server)) for path in paths)
        with connect(self.server) as sock:
            sock.sendall(text.encode())
            answers = read_answers(sock, len(paths), seconds=20)
        self.assertEqual(len(answers), len(paths))
        for path, (status, headers, body) in zip(paths, answers):
            self.assertEqual(status, 404 if path == "/api/nothing" else 200, path)
            if path == "/api/tree":
                self.assertEqual(json.loads(body), self.tree)
            if path.startswith("/api/explain"):
                self.assertIn("chain", json.loads(body))
            if path == "/app.css":
                self.assertTrue(headers["content-type"].startswith("text/css"))

    def test_half_closed_connection_gets_its_answers(self):
        text = ("GET /api/tree HTTP/1.1\r\n%s\r\n" % head(self.server)) * 2
        with connect(self.server) as sock:
            sock.sendall(text.encode())
            sock.shutdown(socket.SHUT_WR)
            answers = read_answers(sock, 3, seconds=10)
            # Closed once answered; at the latest, the HTTP library's idle
            # limit closes it.
            self.assertTrue(closed_by_server(sock, IDLE_SECONDS + 2))
        self.assertEqual([a[0] for a in answers], [200, 200])
        self.assertEqual(json.loads(answers[1][2]), self.tree)

    def test_request_rules(self):
        port = self.server.port
        cases = [  # raw request head (after the request line), status
            ("Host: 127.0.0.1:%d\r\nHost: evil.example\r\n" % port, 400),
            ("", 400),  # no Host at all
            ("Host: 127.0.0.1:%d\r\nContent-Length: 1\r\nContent-Length: 1\r\n" % port, 400),
            ("Host: 127.0.0.1:%d\r\nContent-Length: 0\r\nTransfer-Encoding: chunked\r\n" % port,
             400),
            ("Host: 127.0.0.1:%d\r\nTransfer-Encoding: gzip\r\n" % port, 400),
            ("Host: 127.0.0.1:%d\r\n folded: line\r\n" % port, 400),
        ]
        for rest, expected in cases:
            with self.subTest(rest=rest):
                with connect(self.server) as sock:
                    sock.sendall(("GET /api/state HTTP/1.1\r\n%s\r\n" % rest).encode())
                    answers = read_answers(sock, 1)
                self.assertEqual([a[0] for a in answers], [expected])
        # A refusal of the server's own limits closes the connection too.
        with connect(self.server) as sock:
            sock.sendall(("GET /api/state HTTP/1.1\r\nHost: 127.0.0.1:%d\r\nX-Long: %s\r\n\r\n"
                          % (port, "a" * 9000)).encode())
            answers = read_answers(sock, 1)
            self.assertEqual([(a[0], a[1].get("connection")) for a in answers], [(431, "close")])
            self.assertEqual(json.loads(answers[0][2])["status"], 431)
            self.assertTrue(closed_by_server(sock, 3))
        for query in ["filter=1&filter=1", "filter=1&filter=0", "type=BWPImpeller&type=BWPImpeller"]:
            with self.subTest(query=query):
                path = ("/api/explain?" if "type" in query else "/api/tree?") + query
                self.assertEqual(self.server.request("GET", path)[0], 400)

    def test_host_must_be_this_server(self):
        port = self.server.port
        cases = [  # Host, status
            ("127.0.0.1:%d" % port, 200), ("localhost:%d" % port, 200),
            ("[::1]:%d" % port, 200), ("127.0.0.1", 200),
            ("127.0.0.1.evil.example", 400), ("127.0.0.1.evil.example:%d" % port, 400),
            ("localhost.evil.example:80", 400), ("evil.example", 400),
            ("[2001:db8::1]:%d" % port, 400), ("[::1].evil.example", 400),
            ("127.0.0.1:%d0" % port, 400), ("127.0.0.1:%d.evil.example" % port, 400),
            ("LOCALHOST.evil.example:%d" % port, 400), ("", 400),
        ]
        for host, expected in cases:
            with self.subTest(host=host):
                status, _, _ = self.server.request("GET", "/api/state", headers={"Host": host})
                self.assertEqual(status, expected)

    def test_cross_site_requests_are_refused_everywhere(self):
        own = "http://127.0.0.1:%d" % self.server.port
        endpoints = [("GET", "/"), ("GET", "/app.js"), ("GET", "/api/state"),
                     ("GET", "/api/tree"), ("GET", "/api/explain?type=BWPImpeller"),
                     ("GET", "/api/problems"), ("GET", "/api/diff"), ("POST", "/api/reload"),
                     ("GET", "/nothing")]
        refused = [  # headers of a request that another site's page makes
            {"Sec-Fetch-Site": "cross-site"},
            {"Sec-Fetch-Site": "cross-site", "Origin": own},
            {"Sec-Fetch-Site": "same-site", "Origin": "http://127.0.0.1:1"},
            {"Sec-Fetch-Site": "same-site"},
            {"Origin": "http://evil.example"},
            {"Origin": "null"},
            {"Origin": own + ".evil.example"},
            {"Origin": "http://localhost:%d" % self.server.port},  # another origin than Host's
        ]
        for method, path in endpoints:
            for headers in refused:
                with self.subTest(method=method, path=path, headers=headers):
                    extra = dict(headers, **{"X-Zeqimm-Reload": "1"}) if method == "POST" else headers
                    status, _, body = self.server.request(method, path, "", extra)
                    self.assertEqual(status, 403)
                    self.assertEqual(json.loads(body)["status"], 403)
        # The page's own requests: a typed address, and fetches of the page.
        for headers in [{"Sec-Fetch-Site": "none"}, {"Sec-Fetch-Site": "same-origin"},
                        {"Sec-Fetch-Site": "same-origin", "Origin": own}]:
            with self.subTest(headers=headers):
                self.assertEqual(self.server.request("GET", "/api/tree", headers=headers)[0], 200)

    def test_slow_and_idle_connections_hold_nothing(self):
        slow = [connect(self.server) for _ in range(200)]
        idle = [connect(self.server) for _ in range(20)]
        request = ("GET /api/state HTTP/1.1\r\n%sX-Slow: %s\r\n\r\n"
                   % (head(self.server), "z" * 64)).encode()
        stop = threading.Event()

        def trickle():
            # One byte a second on each: each request would take a minute.
            for index in range(len(request)):
                for sock in slow:
                    try:
                        sock.send(request[index:index + 1])
                    except OSError:
                        pass
                if stop.wait(1.0):
                    return

        sender = threading.Thread(target=trickle)
        sender.start()
        try:
            worst, deadline = 0.0, time.monotonic() + 12
            while time.monotonic() < deadline:
                started = time.monotonic()
                status, _, _ = self.server.request("GET", "/api/tree?filter=1", timeout=1)
                self.assertEqual(status, 200)
                worst = max(worst, time.monotonic() - started)
                time.sleep(0.2)
            self.assertLess(worst, 1.0)
        finally:
            stop.set()
            sender.join()
        # No deadline cuts a request that keeps coming (the HTTP library
        # times out silence only): once they fall silent, the slow ones and
        # the idle ones are closed without a word within the idle limit.
        deadline = time.monotonic() + IDLE_SECONDS + 3
        for sock in slow + idle:
            self.assertTrue(closed_by_server(sock, max(0.1, deadline - time.monotonic())))
            sock.close()

    def test_failing_requests_keep_no_memory(self):
        self.server.request("GET", "/api/tree?environment=NOPE")
        before = rss_mb(self.server.process.pid)
        for index in range(300):
            status, _, _ = self.server.request("GET", "/api/tree?environment=NOPE%d" % index)
            self.assertEqual(status, 400)
        # The sanitizers keep freed memory in quarantine: only the overall
        # bound holds there.
        if not SANITIZED:
            self.assertLess(rss_mb(self.server.process.pid) - before, 16)


class Queueing(unittest.TestCase):
    """The API work waits in a bounded queue: when it is full the answer is
    503 at once, and the page's files and /api/state never wait for it."""

    def test_full_queue_is_503_and_the_state_answers(self):
        types = ["BWPCasing", "BWPControlCabinet", "BWPDatasheet", "BWPDrawing",
                 "BWPFlangePort", "BWPImpeller", "BWPLegacyPump", "BWPMechPart",
                 "BWPPipeConnection", "BWPPumpAssembly", "BWPPumpOccurrence", "BWPRouting",
                 "BWPSchematic", "BWPTestRig", "BWPWorkInstruction"]
        queries = ["type=%s&provider=%s&filter=%d&noCheck=%d&zorbel=%d" % (t, p, f, n, z)
                   for t in types for p in ["BWP_PLM", "BWP_Supplier"]
                   for f in (0, 1) for n in (0, 1) for z in (0, 1)]
        with Server() as server:
            sockets = []
            for query in queries:
                sock = connect(server, timeout=60)
                sock.sendall(("GET /api/explain?%s HTTP/1.1\r\n%s\r\n"
                              % (query, head(server))).encode())
                sockets.append(sock)
            for path in ["/api/state", "/app.js"]:
                started = time.monotonic()
                self.assertEqual(server.request("GET", path, timeout=1)[0], 200)
                self.assertLess(time.monotonic() - started, 1.0)
            statuses = []
            for sock in sockets:
                statuses += [a[0] for a in read_answers(sock, 1, seconds=60)]
                sock.close()
            self.assertEqual(len(statuses), len(queries))
            self.assertEqual(set(statuses), {200, 503})
            state = server.get_json("/api/state")
            self.assertEqual(state["libraryMostAtOnce"], 1)
            self.assertLess(rss_mb(server.process.pid), RSS_BOUND_MB)


class TheLibraryGate(unittest.TestCase):
    """Every use of the library and every child command enters the gate, and
    equal settings share one answer."""

    def test_what_enters_the_gate(self):
        with Server() as server:
            def uses():
                return server.get_json("/api/state")["libraryUses"]

            cases = [  # request, gate entries it adds on a fresh server
                ("/api/explain?type=BWPImpeller", 2),  # the settings check, then the child
                ("/api/explain?type=BWPImpeller", 0),  # kept
                ("/api/explain?type=BWPCasing&filter=true", 2),
                ("/api/explain?type=BWPCasing&filter=1", 0),  # `true` is `1`
                ("/api/problems", 1),  # the child
                ("/api/problems", 0),
                ("/api/tree?mask=8", 1),
                ("/api/tree?mask=010", 0),  # the option parser reads 010 as 8
                ("/api/tree?mask=0x8", 0),
                ("/api/tree?mask=10", 1),
                ("/api/tree?filter=true&noCheck=false", 1),
                ("/api/tree?noCheck=0&filter=1", 0),
                # The page's first view reads the tree of the default
                # settings, which the script then asks for.
                ("/", 1),
                ("/api/tree", 0),
                ("/index.html", 0),
            ]
            for path, entries in cases:
                with self.subTest(path=path):
                    before = uses()
                    self.assertEqual(server.request("GET", path)[0], 200)
                    self.assertEqual(uses() - before, entries)
            self.assertEqual(server.get_json("/api/tree?mask=010"),
                             server.get_json("/api/tree?mask=8"))


class ReloadFailure(unittest.TestCase):
    """A reload whose new state cannot start leaves the old one serving and
    says why; a good reload keeps --catalogs."""

    def test_old_state_keeps_serving(self):
        directory, model = serve_support.copy_sample()
        catalogs = [os.path.join(directory, "sample", "catalogs", name)
                    for name in ("common", "supplier")]
        with open(model, encoding="utf-8") as text:
            good = text.read()
        deep = '{"zorbel": ' + "[" * 100000 + "]" * 100000 + ', "packages": []}'
        with Server("--model", model, "--catalogs", ",".join(catalogs)) as server:
            before = server.get_json("/api/state")
            diff = server.get_json("/api/diff")
            for broken in ["{", deep]:
                with self.subTest(broken=broken[:12]):
                    with open(model, "w", encoding="utf-8") as text:
                        text.write(broken)
                    status, _, body = server.request("POST", "/api/reload", "",
                                                     {"X-Zeqimm-Reload": "1"})
                    self.assertEqual(status, 409, body)
                    self.assertIn("cannot start again", json.loads(body)["error"])
                    state = server.get_json("/api/state")
                    self.assertEqual(state["stateId"], before["stateId"])
                    self.assertTrue(state["reloadProblem"])
                    self.assertEqual(server.get_json("/api/diff"), diff)
            with open(model, "w", encoding="utf-8") as text:
                text.write(good)
            status, _, _ = server.request("POST", "/api/reload", "", {"X-Zeqimm-Reload": "1"})
            self.assertEqual(status, 202)
            after = server.wait_for_new_state(before["stateId"])
            self.assertEqual(after["reloadProblem"], "")
            self.assertEqual(after["catalogs"], catalogs)
            self.assertEqual(server.get_json("/api/diff"), diff)


if __name__ == "__main__":
    unittest.main(verbosity=2)
