#!/usr/bin/env python3
"""HTTP(S) peer for the HTTP tests, on the standard library only (a threading http.server).

Usage: peer_server.py PORT LOG_DIR [CERT KEY]
With CERT and KEY it serves TLS. Every request is logged as LOG_DIR/<n>.head (method, path and
headers as received) and LOG_DIR/<n>.body (the raw body), n counting from 1, and the file
LOG_DIR/ready appears once the port listens.

Paths:
  /hello                 "hello world"
  /form                  parses an urlencoded body, answers "key=value;..." sorted by key
  /upload                parses the multipart body with the email package, answers
                         "fields=<k:v,...>;file=<name>;type=<type>;size=<n>;sha256=<hex>"
  /bytes/<n>             n bytes of a fixed pattern, with Content-Length
  /chunked/<n>           the same bytes in chunked encoding
  /status/<code>         an error page with that status
  /cut/<n>               announces n bytes, sends n/4, closes
  /trickle               announces 1000 bytes, sends one every 100 ms
  /silent                reads the request and never answers
  /hugelength            announces 10**15 bytes, sends 10, closes
  /endless-headers       sends header lines until the client gives up
  /setcookie             sets the cookie "session=s3cr3t"
  /cookie                answers the Cookie header it got
  /redirect              302 to /hello
  /redirect-ftp          302 to an ftp:// address
  /auth                  Basic challenge; "welcome <user>" once answered with ann:pw
"""
import base64
import email.parser
import email.policy
import hashlib
import http.server
import os
import ssl
import sys
import threading
import time
import urllib.parse

PORT = int(sys.argv[1])
LOG = sys.argv[2]
counter = [0]
counter_lock = threading.Lock()


def pattern(n):
    block = bytes((i * 31 + 7) & 0xFF for i in range(65536))
    out = bytearray()
    while len(out) < n:
        out += block
    return bytes(out[:n])


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def record(self, body):
        with counter_lock:
            counter[0] += 1
            n = counter[0]
        head = "%s %s\n%s" % (self.command, self.path, str(self.headers))
        with open(os.path.join(LOG, "%d.body" % n), "wb") as f:
            f.write(body)
        with open(os.path.join(LOG, "%d.head" % n), "w") as f:
            f.write(head)

    def read_body(self):
        length = int(self.headers.get("Content-Length", "0"))
        return self.rfile.read(length) if length else b""

    def reply(self, status, body, content_type="text/plain", extra=()):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        for name, value in extra:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        self.handle_any(b"")

    def do_POST(self):
        self.handle_any(self.read_body())

    def handle_any(self, body):
        self.record(body)
        path = self.path
        if path == "/hello":
            return self.reply(200, b"hello world")
        if path == "/form":
            pairs = urllib.parse.parse_qs(body.decode("latin-1"), keep_blank_values=True)
            text = ";".join("%s=%s" % (k, ",".join(v)) for k, v in sorted(pairs.items()))
            return self.reply(200, text.encode("latin-1"))
        if path == "/upload":
            return self.upload(body)
        if path.startswith("/bytes/"):
            return self.reply(200, pattern(int(path[7:])), "application/octet-stream")
        if path.startswith("/chunked/"):
            data = pattern(int(path[9:]))
            self.send_response(200)
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            for i in range(0, len(data), 30000):
                piece = data[i:i + 30000]
                self.wfile.write(b"%x\r\n%s\r\n" % (len(piece), piece))
            self.wfile.write(b"0\r\n\r\n")
            return
        if path.startswith("/status/"):
            code = int(path[8:])
            return self.reply(code, b"<html>error %d</html>" % code, "text/html")
        if path.startswith("/cut/"):
            n = int(path[5:])
            self.send_response(200)
            self.send_header("Content-Length", str(n))
            self.end_headers()
            self.wfile.write(pattern(n // 4))
            self.wfile.flush()
            self.close_connection = True
            return
        if path == "/trickle":
            self.send_response(200)
            self.send_header("Content-Length", "1000")
            self.end_headers()
            try:
                for _ in range(1000):
                    self.wfile.write(b"t")
                    self.wfile.flush()
                    time.sleep(0.1)
            except OSError:
                pass
            self.close_connection = True
            return
        if path == "/silent":
            time.sleep(120)
            self.close_connection = True
            return
        if path == "/hugelength":
            self.send_response(200)
            self.send_header("Content-Length", str(10 ** 15))
            self.end_headers()
            self.wfile.write(b"0123456789")
            self.close_connection = True
            return
        if path == "/endless-headers":
            try:
                self.wfile.write(b"HTTP/1.1 200 OK\r\n")
                for i in range(10 ** 7):
                    self.wfile.write(b"X-Filler-%d: %s\r\n" % (i, b"f" * 100))
            except OSError:
                pass
            self.close_connection = True
            return
        if path == "/setcookie":
            return self.reply(200, b"cookie set", extra=[("Set-Cookie", "session=s3cr3t; Path=/")])
        if path == "/cookie":
            return self.reply(200, self.headers.get("Cookie", "").encode("latin-1"))
        if path == "/redirect":
            return self.reply(302, b"moved", extra=[("Location", "/hello")])
        if path == "/redirect-ftp":
            return self.reply(302, b"moved", extra=[("Location", "ftp://127.0.0.1/file")])
        if path == "/auth":
            expected = "Basic " + base64.b64encode(b"ann:pw").decode()
            if self.headers.get("Authorization") == expected:
                return self.reply(200, b"welcome ann")
            return self.reply(401, b"who?", extra=[("WWW-Authenticate", 'Basic realm="zyr"')])
        return self.reply(404, b"no such page")

    def upload(self, body):
        content_type = self.headers.get("Content-Type", "")
        message = email.parser.BytesParser(policy=email.policy.HTTP).parsebytes(
            b"Content-Type: " + content_type.encode("latin-1") + b"\r\n\r\n" + body)
        fields, file_part = [], None
        for part in message.iter_parts():
            name = part.get_param("name", header="content-disposition")
            if part.get_filename() is not None:
                file_part = part
            else:
                fields.append("%s:%s" % (name, part.get_content().strip()))
        if file_part is None:
            return self.reply(400, b"no file")
        data = file_part.get_payload(decode=True)
        text = "fields=%s;file=%s;type=%s;size=%d;sha256=%s" % (
            ",".join(fields), file_part.get_filename(), file_part.get_content_type(), len(data),
            hashlib.sha256(data).hexdigest())
        return self.reply(200, text.encode("latin-1"))


class Server(http.server.ThreadingHTTPServer):
    allow_reuse_address = True
    daemon_threads = True


def main():
    server = Server(("127.0.0.1", PORT), Handler)
    if len(sys.argv) > 4:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(sys.argv[3], sys.argv[4])
        server.socket = context.wrap_socket(server.socket, server_side=True)
    open(os.path.join(LOG, "ready"), "w").close()
    server.serve_forever()


if __name__ == "__main__":
    main()
