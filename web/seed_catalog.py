#!/usr/bin/env python3
"""Lays the generated art's seed catalog (each profile's manifest.zip) out as a catalog folder,
as the catalog server holds it (manifest.js and manifest/<profile>/ with each game's pictures),
for `catalog publish` to put beside the web game: seed_catalog.py ASSETS OUT."""
import argparse
import os
import shutil
import sys
import zipfile

PROFILES = ("2k", "1080p", "720p", "480p")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("assets")
    parser.add_argument("out")
    args = parser.parse_args()
    seeds = [(p, os.path.join(args.assets, p, "manifest.zip")) for p in PROFILES
             if os.path.isfile(os.path.join(args.assets, p, "manifest.zip"))]
    if not seeds:
        sys.exit(f"seed_catalog: {args.assets} holds no profile's manifest.zip")
    shutil.rmtree(args.out, ignore_errors=True)
    for profile, seed in seeds:
        pictures = os.path.join(args.out, "manifest", profile)
        os.makedirs(pictures)
        with zipfile.ZipFile(seed) as archive:
            for entry in archive.infolist():
                name = entry.filename
                if name == "manifest.js":
                    with open(os.path.join(args.out, name), "wb") as f:
                        f.write(archive.read(entry))
                elif name.startswith("manifest/") and not entry.is_dir():
                    base = os.path.basename(name)
                    if base and not base.startswith("."):
                        with open(os.path.join(pictures, base), "wb") as f:
                            f.write(archive.read(entry))


if __name__ == "__main__":
    main()
