#!/usr/bin/env python3
"""Serves the browser build's site as a host should: the .br/.gz copy the browser accepts with
Content-Encoding, the right Content-Type, hashed files cached for a year and the rest revalidated
(ETag), byte ranges of the plain file for a resumed download. One line per request on stderr,
with the bytes sent (the tests add them up).

    web_serve.py DIR PORT      # binds 127.0.0.1 only
"""
import email.utils
import hashlib
import http.server
import os
import re
import sys
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm", ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json", ".json": "application/json",
    ".png": "image/png", ".txt": "text/plain; charset=utf-8",
}
HASHED = re.compile(r"\.[0-9a-f]{16}\.[a-z0-9]+$")
RANGE = re.compile(r"^bytes=(\d+)-(\d*)$")
IMMUTABLE = "public, max-age=31536000, immutable"


class Handler(http.server.BaseHTTPRequestHandler):
    server_version = "tingli"
    protocol_version = "HTTP/1.1"

    def do_GET(self):
        self.respond(body=True)

    def do_HEAD(self):
        self.respond(body=False)

    def file_for(self):
        path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        if path.endswith("/"):
            path += "index.html"
        parts = [p for p in path.split("/") if p]
        if any(p in (".", "..") or p.startswith(".") for p in parts):
            return None
        full = os.path.join(self.server.root, *parts)
        # Only the site's own files, never its compressed copies asked for by name.
        if not os.path.isfile(full) or full.endswith((".br", ".gz")):
            return None
        return full

    def accepted(self):
        codings = set()
        for item in self.headers.get("Accept-Encoding", "").split(","):
            name, _, params = item.strip().partition(";")
            if params.strip().replace(" ", "") in ("q=0", "q=0.0", "q=0.00", "q=0.000"):
                continue
            codings.add(name.strip().lower())
        return codings

    def respond(self, body):
        full = self.file_for()
        if full is None:
            self.send_error(404)
            return
        name = os.path.basename(full)
        st = os.stat(full)
        etag = '"%s"' % hashlib.sha1(f"{st.st_mtime_ns}-{st.st_size}".encode()).hexdigest()[:20]
        headers = {
            "Content-Type": TYPES.get(os.path.splitext(name)[1], "application/octet-stream"),
            "Cache-Control": IMMUTABLE if HASHED.search(name) else "no-cache",
            "ETag": etag,
            "Last-Modified": email.utils.formatdate(st.st_mtime, usegmt=True),
            "Accept-Ranges": "bytes",
            "X-Content-Type-Options": "nosniff",
        }
        if os.path.exists(full + ".br") or os.path.exists(full + ".gz"):
            headers["Vary"] = "Accept-Encoding"

        if etag in [t.strip() for t in self.headers.get("If-None-Match", "").split(",")]:
            self.send(304, headers, None, 0, body=False)
            return

        send, status, start, length = full, 200, 0, st.st_size
        wanted = self.headers.get("Range")
        if_range = self.headers.get("If-Range")
        if wanted and (if_range is None or if_range == etag):
            m = RANGE.match(wanted.strip())
            if not m:
                self.send(416, {"Content-Range": f"bytes */{st.st_size}"}, None, 0, body=False)
                return
            first = int(m.group(1))
            last = int(m.group(2)) if m.group(2) else st.st_size - 1
            if first >= st.st_size or last < first:
                self.send(416, {"Content-Range": f"bytes */{st.st_size}"}, None, 0, body=False)
                return
            last = min(last, st.st_size - 1)
            status, start, length = 206, first, last - first + 1
            headers["Content-Range"] = f"bytes {first}-{last}/{st.st_size}"
        else:
            # Ranges are of the plain file; a whole file goes compressed when the browser takes it.
            codings = self.accepted()
            for coding, ext in (("br", ".br"), ("gzip", ".gz")):
                if coding in codings and os.path.exists(full + ext):
                    send = full + ext
                    length = os.path.getsize(send)
                    headers["Content-Encoding"] = coding
                    break
        self.send(status, headers, send, length, body, start)

    def send(self, status, headers, path, length, body, start=0):
        self.send_response(status)
        for k, v in headers.items():
            self.send_header(k, v)
        self.send_header("Content-Length", str(length))
        self.end_headers()
        sent = 0
        if body and path:
            with open(path, "rb") as f:
                f.seek(start)
                left = length
                while left > 0:
                    chunk = f.read(min(left, 1 << 16))
                    if not chunk:
                        break
                    try:
                        self.wfile.write(chunk)
                    except (BrokenPipeError, ConnectionResetError):
                        break
                    sent += len(chunk)
                    left -= len(chunk)
        self.sent = sent

    def log_message(self, format, *args):
        pass  # one line per request once it is sent (below)

    def handle_one_request(self):
        self.sent = 0
        self.command = None
        super().handle_one_request()
        if getattr(self, "command", None) and getattr(self, "requestline", ""):
            enc = self.headers.get("Range") if self.headers else None
            sys.stderr.write(f"tingli-serve: {self.command} {self.path} sent {self.sent}"
                             f"{' range ' + enc if enc else ''}\n")
            sys.stderr.flush()


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: web_serve.py DIR PORT")
    root, port = os.path.abspath(sys.argv[1]), int(sys.argv[2])
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler)
    server.root = root
    server.daemon_threads = True
    print(f"tingli: http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
