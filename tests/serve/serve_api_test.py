"""The server's JSON API against the command line, its safety rules, its load
and its reload: run by CTest with ZEQIMM and ZEQ_SAMPLE_DIR set."""
import concurrent.futures
import json
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import unittest

import serve_support
from serve_support import Server, run_tool

SCHEMA_DIR = os.environ.get("ZEQ_SCHEMA_DIR", "")


def validate(instance, schema_name):
    """Validates against docs/schemas/, references resolved from there."""
    sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "json"))
    import check_json
    schemas = check_json.load_schemas(SCHEMA_DIR)
    validator = check_json.validator_factory(schemas)(schemas[schema_name[:-len(".schema.json")]])
    errors = ["%s: %s" % ("/".join(map(str, e.absolute_path)), e.message)
              for e in validator.iter_errors(instance)]
    if errors:
        raise AssertionError("\n".join(errors))


class SameAnswersAsTheCommands(unittest.TestCase):
    """The page's JSON is the commands' own output, whatever the settings."""

    @classmethod
    def setUpClass(cls):
        cls.server = Server()

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()

    def test_tree_is_browse_json(self):
        cases = [  # request parameters, browse options
            ("", []),
            ("provider=BWP_Supplier", ["--provider", "BWP_Supplier"]),
            ("filter=1", ["--filter"]),
            ("noCheck=1", ["--no-check"]),
            ("defaultCoreTypes=Reference", ["--default-core-types", "Reference"]),
            ("environment=BWP_Service", ["--environment", "BWP_Service"]),
            ("modelers=BWPMech&mask=2", ["--modelers", "BWPMech", "--mask", "2"]),
        ]
        for query, options in cases:
            with self.subTest(query=query):
                status, out = run_tool("browse", "--json", *options)
                self.assertEqual(status, 0)
                tree = self.server.get_json("/api/tree?" + query)
                self.assertEqual(tree, json.loads(out))
                validate(tree, "browse.schema.json")

    def test_explain_is_the_command_output(self):
        for query, options in [("type=BWPImpeller", ["BWPImpeller"]),
                               ("type=BWPSealKit&filter=1", ["--filter", "BWPSealKit"]),
                               ("type=BWPLegacyPump&provider=BWP_Supplier",
                                ["--provider", "BWP_Supplier", "BWPLegacyPump"])]:
            with self.subTest(query=query):
                status, out = run_tool("explain", "--json", *options)
                self.assertEqual(status, 0)
                answer = self.server.get_json("/api/explain?" + query)
                validate(answer, "serve-explain.schema.json")
                self.assertEqual(answer["explain"], json.loads(out))

    def test_explain_draws_the_parent_chain_with_what_decided(self):
        answer = self.server.get_json("/api/explain?type=BWPImpeller")
        chain = [(entry["type"], entry["checked"], entry["catalog"], entry["flag"])
                 for entry in answer["chain"]]
        self.assertEqual(chain, [("BWPImpeller", True, "", True),
                                 ("BWPMechPart", True, "PLMVisibility_BWPMechPart", True),
                                 ("PLMCoreReference", False, "", None)])
        decided = answer["explain"]["types"][0]["answer"]["decidedBy"]
        self.assertEqual(decided["inheritedFrom"], "BWPMechPart")

    def test_problems_are_check_catalogs(self):
        status, out = run_tool("check-catalogs", "--json")
        self.assertEqual(status, 1)
        answer = self.server.get_json("/api/problems")
        validate(answer, "serve-problems.schema.json")
        self.assertEqual(answer["checkCatalogs"], json.loads(out))
        self.assertEqual(answer["types"], [["BWPSealKit"], []])

    def test_diff_needs_catalogs(self):
        status, _, answer = self.server.request("GET", "/api/diff")
        self.assertEqual(status, 404)
        self.assertIn("--catalogs", json.loads(answer)["error"])

    def test_state(self):
        state = self.server.get_json("/api/state")
        validate(state, "serve-state.schema.json")
        self.assertEqual(state["providers"], ["BWP_PLM", "BWP_Supplier"])
        self.assertIn("reload", state["note"])
        # The sample is null, as in every other document.
        self.assertIsNone(state["model"])


def expected_first_view(tree):
    """The rows the page's script draws first from a tree (flatten and
    rowElement of app.js): every environment open, its types closed."""
    both = len(tree["listings"]) == 2

    def offer(item):
        if not both:
            return "[filter]"
        if item["query"] and item["filter"]:
            return "[query, filter]"
        return "[query only]" if item["query"] else "[filter only]"

    rows = []
    for environment in tree["environments"]:
        types = environment["types"]
        rows.append(("environment", environment["name"], None,
                     [("twist", "\u25be"), ("name", environment["name"]),
                      ("nls", '"%s"' % environment["nls"]), ("nls", "%d types" % len(types))]))
        note = None if environment["selected"] else "(the environment cannot be selected)"
        if note is None and not types:
            note = "(no type offered)"
        if note:
            rows.append(("note", note, None, [("twist", ""), ("name", note)]))
            continue
        for t in types:
            spans = [("twist", "\u25b8" if t["attributes"] or t["extensions"] else ""),
                     ("name", t["name"]), ("nls", '"%s"' % t["nls"]), ("mark", offer(t))]
            if t.get("orderDependent"):
                spans.append(("order", "order-dependent: " + ", ".join(t["orderDependent"])))
            rows.append(("type", t["name"], environment["name"], spans))
    return rows


def drawn_first_view(page):
    rows, count, tags = serve_support.first_view(page)
    drawn = [(r["attributes"]["data-kind"], r["attributes"]["data-name"],
              r["attributes"].get("data-environment"), r["spans"]) for r in rows]
    indexes = [int(r["attributes"]["data-index"]) for r in rows]
    return drawn, count, tags, indexes


class FirstView(unittest.TestCase):
    """The page arrives with the tree drawn, as its script draws it first, so
    that it shows before any script has run; names are escaped as HTML."""

    def page(self, server):
        status, headers, body = server.request("GET", "/")
        self.assertEqual(status, 200)
        self.assertTrue(headers["Content-Type"].startswith("text/html"))
        return body.decode()

    def test_the_sample_page_draws_the_tree_the_script_draws_first(self):
        with Server() as server:
            page = self.page(server)
            tree = server.get_json("/api/tree")
            drawn, count, tags, indexes = drawn_first_view(page)
            self.assertEqual(drawn, expected_first_view(tree))
            self.assertEqual(indexes, list(range(len(drawn))))
            self.assertEqual(count, "%d types" % sum(len(e["types"]) for e in tree["environments"]))
            self.assertEqual(tags, [])
            self.assertNotIn("Reading the tree", page)
            self.assertNotIn("<!--first view", page)
            # Read once: the page and the script's first request share it.
            self.assertEqual(self.page(server), page)

    def test_names_from_the_model_are_escaped(self):
        work = tempfile.mkdtemp(prefix="zeqimm-names-")
        os.makedirs(os.path.join(work, "catalogs"))
        with open(os.path.join(work, "catalogs", "PLMVisibility_Part.catalog"), "w") as catalog:
            catalog.write('Part = "queriable";\n')
        environment = "Env<script>alert(1)</script>"
        environment_nls = "A & B \"q\" 'a' </div>"
        part = "Part<img src=x onerror=alert(1)>&amp;'\""
        part_nls = "<b>bold</b> &lt;"
        model = {
            "connectedProvider": "Main", "providers": [{"name": "Main"}],
            "visibilityDirectories": ["catalogs"], "modelers": [{"id": "ModA"}],
            "environments": [{"id": environment, "nls": environment_nls,
                              "usableModelers": ["ModA"],
                              "usableTypes": [{"modeler": "ModA", "core": "PLMCoreReference",
                                               "types": [part]}]}],
            "types": [{"id": part, "nls": part_nls, "custo": "Part", "modeler": "ModA",
                       "core": "PLMCoreReference", "coreType": 0, "dictType": "Part"}],
            "dictTypes": [{"name": "PLMCoreReference"},
                          {"name": "Part", "parent": "PLMCoreReference", "plmType": part}]}
        path = os.path.join(work, "model.json")
        with open(path, "w", encoding="utf-8") as text:
            json.dump(model, text)
        try:
            with Server("--model", path) as server:
                page = self.page(server)
                drawn, _, tags, _ = drawn_first_view(page)
                self.assertEqual(drawn, expected_first_view(server.get_json("/api/tree")))
                self.assertEqual([(kind, name, env) for kind, name, env, _ in drawn],
                                 [("environment", environment, None), ("type", part, environment)])
                self.assertEqual(drawn[1][3][2], ("nls", '"%s"' % part_nls))
                self.assertEqual(tags, [])
                for raw in ("<script>alert", "<img", "<b>", "</div>\"", "&amp;'"):
                    self.assertNotIn(raw, page.split('<div id="spacer">')[1].split("</main>")[0])
        finally:
            shutil.rmtree(work, ignore_errors=True)

    def test_a_large_listing_draws_its_first_rows_and_counts_them_all(self):
        work = tempfile.mkdtemp(prefix="zeqimm-wide-")
        subprocess.run([serve_support.ZEQIMM, "generate", "--types", "150", work + "/repo"],
                       check=True, stdout=subprocess.DEVNULL)
        try:
            with Server("--model", work + "/repo/model.json") as server:
                page = self.page(server)
                tree = server.get_json("/api/tree")
                drawn, count, _, _ = drawn_first_view(page)
                self.assertEqual(drawn, expected_first_view(tree)[:100])
                self.assertEqual(count, "150 types")
                self.assertEqual(drawn[0][3][3], ("nls", "150 types"))
        finally:
            shutil.rmtree(work, ignore_errors=True)


class Differences(unittest.TestCase):
    """With --catalogs, /api/diff is diff --json on the same catalogs."""

    def test_diff_is_the_command_output(self):
        directory, _ = serve_support.copy_sample()
        common = os.path.join(directory, "sample", "catalogs", "common")
        supplier = os.path.join(directory, "sample", "catalogs", "supplier")
        serve_support.fix_seal_kit(common)
        catalogs = common + "," + supplier
        with Server("--catalogs", catalogs) as server:
            for query, options in [("", []), ("filter=1", ["--filter"]),
                                   ("provider=BWP_Supplier", ["--provider", "BWP_Supplier"])]:
                with self.subTest(query=query):
                    status, out = run_tool("diff", "--json", "--catalogs", catalogs, *options)
                    self.assertIn(status, (0, 1))
                    answer = server.get_json("/api/diff?" + query)
                    validate(answer, "diff.schema.json")
                    self.assertEqual(answer, json.loads(out))
            answer = server.get_json("/api/diff")
            appearing = [(e["name"], t["name"], t["change"]) for e in answer["environments"]
                         for t in e["types"]]
            self.assertIn(("BWP_Engineering", "BWPSealKit", "appears"), appearing)
            self.assertEqual(server.get_json("/api/state")["catalogs"], [common, supplier])
            self.assertEqual(server.request("GET", "/api/diff?mask=x")[0], 400)

    def test_problems_and_decision_paths_of_both_states(self):
        directory, _ = serve_support.copy_sample()
        common = os.path.join(directory, "sample", "catalogs", "common")
        supplier = os.path.join(directory, "sample", "catalogs", "supplier")
        with open(os.path.join(common, "PLMVisibility_BWPDocument.catalog"), "w") as catalog:
            catalog.write('# hidden\nBWPDocument = "none";\n')
        with Server("--catalogs", common + "," + supplier) as server:
            answer = server.get_json("/api/problems")
            validate(answer, "serve-problems.schema.json")
            self.assertEqual((answer["state"], answer["new"]["state"]), ("old", "new"))
            messages = lambda report: [p["message"] for p in report["problems"]]
            self.assertFalse([m for m in messages(answer["checkCatalogs"]) if '"none"' in m])
            self.assertTrue([m for m in messages(answer["new"]["checkCatalogs"]) if '"none"' in m])

            states = {}
            for state in ("old", "new"):
                states[state] = server.get_json("/api/explain?type=BWPDrawing&state=" + state)
                validate(states[state], "serve-explain.schema.json")
                self.assertEqual(states[state]["state"], state)
            old = states["old"]["explain"]["types"][0]["answer"]
            new = states["new"]["explain"]["types"][0]["answer"]
            self.assertEqual((old["rule"], old["flag"]), ("entry", True))
            self.assertEqual(new["rule"], "defaultCoreTypes")
            read = [(e["key"], e["value"], e["line"]) for e in new["path"]]
            self.assertEqual(read, [("BWPDocument", "none", 2)])
            self.assertTrue(new["path"][0]["catalog"].endswith(
                "common/PLMVisibility_BWPDocument.catalog"))
            self.assertEqual(server.request("GET", "/api/explain?type=BWPDrawing&state=x")[0], 400)
        with Server() as server:
            self.assertIsNone(server.get_json("/api/problems")["new"])
            self.assertEqual(server.request("GET", "/api/explain?type=BWPDrawing&state=new")[0], 404)

    def test_the_tree_marks_what_the_order_of_the_checks_decides(self):
        model = os.path.join(serve_support.SAMPLE_DIR, "..", "visibility", "order", "model.json")
        status, out = run_tool("browse", "--json", "--model", model)
        self.assertEqual(status, 0)
        with Server("--model", model) as server:
            # A tree read after other checks of the server still marks them.
            server.get_json("/api/explain?type=Gasket")
            answer = server.get_json("/api/tree")
            validate(answer, "browse.schema.json")
            marks = [(e["name"], t["name"], t.get("orderDependent")) for e in answer["environments"]
                     for t in e["types"]]
            self.assertEqual(marks, [("Shop", "Pump", None), ("Shop", "Gasket", ["query"]),
                                     ("Store", "Pump", None), ("Store", "Gasket", ["query"])])
            expected = [(e["name"], t["name"], t.get("orderDependent"))
                        for e in json.loads(out)["environments"] for t in e["types"]]
            self.assertEqual(marks, expected)

    def test_catalogs_must_be_directories(self):
        status, out = run_tool("serve", "--port", "0", "--catalogs", "/nonexistent-dir")
        self.assertEqual((status, out), (2, ""))


class Safety(unittest.TestCase):
    """Bad requests get an answer (a JSON error where there is a body), never
    a crash, and every answer carries the safety headers."""

    @classmethod
    def setUpClass(cls):
        cls.server = Server()

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()

    def assertSafetyHeaders(self, headers):
        self.assertEqual(headers.get("X-Content-Type-Options"), "nosniff")
        policy = headers.get("Content-Security-Policy", "")
        self.assertIn("default-src 'none'", policy)
        self.assertIn("script-src 'self'", policy)
        self.assertIn("frame-ancestors 'none'", policy)

    def test_page_and_assets(self):
        for path, kind in [("/", "text/html"), ("/app.js", "text/javascript"),
                           ("/app.css", "text/css")]:
            with self.subTest(path=path):
                status, headers, body = self.server.request("GET", path)
                self.assertEqual(status, 200)
                self.assertTrue(headers["Content-Type"].startswith(kind))
                self.assertSafetyHeaders(headers)
                self.assertGreater(len(body), 100)
        # The page loads nothing from elsewhere.
        for path in ["/", "/app.js", "/app.css"]:
            body = self.server.request("GET", path)[2].decode()
            self.assertNotRegex(body, r"(src|href)=\"(https?:)?//")
            self.assertNotIn("http://", body.replace("http://www.w3.org/2000/svg", ""))

    def test_bad_requests(self):
        long_value = "A" * 9000
        cases = [  # method, path, headers, body, expected status
            ("GET", "/../../etc/passwd", {}, None, 404),
            ("GET", "/%2e%2e/%2e%2e/etc/passwd", {}, None, 404),
            ("GET", "/app.js/../../model.json", {}, None, 404),
            ("GET", "/api/tree/../../../examples/sample/model.json", {}, None, 404),
            ("GET", "/index.html%00.js", {}, None, 404),
            ("GET", "//etc/passwd", {}, None, 404),
            ("GET", "/api/explain", {}, None, 400),
            ("GET", "/api/explain?type=../../etc/passwd", {}, None, 400),
            ("GET", "/api/explain?type=--model=/etc/passwd", {}, None, 400),
            ("GET", "/api/explain?type=BWPImpeller&type=BWPCasing", {}, None, 400),
            ("GET", "/api/explain?type=BWPImpeller&mask=1", {}, None, 400),
            ("GET", "/api/tree?provider=--model", {}, None, 400),
            ("GET", "/api/tree?environment=Nowhere", {}, None, 400),
            ("GET", "/api/tree?filter=2", {}, None, 400),
            ("GET", "/api/tree?mask=99999999", {}, None, 400),
            ("GET", "/api/tree?mask=x", {}, None, 400),
            ("GET", "/api/tree?noCheck=1&defaultCoreTypes=Reference", {}, None, 400),
            ("GET", "/api/tree?types=NoSuchType", {}, None, 400),
            ("GET", "/api/tree?%ZZ=%", {}, None, 400),
            ("GET", "/api/problems?x=1", {}, None, 400),
            ("GET", "/api/tree?provider=" + long_value, {}, None, 414),
            ("GET", "/api/state", {"X-Long": long_value}, None, 431),
            ("GET", "/api/state", {"Host": "attacker.example:80"}, None, 400),
            ("POST", "/api/reload", {}, "", 400),
            ("POST", "/api/reload", {"X-Zeqimm-Reload": "1"}, "x" * 5000, 413),
            ("POST", "/api/tree", {}, "", 404),
            ("PUT", "/api/state", {}, "", 404),
            ("DELETE", "/", {}, None, 404),
        ]
        for method, path, headers, body, expected in cases:
            with self.subTest(method=method, path=path[:60], headers=list(headers)):
                status, answer_headers, answer = self.server.request(method, path, body, headers)
                self.assertEqual(status, expected, answer[:200])
                self.assertSafetyHeaders(answer_headers)
                if answer:
                    error = json.loads(answer)
                    self.assertEqual(error["status"], expected)
                    self.assertTrue(error["error"])
                    if path == "/api/reload" and expected == 400:
                        self.assertIn("X-Zeqimm-Reload", error["error"])
        self.assertEqual(self.server.get_json("/api/state")["providers"][0], "BWP_PLM")

    def test_garbage_on_the_socket(self):
        refused = rb"^HTTP/1\.1 4\d\d "
        inputs = [  # what is sent, the status line of the answer when there is one
            (b"\x00\x01\x02\r\n\r\n", refused),
            (b"GET\r\n\r\n", refused),
            (b"GET / HTTP/9.9\r\n\r\n", rb"^HTTP/1\.1 505 "),  # the library's answer
            (b"GET /" + b"a" * 20000 + b" HTTP/1.1\r\n\r\n", refused),
            # Many small headers are a valid request, which may be answered.
            (b"GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n" + b"X: y\r\n" * 2000 + b"\r\n",
             rb"^HTTP/1\.1 (200|4\d\d) "),
            (b"POST /api/reload HTTP/1.1\r\nContent-Length: 99999999999\r\n\r\n", refused),
            (b"GET / HTTP/1.1\r\n", refused),  # and then nothing: the read times out
        ]
        for data, answer in inputs:
            with self.subTest(data=data[:30]):
                with socket.create_connection(("127.0.0.1", self.server.port), timeout=30) as s:
                    s.sendall(data)
                    s.shutdown(socket.SHUT_WR)
                    reply = b""
                    while True:
                        chunk = s.recv(65536)
                        if not chunk:
                            break
                        reply += chunk
                if reply:
                    self.assertRegex(reply.split(b"\r\n")[0], answer)
        self.assertEqual(self.server.request("GET", "/api/state")[0], 200)

    def test_a_reload_without_its_header_names_it(self):
        with socket.create_connection(("127.0.0.1", self.server.port), timeout=30) as s:
            s.sendall(b"POST /api/reload HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n")
            reply = b""
            while chunk := s.recv(65536):
                reply += chunk
        self.assertRegex(reply.split(b"\r\n")[0], rb"^HTTP/1\.1 400 ")
        error = json.loads(reply.split(b"\r\n\r\n", 1)[1])
        self.assertIn("X-Zeqimm-Reload: 1", error["error"])

    def test_other_pages_cannot_reload_it(self):
        # A form of another site is refused for its origin, and without the
        # header (which it cannot send) even from this one.
        form = {"Content-Type": "application/x-www-form-urlencoded"}
        status, _, answer = self.server.request(
            "POST", "/api/reload", "", dict(form, Origin="http://attacker.example"))
        self.assertEqual(status, 403)
        own = "http://127.0.0.1:%d" % self.server.port
        status, _, answer = self.server.request("POST", "/api/reload", "", dict(form, Origin=own))
        self.assertEqual(status, 400)
        self.assertIn("X-Zeqimm-Reload", json.loads(answer)["error"])


class Load(unittest.TestCase):
    """1,000 requests in a row and 50 at once, every answer correct, and the
    library entered by one request at a time."""

    def test_in_a_row_and_at_once(self):
        status, out = run_tool("browse", "--json")
        self.assertEqual(status, 0)
        tree = json.loads(out)
        filtered = json.loads(run_tool("browse", "--json", "--filter")[1])
        with Server() as server:
            for _ in range(1000):
                self.assertEqual(server.get_json("/api/tree"), tree)

            def one(index):
                kind = index % 5
                if kind == 0:
                    return server.get_json("/api/tree") == tree
                if kind == 1:
                    return server.get_json("/api/tree?filter=1") == filtered
                if kind == 2:
                    answer = server.get_json("/api/explain?type=BWPImpeller")
                    return answer["chain"][1]["catalog"] == "PLMVisibility_BWPMechPart"
                if kind == 3:
                    return len(server.get_json("/api/problems")["checkCatalogs"]["problems"]) == 2
                return server.request("GET", "/api/tree?mask=x")[0] == 400

            started = time.monotonic()
            with concurrent.futures.ThreadPoolExecutor(max_workers=50) as pool:
                results = list(pool.map(one, range(50), timeout=120))
            self.assertEqual(results, [True] * 50)
            self.assertLess(time.monotonic() - started, 120)
            state = server.get_json("/api/state")
            self.assertGreater(state["libraryUses"], 0)
            self.assertEqual(state["libraryMostAtOnce"], 1)


class Lifecycle(unittest.TestCase):

    def test_reload_starts_from_a_fresh_state(self):
        directory, model = serve_support.copy_sample()
        catalog = os.path.join(directory, "sample", "catalogs", "common",
                               "PLMVisibility_BWPSealKit.catalog")

        def offered(server):
            tree = server.get_json("/api/tree?environment=BWP_Engineering")
            return [t["name"] for t in tree["environments"][0]["types"]]

        with Server("--model", model) as server:
            self.assertNotIn("BWPSealKit", offered(server))
            serve_support.fix_seal_kit(os.path.dirname(catalog))
            # The running state keeps what it read.
            self.assertNotIn("BWPSealKit", offered(server))
            before = server.get_json("/api/state")
            status, _, answer = server.request("POST", "/api/reload", "",
                                               {"X-Zeqimm-Reload": "1"})
            self.assertEqual((status, json.loads(answer)), (202, {"reloading": True}))
            after = server.wait_for_new_state(before["stateId"])
            self.assertEqual(after["process"], before["process"])  # started again in place
            self.assertEqual(after["libraryUses"], 0)
            self.assertIn("BWPSealKit", offered(server))
            self.assertEqual(server.get_json("/api/problems")["checkCatalogs"]["problems"][0]["file"],
                             "catalogs/common/PreferredTypes.catalog")
            code, out, _ = server.stop()
        self.assertEqual(code, 0)
        self.assertIn("Reloading", out)

    def test_stops_cleanly_on_sigint_and_sigterm(self):
        for signal_number in (signal.SIGINT, signal.SIGTERM):
            with self.subTest(signal=signal_number):
                server = Server()
                self.assertEqual(server.request("GET", "/api/state")[0], 200)
                code, out, err = server.stop(signal_number)
                self.assertEqual((code, out, err), (0, "Stopped.\n", ""))

    def test_binds_the_loopback_unless_told(self):
        with Server() as server:
            self.assertEqual(server.host, "127.0.0.1")
        with Server("--bind", "0.0.0.0") as server:
            self.assertEqual(server.request("GET", "/api/state")[0], 200)
            _, _, err = server.stop()
        self.assertIn("reachable from other machines", err)

    def test_a_port_in_use_is_an_error(self):
        with Server() as server:
            done = subprocess.run([serve_support.ZEQIMM, "serve", "--port", str(server.port)],
                                  capture_output=True, text=True, timeout=60)
        self.assertEqual((done.returncode, done.stdout), (2, ""))
        # Which of the reasons it is, not "in use or not of this machine".
        self.assertEqual(done.stderr, "zeqimm: cannot listen on 127.0.0.1:%d (the port is in use)\n"
                         % server.port)


if __name__ == "__main__":
    unittest.main(verbosity=2)
