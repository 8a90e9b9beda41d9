#!/usr/bin/env python3
"""Packs the generated art for the web page, so that a first visit fetches what its first menu
draws and nothing more:

  art/common-<hash>.pack      what every profile shares (sounds, fonts, the system fonts the page
                              carries)
  art/<profile>-<hash>.pack   a profile's pictures but its levels': the loading screen, the
                              menus, the dialogs, the catalog's seed
  art/<profile>-level-<n>-<hash>.pack
                              one level's pictures (background/<n>.jpg and object/<n>/), fetched
                              while the player reads the menu and before that level's play
  art/index.json              each pack's file and every file's place in it

A pack's name carries a hash of its bytes, so a kept copy is never mistaken for a newer pack."""
import argparse
import hashlib
import json
import os
import re
import sys

PROFILES = ("2k", "1080p", "720p", "480p")
NOT_GAME_ART = ("icons",)  # the desktop's application icons
LEVEL_FILE = re.compile(r"^(?:background/(\d+)\.jpg|object/(\d+)/.+)$")


def files_under(root, top):
    for folder, dirs, names in os.walk(os.path.join(root, top)):
        dirs[:] = sorted(d for d in dirs if not d.startswith("."))
        for name in sorted(names):
            if not name.startswith("."):
                path = os.path.join(folder, name)
                yield os.path.relpath(path, root), path


def write_pack(out_dir, name, entries):
    """entries: (name in the resource root, file on disk). Returns the pack's index."""
    index, offset, digest = {}, 0, hashlib.sha256()
    tmp = os.path.join(out_dir, name + ".pack.tmp")
    with open(tmp, "wb") as pack:
        for relative, path in entries:
            with open(path, "rb") as f:
                data = f.read()
            pack.write(data)
            digest.update(relative.encode() + b"\0" + data)
            index[relative] = [offset, len(data)]
            offset += len(data)
    file = "%s-%s.pack" % (name, digest.hexdigest()[:12])
    os.replace(tmp, os.path.join(out_dir, file))
    return {"file": file, "bytes": offset, "files": index}


def level_of(relative):
    """The level whose play alone draws the picture at `relative` (in its profile), or None."""
    match = LEVEL_FILE.match(relative)
    return int(match.group(1) or match.group(2)) if match else None


def pack_profile(assets, out_dir, profile):
    menu, levels = [], {}
    for relative, path in files_under(assets, profile):
        level = level_of(os.path.relpath(relative, profile).replace(os.sep, "/"))
        (menu if level is None else levels.setdefault(level, [])).append((relative, path))
    return {
        "menu": write_pack(out_dir, profile, menu),
        "groups": {"level-%d" % level: write_pack(out_dir, "%s-level-%d" % (profile, level), files)
                   for level, files in sorted(levels.items())},
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("assets")
    parser.add_argument("out")
    parser.add_argument("--system-fonts", nargs="*", default=[])
    args = parser.parse_args()
    if not os.path.isdir(args.assets):
        sys.exit(f"pack_art: no assets folder {args.assets}")
    os.makedirs(args.out, exist_ok=True)

    tops = sorted(e for e in os.listdir(args.assets) if not e.startswith("."))
    profiles = [t for t in tops if t in PROFILES]
    if not profiles:
        sys.exit(f"pack_art: {args.assets} holds no picture folder")
    common = []
    for top in tops:
        if top in PROFILES or top in NOT_GAME_ART:
            continue
        path = os.path.join(args.assets, top)
        common += list(files_under(args.assets, top)) if os.path.isdir(path) else [(top, path)]
    for font in args.system_fonts:
        common.append(("system-fonts/" + os.path.basename(font), font))

    index = {"common": write_pack(args.out, "common", common),
             "profiles": {profile: pack_profile(args.assets, args.out, profile)
                          for profile in profiles}}
    # Packs of earlier builds go: the site holds one version of the art.
    kept = {index["common"]["file"]} | {
        pack["file"] for profile in index["profiles"].values()
        for pack in [profile["menu"], *profile["groups"].values()]}
    for name in os.listdir(args.out):
        if name.endswith(".pack") and name not in kept:
            os.remove(os.path.join(args.out, name))
    tmp = os.path.join(args.out, "index.json.tmp")
    with open(tmp, "w") as f:
        json.dump(index, f, separators=(",", ":"))
    os.replace(tmp, os.path.join(args.out, "index.json"))


if __name__ == "__main__":
    main()
