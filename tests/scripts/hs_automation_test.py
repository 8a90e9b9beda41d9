"""The automation helpers (scripts/hs_automation.py) and the scripts on them, against the built
program headless: the play screen's measures come from its dump at any screen shape, a play is
cleared by the search, failures raise, and the scripts turn them into a message and status 1."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "scripts"))
from hs_automation import (AutomationError, Layout, Program, find, find_objects,  # noqa: E402
                           shown, targets)

PROGRAM = os.environ.get("HOLLOWSEEK_BINARY", "")
ASSETS = os.environ.get("HS_ASSETS_DIR", "")
# The art and the font services keep fontconfig's caches for the life of the process.
LEAKS = os.path.join(tempfile.gettempdir(), "hs-automation-test-lsan.supp")


@unittest.skipUnless(os.access(PROGRAM, os.X_OK) and os.path.isdir(ASSETS),
                     "needs HOLLOWSEEK_BINARY and HS_ASSETS_DIR (run through CTest)")
class Helpers(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with open(LEAKS, "w") as file:
            file.write("leak:libfontconfig\n")
        os.environ["LSAN_OPTIONS"] = "suppressions=" + LEAKS

    def play(self, frame="1280x720", level="1"):
        """A headless run that goes from its loading scene to the first play of `level`."""
        writable = tempfile.mkdtemp(prefix="hs-helpers-")
        self.addCleanup(shutil.rmtree, writable, True)
        program = Program(PROGRAM, writable, ["--resources", ASSETS, "--level", level,
                                              "--mode", "image"], frame)
        self.addCleanup(lambda: program.process.poll() is None and program.close())
        return program

    def test_the_layout_comes_from_the_play_screen_at_every_shape(self):
        cases = [  # frame, visible design size, the band above the strip
            ("1280x720", (1420, 800), (150, 790)),
            ("1024x768", (1200, 900), (150, 890)),
            ("2560x1080", (1420, 800), (150, 790)),
        ]
        for frame, size, band in cases:
            with self.subTest(frame=frame):
                program = self.play(frame)
                layout = Layout(program.wait_for_screen("PlayScene", 60))
                self.assertEqual((layout.width, layout.height), size)
                self.assertEqual(layout.band, band)
                self.assertEqual(layout.centre, (size[0] / 2, size[1] / 2))
                # The strip stands on the bottom edge, centred.
                x0, y0, x1, y1 = layout.strip
                self.assertEqual(y0, 0)
                self.assertAlmostEqual((x0 + x1) / 2, size[0] / 2)
                program.close()

    def test_the_search_finds_objects_until_some_are_left_or_the_play_is_cleared(self):
        program = self.play()
        program.wait_for_screen("PlayScene", 60)
        program.wait(1)
        program.tap(Layout(program.dump()).centre)  # the first play's tutorial
        program.wait(0.8)
        find_objects(program, leave=6)
        self.assertEqual(len(targets(program.dump())), 6)
        find_objects(program, leave=0)
        program.wait(1.5)
        self.assertTrue(shown(find(program.dump(), lambda n: n["type"] == "ClearLevel")))

    def test_failures_raise_with_what_went_wrong(self):
        program = self.play()
        menu_like = {"type": "Scene", "name": "", "visible": True, "bbox": [0, 0, 1420, 800],
                     "children": [{"type": "MenuScene", "name": "", "visible": True,
                                   "bbox": [0, 0, 1420, 800]}]}
        with self.assertRaisesRegex(AutomationError, "ObjectScroll"):
            Layout(menu_like)
        with self.assertRaisesRegex(AutomationError, "no shown node named nothingHere"):
            program.wait_for_screen("PlayScene", 60)
            program.tap_shown("nothingHere")
        program.send("frobnicate")  # a bad line ends a run on standard input
        with self.assertRaisesRegex(AutomationError,
                                    "(?s)ended early:.*unknown command 'frobnicate'"):
            program.dump()

    def test_peak_memory_measures_a_route_and_names_a_missing_build(self):
        run = subprocess.run(
            [sys.executable, os.path.join(ROOT, "scripts", "peak-memory"), "--program", PROGRAM,
             "--resources", ASSETS, "--frame-size", "1280x720", "--route", "play"],
            capture_output=True, text=True, timeout=240)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertRegex(run.stdout, r"^1280x720 play: peak \d+ MB$")

        missing = subprocess.run(
            [sys.executable, os.path.join(ROOT, "scripts", "peak-memory"), "--program",
             "/nonexistent/hollowseek"], capture_output=True, text=True)
        self.assertEqual(missing.returncode, 1)
        self.assertEqual(missing.stderr.strip(),
                         "peak-memory: no program at /nonexistent/hollowseek: build it "
                         "(README, BENCHMARKS.md) or give --program")
        self.assertNotIn("Traceback", missing.stderr)
        self.assertIsNone(re.search(r"\S", missing.stdout))


if __name__ == "__main__":
    unittest.main()
