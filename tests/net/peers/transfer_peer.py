"""A file-transfer peer written from the protocol, for testing the player's side against it.

  transfer_peer.py send PLAN.json    listen on 127.0.0.1, serve one receiver the offer in PLAN
  transfer_peer.py receive WANT...  listen on 127.0.0.1, receive from one sender the offered
                                    files whose paths are listed in WANT
  transfer_peer.py fetch PORT WANT... the same, connecting to 127.0.0.1:PORT instead

Both print the listening port on the first line of stdout, then one JSON line with what
happened. PLAN: {"files": [{"path": str, "content": str (latin-1), "size": int (optional, the
offered size), "mtime": int}], "cut_after": int (optional: close after that many bytes of the
first file sent)}.
"""
import json
import socket
import struct
import sys

from wire import Wire, listen_once, pack_string



def send(plan_path):
    plan = json.load(open(plan_path))
    files = plan["files"]
    conn = listen_once()
    wire = Wire(conn)
    result = {"device": wire.string(), "requested": None}
    offer = struct.pack("<I", len(files))
    for i, f in enumerate(files):
        size = f.get("size", len(f["content"]))
        offer += struct.pack("<I", i) + pack_string(f["path"]) + struct.pack("<Ii", size, f["mtime"])
    conn.sendall(offer)
    try:
        count = wire.u32()
    except EOFError:
        # The receiver needs nothing: it closes without a word.
        print(json.dumps(result), flush=True)
        return
    result["requested"] = [wire.u32() for _ in range(count)]
    cut = plan.get("cut_after")
    for index in result["requested"]:
        content = files[index]["content"].encode("latin-1")
        conn.sendall(pack_string(files[index]["path"]) + struct.pack("<I", len(content)))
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
        conn = listen_once()
    else:
        conn = socket.create_connection(("127.0.0.1", port), timeout=15)
        print(0, flush=True)
    wire = Wire(conn)
    conn.sendall(pack_string("pytest-receiver"))
    count = wire.u32()
    offered = []
    for _ in range(count):
        index = wire.u32()
        path = wire.string()
        size, mtime = wire.u32(), wire.i32()
        offered.append({"index": index, "path": path, "size": size, "mtime": mtime})
    want = [o["index"] for o in offered if o["path"] in wanted]
    received = {}
    if want:
        conn.sendall(struct.pack("<I", len(want)) + b"".join(struct.pack("<I", i) for i in want))
        for _ in want:
            path = wire.string()
            size = wire.u32()
            received[path] = wire.exact(size).decode("latin-1")
    conn.close()
    print(json.dumps({"offered": offered, "received": received}), flush=True)


if __name__ == "__main__":
    if sys.argv[1] == "send":
        send(sys.argv[2])
    elif sys.argv[1] == "fetch":
        receive(sys.argv[3:], int(sys.argv[2]))
    else:
        receive(sys.argv[2:])
