#!/usr/bin/env python3
"""The cost of the page's tree: the first GET /api/tree of a fresh
`zeqimm serve` against `zeqimm browse --json`, on the benchmarks' generated
repository of COUNT types (`zeqimm generate`). Wall-clock medians of three
fresh processes each; the target is at most twice the time of browse.

    serve_cost.py ZEQIMM [COUNT]
"""
import http.client
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

RUNS = 3


def browse_seconds(zeqimm, model):
    started = time.monotonic()
    subprocess.run([zeqimm, "browse", "--json", "--quiet", "--model", model], check=True,
                   stdout=subprocess.DEVNULL)
    return time.monotonic() - started


def serve_seconds(zeqimm, model):
    server = subprocess.Popen([zeqimm, "serve", "--quiet", "--port", "0", "--model", model],
                              stdout=subprocess.PIPE, text=True)
    try:
        port = int(re.search(r":(\d+)/", server.stdout.readline()).group(1))
        connection = http.client.HTTPConnection("127.0.0.1", port, timeout=3600)
        started = time.monotonic()
        connection.request("GET", "/api/tree")
        response = connection.getresponse()
        body = response.read()
        seconds = time.monotonic() - started
        if response.status != 200 or not body:
            raise SystemExit("GET /api/tree answered %d" % response.status)
        return seconds
    finally:
        server.terminate()
        server.wait(timeout=60)


def main():
    zeqimm = os.path.abspath(sys.argv[1])
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 100000
    work = tempfile.mkdtemp(prefix="zeqimm-serve-bench-")
    try:
        subprocess.run([zeqimm, "generate", "--types", str(count), work], check=True,
                       stdout=subprocess.DEVNULL)
        model = os.path.join(work, "model.json")
        browse = statistics.median(browse_seconds(zeqimm, model) for _ in range(RUNS))
        serve = statistics.median(serve_seconds(zeqimm, model) for _ in range(RUNS))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    ratio = serve / browse if browse > 0 else float("inf")
    print("%-44s %10s %10s %8s %8s" % ("page's tree (fresh process, wall clock)", "serve", "browse",
                                        "ratio", "target"))
    print("%-44s %9.2fs %9.2fs %8.2f %8s  %s" % (
        "GET /api/tree vs browse --json, %d types" % count, serve, browse, ratio, "<= 2",
        "met" if ratio <= 2 else "MISSED"))


if __name__ == "__main__":
    main()
