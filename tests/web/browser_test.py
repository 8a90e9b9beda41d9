#!/usr/bin/env python3
"""The web program in headless Chromium, every case in one browser session: the menu; the page
hidden and shown again (the loop stops and the music pauses, then both go on); level 1
played with DevTools touch events (taps, a drag, a two-finger pinch) to the cleared dialog with
its stars; progress that stays over a reload; a catalog update from a local server that lands
with its pictures; the saved files kept by one tab at a time (a second tab says so and may take
the game over), a store that cannot be read never written over, a full store keeping the
settings, partial downloads kept out of the store, and progress stored as it is made; the back
button, Escape or Backspace twice leaving the game's page (also after a reload), and a "Play
again" page in a tab that began with the game; a play's picture against the desktop program's
at the same size; a phone (844 x 390 at pixel ratio 3, touch): from the menu into a play and out
by the back button, a start held upright until the phone is turned, a play turned upright or
hidden that stands still in silence and comes back paused, a cancelled touch that is no tap, and
small buttons that take a finger beside them; automation lines that are too long, after quit or
the game's end, and before a start that fails; and the downloader's table of cases
(tests/engine/net/download_cases.json) with the browser's fetch.
And the delivery: the first menu's bytes (no level's pictures before it), a play that waits for
its pictures behind the loading screen, a second start with the server gone, a normal load's
quiet console, a new version of the site that replaces the kept one whole, and the site served
by Debian's nginx with the headers of web/deploy, isolated for threads.

Usage: browser_test.py --site DIR --desktop PROGRAM --catalog-tool PROGRAM --assets DIR
       --case-server PROGRAM [--shots DIR] [--case NAME]"""
import argparse
import base64
import io
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import traceback

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "scripts"))
import hs_automation as hs  # noqa: E402
import hs_browser  # noqa: E402
from PIL import Image, ImageChops, ImageStat  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def write_server_catalog(root, assets):
    """A catalog server's tree (/data/android/): a newer catalog with a game of its own."""
    os.makedirs(os.path.join(root, "manifest", "720p"), exist_ok=True)
    with open(os.path.join(root, "manifest-version.js"), "w") as f:
        f.write('{"version":2}')
    with open(os.path.join(root, "manifest.js"), "w") as f:
        f.write('{"version":2,"frequency":86400,"games":{"ember-isle":{"title":"Ember Isle",'
                '"bundleId":"com.example.emberisle","type":"hidden","weight":5,"version":1}}}')
    for kind in ("-icon.webp", "-feature.webp"):
        shutil.copy(os.path.join(assets, "720p", "object", "3", "flower.webp"),
                    os.path.join(root, "manifest", "720p", "ember-isle" + kind))


# A quota for the full store: the settings and the catalog's text fit, the seed catalog's
# pictures and archive (over 300 KB) do not.
QUOTA = 150 * 1024

# The page's store as the browser holds it: path -> the size of a file's contents (-1 for a folder).
STORED_FILES = """
const done = arguments[arguments.length - 1];
const request = indexedDB.open("/persist");
request.onerror = () => done(null);
request.onsuccess = () => {
  const db = request.result;
  if (!db.objectStoreNames.contains("FILE_DATA")) { db.close(); return done({}); }
  const files = {}, contents = {};
  const transaction = db.transaction(["FILE_DATA"], "readonly");
  transaction.objectStore("FILE_DATA").openCursor().onsuccess = (event) => {
    const cursor = event.target.result;
    if (!cursor) return;
    const entry = cursor.value;
    files[cursor.key] = entry.contents ? entry.contents.length : -1;
    if (cursor.key === arguments[0]) contents.wanted = Array.from(entry.contents);
    cursor.continue();
  };
  transaction.oncomplete = () => { db.close(); done({files: files, wanted: contents.wanted || null}); };
};
"""

# Before the page runs: the browser's storage fails to open the first `failures` times.
FAILING_STORE = """
(() => {
  let failures = %d;
  const open = IDBFactory.prototype.open;
  IDBFactory.prototype.open = function (...args) {
    if (failures-- > 0) throw new DOMException("refused by the test", "UnknownError");
    return open.apply(this, args);
  };
})();
"""

# Before the page runs: its once-a-second timers never fire, so only what the program asks for is
# stored.
NO_TICK = """
(() => {
  const every = window.setInterval;
  window.setInterval = function (f, ms, ...rest) { return ms >= 1000 ? 0 : every.call(this, f, ms, ...rest); };
})();
"""


def picture(data_url):
    return Image.open(io.BytesIO(base64.b64decode(data_url.split(",", 1)[1]))).convert("RGB")


def serve_site(site, port=0):
    """The site on a port of its own (an origin of its own): (process, address)."""
    server = subprocess.Popen([sys.executable, os.path.join(ROOT, "web", "serve.py"), site, "--port", str(port)],
                              stdout=subprocess.PIPE, text=True, env=dict(os.environ, HS_WEB_QUIET="1"))
    url = server.stdout.readline().strip()
    check(url.startswith("http://127.0.0.1:"), "the site server printed no address")
    return server, url


NGINX_CONFIG = """daemon off;
master_process off;
pid {work}/nginx.pid;
error_log {work}/error.log;
events {{}}
http {{
    include /etc/nginx/mime.types;
    default_type application/octet-stream;
    access_log off;
    client_body_temp_path {work}/body;
    proxy_temp_path {work}/proxy;
    fastcgi_temp_path {work}/fastcgi;
    uwsgi_temp_path {work}/uwsgi;
    scgi_temp_path {work}/scgi;
    server {{
        listen 127.0.0.1:{port};
        root {site};
        include {snippet};
    }}
}}
"""


def level_packs(names):
    return [n for n in names if "-level-" in n and n.endswith(".pack")]


class Cases:
    FIRST_MENU_CAP = 6e6  # bytes to the first menu

    def __init__(self, args, browser, site_url, catalog_dir):
        self.args = args
        self.browser = browser
        self.url = site_url
        self.catalog_dir = catalog_dir
        self.shots = args.shots

    def resources(self):
        """(name, bytes over the wire) of every fetch of the page so far."""
        return self.browser.js("return performance.getEntriesByType('navigation')"
                               ".concat(performance.getEntriesByType('resource'))"
                               ".map((e) => [e.name, e.transferSize || 0])")

    def first_menu_bytes(self):
        # A first visit fetches what the loading screen and the menu draw, no level's pictures;
        # those come once the menu shows, and each is fetched once.
        self.browser.emulate(width=844, height=390, ratio=3, mobile=True)
        self.browser.clear_storage(self.url)
        self.browser.cdp("Network.clearBrowserCache")
        self.browser.driver.get("about:blank")
        page = self.browser.open_game(self.url)
        while hs.screen(page.dump()) != "MenuScene":
            time.sleep(0.02)
        fetched = self.resources()
        sent = sum(size for _, size in fetched)
        print("  %.2f MB to the first menu" % (sent / 1e6))
        check(sent <= self.FIRST_MENU_CAP, "%.2f MB to the first menu" % (sent / 1e6))
        check(not level_packs(n for n, _ in fetched),
              "levels' pictures came before the menu: %s" % level_packs(n for n, _ in fetched))
        levels = 0
        for _ in range(150):
            levels = len(set(level_packs(n for n, _ in self.resources())))
            if levels == 12:
                break
            time.sleep(0.1)
        check(levels == 12, "%d of the 12 levels' pictures came while the menu showed" % levels)
        page.wait(1)
        check(len(level_packs(n for n, _ in self.resources())) == 12, "a level's pictures came twice")

    def play_waits_for_its_pictures(self):
        # With level 1's pictures held back, its play waits behind the loading screen, and
        # starts once they come.
        self.browser.emulate(width=1280, height=720, ratio=1)
        self.browser.clear_storage(self.url)
        self.browser.cdp("Network.enable")
        self.browser.cdp("Network.setBypassServiceWorker", bypass=True)
        self.browser.cdp("Network.setBlockedURLs", urls=["*-level-1-*"])
        try:
            page = self.browser.open_game(self.url)
            self.to_menu(page)
            page.tap_shown("playButton")
            page.wait(0.6)
            page.tap_shown("image-mode-button")
            page.wait(0.6)
            page.tap_shown("level-image-1")
            page.wait(4)
            check(hs.screen(page.dump()) == "MenuScene", "the play began without its pictures")
            loading = hs.find(page.dump(), lambda n: n["name"] == "loadingOverlay")
            check(hs.shown(loading), "the loading screen does not show")
            note = "return !document.getElementById('waiting').hidden"
            check(self.browser.js(note), "the player is not told that the pictures are awaited")
            self.save(self.browser.screenshot(), "web-waiting-for-level-1.png")
        finally:
            self.browser.cdp("Network.setBlockedURLs", urls=[])
        page.wait_for_screen("PlayScene", 30)
        check(not self.browser.js(note), "the note stays once the pictures have come")
        self.browser.cdp("Network.setBypassServiceWorker", bypass=False)
        self.browser.cdp("Network.disable")
        shot = picture(page.answer_text("shot play.png"))
        check(ImageStat.Stat(shot.convert("L")).mean[0] > 20, "the play's picture is dark")

    def quiet_console_and_offline_start(self):
        # A normal load on a site that serves its own catalog logs nothing at error level, no
        # failed fetch and no WebGL warning; the second start needs no server.
        server, url = serve_site(self.args.site)
        try:
            self.browser.emulate(width=1280, height=720, ratio=1)
            self.browser.driver.get("about:blank")
            self.browser.driver.get_log("browser")
            page = self.browser.open_game(url)
            self.to_menu(page)
            page.wait(3)
            lines = self.browser.driver.get_log("browser")
            loud = [e["message"] for e in lines if e["level"] in ("SEVERE", "WARNING")]
            check(not loud, "a normal load logs:\n" + "\n".join(loud))
            catalog = [n for n, _ in self.resources() if "/catalog/data/android/" in n]
            check(catalog, "the page did not ask its own site for the catalog")
            # The worker keeps what the first start fetched.
            kept = 0
            for _ in range(100):
                kept = self.browser.driver.execute_async_script(
                    "const done = arguments[arguments.length - 1];"
                    "caches.keys().then(async (names) => {"
                    "  let n = 0;"
                    "  for (const name of names) n += (await (await caches.open(name)).keys())"
                    "    .filter((r) => r.url.endsWith('.pack') || r.url.endsWith('.wasm')).length;"
                    "  done(n);"
                    "}).catch(() => done(-1));")
                if kept >= 3:
                    break
                time.sleep(0.1)
            check(kept >= 3, "the service worker kept %d of the program's and pictures' files" % kept)
        finally:
            server.terminate()
            server.wait()
        self.browser.driver.get("about:blank")
        started = time.time()
        page = self.browser.open_game(url)
        page.wait_for_screen("MenuScene", 60)
        print("  menu %.2f s after a request with the server gone" % (time.time() - started))
        check(self.browser.js("return crossOriginIsolated"), "the kept page is not isolated")
        self.save(self.browser.screenshot(), "web-offline-menu.png")
        hs.menu_to_level_1(page)  # level 1's pictures were kept as the menu showed
        check(hs.screen(page.dump()) == "PlayScene", "no play without the server")

    def new_version_replaces_the_old(self):
        # A site that changes under a kept page: the next start after the old page has gone
        # runs the new version whole, with the pictures the old one had kept, and only its cache
        # stays.
        work = tempfile.mkdtemp(prefix="hs-versions-")
        newer = os.path.join(work, "site")
        shutil.copytree(self.args.site, newer)
        with open(os.path.join(newer, "page.js"), "a") as f:
            f.write("\nwindow.hsSiteMark = 'newer';\n")
        subprocess.run([sys.executable, os.path.join(ROOT, "web", "stamp_site.py"),
                        os.path.join(ROOT, "web", "service-worker.js"), newer], check=True)
        port = free_port()
        caches = ("const done = arguments[arguments.length - 1];"
                  "caches.keys().then((names) => done(names));")
        server = None
        try:
            server, url = serve_site(self.args.site, port)
            self.browser.emulate(width=1280, height=720, ratio=1)
            self.browser.clear_storage(url)
            self.to_menu(self.browser.open_game(url))
            self.browser.game.wait(2)  # the worker keeps the start's files and level 1's
            server.terminate()
            server.wait()
            server, url = serve_site(newer, port)
            self.browser.open_game_in_new_tab(url)  # still the old: it ran when the tab opened
            check(self.browser.js("return window.hsSiteMark || 'older'") == "older",
                  "a page changed its program under its worker")
            installed = ("const done = arguments[arguments.length - 1];"
                         "navigator.serviceWorker.getRegistration().then((r) => done(!!(r && r.waiting)));")
            for _ in range(300):  # the new version installs beside the old, and waits
                if self.browser.driver.execute_async_script(installed):
                    break
                time.sleep(0.1)
            check(len(self.browser.driver.execute_async_script(caches)) == 2,
                  "the new version did not install beside the old")
            self.browser.open_game_in_new_tab(url, settle=1)
            check(self.browser.js("return window.hsSiteMark || 'older'") == "newer",
                  "the new version did not take over once the old page had gone")
            kept = self.browser.driver.execute_async_script(caches)
            check(len(kept) == 1, "the old version's cache stayed: %s" % kept)
            server.terminate()
            server.wait()
            server = None
            page = self.browser.open_game_in_new_tab(url)
            check(self.browser.js("return window.hsSiteMark || 'older'") == "newer",
                  "without the server an older version started")
            self.to_menu(page)
            hs.menu_to_level_1(page)  # the pictures the old version kept came along
            check(hs.screen(page.dump()) == "PlayScene", "no play of level 1 without the server")
        finally:
            if server:
                server.terminate()
                server.wait()
            shutil.rmtree(work, ignore_errors=True)

    def nginx_isolated(self):
        # Debian's nginx with web/deploy/nginx.conf serves the site isolated: threads run.
        work = tempfile.mkdtemp(prefix="hs-nginx-")
        port = free_port()
        with open(os.path.join(work, "nginx.conf"), "w") as f:
            f.write(NGINX_CONFIG.format(work=work, port=port, site=os.path.abspath(self.args.site),
                                        snippet=os.path.join(ROOT, "web", "deploy", "nginx.conf")))
        nginx = subprocess.Popen(["/usr/sbin/nginx", "-c", os.path.join(work, "nginx.conf"),
                                  "-p", work], stderr=subprocess.PIPE, text=True)
        try:
            url = "http://127.0.0.1:%d/" % port
            for _ in range(100):
                try:
                    socket.create_connection(("127.0.0.1", port), 0.1).close()
                    break
                except OSError:
                    check(nginx.poll() is None, "nginx did not start: %s" % nginx.stderr.read())
                    time.sleep(0.05)
            self.browser.emulate(width=1280, height=720, ratio=1)
            page = self.browser.open_game(url)
            self.to_menu(page)
            isolated = self.browser.js("return [crossOriginIsolated, typeof SharedArrayBuffer]")
            check(isolated == [True, "function"], "nginx's page is not isolated: %s" % isolated)
        finally:
            nginx.terminate()
            nginx.wait()
            shutil.rmtree(work, ignore_errors=True)

    def save(self, image, name):
        if self.shots:
            os.makedirs(self.shots, exist_ok=True)
            path = os.path.join(self.shots, name)
            image.save(path)
            print("  wrote", path)

    def fresh_page(self, **metrics):
        self.browser.emulate(**metrics)
        self.browser.clear_storage(self.url)
        return self.browser.open_game(self.url)

    def to_menu(self, page):
        page.wait_for_screen("MenuScene", 60)
        page.wait(1.5)
        hs.close_pop_up(page)

    def menu(self):
        page = self.fresh_page(width=1280, height=720, ratio=1)
        self.to_menu(page)
        dump = page.dump()
        check(hs.shown(hs.shown_node(dump, lambda n: n["name"] == "playButton")),
              "the menu shows no play button")
        shot = picture(page.answer_text("shot menu.png"))
        check(shot.size == (1280, 720), "the shot is %s, not the canvas's 1280 x 720" % (shot.size,))
        self.save(shot, "web-menu.png")

    def play_level_1_by_touch(self):
        page = self.fresh_page(width=1280, height=720, ratio=1)
        self.to_menu(page)
        hs.menu_to_level_1(page)
        layer = lambda: hs.find(page.dump(), lambda n: n["name"] == "PanZoomLayer")
        before = layer()
        page.pinch((710, 450), 200, 400, 0.5)  # two fingers spread: the picture zooms in
        page.wait(0.3)
        zoomed = layer()
        width = lambda n: n["bbox"][2] - n["bbox"][0]
        check(width(zoomed) > width(before) * 1.3,
              "a two-finger pinch did not zoom the picture (%g -> %g)" % (width(before), width(zoomed)))
        page.drag((500, 450), (800, 450), 0.4)  # one finger drags the zoomed picture
        page.wait(0.3)
        dragged = layer()
        check(dragged["bbox"][0] > zoomed["bbox"][0] + 50,
              "a one-finger drag did not move the picture (%g -> %g)" % (zoomed["bbox"][0],
                                                                        dragged["bbox"][0]))
        hs.find_objects(page, leave=0)
        page.wait(2.5)  # the stars pop in
        dump = page.dump()
        cleared = hs.cleared_dialog(dump)
        check(hs.shown(cleared), "the cleared dialog does not show")
        stars = [n for n in hs.shown_nodes(cleared) if "star" in (n.get("picture") or n["name"]).lower()]
        check(stars, "the cleared dialog shows no stars")
        settings = json.loads(page.answer_text("settings"))
        check(settings.get("IMAGE_MODE_LEVEL_1_STAR", 0) >= 1, "level 1's stars were not stored: %s" % settings)
        check(settings.get("IMAGE_MODE_OPENED_LEVEL", 0) >= 2, "level 2 was not opened: %s" % settings)
        self.save(picture(page.answer_text("shot cleared.png")), "web-cleared.png")
        self.progress = settings

    def automation_lines(self):
        # A line far longer than any command is refused with a clear answer, and the commands
        # after it still run; one at the limit is read.
        page = self.fresh_page(width=1280, height=720, ratio=1)
        self.to_menu(page)
        try:
            page.answer_text("tap " + "1" * 300000)
            refused = None
        except RuntimeError as error:
            refused = str(error)
        check(refused and "300004 characters is refused" in refused, "a 300,000-character line: %s"
              % (refused or "ran")[-200:])
        check(page.answer_text("# " + "x" * 16382) == "", "a comment at the limit was not read")
        check(hs.shown(hs.shown_node(page.dump(), lambda n: n["name"] == "playButton")),
              "the commands after a long line do not run")
        # After quit, and after the game has ended, every line is done: "".
        check(page.answer_text("quit") == "" and page.answer_text("dump") == "",
              "a line after quit answered something")
        page = self.fresh_page(width=1280, height=720, ratio=1)
        self.to_menu(page)
        self.browser.js("history.go = () => {}")  # the page stays where the game's end leaves it
        page.answer_text("key back")
        page.answer_text("key back")
        check(page.answer_text("dump") == "", "a line after the game's end answered something")
        # A start that fails: a command sent before it hears why, rather than waiting for ever.
        self.browser.cdp("Network.enable")
        # The profile's menu pack (and its levels'), each named by a hash of its bytes.
        self.browser.cdp("Network.setBlockedURLs", urls=["*/art/720p-*.pack"])
        try:
            self.browser.clear_storage(self.url)
            self.browser.driver.get(self.url)
            result = self.browser.driver.execute_async_script(
                "const done = arguments[arguments.length - 1];"
                "setTimeout(() => done({waiting: true}), 60000);"
                "(function send() {"
                "  if (!window.hollowseek) return setTimeout(send, 20);"
                "  window.hollowseek.command('dump').then((a) => done({answer: a}),"
                "    (e) => done({problem: String(e && e.message || e)}));"
                "})();")
        finally:
            self.browser.cdp("Network.setBlockedURLs", urls=[])
        check("The pictures cannot be loaded" in result.get("problem", ""),
              "a command sent before a failed start: %s" % result)

    def background_and_foreground(self):
        # A hidden page is the life cycle's background: the frames stop and the music pauses;
        # shown again, both go on.
        page = self.fresh_page(width=1280, height=720, ratio=1)
        self.to_menu(page)
        music = "const m = Module.hsAudio.music; return m ? [m.path, !!m.source, !!m.paused] : null"
        playing = self.browser.js(music)
        check(playing and playing[0].endswith("background.mp3") and playing[1] and not playing[2],
              "the menu's music does not play: %s" % playing)
        visibility = ("Object.defineProperty(document, 'hidden', {value: arguments[0], configurable: true});"
                      "document.dispatchEvent(new Event('visibilitychange'))")
        self.browser.js(visibility, True)
        page.stats()
        time.sleep(0.5)
        paused = self.browser.js(music)
        check(paused[2] and not paused[1], "the music plays on in the background: %s" % paused)
        check(page.stats()["frames"] == 0, "frames ran in the background")
        # Nothing sounds in the background, a looping effect (the play's alarm) included.
        check(self.audio_state() == "suspended", "the sound plays on in the background (%s)" % self.audio_state())
        self.browser.js(visibility, False)
        time.sleep(0.5)
        resumed = self.browser.js(music)
        check(not resumed[2] and resumed[1], "the music did not resume in the foreground: %s" % resumed)
        check(page.stats()["frames"] > 0, "no frames in the foreground")
        check(self.audio_state() == "running", "the sound did not come back (%s)" % self.audio_state())

        # A play hidden and shown again comes back paused, its clock where it was.
        hs.menu_to_level_1(page)
        self.browser.js(visibility, True)
        time.sleep(2)
        self.browser.js(visibility, False)
        page.wait(0.5)
        check(self.options_shown(page), "a play shown again is not paused")

    def audio_state(self):
        return self.browser.js("return Module.hsAudio ? Module.hsAudio.context.state : null")

    def options_shown(self, page):
        return hs.shown(hs.find(page.dump(), lambda n: n["type"] == "Options"))

    def clock(self, page):
        return hs.find(page.dump(), lambda n: n["name"] == "TimeLabel")["text"]

    def reload_keeps_progress(self):
        # The progress of the play above, kept by the page's storage, is there after a reload.
        page = self.browser.game
        page.wait(1.5)  # the page writes its storage once a second
        page = self.browser.open_game(self.url)
        self.to_menu(page)
        settings = json.loads(page.answer_text("settings"))
        for key in ("IMAGE_MODE_LEVEL_1_STAR", "IMAGE_MODE_OPENED_LEVEL"):
            check(settings.get(key) == self.progress.get(key),
                  "%s is %s after the reload, was %s" % (key, settings.get(key), self.progress.get(key)))
        # A choice made now stays when the tab is closed and the game opened in another.
        music = settings.get("Music", True)
        page.tap_shown("musicCheckBox")
        page.wait(1.5)
        page = self.browser.open_game_in_new_tab(self.url)
        self.to_menu(page)
        settings = json.loads(page.answer_text("settings"))
        check(settings.get("Music", True) != music, "the music switch did not stay over a closed tab: %s" % settings)

    def stored(self, wanted=None):
        """The page's store, read by the browser: {"files": path -> size, "wanted": the bytes of
        the file `wanted`}."""
        return self.browser.driver.execute_async_script(STORED_FILES, wanted)

    def settings_of(self, page):
        return json.loads(page.answer_text("settings"))

    def before_page(self, script):
        """Runs `script` in every page this tab loads from now on, before the page's own; the
        identifier that stops it."""
        return self.browser.cdp("Page.addScriptToEvaluateOnNewDocument", source=script)["identifier"]

    def no_longer(self, identifier):
        self.browser.cdp("Page.removeScriptToEvaluateOnNewDocument", identifier=identifier)

    def cover(self, seconds):
        """The kind of the cover that says another tab has the game, once shown ("elsewhere" or
        "taken"); None if none shows within `seconds`."""
        limit = time.time() + seconds
        while time.time() < limit:
            kind = self.browser.js("const c = document.getElementById('elsewhere');"
                                   " return c && !c.hidden && getComputedStyle(c).display !== 'none'"
                                   " ? c.dataset.kind : null")
            if kind:
                return kind
            time.sleep(0.1)
        return None

    def notice(self):
        """The storage's message over the game: [its kind, its text], or None."""
        return self.browser.js("const n = document.getElementById('notice');"
                               " return n && !n.hidden ? [n.dataset.kind, n.textContent] : null")

    def tabs_share_the_saves(self):
        # One tab at a time keeps the saved files. A second tab says the game is open elsewhere
        # and keeps nothing; once both are closed, a third finds the first's change.
        driver = self.browser.driver
        first = self.fresh_page(width=1280, height=720, ratio=1)
        self.to_menu(first)
        music = self.settings_of(first).get("Music", True)
        first.tap_shown("musicCheckBox")
        first.wait(0.5)
        first_tab = driver.current_window_handle
        driver.switch_to.new_window("tab")
        driver.get(self.url)
        check(self.cover(20) == "elsewhere", "the second tab does not say the game is open in another tab")
        self.save(self.browser.screenshot(), "web-other-tab.png")
        check(not self.browser.js("return !!(Module.hsPage && Module.hsPage.running)"),
              "the second tab runs the game as well")
        driver.close()
        driver.switch_to.window(first_tab)
        page = self.browser.open_game_in_new_tab(self.url)
        self.to_menu(page)
        check(self.settings_of(page).get("Music", True) != music,
              "the first tab's music switch was lost to the second tab")

        # Taken over: the second tab plays with what the first saved, and the first stops saving.
        music = self.settings_of(page).get("Music", True)
        first_tab = driver.current_window_handle
        driver.switch_to.new_window("tab")
        driver.get(self.url)
        check(self.cover(20) == "elsewhere", "the second tab does not offer to take the game over")
        self.browser.js("document.querySelector('#elsewhere button').click()")
        second = self.browser.wait_for_game()
        self.to_menu(second)
        check(self.settings_of(second).get("Music", True) == music, "the tab that took over lost the music switch")
        second_tab = driver.current_window_handle
        driver.switch_to.window(first_tab)
        check(self.cover(10) == "taken", "the tab taken over does not say so")
        # A file the game behind the cover writes now never reaches the store.
        self.browser.js("Module.FS.writeFile('/persist/late.json', '{}'); Module.hsPage.persist()")
        page.wait(1.5)
        check("/persist/late.json" not in self.stored()["files"], "the tab taken over still saved its files")
        # And it takes the game back: loaded again, it plays, and the other tab says so.
        self.browser.js("window.beforeTakingBack = true")
        driver.find_element(By.CSS_SELECTOR, "#elsewhere button").click()
        limit = time.time() + 30
        while self.browser.js("return !!window.beforeTakingBack") and time.time() < limit:
            time.sleep(0.1)  # until the page has loaded again
        page = self.browser.wait_for_game()
        self.to_menu(page)
        check(self.cover(1) is None, "the tab that took the game back still shows the cover")
        driver.switch_to.window(second_tab)
        check(self.cover(10) == "taken", "the tab the game was taken back from does not say so")
        driver.close()
        driver.switch_to.window(first_tab)
        page = self.browser.open_game_in_new_tab(self.url)
        self.to_menu(page)
        check(self.settings_of(page).get("Music", True) == music, "the music switch did not stay after a take-over")

    def unreadable_store(self):
        # A store that cannot be read at start is read again; one that still cannot be read is
        # never written, and the player is told that nothing is saved.
        page = self.fresh_page(width=1280, height=720, ratio=1)
        self.to_menu(page)
        music = self.settings_of(page).get("Music", True)
        page.tap_shown("musicCheckBox")
        page.wait(1.5)
        for failures, readable in ((1, True), (50, False)):
            stub = self.before_page(FAILING_STORE % failures)
            try:
                page = self.browser.open_game(self.url)
                self.to_menu(page)
                notice = self.notice()
                if readable:
                    check(self.settings_of(page).get("Music", True) != music,
                          "after one failed read the saved music switch is gone")
                    check(notice is None, "a store read at the second attempt shows %s" % notice)
                else:
                    check(notice and notice[0] == "unreadable",
                          "an unreadable store does not tell the player that nothing is saved (%s)" % notice)
                    self.save(self.browser.screenshot(), "web-unreadable.png")
                    page.tap_shown("musicCheckBox")
                    page.wait(1.5)
                    self.browser.js("Module.hsPage.persist()")
                    page.wait(0.5)
            finally:
                self.no_longer(stub)
        page = self.browser.open_game(self.url)
        self.to_menu(page)
        check(self.settings_of(page).get("Music", True) != music, "a page that could not read the store wrote over it")

    def full_storage(self):
        # A store refused for its quota keeps what fits, the settings first, goes on saving, and
        # the player is told once.
        origin = "/".join(self.url.split("/", 3)[:3])
        self.browser.emulate(width=1280, height=720, ratio=1)
        self.browser.clear_storage(self.url)
        self.browser.cdp("Storage.overrideQuotaForOrigin", origin=origin, quotaSize=QUOTA)
        try:
            page = self.browser.open_game(self.url)
            self.to_menu(page)
            page.wait(1.0)
            music = self.settings_of(page).get("Music", True)
            for _ in range(3):  # saving goes on after the refusal
                page.tap_shown("musicCheckBox")
                page.wait(1.5)
            # The last switch's save may still be under way on a loaded machine (two busy cores
            # have taken longer than ten seconds).
            deadline = time.time() + 30
            while True:
                stored = self.stored("/persist/settings.sqlite")
                local = self.browser.js("return Array.from(Module.FS.readFile('/persist/settings.sqlite'))")
                if stored["wanted"] == local or time.time() > deadline:
                    break
                time.sleep(0.25)
            check(stored["wanted"] == local, "the settings store was not kept in a full store")
            check("/persist/manifest.js" in stored["files"], "the catalog's text was not kept in a full store: %s"
                  % sorted(stored["files"]))
            notice = self.notice()
            check(notice and notice[0] == "full", "a full store does not tell the player (%s)" % notice)
            self.save(self.browser.screenshot(), "web-full.png")
            page = self.browser.open_game(self.url)
            self.to_menu(page)
            check(self.settings_of(page).get("Music", True) != music, "the music switch was lost in a full store")
        finally:
            self.browser.cdp("Storage.overrideQuotaForOrigin", origin=origin)

    def partial_downloads(self):
        # A body that is still arriving is never copied into the store; renamed into place once
        # whole, it is kept.
        page = self.fresh_page(width=1280, height=720, ratio=1)
        self.to_menu(page)
        partial, whole = "/persist/manifest/big.webp.77-1.part", "/persist/manifest/big.webp"
        grow = ("const FS = Module.FS, path = arguments[0];"
                "const stream = FS.open(path, 'a');"
                "FS.write(stream, new Uint8Array(arguments[1]).fill(7), 0, arguments[1]);"
                "FS.close(stream); Module.hsPage.persist();")
        for _ in range(3):
            self.browser.js(grow, partial, 256 * 1024)
            page.wait(0.5)
            stored = self.stored()["files"]
            check(not [name for name in stored if name.endswith(".part")],
                  "a partial body was copied into the store: %s" % sorted(stored))
        self.browser.js("Module.FS.rename(arguments[0], arguments[1]); Module.hsPage.persist()", partial, whole)
        page.wait(0.5)
        stored = self.stored()["files"]
        check(stored.get(whole) == 3 * 256 * 1024, "the whole body is not in the store: %s" % stored.get(whole))
        self.browser.js("Module.FS.unlink(arguments[0]); Module.hsPage.persist()", whole)

    def progress_stored_at_once(self):
        # A change of progress (a switch, a level's clear with its stars and the next level) is in
        # the store as soon as it is made, not at the page's next tick: it survives a tab closed
        # at once.
        self.browser.emulate(width=1280, height=720, ratio=1)
        self.browser.clear_storage(self.url)

        def in_store(change):
            stored = self.stored("/persist/settings.sqlite")
            local = self.browser.js("return Array.from(Module.FS.readFile('/persist/settings.sqlite'))")
            check(stored["wanted"] == local, "%s is not in the store when it is made" % change)

        stub = self.before_page(NO_TICK)
        try:
            page = self.browser.open_game(self.url)
            self.to_menu(page)
            music = self.settings_of(page).get("Music", True)
            page.tap_shown("musicCheckBox")
            page.wait(0.3)
            in_store("the music switch")
            hs.menu_to_level_1(page)
            hs.find_objects(page, leave=0)
            for _ in range(40):  # the clear is recorded as its dialog shows
                if self.settings_of(page).get("IMAGE_MODE_LEVEL_1_STAR", 0) >= 1:
                    break
                page.wait(0.25)
            page.wait(0.3)
            in_store("level 1's clear")
        finally:
            self.no_longer(stub)
        page = self.browser.open_game_in_new_tab(self.url)
        self.to_menu(page)
        settings = self.settings_of(page)
        check(settings.get("Music", True) != music, "the music switch was lost with a closed tab")
        check(settings.get("IMAGE_MODE_LEVEL_1_STAR", 0) >= 1 and settings.get("IMAGE_MODE_OPENED_LEVEL", 0) >= 2,
              "level 1's clear was lost with a closed tab: %s" % settings)

    def catalog_update(self):
        write_server_catalog(self.catalog_dir, self.args.assets)
        page = self.fresh_page(width=1280, height=720, ratio=1)
        page.answer_text("idle 30")
        catalog = self.browser.read_file("/persist/manifest.js")
        check(catalog and '"ember-isle"' in catalog, "the server's catalog did not land: %s" % catalog)
        for kind in ("-icon.webp", "-feature.webp"):
            size = self.browser.file_size("/persist/manifest/ember-isle" + kind)
            want = os.path.getsize(os.path.join(self.catalog_dir, "manifest", "720p", "ember-isle" + kind))
            check(size == want, "ember-isle%s has %s bytes, the server's %d" % (kind, size, want))
        # And it stays: the page's storage has it after a reload.
        page.wait(1.5)
        self.browser.open_game(self.url)
        catalog = self.browser.read_file("/persist/manifest.js")
        check(catalog and '"ember-isle"' in catalog, "the catalog did not stay over a reload")

    def back_twice_leaves(self):
        # The browser's back button, Escape and Backspace are each the back key: one press stays
        # on the page (the toast), a second within a second leaves it.
        presses = {"the back button": self.browser.back,
                   "Escape": lambda: self.browser.key("Escape", 27),
                   "Backspace": lambda: self.browser.key("Backspace", 8)}
        self.browser.emulate(width=1280, height=720, ratio=1)
        for name, press in presses.items():
            self.browser.driver.get("about:blank")
            page = self.browser.open_game(self.url)
            self.to_menu(page)
            press()
            time.sleep(0.3)  # real time: the game's second within starts at the press
            check(self.browser.driver.current_url.startswith(self.url), "one press of %s left the page" % name)
            press()
            check(self.browser.wait_for_url("about:blank", 10),
                  "two presses of %s within a second did not leave the page (at %s)"
                  % (name, self.browser.driver.current_url))
        # After a reload the way back passes the entries of both loads.
        self.browser.driver.get("about:blank")
        self.browser.open_game(self.url)
        self.browser.driver.refresh()
        page = self.browser.wait_for_game()
        self.to_menu(page)
        self.press_back_twice(lambda: self.browser.key("Escape", 27))
        check(self.browser.wait_for_url("about:blank", 10),
              "back twice after a reload did not leave the page (at %s)" % self.browser.driver.current_url)

    def press_back_twice(self, press):
        press()
        time.sleep(0.3)
        press()

    def ended_shown(self):
        return self.browser.js("return getComputedStyle(document.getElementById('ended')).display") == "flex"

    def leave_a_tab_that_began_with_the_game(self):
        # With no page to go back to, leaving stops every sound and ends on "Play again"; the
        # same after a reload, and "Play again" starts the game anew.
        self.browser.emulate(width=1280, height=720, ratio=1)
        old = self.browser.driver.current_window_handle
        self.browser.driver.switch_to.new_window("tab")
        try:
            self.browser.js("location.replace(arguments[0])", self.url)
            page = self.browser.wait_for_game()
            check(self.browser.js("return history.length") == 2, "the tab's history is not the game's alone")
            for load in ("first load", "after a reload", "after Play again"):
                self.to_menu(page)
                check(self.audio_state() == "running", "no sound in the menu (%s)" % self.audio_state())
                self.press_back_twice(lambda: self.browser.key("Escape", 27))
                limit = time.time() + 10
                while not self.ended_shown() and time.time() < limit:
                    time.sleep(0.1)
                check(self.ended_shown(), "%s: back twice left a dead page" % load)
                check(self.audio_state() == "closed", "%s: the sound goes on (%s)" % (load, self.audio_state()))
                check(self.browser.driver.current_url.startswith(self.url), "%s: the page went away" % load)
                self.save(self.browser.screenshot(), "web-play-again.png")
                if load == "first load":
                    self.browser.driver.refresh()
                else:
                    self.browser.js("document.getElementById('play-again').click()")
                page = self.browser.wait_for_game()
                check(not self.ended_shown(), "the new load shows the ended page")
        finally:
            self.browser.driver.close()
            self.browser.driver.switch_to.window(old)

    def play_against_desktop(self):
        web = self.play_shot(self.fresh_page(width=1280, height=720, ratio=1))
        desktop = self.desktop_play_shot()
        self.save(web, "web-play.png")
        self.save(desktop, "desktop-play.png")
        check(web.size == desktop.size, "sizes differ: %s and %s" % (web.size, desktop.size))
        # The scene and its objects are the same on both; the strip's draw and the clock differ.
        box = (0, 0, web.size[0], int(web.size[1] * 0.7))
        difference = ImageStat.Stat(ImageChops.difference(web.crop(box), desktop.crop(box)).convert("L")).mean[0]
        print("  mean difference of the scene: %.2f of 255" % difference)
        check(difference < 12, "the web's play differs from the desktop's by %.1f of 255" % difference)

    def play_shot(self, page):
        self.to_menu(page)
        hs.menu_to_level_1(page)
        return picture(page.answer_text("shot play.png"))

    def desktop_play_shot(self):
        with tempfile.TemporaryDirectory() as folder:
            shot = os.path.join(folder, "play.png")
            script = "wait 3\ntap 710 400\nwait 1\nshot %s\nquit\n" % shot
            subprocess.run([self.args.desktop, "--headless", "--frame-size", "1280x720",
                            "--resources", self.args.assets, "--writable", os.path.join(folder, "data"),
                            "--catalog-url", "http://127.0.0.1:9", "--level", "1", "--mode", "image",
                            "--script", "-"], input=script, text=True, check=True,
                           stdout=subprocess.DEVNULL, timeout=120)
            return Image.open(shot).convert("RGB")

    def downloader_cases(self):
        # The downloader's table of cases, which the desktop's tests run with libcurl, here with
        # the browser's fetch against the same case server, one case after another.
        with open(os.path.join(ROOT, "tests", "engine", "net", "download_cases.json")) as f:
            table = json.load(f)
        folder = os.path.join(os.path.dirname(os.path.abspath(self.args.site)), "download-cases")
        server = subprocess.Popen([self.args.case_server, folder], stdout=subprocess.PIPE, text=True)
        try:
            base = server.stdout.readline().strip()
            check(base.startswith("http://127.0.0.1:"), "the case server printed no address")
            self.browser.driver.get(base + "/index.html")
            deadline = time.time() + 60
            while not self.browser.js("return !!(window.cases && window.cases.ready)"):
                check(time.time() < deadline, "the cases' page did not start")
                time.sleep(0.1)
            wrong = []
            for i, case in enumerate(table["cases"]):
                want = dict(case, **case.get("web", {}))
                address = case["address"].replace("{host}", base.split("//", 1)[1])
                started = time.time()
                self.browser.js("cases.download(arguments[0], arguments[1], arguments[2])", str(i), address,
                                case.get("settings", {}))
                ended = None
                while ended is None and time.time() - started < 40:
                    time.sleep(0.05)
                    ended = self.browser.js("return cases.ended[arguments[0]] || null", str(i))
                seconds = time.time() - started
                answer = ("not ended after %.0f s" % seconds if ended is None else
                          "%s %s (%s bytes) in %.1f s: %s" % (ended["kind"], ended["status"] or "",
                                                             ended["bytes"], seconds, ended["message"]))
                print("  %s: %s" % (case["name"], answer))
                fits = ended is not None and ended["kind"] == want["want"]
                if fits and want["want"] == "stored":
                    fits = ended["bytes"] == want["bytes"]
                elif fits:
                    fits = ended["status"] == want.get("status", 0) and seconds < want.get("within", 40)
                if not fits:
                    wrong.append("%s: wanted %s, got %s" % (case["name"], want["want"], answer))
            check(not wrong, "the browser's downloader answered otherwise:\n  " + "\n  ".join(wrong))
        finally:
            server.terminate()
            server.wait()

    def phone(self):
        page = self.fresh_page(width=844, height=390, ratio=3, mobile=True)
        self.browser.driver.get("about:blank")
        page = self.browser.open_game(self.url)
        self.to_menu(page)
        size = self.browser.js("return [canvas.width, canvas.height]")
        check(size == [2532, 1170], "the canvas has %s pixels, not 844 x 390 at ratio 3" % size)
        self.save(self.browser.screenshot(), "phone-1-menu.png")
        page.tap_shown("playButton")
        page.wait(0.6)
        page.tap_shown("image-mode-button")
        page.wait(0.6)
        self.save(self.browser.screenshot(), "phone-2-levels.png")
        page.tap_shown("level-image-1")
        page.wait_for_screen("PlayScene", 30)
        page.wait(1.0)
        self.save(self.browser.screenshot(), "phone-3-play.png")
        hs.dismiss_tutorial(page)
        self.save(self.browser.screenshot(), "phone-4-play.png")
        self.browser.back()
        page.wait(0.2)
        self.save(self.browser.screenshot(), "phone-5-back-once.png")  # the toast
        page.wait(1.5)  # more than a second: the next press is a first press again
        self.browser.back()
        time.sleep(0.15)  # real time, not frames: a loaded machine's frames may take longer
        self.browser.back()
        check(self.browser.wait_for_url("about:blank", 10), "the back button did not leave the play")
        self.browser.emulate(width=844, height=390, ratio=3, mobile=True, portrait=True)
        self.browser.driver.get(self.url)  # the game waits for the phone to turn
        turn = self.browser.js("return getComputedStyle(document.getElementById('turn')).display")
        check(turn == "flex", "a phone held upright shows no 'turn your phone' picture (%s)" % turn)
        self.save(self.browser.screenshot(), "phone-6-portrait.png")


    def phone_started_upright(self):
        # The screen profile is chosen once: a phone held upright starts nothing, and fetches no
        # profile's pictures, until it is turned; the game then has the landscape shape.
        self.browser.emulate(width=844, height=390, ratio=3, mobile=True, portrait=True)
        self.browser.clear_storage(self.url)
        self.browser.driver.get(self.url)
        time.sleep(4)
        self.save(self.browser.screenshot(), "phone-upright-start.png")
        started = self.browser.js("return !!(Module.hsPage && Module.hsPage.running)")
        check(not started, "the game started on an upright phone")
        fetched = self.browser.driver.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "fetch('art/index.json').then((r) => r.json()).then((index) => {"
            "  const packs = Object.values(index.profiles).flatMap((p) =>"
            "    [p.menu].concat(Object.values(p.groups || {}))).map((pack) => pack.file);"
            "  done(performance.getEntriesByType('resource').map((e) => e.name)"
            "    .filter((name) => packs.some((file) => name.endsWith('/art/' + file))));"
            "});")
        check(not fetched, "a profile's pictures were fetched upright: %s" % fetched)
        self.browser.emulate(width=844, height=390, ratio=3, mobile=True)
        page = self.browser.wait_for_game()
        self.to_menu(page)
        root = page.dump()["bbox"]
        check((root[2] - root[0], root[3] - root[1]) == (1420, 800),
              "the turned phone's screen is %s, not the wide 1420 x 800" % root)
        check(self.browser.js("return [canvas.width, canvas.height]") == [2532, 1170], "the canvas is not landscape")
        self.save(self.browser.screenshot(), "phone-turned-menu.png")
        # The turned phone plays level 1 to its end.
        hs.menu_to_level_1(page)
        hs.find_objects(page, leave=0)
        page.wait(2.5)
        check(hs.shown(hs.cleared_dialog(page.dump())), "the turned phone's play did not end cleared")
        self.save(self.browser.screenshot(), "phone-turned-cleared.png")

    def phone_turned_upright_in_a_play(self):
        # Upright is the background: the clock stands still, no frames run, nothing sounds; turned
        # back, the play waits behind its pause dialog for the player.
        page = self.fresh_page(width=844, height=390, ratio=3, mobile=True)
        self.to_menu(page)
        hs.menu_to_level_1(page)
        self.browser.emulate(width=844, height=390, ratio=3, mobile=True, portrait=True)
        time.sleep(0.5)
        before = self.clock(page)
        page.stats()
        time.sleep(4)
        self.save(self.browser.screenshot(), "phone-play-upright.png")
        check(page.stats()["frames"] == 0, "frames ran under the 'turn your phone' cover")
        check(self.audio_state() == "suspended", "sound plays under the cover (%s)" % self.audio_state())
        self.browser.emulate(width=844, height=390, ratio=3, mobile=True)
        page.wait(0.6)
        self.save(self.browser.screenshot(), "phone-play-turned-back.png")
        check(self.options_shown(page), "the play turned back is not paused")
        after = self.clock(page)
        check(after == before, "the clock ran under the cover: %s then %s" % (before, after))
        check(self.audio_state() == "running", "no sound after turning back (%s)" % self.audio_state())
        # The player resumes it; a tap on the close button beside its picture is enough.
        close = hs.shown_node(page.dump(), lambda n: n["name"] == "closeButton")
        x, y = hs.centre(close)
        width = close["bbox"][2] - close["bbox"][0]
        page.tap((x + width / 2 + 6, y))  # 6 design points (3 CSS pixels) right of the picture
        page.wait(1.5)
        check(not self.options_shown(page), "a tap just beside the close button did not close the dialog")
        check(self.clock(page) < after, "the clock did not run again (%s)" % self.clock(page))

    def phone_cancelled_touch(self):
        # A touch the phone cancels (a swipe from the edge, the notification shade) is no tap.
        page = self.fresh_page(width=844, height=390, ratio=3, mobile=True)
        self.to_menu(page)
        play = hs.shown_node(page.dump(), lambda n: n["name"] == "playButton")
        x, y = page._to_page(hs.centre(play))
        self.browser.touch("touchStart", [(0, (x, y))])
        time.sleep(0.1)
        self.browser.touch("touchCancel", [])
        page.wait(1)
        modes = lambda: hs.shown_node(page.dump(), lambda n: n["name"] == "image-mode-button")
        check(modes() is None, "a cancelled touch on Play opened the mode panel")
        page.tap(hs.centre(play))
        page.wait(1)
        check(modes() is not None, "a tap on Play did not open the mode panel")

    def phone_small_buttons(self):
        # The strip's arrows are 20 x 41 CSS pixels on this phone: a tap 8 CSS pixels beyond the
        # picture's outer edge still turns the strip a page, and costs no time.
        page = self.fresh_page(width=844, height=390, ratio=3, mobile=True)
        self.to_menu(page)
        hs.menu_to_level_1(page)
        dump = page.dump()
        arrow = hs.find(dump, lambda n: n["name"] == "RightArrow")
        x0, y0, x1, y1 = arrow["bbox"]
        scale = self.browser.js("return innerHeight") / (dump["bbox"][3] - dump["bbox"][1])
        check((x1 - x0) * scale < 44, "the arrow's picture is %g CSS pixels wide" % ((x1 - x0) * scale))
        strip = lambda: [n["bbox"][0] for n in hs.walk(page.dump()) if n["type"] == "Sprite"
                         and (n.get("picture") or "").startswith("object-border")][0]
        before = strip()
        page.tap((x1 + 8 / scale, (y0 + y1) / 2))
        page.wait(1)
        check(strip() < before - 100, "a tap beside the arrow did not turn the strip (%g -> %g)" % (before, strip()))
        self.save(self.browser.screenshot(), "phone-strip-turned.png")


CASES = ["menu", "automation_lines", "background_and_foreground", "play_level_1_by_touch", "reload_keeps_progress",
         "catalog_update", "tabs_share_the_saves", "unreadable_store", "full_storage", "partial_downloads",
         "progress_stored_at_once", "back_twice_leaves", "leave_a_tab_that_began_with_the_game",
         "play_against_desktop", "phone", "phone_started_upright", "phone_turned_upright_in_a_play",
         "phone_cancelled_touch", "phone_small_buttons", "first_menu_bytes", "play_waits_for_its_pictures",
         "quiet_console_and_offline_start", "new_version_replaces_the_old", "nginx_isolated", "downloader_cases"]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--site", required=True)
    parser.add_argument("--desktop", required=True)
    parser.add_argument("--catalog-tool", required=True)
    parser.add_argument("--assets", required=True)
    parser.add_argument("--case-server", required=True, help="the downloader's case server program")
    parser.add_argument("--shots")
    parser.add_argument("--case", action="append")
    args = parser.parse_args()

    work = tempfile.mkdtemp(prefix="hs-web-test-")
    catalog_dir = os.path.join(work, "catalog")
    os.makedirs(catalog_dir)
    servers = []
    try:
        catalog_port = free_port()
        servers.append(subprocess.Popen([args.catalog_tool, "serve", catalog_dir, "--port", str(catalog_port)],
                                        stdout=subprocess.DEVNULL))
        site = subprocess.Popen([sys.executable, os.path.join(ROOT, "web", "serve.py"), args.site,
                                 "--port", "0", "--catalog-url", "http://127.0.0.1:%d" % catalog_port],
                                stdout=subprocess.PIPE, text=True, env=dict(os.environ, HS_WEB_QUIET="1"))
        servers.append(site)
        url = site.stdout.readline().strip()
        check(url.startswith("http://127.0.0.1:"), "the site server printed no address")
        browser = hs_browser.Browser(os.path.join(work, "profile"))
        cases = Cases(args, browser, url, catalog_dir)
        failed = []
        try:
            for name in args.case or CASES:
                print("case", name, flush=True)
                started = time.time()
                try:
                    getattr(cases, name)()
                    print("  passed in %.1f s" % (time.time() - started), flush=True)
                except Exception as error:  # noqa: BLE001 - every case runs and reports
                    failed.append(name)
                    print("  FAILED:", error, flush=True)
                    traceback.print_exc()
                    print(browser.console(), flush=True)
        finally:
            browser.quit()
        if failed:
            sys.exit("failed: " + ", ".join(failed))
        print("all %d cases passed" % len(args.case or CASES))
    finally:
        for server in servers:
            server.terminate()
            server.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
