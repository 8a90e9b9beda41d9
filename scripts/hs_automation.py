"""Drives the desktop program's headless automation from Python: one run fed commands through
its standard input, the scene dump's helpers, the play screen's measures read from its dump, a
play's objects found by tapping them, and a newcomer's whole tour. Shared by the scripts beside
it (screenshots, frame-budget, peak-memory) and by the end-to-end tests. A helper that cannot do
its work raises AutomationError; only the scripts exit.

Run as a program it drives a run that another driver started, through its own standard input
(the run's answers) and output (the run's commands):

    hs_automation.py find-objects [--leave N]   # the play's objects found until N are left
"""

import argparse

import json
import os
import subprocess
import sys
import tempfile
import time


class AutomationError(Exception):
    """The program, or the screen it shows, did not do what a helper needed."""


class Program:
    """One headless run of the program, fed commands through its standard input."""

    def __init__(self, binary, writable, extra, frame_size="1280x720"):
        self.errors = tempfile.TemporaryFile()
        self.process = subprocess.Popen(
            [binary, "--headless", "--script", "-", "--frame-size", frame_size,
             "--clock-start", "1700000000", "--writable", writable,
             "--catalog-url", "http://127.0.0.1:9"] + extra,
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=self.errors, text=True)
        self.commands, self.answers = self.process.stdin, self.process.stdout

    @classmethod
    def attached(cls, commands, answers):
        """A run that another driver started, reached through the streams it reads its
        commands from (written here) and writes its answers to (read here)."""
        program = cls.__new__(cls)
        program.process = program.errors = None
        program.commands, program.answers = commands, answers
        return program

    def send(self, line):
        self.commands.write(line + "\n")
        self.commands.flush()

    def answer(self, command):
        """Sends a command that prints one JSON line and returns it parsed."""
        self.send(command)
        line = self.answers.readline()
        if not line:
            why = ""
            if self.errors is not None:
                self.errors.seek(0)
                why = ":\n" + self.errors.read().decode(errors="replace")
            raise AutomationError("the program ended early" + why)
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

    def drag(self, start, end, seconds):
        self.send("drag %g %g %g %g %g" % (start + end + (seconds,)))

    def shot(self, path):
        self.send("shot " + path)
        self.dump()  # the shot is written once the next answer comes

    def wait_for(self, done, seconds=15):
        """Runs the program in small steps (with real pauses, for the pictures being decoded)
        until the dump satisfies done."""
        waited = 0
        dump = self.dump()
        while not done(dump):
            if waited > seconds:
                raise AutomationError("gave up waiting after %g s" % seconds)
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
            raise AutomationError("no shown node named " + name)
        self.tap(centre(node))

    def close(self):
        """Asks the program to quit and waits for it; one that has ended already (a failing
        line, a back key) is only waited for."""
        try:
            self.send("quit")
        except BrokenPipeError:
            pass
        if self.process is not None:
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


def union(boxes):
    """The smallest box [minX, minY, maxX, maxY] that holds every one of `boxes`."""
    return [min(b[0] for b in boxes), min(b[1] for b in boxes),
            max(b[2] for b in boxes), max(b[3] for b in boxes)]


class Layout:
    """The play screen's measures in design points, as its dump shows them: the visible size
    (the running scene's box), the strip's box (what the object scroll shows) and the band
    between the strip and the top edge where a tap can find an object."""

    EDGE = 10  # taps keep this far from the screen's edges, and twice this above the strip

    def __init__(self, dump):
        x0, y0, x1, y1 = dump["bbox"]
        self.width, self.height = x1 - x0, y1 - y0
        strip = find(dump, lambda n: n["name"] == "ObjectScroll")
        parts = [n["bbox"] for n in strip.get("children", []) if n["visible"]] if strip else []
        if not parts:
            raise AutomationError("no play's strip on the screen (no ObjectScroll in the dump)")
        self.strip = union(parts)
        self.band = (self.strip[3] + 2 * self.EDGE, self.height - self.EDGE)
        self.centre = (self.width / 2, self.height / 2)

    def tappable(self, point):
        """Whether `point` lies in the band, clear of the side edges."""
        x, y = point
        return self.band[0] <= y <= self.band[1] and self.EDGE <= x <= self.width - self.EDGE


def targets(dump):
    """The play's objects still to find, in drawing order."""
    picture = find(dump, lambda n: n["name"] == "PanZoomLayer")
    strip = find(dump, lambda n: n["name"] == "ObjectScroll")
    names = {n["name"] for n in walk(strip) if n["name"] and n["name"] != "ObjectScroll"}
    return [n for n in picture["children"] if n["name"] in names and n["name"] != "tick"]


def free_point(objects, index, layout):
    """A point on objects[index] in the layout's band that no later object covers."""
    x0, y0, x1, y1 = objects[index]["bbox"]
    y = y0 + 4
    while y < y1:
        x = x0 + 4
        while x < x1:
            point = (x, y)
            if layout.tappable(point) and not any(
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
        layout = Layout(dump)
        point = next(
            (p for p in (free_point(objects, i, layout) for i in range(len(objects))) if p), None)
        if point:
            program.tap(point)
            program.wait(0.1)
            continue
        if not objects:
            program.wait(0.5)
            continue
        # Bring the first of them towards the middle of the band.
        x, y = centre(objects[0])
        mx, my = layout.centre[0], sum(layout.band) / 2
        program.drag((mx, my), (mx + (mx - x) * 0.8, my + (my - y) * 0.8), 0.3)
        program.wait(0.6)
    raise AutomationError("the play did not clear")


def dismiss_tutorial(program):
    """The first-play tutorial's dismissing touch, at the centre of the play screen."""
    program.tap(Layout(program.dump()).centre)
    program.wait(0.8)


def cleared_dialog(dump):
    return find(dump, lambda n: n["type"] == "ClearLevel")


def clear_play(program, level):
    """From the play of `level` on the stage (its tutorial showing) to the next level's play."""
    program.wait(0.6)
    dismiss_tutorial(program)
    find_objects(program, leave=0)
    program.wait(2.5)  # the stars pop in
    close = find(cleared_dialog(program.dump()), lambda n: n["name"] == "closeButton")
    if close is None:
        raise AutomationError("the cleared dialog of level %d has no close button" % level)
    program.tap(centre(close))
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


def menu_to_level_1(program):
    """From the menu, its pop-up closed, through the mode and level select into level 1 in image
    mode, its tutorial dismissed, as a player would."""
    for name in ("playButton", "image-mode-button", "level-image-1"):
        program.tap_shown(name)
        program.wait(0.6)
    program.wait_for_screen("PlayScene", 30)
    program.wait(0.6)
    dismiss_tutorial(program)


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
    """Raises, saying what to build or pass, when the program (or the art it is to run on) is
    not there."""
    if not os.access(program, os.X_OK):
        raise AutomationError("no program at %s: build it (README, BENCHMARKS.md) or give "
                              "--program" % program)
    if resources is not None and not os.path.isdir(resources):
        raise AutomationError("no art at %s: build the program's assets or give --resources"
                              % resources)


def main():
    parser = argparse.ArgumentParser(
        description="Drives a run that another driver started: its answers on standard input, "
                    "its commands on standard output.")
    commands = parser.add_subparsers(dest="command", required=True)
    objects = commands.add_parser("find-objects", help="find the play's objects by tapping them")
    objects.add_argument("--leave", type=int, default=0,
                         help="stop when this many are left (0: until the cleared dialog)")
    arguments = parser.parse_args()
    program = Program.attached(sys.stdout, sys.stdin)
    try:
        find_objects(program, arguments.leave)
    except AutomationError as error:
        sys.exit("hs_automation.py %s: %s" % (arguments.command, error))


if __name__ == "__main__":
    main()
