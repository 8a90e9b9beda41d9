"""Every script under scripts/ answers --help, and those that run a build name what is missing
instead of failing with a traceback; peak-memory runs on its flags alone."""

import os
import subprocess
import sys
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SCRIPTS = os.path.join(ROOT, "scripts")


def run(name, *arguments, timeout=120):
    return subprocess.run([os.path.join(SCRIPTS, name), *arguments], capture_output=True,
                          text=True, timeout=timeout)


class ScriptFlags(unittest.TestCase):
    def test_every_script_answers_help(self):
        names = [n for n in sorted(os.listdir(SCRIPTS))
                 if os.access(os.path.join(SCRIPTS, n), os.X_OK) and not n.endswith(".py")]
        self.assertIn("peak-memory", names)
        for name in names:
            with self.subTest(name):
                answer = run(name, "--help")
                self.assertEqual(answer.returncode, 0, answer.stderr)
                self.assertIn("usage", answer.stdout.lower())

    def test_a_missing_build_is_named_not_a_traceback(self):
        for name in ("peak-memory", "frame-budget", "screenshots"):
            with self.subTest(name):
                answer = run(name, "--program", "/nonexistent/hollowseek")
                self.assertNotEqual(answer.returncode, 0)
                self.assertIn("/nonexistent/hollowseek", answer.stderr)
                self.assertIn("--program", answer.stderr)
                self.assertNotIn("Traceback", answer.stderr)

    @unittest.skipUnless(os.environ.get("HOLLOWSEEK_BINARY"), "no built program")
    def test_peak_memory_runs_on_its_flags(self):
        env = dict(os.environ, ASAN_OPTIONS="detect_leaks=0")
        answer = subprocess.run(
            [os.path.join(SCRIPTS, "peak-memory"), "--program", os.environ["HOLLOWSEEK_BINARY"],
             "--resources", os.environ["HS_ASSETS_DIR"], "--frame-size", "1280x720",
             "--route", "menu"], capture_output=True, text=True, timeout=240, env=env)
        self.assertEqual(answer.returncode, 0, answer.stderr)
        self.assertRegex(answer.stdout, r"1280x720 menu: peak \d+ MB")


if __name__ == "__main__":
    unittest.main()
