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
