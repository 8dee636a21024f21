"""A debugger written from the debugger link's protocol: a member of the player's network
"App Debugger Network" (TCP port 42420) that reads the player's state dumps and steers it.

The network's member side: send the client name, read the handshake, then read codes (0 client
list with pings, answered at once; 1 joined; 2 and 3 variables; 4 left; 5 message; 6 keep-alive
answer). Messages to the player are code 5 with to = 1 (the host).

Player -> debugger messages (a 4-byte type first):
  1 line | 2 globals chunk: first, end, per cell int, float, text | 3 call-stack chunk: depth,
  first, end, per entry a line | 4 value-stack chunk as 2 | 5 text-table acknowledgement |
  6 answers: one text per query
Debugger -> player: 42410 / 42411 n, offsets until 0 (text tables of globals / value stack);
  42412 count, per query: array offset, 3 subscripts, element offset, text; 42420 step;
  42421 line (run to it); 42422 run freely.
"""
import os
import queue
import socket
import struct
import threading
import time

from wire import Wire, pack_string

PORT = 42420
# Silences that mark the end of a dump or a pause are this many times longer (a sanitizer build
# under load is much slower).
SLOW = float(os.environ.get("ZYR_PEER_SLOW", "1"))


class Reader:
    """Reads one message's values in order; past the end integers read 0 and texts ""."""

    def __init__(self, payload):
        self.data, self.pos = payload, 0

    def left(self):
        return len(self.data) - self.pos

    def i32(self):
        if self.left() < 4:
            return 0
        self.pos += 4
        return struct.unpack_from("<i", self.data, self.pos - 4)[0]

    def f32(self):
        if self.left() < 4:
            return 0.0
        self.pos += 4
        return struct.unpack_from("<f", self.data, self.pos - 4)[0]

    def text(self):
        n = self.i32()
        raw = self.data[self.pos:self.pos + n]
        self.pos += n
        return raw.decode("latin-1")


def parse(payload):
    """A player message as a tuple: (type, ...)."""
    r = Reader(payload)
    kind = r.i32()
    if kind == 1:
        return (1, r.i32())
    if kind in (2, 4):
        first, end = r.i32(), r.i32()
        return (kind, first, end, [(r.i32(), r.f32(), r.text()) for _ in range(first, end)], len(payload))
    if kind == 3:
        depth, first, end = r.i32(), r.i32(), r.i32()
        return (3, depth, first, end, [r.i32() for _ in range(first, end)])
    if kind == 6:
        answers = []
        while r.left() >= 4:
            answers.append(r.text())
        return (6, answers)
    return (kind,)


def pack(*values):
    """A message body from ints and strs."""
    out = b""
    for v in values:
        out += pack_string(v) if isinstance(v, str) else struct.pack("<I", v & 0xFFFFFFFF)
    return out


class Debugger:
    def __init__(self, globals_cells, name="debugger", wait=20.0):
        """globals_cells: the program's global cells; a dump is not over before all of them came."""
        self.globals_cells = globals_cells
        deadline = time.time() + wait
        while True:
            try:
                self.conn = socket.create_connection(("127.0.0.1", PORT), timeout=2)
                break
            except OSError:
                if time.time() > deadline:
                    raise
                time.sleep(0.05)
        self.conn.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        self.conn.settimeout(30)
        self.lock = threading.Lock()
        self.messages = queue.Queue()
        self.pushed_back = []
        wire = Wire(self.conn)
        self.conn.sendall(pack_string(name))
        first, self.id = wire.u32(), wire.u32()
        assert first == 1, first
        self.records = []
        for _ in range(wire.u32()):
            rid, rname, count = wire.u32(), wire.string(), wire.u32()
            for _ in range(count):
                vname, vtype, vmode = wire.string(), wire.u32(), wire.u32()
                wire.value(vtype)
            self.records.append((rid, rname))
        self.thread = threading.Thread(target=self._read, args=(wire,), daemon=True)
        self.thread.start()

    def _read(self, wire):
        try:
            while True:
                code = wire.u32()
                if code == 0:
                    for _ in range(wire.u32()):
                        wire.u32(), wire.f32()
                    with self.lock:
                        self.conn.sendall(struct.pack("<I", 0))
                elif code == 1:
                    wire.u32(), wire.string()
                elif code in (2, 3):
                    wire.u32()
                    for _ in range(wire.u32()):
                        if code == 2:
                            wire.string(), wire.u32()
                            vtype = wire.u32()
                        else:
                            wire.u32()
                        wire.exact(4)
                elif code == 4:
                    wire.u32()
                elif code == 5:
                    wire.u32()
                    self.messages.put(wire.exact(wire.u32()))
                elif code == 6:
                    pass
                else:
                    raise ValueError("unknown code %d" % code)
        except (EOFError, OSError, ValueError):
            self.messages.put(None)

    def send(self, body):
        with self.lock:
            self.conn.sendall(struct.pack("<IIII", 5, self.id, 1, len(body)) + body)

    def next(self, timeout=30.0):
        """The next player message, parsed; None when the connection ended or nothing came."""
        if self.pushed_back:
            return self.pushed_back.pop()
        try:
            payload = self.messages.get(timeout=timeout)
        except queue.Empty:
            return None
        return None if payload is None else parse(payload)

    def dump(self, timeout=30.0, quiet=0.3):
        """One dump: its line, then the chunks that follow until the next line message or until
        nothing comes for `quiet` seconds. Cells and entries are joined in order."""
        head = self.next(timeout)
        assert head is not None and head[0] == 1, "expected a line message, got %r" % (head,)
        d = {"line": head[1], "globals": [], "calls": [], "depth": 0, "stack": [], "sizes": [], "other": []}
        while True:
            complete = len(d["globals"]) >= self.globals_cells
            m = self.next(quiet * SLOW if complete else timeout)
            if m is None:
                return d
            if m[0] == 1:
                self.pushed_back.append(m)
                return d
            if m[0] == 2:
                assert m[1] == len(d["globals"]) and m[2] - m[1] <= 10, m[:3]
                d["globals"] += m[3]
                d["sizes"].append(m[4])
            elif m[0] == 3:
                assert m[2] == len(d["calls"]) and m[3] - m[2] <= 10, m[:4]
                d["depth"] = m[1]
                d["calls"] += m[4]
            elif m[0] == 4:
                assert m[1] == len(d["stack"]) and m[2] - m[1] <= 10, m[:3]
                d["stack"] += m[3]
                d["sizes"].append(m[4])
            else:
                d["other"].append(m)

    def dumps_until_pause(self, timeout=20.0, quiet=0.5):
        """Every dump until the player stops sending (it paused)."""
        out = [self.dump(timeout)]
        while True:
            m = self.next(quiet * SLOW)
            if m is None:
                return out
            self.pushed_back.append(m)
            out.append(self.dump(timeout))

    def silent(self, seconds=0.5):
        m = self.next(seconds * SLOW)
        if m is not None:
            self.pushed_back.append(m)
        return m is None

    def close(self, goodbye=True):
        """Leaves the network: says goodbye (code 6) first, as a member that closes its network
        does; without it the host notices only when the pings go unanswered (5 s)."""
        if goodbye:
            with self.lock:
                self.conn.sendall(struct.pack("<I", 6))
        self.conn.close()
