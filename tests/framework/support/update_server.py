#!/usr/bin/env python3
"""A loopback HTTPS server standing in for the update service in tests.

usage: update_server.py CERT KEY PORTFILE AGENTFILE

Serves on 127.0.0.1 (a port of its own, written to PORTFILE once it
listens). Each request's "User-Agent" (or "<none>") is appended as a line to
AGENTFILE. Paths:
  /reply/<status>?<body>   answers the status with the query text as body
                           (percent-decoded)
  /silent                  accepts and never answers
  /big                     a 10 MB body
  /redirect?<address>      302 to the address
"""
import http.server
import os
import ssl
import sys
import threading
import time
import urllib.parse

cert, key, portfile, agentfile = sys.argv[1:5]
lock = threading.Lock()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_GET(self):
        with lock, open(agentfile, "a") as f:
            f.write(self.headers.get("User-Agent", "<none>") + "\n")
        path, _, query = self.path.partition("?")
        query = urllib.parse.unquote(query)
        if path.startswith("/reply/"):
            self.answer(int(path[len("/reply/"):]), query.encode("latin-1"))
        elif path == "/silent":
            time.sleep(60)
        elif path == "/big":
            self.answer(200, b"product=P,version=9.9," + b"x" * (10 * 1024 * 1024))
        elif path == "/redirect":
            self.send_response(302)
            self.send_header("Location", query)
            self.send_header("Content-Length", "0")
            self.end_headers()
        else:
            self.answer(404, b"")

    def answer(self, status, body):
        self.send_response(status)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        try:
            self.wfile.write(body)
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
            pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(cert, key)
server.socket = context.wrap_socket(server.socket, server_side=True)
tmp = portfile + ".tmp"
with open(tmp, "w") as f:
    f.write(str(server.server_address[1]))
os.rename(tmp, portfile)
server.serve_forever()
