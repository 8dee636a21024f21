"""Wire values of the player's TCP protocols, for the test peers: 4-byte little-endian integers
and floats, strings as a 4-byte length followed by the bytes."""
import socket
import struct


def pack_string(text):
    raw = text.encode("latin-1")
    return struct.pack("<I", len(raw)) + raw


def listen_once(timeout=15):
    """Listens on 127.0.0.1, prints the port for the test, and returns the first connection."""
    server = socket.socket()
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(("127.0.0.1", 0))
    server.listen(1)
    server.settimeout(timeout)
    print(server.getsockname()[1], flush=True)
    conn, _ = server.accept()
    conn.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    conn.settimeout(10)
    return conn


class Wire:
    """Reads values from a connection. A time-out before the first byte of a value is raised; one
    in the middle of a value keeps waiting, so values are never split."""

    def __init__(self, conn):
        self.conn = conn

    def exact(self, n):
        data = b""
        while len(data) < n:
            try:
                piece = self.conn.recv(n - len(data))
            except socket.timeout:
                if not data:
                    raise
                continue
            if not piece:
                raise EOFError
            data += piece
        return data

    def u32(self):
        return struct.unpack("<I", self.exact(4))[0]

    def i32(self):
        return struct.unpack("<i", self.exact(4))[0]

    def f32(self):
        return struct.unpack("<f", self.exact(4))[0]

    def value(self, kind):
        """A variable's value: kind 1 is a float, anything else an integer."""
        return self.f32() if kind == 1 else self.i32()

    def string(self):
        return self.exact(self.u32()).decode("latin-1")
