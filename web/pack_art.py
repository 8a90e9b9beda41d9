#!/usr/bin/env python3
"""Packs the generated art for the web page: art/common.pack with what every profile shares (and
the system fonts the page carries), art/<profile>.pack for each picture folder, and
art/index.json naming the profiles and, for each pack, every file's place in it. The page fetches
the common pack and the one profile its screen chooses."""
import argparse
import json
import os
import sys

PROFILES = ("2k", "1080p", "720p", "480p")
NOT_GAME_ART = ("icons",)  # the desktop's application icons


def files_under(root, top):
    for folder, dirs, names in os.walk(os.path.join(root, top)):
        dirs[:] = sorted(d for d in dirs if not d.startswith("."))
        for name in sorted(names):
            if not name.startswith("."):
                path = os.path.join(folder, name)
                yield os.path.relpath(path, root), path


def write_pack(out_dir, name, entries):
    """entries: (name in the resource root, file on disk). Returns the pack's index."""
    index, offset = {}, 0
    tmp = os.path.join(out_dir, name + ".pack.tmp")
    with open(tmp, "wb") as pack:
        for relative, path in entries:
            with open(path, "rb") as f:
                data = f.read()
            pack.write(data)
            index[relative] = [offset, len(data)]
            offset += len(data)
    os.replace(tmp, os.path.join(out_dir, name + ".pack"))
    return {"file": name + ".pack", "bytes": offset, "files": index}


def main():
    parser = argparse.ArgumentParser(description=__doc__)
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

    index = {"common": write_pack(args.out, "common", common), "profiles": {}}
    for profile in profiles:
        index["profiles"][profile] = write_pack(args.out, profile,
                                                files_under(args.assets, profile))
    tmp = os.path.join(args.out, "index.json.tmp")
    with open(tmp, "w") as f:
        json.dump(index, f, separators=(",", ":"))
    os.replace(tmp, os.path.join(args.out, "index.json"))


if __name__ == "__main__":
    main()
