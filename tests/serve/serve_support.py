"""Starts `zeqimm serve` for a test and talks to it over the loopback."""
import http.client
import json
import os
import re
import shutil
import signal
import subprocess
import tempfile
import time

ZEQIMM = os.environ.get("ZEQIMM", "")
SAMPLE_DIR = os.environ.get("ZEQ_SAMPLE_DIR", "")


def run_tool(*arguments):
    """Runs the tool as the command line does; (exit status, stdout)."""
    done = subprocess.run([ZEQIMM, *arguments], capture_output=True, text=True, timeout=120)
    return done.returncode, done.stdout


class Server:
    """One server process on a free port; stopped with SIGTERM on exit."""

    def __init__(self, *arguments):
        self.process = subprocess.Popen(
            [ZEQIMM, "serve", "--port", "0", *arguments],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        line = self.process.stdout.readline()
        found = re.search(r"http://([^/:]+|\[[^\]]+\]):(\d+)/", line)
        if not found:
            self.process.kill()
            raise AssertionError("the server printed no address: %r %r"
                                 % (line, self.process.stderr.read()))
        self.host, self.port = found.group(1), int(found.group(2))
        self.first_line = line

    def __enter__(self):
        return self

    def __exit__(self, *unused):
        self.stop()

    def stop(self, signal_number=signal.SIGTERM):
        """Stops the server; its exit status and what it printed after the first line."""
        if self.process.poll() is None:
            self.process.send_signal(signal_number)
        try:
            out, err = self.process.communicate(timeout=120)
        except subprocess.TimeoutExpired:
            self.process.kill()
            out, err = self.process.communicate()
            raise AssertionError("the server did not stop within 120 s")
        return self.process.returncode, out, err

    def url(self, path="/"):
        return "http://127.0.0.1:%d%s" % (self.port, path)

    def request(self, method, path, body=None, headers=None, timeout=60):
        """(status, headers, body bytes) of one request on a new connection."""
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=timeout)
        try:
            connection.request(method, path, body=body, headers=headers or {})
            response = connection.getresponse()
            return response.status, dict(response.getheaders()), response.read()
        finally:
            connection.close()

    def get_json(self, path, expect=200):
        status, headers, body = self.request("GET", path)
        if status != expect:
            raise AssertionError("%s: status %d, expected %d: %r" % (path, status, expect, body))
        return json.loads(body)

    def wait_for_new_state(self, before, seconds=20):
        """Waits until /api/state answers with another stateId; the new state."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            try:
                state = self.get_json("/api/state")
                if state["stateId"] != before:
                    return state
            except (OSError, http.client.HTTPException, AssertionError):
                pass
            time.sleep(0.05)
        raise AssertionError("the server did not come back with a new state")


def copy_sample():
    """A writable copy of the sample repository; (directory, model path)."""
    directory = tempfile.mkdtemp(prefix="zeqimm-serve-")
    shutil.copytree(SAMPLE_DIR, os.path.join(directory, "sample"))
    return directory, os.path.join(directory, "sample", "model.json")


def fix_seal_kit(common_directory):
    """Mends the sample's letter-case mistake: BWPSealKit becomes queriable."""
    catalog = os.path.join(common_directory, "PLMVisibility_BWPSealKit.catalog")
    with open(catalog, encoding="utf-8") as text:
        fixed = text.read().replace('"Queriable"', '"queriable"')
    with open(catalog, "w", encoding="utf-8") as text:
        text.write(fixed)


def first_view(page):
    """The rows that the server drew into the page, in order: each one's
    attributes, the classes of its spans and their texts; and the count."""
    from html.parser import HTMLParser

    class Rows(HTMLParser):
        def __init__(self):
            super().__init__(convert_charrefs=True)
            self.rows, self.count, self.tags = [], None, []
            self._span, self._in_count = None, False

        def handle_starttag(self, tag, attributes):
            attributes = dict(attributes)
            if tag == "div" and "first-view" in attributes.get("class", "").split():
                self.rows.append({"attributes": attributes, "spans": []})
            elif self.rows and tag == "span" and self._span is None and not self._closed():
                self._span = [attributes.get("class", ""), ""]
            elif self.rows and not self._closed():
                self.tags.append(tag)  # any other element inside a row
            self._in_count = attributes.get("id") == "count"

        def handle_endtag(self, tag):
            if tag == "span" and self._span is not None:
                self.rows[-1]["spans"].append(tuple(self._span))
                self._span = None
            elif tag == "div" and self.rows and not self._closed():
                self.rows[-1]["closed"] = True

        def handle_data(self, data):
            if self._span is not None:
                self._span[1] += data
            elif self._in_count and self.count is None:
                self.count = data

        def _closed(self):
            return self.rows[-1].get("closed", False)

    parser = Rows()
    parser.feed(page)
    return parser.rows, parser.count, parser.tags
