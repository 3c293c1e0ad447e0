#!/usr/bin/env python3
# Two web sites for a browser that visits a published page (tests/support/VisitedSites.h):
# the page's own site, serving FOLDER on 127.0.0.1, and another host on 127.0.0.2 that answers
# every request with 404. Each request they receive is appended to LOG as "page PATH" or
# "other PATH"; once both listen, "ports PAGE OTHER" is printed. They stop when stdin closes.
# Each site answers one connection after the other, so a request the test makes after the
# browser has ended is logged after everything the browser sent.
import http.server
import sys
import threading

folder, log_path = sys.argv[1], sys.argv[2]
lock = threading.Lock()


def record(site, path):
    with lock, open(log_path, "a", encoding="utf-8") as log:
        log.write(f"{site} {path}\n")


class Page(http.server.SimpleHTTPRequestHandler):
    timeout = 5  # a connection opened ahead of time holds the site no longer than this

    def __init__(self, *args, **kwargs):
        super().__init__(*args, directory=folder, **kwargs)

    def do_GET(self):
        record("page", self.path)
        super().do_GET()

    def log_message(self, *args):
        pass


class Other(http.server.BaseHTTPRequestHandler):
    timeout = 5

    def do_GET(self):
        record("other", self.path)
        self.send_response(404)
        self.send_header("Content-Length", "0")
        self.end_headers()

    do_HEAD = do_POST = do_GET

    def log_message(self, *args):
        pass


servers = [http.server.HTTPServer(("127.0.0.1", 0), Page),
           http.server.HTTPServer(("127.0.0.2", 0), Other)]
for server in servers:
    threading.Thread(target=server.serve_forever, daemon=True).start()
print("ports", *(s.server_address[1] for s in servers), flush=True)
sys.stdin.read()
