#!/usr/bin/env python3
"""The web program in headless Chromium, every case in one browser session: the menu; the page
hidden and shown again (the loop stops and the music pauses, then both go on); level 1
played with DevTools touch events (taps, a drag, a two-finger pinch) to the cleared dialog with
its stars; progress that stays over a reload; a catalog update from a local server that lands
with its pictures; the back button, Escape or Backspace twice leaving the game's page (also
after a reload), and a "Play again" page in a tab that began with the game; a play's picture
against the desktop program's at the same size; and a phone (844 x 390 at pixel ratio 3,
touch): from the menu into a play and out by the back button, a start held upright until the
phone is turned, a play turned upright or hidden that stands still in silence and comes back
paused, a cancelled touch that is no tap, and small buttons that take a finger beside them.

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


class Cases:
    def __init__(self, args, browser, site_url, catalog_dir):
        self.args = args
        self.browser = browser
        self.url = site_url
        self.catalog_dir = catalog_dir
        self.shots = args.shots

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
        fetched = self.browser.js(
            "const index = Module.hsPage.index;"
            "const packs = index ? Object.values(index.profiles).map((p) => p.file) : [];"
            "return performance.getEntriesByType('resource').map((e) => e.name)"
            "  .filter((name) => packs.some((file) => name.endsWith('/art/' + file)));")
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


CASES = ["menu", "background_and_foreground", "play_level_1_by_touch", "reload_keeps_progress", "catalog_update",
         "back_twice_leaves", "leave_a_tab_that_began_with_the_game", "play_against_desktop", "phone",
         "phone_started_upright", "phone_turned_upright_in_a_play", "phone_cancelled_touch", "phone_small_buttons"]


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
