#!/usr/bin/env python3
"""The web program in headless Chromium, every case in one browser session: the menu; the page
hidden and shown again (the loop stops and the music pauses, then both go on); level 1
played with DevTools touch events (taps, a drag, a two-finger pinch) to the cleared dialog with
its stars; progress that stays over a reload; a catalog update from a local server that lands
with its pictures; the back button, Escape or Backspace twice leaving the game's page; a
play's picture against the desktop program's at the same size; and a phone (844 x 390 at pixel
ratio 3, touch) from the menu into a play and out by the back button. And the delivery: the
first menu's bytes (no level's pictures before it), a play that waits for its pictures behind
the loading screen, a second start with the server gone, a normal load's quiet console, a new
version of the site that replaces the kept one whole, and the site served by Debian's nginx with the headers of web/deploy, isolated for threads.

Usage: browser_test.py --site DIR --desktop PROGRAM --catalog-tool PROGRAM --assets DIR
       [--shots DIR] [--case NAME]"""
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
        self.browser.js(visibility, False)
        time.sleep(0.5)
        resumed = self.browser.js(music)
        check(not resumed[2] and resumed[1], "the music did not resume in the foreground: %s" % resumed)
        check(page.stats()["frames"] > 0, "no frames in the foreground")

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
        page = self.browser.open_game(self.url)
        turn = self.browser.js("return getComputedStyle(document.getElementById('turn')).display")
        check(turn == "flex", "a phone held upright shows no 'turn your phone' picture (%s)" % turn)
        self.save(self.browser.screenshot(), "phone-6-portrait.png")


CASES = ["menu", "background_and_foreground", "play_level_1_by_touch", "reload_keeps_progress", "catalog_update",
         "back_twice_leaves", "play_against_desktop", "phone", "first_menu_bytes", "play_waits_for_its_pictures",
         "quiet_console_and_offline_start", "new_version_replaces_the_old", "nginx_isolated"]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--site", required=True)
    parser.add_argument("--desktop", required=True)
    parser.add_argument("--catalog-tool", required=True)
    parser.add_argument("--assets", required=True)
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
