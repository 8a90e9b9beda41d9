"""Drives the web program in headless Chromium through the DevTools protocol (Debian's chromium
and chromium-driver with python3-selenium): a browser with a fresh profile, device emulation,
touch events, screenshots, the page's storage, and the game's automation entry
window.hollowseek.command, behind the same driver interface as hs_automation.Program, so the
same helpers play both programs."""

import base64
import io
import json
import os
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

import hs_automation as hs

CHROMIUM_FLAGS = [
    "--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--disable-quic", "--autoplay-policy=no-user-gesture-required",
]


class Browser:
    """One Chromium for a whole run; its profile folder is fresh."""

    def __init__(self, profile, chromium="/usr/bin/chromium", driver="/usr/bin/chromedriver"):
        options = webdriver.ChromeOptions()
        options.binary_location = chromium
        for flag in CHROMIUM_FLAGS + ["--user-data-dir=" + profile]:
            options.add_argument(flag)
        if os.geteuid() == 0:
            options.add_argument("--no-sandbox")  # Chromium's sandbox does not run as root
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        self.driver = webdriver.Chrome(service=Service(driver), options=options)
        self.driver.set_script_timeout(180)
        self.game = None
        self._log = []

    def quit(self):
        self.driver.quit()

    def cdp(self, method, **params):
        return self.driver.execute_cdp_cmd(method, params)

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def emulate(self, width, height, ratio, mobile=False, portrait=False):
        """A screen of width x height CSS pixels at `ratio` device pixels each; `mobile` is a
        phone's touch screen (landscape, or upright with `portrait`)."""
        if portrait:
            width, height = height, width
        orientation = {"type": "portraitPrimary", "angle": 0} if portrait else {
            "type": "landscapePrimary", "angle": 90 if mobile else 0}
        self.cdp("Emulation.setDeviceMetricsOverride", width=width, height=height,
                 deviceScaleFactor=ratio, mobile=mobile, screenOrientation=orientation)
        self.cdp("Emulation.setTouchEmulationEnabled", enabled=mobile, maxTouchPoints=5)

    def clear_storage(self, url):
        origin = url.split("/", 3)
        self.cdp("Storage.clearDataForOrigin", origin="/".join(origin[:3]), storageTypes="all")

    def open_game(self, url, seconds=120):
        """Loads the page and waits until the game runs; the Page that drives it."""
        self.driver.get(url)
        return self.wait_for_game(seconds)

    def wait_for_game(self, seconds=120):
        """Waits until the game of the page that is loading (or loaded) runs; the Page that
        drives it."""
        started = self.driver.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "const limit = Date.now() + arguments[0] * 1000;"
            "(function wait() {"
            "  if (window.hollowseek) return window.hollowseek.started.then(() => done(true),"
            "    (e) => done(String(e && e.message || e)));"
            "  if (Date.now() > limit) return done('no start within ' + arguments[0] + ' s');"
            "  setTimeout(wait, 20);"
            "})();", seconds)
        if started is not True:
            raise RuntimeError("the game did not start in the page (%s):\n%s" % (started, self.console()))
        self.game = Page(self)
        return self.game

    def open_game_in_new_tab(self, url, seconds=120, settle=0):
        """Closes the game's tab and loads the page in a new one, `settle` seconds later (the
        time a player takes to come back): the Page that drives it."""
        old = self.driver.current_window_handle
        self.driver.switch_to.new_window("tab")
        new = self.driver.current_window_handle
        self.driver.switch_to.window(old)
        self.driver.close()
        self.driver.switch_to.window(new)
        time.sleep(settle)
        return self.open_game(url, seconds)

    def back(self):
        """The browser's back button."""
        history = self.cdp("Page.getNavigationHistory")
        index = history["currentIndex"]
        if index > 0:
            self.cdp("Page.navigateToHistoryEntry", entryId=history["entries"][index - 1]["id"])

    def key(self, name, code):
        """A press of the keyboard's key `name` (its DOM key, e.g. "Escape") with key code `code`."""
        for kind in ("keyDown", "keyUp"):
            self.cdp("Input.dispatchKeyEvent", type=kind, key=name, code=name, windowsVirtualKeyCode=code)

    def wait_for_url(self, url, seconds):
        limit = time.time() + seconds
        while time.time() < limit:
            if self.driver.current_url == url:
                return True
            time.sleep(0.05)
        return False

    def screenshot(self):
        from PIL import Image
        data = self.cdp("Page.captureScreenshot", format="png")["data"]
        return Image.open(io.BytesIO(base64.b64decode(data)))

    def read_file(self, path):
        """A file of the page's file system as text; None when there is none."""
        return self.js("try { return Module.FS.readFile(arguments[0], {encoding: 'utf8'}); }"
                       " catch (e) { return null; }", path)

    def file_size(self, path):
        return self.js("try { return Module.FS.stat(arguments[0]).size; }"
                       " catch (e) { return null; }", path)

    def console(self):
        """The page's console lines since the last call."""
        self._log += [e["message"] for e in self.driver.get_log("browser")]
        lines, self._log = self._log, []
        return "\n".join(lines[-60:])

    def touch(self, kind, points):
        self.cdp("Input.dispatchTouchEvent", type=kind,
                 touchPoints=[{"x": x, "y": y, "id": i} for i, (x, y) in points])


class Page(hs.Program):
    """The game in the browser's page, driven like the desktop program: commands through
    window.hollowseek.command, and the player's touches as DevTools touch events."""

    TOUCH_STEP = 1 / 60  # a finger's move per frame

    def __init__(self, browser):  # no process: the page is the program
        self.browser = browser
        self._design = None

    def answer_text(self, line):
        result = self.browser.driver.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "window.hollowseek.command(arguments[0]).then((a) => done({answer: a}),"
            " (e) => done({problem: String(e && e.message || e)}));", line)
        if "problem" in result:
            raise RuntimeError("%s: %s" % (line, result["problem"]))
        return result["answer"]

    def send(self, line):
        self.answer_text(line)

    def answer(self, command):
        return json.loads(self.answer_text(command))

    def shot(self, path):
        return self.answer_text("shot " + os.path.basename(path))

    def close(self):
        pass

    def _to_page(self, point):
        """A design point (origin bottom-left) as a CSS pixel of the page (origin top-left)."""
        if self._design is None:
            root = self.dump()
            self._design = (root["bbox"][2] - root["bbox"][0], root["bbox"][3] - root["bbox"][1])
        width, height = self.browser.js("return [innerWidth, innerHeight]")
        scale = min(width / self._design[0], height / self._design[1])
        left = (width - self._design[0] * scale) / 2
        top = (height - self._design[1] * scale) / 2
        return (left + point[0] * scale, top + (self._design[1] - point[1]) * scale)

    def tap(self, point):
        x, y = self._to_page(point)
        self.browser.touch("touchStart", [(0, (x, y))])
        time.sleep(0.05)
        self.browser.touch("touchEnd", [])
        time.sleep(0.05)

    def _move(self, starts, ends, seconds):
        """Fingers from their starts to their ends over `seconds` of real time."""
        starts = [self._to_page(p) for p in starts]
        ends = [self._to_page(p) for p in ends]
        steps = max(2, int(seconds / self.TOUCH_STEP))
        self.browser.touch("touchStart", list(enumerate(starts)))
        for step in range(1, steps + 1):
            t = step / steps
            self.browser.touch("touchMove", [
                (i, (s[0] + (e[0] - s[0]) * t, s[1] + (e[1] - s[1]) * t))
                for i, (s, e) in enumerate(zip(starts, ends))])
            time.sleep(self.TOUCH_STEP)
        self.browser.touch("touchEnd", [])
        time.sleep(0.05)

    def drag(self, start, end, seconds):
        self._move([start], [end], seconds)

    def pinch(self, centre, start_distance, end_distance, seconds):
        x, y = centre
        self._move([(x - start_distance / 2, y), (x + start_distance / 2, y)],
                   [(x - end_distance / 2, y), (x + end_distance / 2, y)], seconds)
