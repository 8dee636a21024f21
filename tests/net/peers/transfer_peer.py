"""A file-transfer peer written from the protocol, for testing the player's side against it.

  transfer_peer.py send SPEC.json   listen on 127.0.0.1, serve one receiver the offer in SPEC
  transfer_peer.py receive WANT...  listen on 127.0.0.1, receive from one sender the offered
                                    files whose paths are listed in WANT
  transfer_peer.py fetch PORT WANT... the same, connecting to 127.0.0.1:PORT instead

Both print the listening port on the first line of stdout, then one JSON line with what
happened. SPEC: {"files": [{"path": str, "content": str (latin-1), "size": int (optional, the
offered size), "mtime": int}], "cut_after": int (optional: close after that many bytes of the
first file sent)}.
"""
import json
import socket
import struct
import sys


def recv_exact(conn, n):
    data = b""
    while len(data) < n:
        piece = conn.recv(n - len(data))
        if not piece:
            raise EOFError
        data += piece
    return data


def recv_u32(conn):
    return struct.unpack("<I", recv_exact(conn, 4))[0]


def recv_string(conn):
    return recv_exact(conn, recv_u32(conn)).decode("latin-1")


def string(text):
    raw = text.encode("latin-1")
    return struct.pack("<I", len(raw)) + raw


def listen():
    server = socket.socket()
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(("127.0.0.1", 0))
    server.listen(1)
    server.settimeout(15)
    print(server.getsockname()[1], flush=True)
    conn, _ = server.accept()
    conn.settimeout(15)
    return conn


def send(spec_path):
    spec = json.load(open(spec_path))
    files = spec["files"]
    conn = listen()
    result = {"device": recv_string(conn), "requested": None}
    offer = struct.pack("<I", len(files))
    for i, f in enumerate(files):
        size = f.get("size", len(f["content"]))
        offer += struct.pack("<I", i) + string(f["path"]) + struct.pack("<Ii", size, f["mtime"])
    conn.sendall(offer)
    try:
        count = recv_u32(conn)
    except EOFError:
        # The receiver needs nothing: it closes without a word.
        print(json.dumps(result), flush=True)
        return
    result["requested"] = [recv_u32(conn) for _ in range(count)]
    cut = spec.get("cut_after")
    for index in result["requested"]:
        content = files[index]["content"].encode("latin-1")
        conn.sendall(string(files[index]["path"]) + struct.pack("<I", len(content)))
        if cut is not None:
            conn.sendall(content[:cut])
            conn.close()
            break
        conn.sendall(content)
    print(json.dumps(result), flush=True)
    try:
        conn.recv(1)  # wait for the receiver to close
    except OSError:
        pass


def receive(wanted, port=None):
    if port is None:
        conn = listen()
    else:
        conn = socket.create_connection(("127.0.0.1", port), timeout=15)
        print(0, flush=True)
    conn.sendall(string("pytest-receiver"))
    count = recv_u32(conn)
    offered = []
    for _ in range(count):
        index = recv_u32(conn)
        path = recv_string(conn)
        size, mtime = struct.unpack("<Ii", recv_exact(conn, 8))
        offered.append({"index": index, "path": path, "size": size, "mtime": mtime})
    want = [o["index"] for o in offered if o["path"] in wanted]
    received = {}
    if want:
        conn.sendall(struct.pack("<I", len(want)) + b"".join(struct.pack("<I", i) for i in want))
        for _ in want:
            path = recv_string(conn)
            size = recv_u32(conn)
            received[path] = recv_exact(conn, size).decode("latin-1")
    conn.close()
    print(json.dumps({"offered": offered, "received": received}), flush=True)


if __name__ == "__main__":
    if sys.argv[1] == "send":
        send(sys.argv[2])
    elif sys.argv[1] == "fetch":
        receive(sys.argv[3:], int(sys.argv[2]))
    else:
        receive(sys.argv[2:])
