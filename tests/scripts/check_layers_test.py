"""scripts/check-layers on small trees: each wrong include is named with its file and line, the
right ones pass, and the repository itself keeps to its layers."""

import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CHECK = os.path.join(ROOT, "scripts", "check-layers")


def check(root):
    run = subprocess.run([sys.executable, CHECK, "--root", root], capture_output=True, text=True)
    return run.returncode, run.stdout.splitlines()


class CheckLayers(unittest.TestCase):
    def tree(self, files):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        for path, text in files.items():
            full = os.path.join(folder.name, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w") as file:
                file.write(text)
        return folder.name

    def test_each_wrong_include_is_named_with_its_file_and_line(self):
        cases = [
            ("engine/scene/Node.cpp", '#include "engine/render/sdl/SdlRenderer.h"', "a backend"),
            ("engine/render/sdl/X.cpp", '#include "game/play/PlayScene.h"', "stands on it"),
            ("engine/core/Log.cpp", "#include <SDL.h>", "include SDL"),
            ("engine/scene/Node.cpp", '#include "engine/automation/Automation.h"', "automation"),
            ("game/play/PlayScene.cpp", '#include "desktop/Shell.h"', "its shells"),
            ("game/play/PlayScene.cpp", '#include "engine/render/sdl/PngWriter.h"', "backends"),
            ("game/level/LevelTables.cpp", '#include "tools/leveldesign/ObjectArt.h"', "tools"),
            ("desktop/Shell.cpp", '#include "tools/catalog/CatalogServer.h"', "tools"),
            ("game/level/GameData.cpp", '#include "engine/testing/Harness.h"', "testing"),
            ("desktop/Shell.cpp", '#include "game/testing/PlaySetup.h"', "testing"),
            ("desktop/Shell.cpp", '#include "tests/ProgramProcess.h"', "testing"),
            ("desktop/Shell.cpp", '#include "game/play/PlayScene.h"', "GameEntry.h"),
            ("tools/assetgen/A.cpp", '#include "tools/placement/ScenePlacer.h"', "another tool"),
            ("tools/leveldesign/B.cpp", '#include "tools/assetgen/Canvas.h"', "stand on it"),
            ("bench/play.cpp", '#include "tests/game/play/PlayFixture.h"', "testing libraries"),
            ("game/dialogs/ClearLevel.cpp", '#include "game/menus/MenuScene.h"', "a dialog"),
            ("game/dialogs/ClearLevel.cpp", '#include "game/moregames/AdPopUp.h"', "a dialog"),
            ("game/moregames/GameCenterScene.cpp", '#include "game/menus/MenuScene.h"', "by name"),
            ("game/menus/LevelOption.cpp", '#include "game/play/PlayScene.h"', "by name"),
        ]
        for path, include, why in cases:
            with self.subTest(path=path, include=include):
                status, lines = check(self.tree({path: "// a file\n\n" + include + "\n"}))
                self.assertEqual(status, 1)
                self.assertEqual(len(lines), 1, lines)
                self.assertTrue(lines[0].startswith(path + ":3: includes "), lines[0])
                self.assertIn(why, lines[0])

    def test_includes_that_keep_to_their_layers_pass(self):
        files = {
            "engine/scene/Node.cpp": '#include "engine/core/Ref.h"\n#include <vector>\n',
            "engine/render/sdl/R.cpp": '#include <SDL.h>\n#include "engine/render/Renderer.h"\n',
            "engine/automation/A.cpp": '#include "engine/runtime/Director.h"\n',
            "game/play/P.cpp": '#include "engine/scene/Node.h"\n#include "game/level/GameData.h"\n',
            "game/testing/S.cpp": '#include "engine/testing/Harness.h"\n#include "game/a/B.h"\n',
            "desktop/Shell.cpp": '#include "game/app/GameEntry.h"\n#include "engine/render/sdl/P.h"\n'
                                 '#include "engine/automation/Automation.h"\n',
            "tools/assetgen/A.cpp": '#include "tools/leveldesign/ScenePlan.h"\n',
            "tests/game/T.cpp": '#include "game/testing/PlaySetup.h"\n#include "desktop/Shell.h"\n',
            "bench/play.cpp": '#include "game/testing/PlaySetup.h"\n',
            "game/app/SceneChange.cpp": '#include "game/menus/MenuScene.h"\n',
            "game/play/Ingame.cpp": '#include "game/play/PlayScene.h"\n',
            "game/menus/MenuScene.cpp": '#include "game/dialogs/Reset.h"\n',
        }
        self.assertEqual(check(self.tree(files)), (0, []))

    def test_the_repository_keeps_to_its_layers(self):
        status, lines = check(ROOT)
        self.assertEqual(status, 0, "\n".join(lines))


if __name__ == "__main__":
    unittest.main()
