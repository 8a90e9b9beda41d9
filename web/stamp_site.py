#!/usr/bin/env python3
"""Writes the site's service worker (sw.js) from web/service-worker.js: the version, a hash of
the program, the page and the art's index (which names every pack by a hash of its bytes), and
the list of the program's files that a start without the network needs. A build that changes
any of them changes sw.js, and the browser installs the new version whole."""
import argparse
import hashlib
import json
import os
import sys

# The program and the page, kept as a whole; the picture packs are kept as the page fetches them.
PROGRAM = ["index.html", "page.js", "storage.js", "life.js", "art.js", "offline.js", "hollowseek.js", "hollowseek.wasm",
           "hollowseek.worker.js", "manifest.json", "art/index.json"]


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("template")
    parser.add_argument("site")
    args = parser.parse_args()
    icons = sorted("icons/" + name for name in os.listdir(os.path.join(args.site, "icons"))
                   if name.endswith(".png"))
    files = [f for f in PROGRAM if os.path.isfile(os.path.join(args.site, f))] + icons
    missing = {"index.html", "hollowseek.js", "hollowseek.wasm", "art/index.json"} - set(files)
    if missing:
        sys.exit("stamp_site: %s holds no %s" % (args.site, ", ".join(sorted(missing))))
    digest = hashlib.sha256()
    for name in files:
        with open(os.path.join(args.site, name), "rb") as f:
            digest.update(name.encode() + b"\0" + f.read())
    with open(args.template) as f:
        worker = f.read()
    worker = worker.replace("@VERSION@", digest.hexdigest()[:16]).replace(
        "@PROGRAM@", json.dumps(["./"] + files))
    path = os.path.join(args.site, "sw.js")
    if os.path.isfile(path):
        with open(path) as f:
            if f.read() == worker:
                return  # the same version: the browser finds nothing new
    with open(path + ".tmp", "w") as f:
        f.write(worker)
    os.replace(path + ".tmp", path)


if __name__ == "__main__":
    main()
