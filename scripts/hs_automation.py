"""Drives the desktop program's headless automation from Python: one run fed commands through
its standard input, the scene dump's helpers, a play's objects found by tapping them, and a
newcomer's whole tour. Shared by the scripts beside it (screenshots, frame-budget, peak-memory)."""

import json
import os
import subprocess
import sys
import tempfile
import time

BAND = (150, 790)  # the part of the screen above the play's strip where objects can be tapped


class Program:
    """One headless run of the program, fed commands through its standard input."""

    def __init__(self, binary, writable, extra, frame_size="1280x720"):
        self.errors = tempfile.TemporaryFile()
        self.process = subprocess.Popen(
            [binary, "--headless", "--script", "-", "--frame-size", frame_size,
             "--clock-start", "1700000000", "--writable", writable,
             "--catalog-url", "http://127.0.0.1:9"] + extra,
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=self.errors, text=True)

    def send(self, line):
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()

    def answer(self, command):
        """Sends a command that prints one JSON line and returns it parsed."""
        self.send(command)
        line = self.process.stdout.readline()
        if not line:
            self.errors.seek(0)
            sys.exit("the program ended early:\n" + self.errors.read().decode(errors="replace"))
        return json.loads(line)

    def dump(self):
        return self.answer("dump")

    def stats(self):
        """The frames since the previous stats: count, real milliseconds, texture bytes, nodes."""
        return self.answer("stats")

    def wait(self, seconds):
        self.send("wait %g" % seconds)

    def tap(self, point):
        self.send("tap %g %g" % point)

    def shot(self, path):
        self.send("shot " + path)
        self.dump()  # the shot is written once the next answer comes
        print("wrote", os.path.relpath(path))

    def wait_for(self, done, seconds=15):
        """Runs the program in small steps (with real pauses, for the pictures being decoded)
        until the dump satisfies done."""
        waited = 0
        dump = self.dump()
        while not done(dump):
            if waited > seconds:
                sys.exit("gave up waiting after %g s" % seconds)
            self.wait(0.25)
            time.sleep(0.02)
            waited += 0.25
            dump = self.dump()
        return dump

    def wait_for_screen(self, kind, seconds=15):
        return self.wait_for(lambda d: screen(d) == kind, seconds)

    def tap_shown(self, name):
        """Taps the centre of the shown node `name`, where the player sees it."""
        node = shown_node(self.dump(), lambda n: n["name"] == name)
        if node is None:
            sys.exit("no shown node named " + name)
        self.tap(centre(node))

    def close(self):
        self.send("quit")
        self.process.wait()


def walk(node):
    yield node
    for child in node.get("children", []):
        yield from walk(child)


def find(root, matches):
    return next((n for n in walk(root) if matches(n)), None)


def screen(dump):
    children = dump.get("children", [])
    return children[0]["type"] if dump["type"] == "Scene" and children else dump["type"]


def shown(node):
    return node is not None and node["visible"]


def centre(node):
    x0, y0, x1, y1 = node["bbox"]
    return ((x0 + x1) / 2, (y0 + y1) / 2)


def inside(node, point):
    x0, y0, x1, y1 = node["bbox"]
    return x0 <= point[0] <= x1 and y0 <= point[1] <= y1


def targets(dump):
    """The play's objects still to find, in drawing order."""
    picture = find(dump, lambda n: n["name"] == "PanZoomLayer")
    strip = find(dump, lambda n: n["name"] == "ObjectScroll")
    names = {n["name"] for n in walk(strip) if n["name"] and n["name"] != "ObjectScroll"}
    return [n for n in picture["children"] if n["name"] in names and n["name"] != "tick"]


def free_point(objects, index):
    """A point on objects[index] in the tappable band that no later object covers."""
    x0, y0, x1, y1 = objects[index]["bbox"]
    y = y0 + 4
    while y < y1:
        x = x0 + 4
        while x < x1:
            point = (x, y)
            if BAND[0] <= y <= BAND[1] and 10 <= x <= 1410 and not any(
                    inside(other, point) for other in objects[index + 1:]):
                return point
            x += 6
        y += 6
    return None


def find_objects(program, leave):
    """Taps objects to find (dragging the picture to reach the hidden parts) until only
    `leave` remain, or the cleared dialog shows when leave is 0."""
    for _ in range(80):
        dump = program.dump()
        if shown(find(dump, lambda n: n["type"] == "ClearLevel")):
            return
        objects = targets(dump)
        if len(objects) <= leave and leave > 0:
            return
        point = next((p for p in (free_point(objects, i) for i in range(len(objects))) if p),
                     None)
        if point:
            program.tap(point)
            program.wait(0.1)
            continue
        if not objects:
            program.wait(0.5)
            continue
        x, y = centre(objects[0])
        program.send("drag 710 450 %g %g 0.3" % (710 + (710 - x) * 0.8, 450 + (450 - y) * 0.8))
        program.wait(0.6)
    sys.exit("the play did not clear")


def cleared_dialog(dump):
    return find(dump, lambda n: n["type"] == "ClearLevel")


def clear_play(program, level):
    """From the play of `level` on the stage (its tutorial showing) to the next level's play."""
    program.wait(0.6)
    program.tap((710, 400))  # the first-play tutorial's dismissing touch
    program.wait(0.8)
    find_objects(program, leave=0)
    program.wait(2.5)  # the stars pop in
    close = find(cleared_dialog(program.dump()), lambda n: n["name"] == "closeButton")
    if close is None:
        sys.exit("the cleared dialog of level %d has no close button" % level)
    x0, y0, x1, y1 = close["bbox"]
    program.tap(((x0 + x1) / 2, (y0 + y1) / 2))
    # The black loading screen, the next play's build and its transition.
    program.wait_for(lambda d: screen(d) == "PlayScene" and not shown(cleared_dialog(d)), 10)
    program.wait(1)


def shown_nodes(node):
    """The nodes that are drawn: hidden ones and everything under them left out."""
    if not node["visible"]:
        return
    yield node
    for child in node.get("children", []):
        yield from shown_nodes(child)


def shown_node(dump, matches):
    return next((n for n in shown_nodes(dump) if matches(n)), None)


def close_pop_up(program):
    """Closes the menu's pop-up if it shows, as a player would before going on."""
    close = shown_node(program.dump(), lambda n: n.get("picture") == "ad-close-button")
    if close is not None:
        program.tap(centre(close))
        program.wait_for(lambda d: not shown(find(d, lambda n: n["name"] == "adPopUp")), 5)


def newcomers_tour(program):
    """A fresh install from its launch through level 1 to the more-games scene and out; the
    stats of each of its steps, in order, which together hold every frame of it."""
    steps = []

    def step(name):
        steps.append((name, program.stats()))

    program.wait_for_screen("MenuScene", 60)
    program.wait(0.5)
    step("launch, loading screen, menu")
    program.tap_shown("playButton")
    program.wait(0.5)
    step("mode panel")
    program.tap_shown("image-mode-button")
    program.wait(0.5)
    step("level grid")
    program.tap_shown("level-image-1")
    program.wait_for_screen("PlayScene", 20)
    step("level 1 chosen, its loading, the play's build")
    clear_play(program, 1)
    step("level 1 played, cleared, level 2 built")
    program.tap_shown("PauseButton")
    program.wait(0.5)
    program.tap_shown("mainMenuButton")
    program.wait_for_screen("MenuScene", 20)
    program.wait(1.5)  # the pop-up, if it shows, has grown in
    close_pop_up(program)
    step("pause dialog, back to the menu, its pop-up")
    program.tap_shown("moreGamesButton")
    program.wait_for_screen("GameCenterScene", 20)
    program.wait(1)
    step("more-games scene")
    program.tap_shown("backButton")
    program.wait_for_screen("MenuScene", 20)
    program.wait(1)
    step("back to the menu")
    return steps


def require_build(program, resources=None):
    """Ends the calling script with a message that says what to build or pass when the program
    (or the art it is to run on) is not there."""
    if not os.access(program, os.X_OK):
        sys.exit("no program at %s: build it (README, BENCHMARKS.md) or give --program"
                 % program)
    if resources is not None and not os.path.isdir(resources):
        sys.exit("no art at %s: build the program's assets or give --resources" % resources)
