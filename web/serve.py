#!/usr/bin/env python3
"""Serves the web program's site folder on 127.0.0.1 and prints its address.

The page shares memory between the program's threads, which browsers allow only to a page that
is isolated from other origins, so every answer carries the isolation headers. Text and the
program are sent compressed to a browser that accepts it, and a copy the browser holds is
confirmed rather than sent again. The seed catalog lies in the site (catalog/); --catalog-url
tells the page of another catalog server instead (its config.json)."""
import argparse
import functools
import gzip
import hashlib
import http.server
import json
import os
import sys
import threading

COMPRESSED = (".js", ".wasm", ".html", ".json")


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript",
                      ".json": "application/json", ".pack": "application/octet-stream"}
    _gzipped = {}  # path -> (mtime, (bytes, tag))
    _lock = threading.Lock()

    def end_headers(self):
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        self.send_header("Cross-Origin-Resource-Policy", "same-origin")
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):
        if os.environ.get("HS_WEB_QUIET") != "1":
            super().log_message(format, *args)

    catalog_url = ""

    def send_head(self):
        if self.catalog_url and self.path.split("?")[0] == "/config.json":
            return self._answer(json.dumps({"catalogUrl": self.catalog_url}).encode(),
                                "application/json")
        path = self.translate_path(self.path)
        if (not path.endswith(COMPRESSED) or not os.path.isfile(path)
                or "gzip" not in self.headers.get("Accept-Encoding", "")):
            return super().send_head()
        body, tag = self._compressed(path)
        if self.headers.get("If-None-Match") == tag:
            self.send_response(304)
            self.send_header("ETag", tag)
            self.end_headers()
            return None
        return self._answer(body, self.guess_type(path), "gzip", tag)

    def _answer(self, body, content_type, encoding=None, tag=None):
        self.send_response(200)
        self.send_header("Content-Type", content_type)
        if encoding:
            self.send_header("Content-Encoding", encoding)
        if tag:
            self.send_header("ETag", tag)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        return _Body(body)

    def _compressed(self, path):
        mtime = os.stat(path).st_mtime
        with self._lock:
            known = self._gzipped.get(path)
            if known and known[0] == mtime:
                return known[1]
        with open(path, "rb") as f:
            body = gzip.compress(f.read(), 6)
        answer = (body, '"%s"' % hashlib.sha1(body).hexdigest())
        with self._lock:
            self._gzipped[path] = (mtime, answer)
        return answer


class _Body:
    """A file-like answer body held in memory."""

    def __init__(self, data):
        self.data = data

    def read(self, *_):
        data, self.data = self.data, b""
        return data

    def close(self):
        pass


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("site")
    parser.add_argument("--port", type=int, default=8080, help="0 picks a free one")
    parser.add_argument("--catalog-url", default="",
                        help="the catalog server the page uses (default: the site's catalog/)")
    args = parser.parse_args()
    SiteHandler.catalog_url = args.catalog_url
    if not os.path.isfile(os.path.join(args.site, "index.html")):
        sys.exit(f"serve: {args.site} holds no index.html (build the web program first)")
    handler = functools.partial(SiteHandler, directory=args.site)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), handler)
    print(f"http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
