"""The page in Debian's headless Chromium, driven by chromium-driver through
python3-selenium, against a server on the sample repository. Each test saves
a screenshot in ZEQ_ARTIFACT_DIR. Without the browser, the tests fail and
say what is missing."""
import json
import os
import shutil
import sys
import tempfile
import unittest

import serve_support
from serve_support import Server, run_tool

ARTIFACTS = os.environ.get("ZEQ_ARTIFACT_DIR", "") or tempfile.gettempdir()
# A fresh build has no artifact directory until a test writes there.
os.makedirs(ARTIFACTS, exist_ok=True)


def find(setting, names):
    value = os.environ.get(setting, "")
    if value:
        return value if os.access(value, os.X_OK) else ""
    for name in names:
        path = shutil.which(name)
        if path:
            return path
    return ""


def start_browser():
    try:
        from selenium import webdriver
        from selenium.webdriver.chrome.service import Service
    except ImportError as error:
        raise AssertionError("python3-selenium is not installed (apt-get install -y "
                             "python3-selenium): %s" % error)
    chromium = find("ZEQ_CHROMIUM", ["chromium", "chromium-browser"])
    driver = find("ZEQ_CHROMEDRIVER", ["chromedriver"])
    if not chromium or not driver:
        raise AssertionError(
            "the browser tests need Debian's chromium and chromium-driver (apt-get install -y "
            "chromium chromium-driver), or ZEQ_CHROMIUM and ZEQ_CHROMEDRIVER set: found "
            "chromium %r, chromedriver %r" % (chromium, driver))
    options = webdriver.ChromeOptions()
    options.binary_location = chromium
    profile = tempfile.mkdtemp(prefix="zeqimm-chromium-")
    for argument in ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update",
                     "--disable-sync", "--user-data-dir=" + profile, "--window-size=1200,760"]:
        options.add_argument(argument)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # Chromium's sandbox refuses to run as root
    browser = webdriver.Chrome(service=Service(executable_path=driver), options=options)
    browser.set_page_load_timeout(30)
    return browser, profile


class Page(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        os.makedirs(ARTIFACTS, exist_ok=True)
        cls.server = Server()
        try:
            cls.browser, cls.profile = start_browser()
        except BaseException:
            cls.server.stop()
            raise
        cls.tree = json.loads(run_tool("browse", "--json")[1])

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()
        shutil.rmtree(cls.profile, ignore_errors=True)
        cls.server.stop()

    def setUp(self):
        self.browser.get(self.server.url("/"))
        # The script's rows, which replace the server's first view.
        self.wait_for(lambda b: b.find_elements(
            "css selector", '.row[data-kind="type"]:not(.first-view)'), "the tree")

    def tearDown(self):
        self.browser.save_screenshot(os.path.join(ARTIFACTS, self._testMethodName + ".png"))

    def wait_for(self, condition, what, seconds=20):
        from selenium.webdriver.support.ui import WebDriverWait
        return WebDriverWait(self.browser, seconds).until(
            condition, "the page did not show " + what)

    def rows(self, kind):
        # Read in one script: the rows are redrawn while the page works.
        return [tuple(pair) for pair in self.browser.execute_script(
            "return [...document.querySelectorAll('.row[data-kind=\"' + arguments[0] + '\"]')]"
            ".map((row) => [row.dataset.environment || null, row.dataset.name]);", kind)]

    def test_tree_shows_the_environments_and_types(self):
        environments = [e["name"] for e in self.tree["environments"]]
        self.assertEqual([name for _, name in self.rows("environment")], environments)
        expected = [(e["name"], t["name"]) for e in self.tree["environments"] for t in e["types"]]
        self.assertEqual(self.rows("type"), expected[:len(self.rows("type"))])
        self.assertIn(("BWP_Engineering", "BWPImpeller"), self.rows("type"))
        first = self.browser.execute_script("return window.zeqFirstScreenMs")
        print("first screen of the sample in %.0f ms" % first, file=sys.stderr)

    def test_the_first_view_is_the_scripts_first_drawing(self):
        drawn = self.browser.execute_script(
            "return [...document.querySelectorAll('#spacer .row')].map((row) => "
            "[row.className, row.dataset.kind, row.dataset.name, row.textContent]);")
        self.assertFalse([row for row in drawn if "first-view" in row[0]])
        served = serve_support.first_view(self.server.request("GET", "/")[2].decode())[0]
        self.assertEqual([(r["attributes"]["data-kind"], r["attributes"]["data-name"],
                           "".join(text for _, text in r["spans"])) for r in served],
                         [tuple(row[1:]) for row in drawn][:len(served)])

    def test_filter_box_narrows_the_tree(self):
        box = self.browser.find_element("id", "filter")
        box.send_keys("impel")
        self.wait_for(lambda b: len(self.rows("type")) < 5, "a narrowed tree")
        expected = [(e["name"], t["name"]) for e in self.tree["environments"] for t in e["types"]
                    if "impel" in (t["name"] + "\n" + t["nls"]).lower()]
        self.assertEqual(self.rows("type"), expected)
        # Letter case is ignored at every step of typing.
        box.clear()
        typed = ""
        for letter in "iMpEL":
            typed += letter
            box.send_keys(letter)
            wanted = [(e["name"], t["name"]) for e in self.tree["environments"]
                      for t in e["types"] if typed.lower() in (t["name"] + "\n" + t["nls"]).lower()]

            def shown(b, wanted=wanted):
                rows = self.rows("type")
                return rows and rows == wanted[:len(rows)]
            self.wait_for(shown, "rows for %r" % typed)
        self.assertIn(("BWP_Engineering", "BWPImpeller"), self.rows("type"))
        box.clear()
        box.send_keys("Seal")  # display names too
        self.wait_for(lambda b: all(n != "BWPImpeller" for _, n in self.rows("type")),
                      "the tree filtered again")
        self.assertTrue(all("seal" in n.lower() for _, n in self.rows("type")))

    def test_a_filter_that_matches_nothing_says_so(self):
        message = self.browser.find_element("id", "nomatch")
        self.assertFalse(message.is_displayed())
        self.browser.find_element("id", "filter").send_keys("zzzqqq")
        self.wait_for(lambda b: not self.rows("type"), "an empty tree")
        self.wait_for(lambda b: message.is_displayed(), "the no-match message")
        self.assertIn("zzzqqq", message.text)
        self.browser.find_element("id", "filter").clear()
        self.browser.find_element("id", "filter").send_keys("impel")
        self.wait_for(lambda b: not message.is_displayed(), "the message gone")

    def test_legend_icon_and_readable_differences(self):
        legend = self.browser.find_element("id", "legend").text
        for mark in ["[query, filter]", "[query only]", "[filter only]", "appears", "vanishes",
                     "changes"]:
            self.assertIn(mark, legend)
        # The icon is in the page: the browser asks for no favicon.ico (a 404).
        icon = self.browser.find_element("css selector", 'link[rel="icon"]')
        self.assertTrue(icon.get_attribute("href").startswith("data:"))
        # A vanishing type's reason reads plainly: not struck through.
        decoration = self.browser.execute_script(
            "const row = document.createElement('div'); row.className = 'row diff-removed';"
            "const reason = document.createElement('span'); reason.className = 'diff';"
            "row.append(reason); document.getElementById('spacer').append(row);"
            "const style = getComputedStyle(reason).textDecorationLine; row.remove();"
            "return style;")
        self.assertEqual(decoration, "none")

    def decided(self):
        self.wait_for(lambda b: b.find_elements("id", "decided"), "the decision path")
        return self.browser.find_element("id", "decided").text

    def test_clicking_a_type_shows_its_decision_path_and_parent_chain(self):
        row = self.browser.find_element(
            "css selector", '.row[data-kind="type"][data-name="BWPImpeller"] .name')
        row.click()
        self.assertIn("PLMVisibility_BWPMechPart.catalog", self.decided())
        explained = self.server.get_json("/api/explain?type=BWPImpeller")
        ancestors = self.browser.find_elements("css selector", "#chain svg g.ancestor")
        self.assertEqual([a.get_attribute("data-type") for a in ancestors],
                         [entry["type"] for entry in explained["chain"]])
        self.assertEqual(len(ancestors), 3)
        deciding = self.browser.find_elements("css selector", "#steps li.deciding")
        self.assertEqual([d.text for d in deciding], ['key "BWPMechPart" = "queriable"'])
        # The README's picture (docs/serve-page.png) is this one, scaled down.
        import base64
        width, height = self.browser.execute_script(
            "return [window.innerWidth, window.innerHeight]")
        picture = self.browser.execute_cdp_cmd("Page.captureScreenshot", {
            "format": "png", "clip": {"x": 0, "y": 0, "width": width, "height": height,
                                      "scale": 0.6}})
        with open(os.path.join(ARTIFACTS, "serve-page.png"), "wb") as png:
            png.write(base64.b64decode(picture["data"]))

    def test_a_hidden_type_from_the_problems_panel(self):
        button = self.wait_for(
            lambda b: b.find_elements("css selector", '#problems .problem-type[data-type="BWPSealKit"]'),
            "the problems")[0]
        button.click()
        decided = self.decided()
        self.assertIn("PLMVisibility_BWPSealKit.catalog", decided)
        self.assertIn("no key", decided)
        answer = self.browser.find_element("css selector", "#explain .answer")
        self.assertIn("hidden", answer.text)
        self.assertEqual(len(self.browser.find_elements("css selector", "#chain svg g.ancestor")),
                         3)

    def test_settings_rerun_the_listing(self):
        from selenium.webdriver.support.ui import Select
        Select(self.browser.find_element("id", "listing")).select_by_value("filter")
        filtered = json.loads(run_tool("browse", "--json", "--filter")[1])
        expected = [(e["name"], t["name"]) for e in filtered["environments"] for t in e["types"]]
        self.wait_for(lambda b: b.find_elements("css selector", ".row .mark") and all(
            m.text == "[filter]" for m in b.find_elements("css selector", '.row[data-kind="type"] .mark')),
            "the filter listing")
        self.assertEqual(self.rows("type"), expected[:len(self.rows("type"))])


class MissingBrowser(unittest.TestCase):

    def test_a_missing_browser_fails_with_what_to_install(self):
        saved = os.environ.get("ZEQ_CHROMIUM")
        os.environ["ZEQ_CHROMIUM"] = "/nonexistent/chromium"
        try:
            with self.assertRaisesRegex(AssertionError, "apt-get install -y chromium"):
                start_browser()
        finally:
            if saved is None:
                del os.environ["ZEQ_CHROMIUM"]
            else:
                os.environ["ZEQ_CHROMIUM"] = saved


class HeadlessCapture(unittest.TestCase):
    """The obvious capture, `chromium --headless --screenshot URL`, waits for
    no script: the page's first view shows the tree, without the text of a
    tree still being read."""

    def test_a_capture_that_waits_for_no_script_shows_the_tree(self):
        import re
        import subprocess
        chromium = find("ZEQ_CHROMIUM", ["chromium", "chromium-browser"])
        if not chromium:
            raise AssertionError("the browser tests need Debian's chromium (apt-get install -y "
                                 "chromium), or ZEQ_CHROMIUM set")
        profile = tempfile.mkdtemp(prefix="zeqimm-chromium-")
        command = [chromium, "--headless", "--disable-gpu", "--no-first-run",
                   "--user-data-dir=" + profile, "--window-size=1200,760"]
        if os.geteuid() == 0:
            command.append("--no-sandbox")
        tree = json.loads(run_tool("browse", "--json")[1])
        try:
            with Server() as server:
                dom = subprocess.run(command + ["--dump-dom", server.url("/")],
                                     capture_output=True, text=True, timeout=120).stdout
                shot = os.path.join(ARTIFACTS, "test_headless_screenshot.png")
                captured = subprocess.run(command + ["--screenshot=" + shot, server.url("/")],
                                          capture_output=True, text=True, timeout=120)
        finally:
            shutil.rmtree(profile, ignore_errors=True)
        self.assertIn('id="spacer"', dom)
        self.assertNotIn("Reading the tree", dom)
        # The server's rows, or the script's if it was quicker.
        environments = re.findall(
            r'<div class="row[^"]*"[^>]*data-kind="environment"[^>]*data-name="([^"]*)"', dom)
        self.assertEqual(environments, [e["name"] for e in tree["environments"]])
        self.assertIn('data-name="BWPImpeller"', dom)
        self.assertTrue(os.path.exists(shot), "no screenshot: " + captured.stderr[-2000:])
        self.assertGreater(os.path.getsize(shot), 10000)


class WhileTheTreeIsRead(unittest.TestCase):
    """Until the script has the tree, the server's first view shows it, and
    no "Reading the tree" text: the tree's requests are held (paused by the
    browser's Fetch domain, never let through)."""

    def test_the_first_view_stays_and_no_reading_text_shows(self):
        from selenium.webdriver.support.ui import WebDriverWait
        browser, profile = start_browser()
        try:
            browser.execute_cdp_cmd("Fetch.enable", {"patterns": [{"urlPattern": "*/api/tree*"}]})
            with Server() as server:
                browser.set_page_load_timeout(30)
                browser.get(server.url("/"))
                # The script has begun: it read /api/state and asked for the tree.
                WebDriverWait(browser, 20).until(
                    lambda b: b.find_element("id", "model").text.startswith("Model:"),
                    "the script did not start")
                WebDriverWait(browser, 20).until(
                    lambda b: b.find_elements("css selector", "#problems li, #problems .hint"),
                    "the problems panel")
                self.assertEqual(browser.find_element("id", "status").text, "")
                names = browser.execute_script(
                    "return [...document.querySelectorAll('.row.first-view')]"
                    ".map((row) => row.dataset.name);")
                tree = json.loads(run_tool("browse", "--json")[1])
                self.assertEqual(names[0], tree["environments"][0]["name"])
                self.assertIn("BWPImpeller", names)
                self.assertNotIn("Reading the tree", browser.page_source)
                browser.save_screenshot(os.path.join(ARTIFACTS, "test_while_the_tree_is_read.png"))
        finally:
            browser.quit()
            shutil.rmtree(profile, ignore_errors=True)


class Differences(unittest.TestCase):
    """Started with --catalogs, the tree marks what diff finds."""

    def test_differences_are_marked_in_the_tree(self):
        directory, _ = serve_support.copy_sample()
        common = os.path.join(directory, "sample", "catalogs", "common")
        serve_support.fix_seal_kit(common)
        catalogs = common + "," + os.path.join(directory, "sample", "catalogs", "supplier")
        with Server("--catalogs", catalogs) as server:
            browser, profile = start_browser()
            try:
                browser.get(server.url("/"))
                from selenium.webdriver.support.ui import WebDriverWait
                rows = WebDriverWait(browser, 20).until(
                    lambda b: b.find_elements("css selector", ".row.diff-added"),
                    "the page marked no difference")
                marked = browser.execute_script(
                    "return [...document.querySelectorAll('.row.diff-added')]"
                    ".map((row) => [row.dataset.environment, row.dataset.name]);")
                self.assertEqual([tuple(m) for m in marked],
                                 [("BWP_Engineering", "BWPSealKit"), ("BWP_Service", "BWPSealKit")])
                self.assertIn("queriable", rows[0].text)
                browser.save_screenshot(os.path.join(ARTIFACTS, "test_differences.png"))
            finally:
                browser.quit()
                shutil.rmtree(profile, ignore_errors=True)

    def test_a_changed_type_shows_both_states_side_by_side(self):
        directory, _ = serve_support.copy_sample()
        common = os.path.join(directory, "sample", "catalogs", "common")
        with open(os.path.join(common, "PLMVisibility_BWPDocument.catalog"), "w") as catalog:
            catalog.write('# hidden\nBWPDocument = "none";\n')
        catalogs = common + "," + os.path.join(directory, "sample", "catalogs", "supplier")
        with Server("--catalogs", catalogs) as server:
            browser, profile = start_browser()
            try:
                browser.get(server.url("/"))
                from selenium.webdriver.support.ui import WebDriverWait
                wait = WebDriverWait(browser, 20)
                row = wait.until(
                    lambda b: b.find_elements(
                        "css selector", '.row.diff-removed[data-name="BWPDrawing"] .name'),
                    "the page marked no vanishing type")[0]
                new_problems = wait.until(
                    lambda b: b.find_elements("css selector", '#problems li[data-state="new"]'),
                    "the problems of the new state")
                self.assertTrue([p for p in new_problems if '"none"' in p.text])
                self.assertTrue(browser.find_elements(
                    "css selector", '#problems li[data-state="old"]'))
                # The tree is drawn again as later answers arrive (the order
                # marks): click the row as it is now.
                from selenium.common.exceptions import StaleElementReferenceException

                def click_row(b):
                    try:
                        b.find_element(
                            "css selector", '.row.diff-removed[data-name="BWPDrawing"] .name').click()
                        return True
                    except StaleElementReferenceException:
                        return False
                wait.until(click_row, "the vanishing type could not be clicked")
                columns = wait.until(
                    lambda b: b.find_elements("css selector", "#compare .state-column"),
                    "no side-by-side decision paths")
                self.assertEqual(len(columns), 2)
                self.assertIn('"queriable"', columns[0].text)
                self.assertIn("PLMVisibility_BWPDocument.catalog:2", columns[1].text)
                self.assertIn('"none"', columns[1].text)
                self.assertIn("default core types", columns[1].text)
                browser.save_screenshot(os.path.join(ARTIFACTS, "test_side_by_side.png"))
            finally:
                browser.quit()
                shutil.rmtree(profile, ignore_errors=True)


if __name__ == "__main__":
    unittest.main(verbosity=2)
