#!/usr/bin/env python3
"""Serves a built web folder on 127.0.0.1 as a web server in front of it would: the right types
(the wasm as application/wasm, so that it compiles while it arrives), revalidation on every
request (answered 304 when the browser's copy is current), and a file's brotli or gzip copy beside it (FILE.br, FILE.gz) to a browser that accepts
it, unless the copy is older than the file.

usage: web-serve.py DIR PORT
"""
import functools
import http.server
import os
import sys

ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".webmanifest": "application/manifest+json",
        ".data": "application/octet-stream",
    }

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        if not os.path.isfile(path):
            return super().send_head()
        accepted = self.headers.get("Accept-Encoding", "")
        body, encoding = path, None
        for name, suffix in ENCODINGS:
            copy = path + suffix
            if name in accepted and os.path.isfile(copy) and \
                    os.path.getmtime(copy) >= os.path.getmtime(path):
                body, encoding = copy, name
                break
        stat = os.stat(path)
        tag = '"%d-%d-%s"' % (stat.st_size, stat.st_mtime_ns // 1000000, encoding or "identity")
        if self.headers.get("If-None-Match") == tag:
            self.send_response(304)
            self.send_header("ETag", tag)
            self.send_header("Cache-Control", "no-cache")
            self.send_header("Vary", "Accept-Encoding")
            self.end_headers()
            return None
        f = open(body, "rb")
        self.send_response(200)
        self.send_header("ETag", tag)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Length", str(os.fstat(f.fileno()).st_size))
        self.send_header("Cache-Control", "no-cache")
        self.send_header("Vary", "Accept-Encoding")
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.end_headers()
        return f


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: web-serve.py DIR PORT")
    handler = functools.partial(Handler, directory=sys.argv[1])
    with http.server.ThreadingHTTPServer(("127.0.0.1", int(sys.argv[2])), handler) as server:
        server.serve_forever()


if __name__ == "__main__":
    main()
