"""The page on a listing of 100,000 types (label scale): it draws only the
rows in view, scrolls to the last type and filters. The times it took are
printed, not asserted."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

from browser_test import ARTIFACTS, start_browser
import serve_support
from serve_support import Server

COUNT = int(os.environ.get("ZEQ_SCALE_TYPES", "100000"))


class LargeListing(unittest.TestCase):

    def test_scrolls_and_filters_a_large_listing(self):
        from selenium.webdriver.support.ui import WebDriverWait
        work = tempfile.mkdtemp(prefix="zeqimm-wide-")
        subprocess.run([serve_support.ZEQIMM, "generate", "--types", str(COUNT), work], check=True,
                       stdout=subprocess.DEVNULL)
        with Server("--model", os.path.join(work, "model.json")) as server:
            browser, profile = start_browser()
            try:
                # The page arrives once its first view is drawn: the tree
                # read, which takes a while at this size.
                browser.set_page_load_timeout(900)
                browser.get(server.url("/"))
                first_view = browser.find_elements("css selector", ".row.first-view")
                self.assertLessEqual(len(first_view), 100)
                WebDriverWait(browser, 900).until(
                    lambda b: b.find_elements("css selector",
                                              '.row[data-kind="type"]:not(.first-view)'),
                    "the page showed no type")
                rows = lambda: browser.execute_script(
                    "return [...document.querySelectorAll('.row[data-kind=\"type\"]')]"
                    ".map((row) => row.dataset.name);")
                self.assertEqual(browser.find_element("id", "count").text, "%d types" % COUNT)
                self.assertLess(len(browser.find_elements("css selector", ".row")), 120)
                print("first screen of %d types in %.0f ms" % (
                    COUNT, browser.execute_script("return window.zeqFirstScreenMs")),
                    file=sys.stderr)

                browser.execute_script(
                    "const t = document.getElementById('tree'); t.scrollTop = t.scrollHeight;")
                listed = [(t["name"], t["nls"]) for e in server.get_json("/api/tree")["environments"]
                          for t in e["types"]]
                self.assertEqual(len(listed), COUNT)
                last = listed[-1][0]
                WebDriverWait(browser, 30).until(lambda b: last in rows(),
                                                 "the last type after scrolling")
                self.assertLess(len(browser.find_elements("css selector", ".row")), 120)

                box = browser.find_element("id", "filter")
                box.send_keys("product 4242")
                expected = [name for name, nls in listed
                            if "product 4242" in (name + "\n" + nls).lower()]
                shown = "%d type%s" % (len(expected), "" if len(expected) == 1 else "s")
                try:
                    WebDriverWait(browser, 30).until(
                        lambda b: b.find_element("id", "count").text == shown,
                        "the filtered listing")
                except Exception:
                    print(browser.find_element("id", "count").text, rows()[:5], file=sys.stderr)
                    raise
                self.assertEqual(rows(), expected[:len(rows())])
                print("filtering %d types took %.0f ms" % (
                    COUNT, browser.execute_script("return window.zeqLastRefreshMs")),
                    file=sys.stderr)
                browser.save_screenshot(os.path.join(ARTIFACTS, "test_large_listing.png"))
            finally:
                browser.quit()
                shutil.rmtree(profile, ignore_errors=True)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    os.makedirs(ARTIFACTS, exist_ok=True)
    unittest.main(verbosity=2)
