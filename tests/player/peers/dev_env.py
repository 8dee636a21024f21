"""A development environment written from the player's link protocol, for one player in standby.

  dev_env.py PLAN.json

PLAN: {"network_port": int (0: no session), "host_name": str (the session's host, "server" for
an honest environment), "app_name": str, "files": [{"path": str, "source": host file}],
"cut_after": int (optional: the transfer ends after that many bytes of the first file),
"offer_seconds": float (how long "i have app" is offered), "join_seconds": float (how long to wait
for the player to join), "standby_seconds": float (how long to wait for the player's next
announcement afterwards)}.

1. Waits for the player's announcement (UDP 5688, i32 5687) and connects to its TCP 5687 from
   the announcement's source; sends i32 network port, i32 transfer port, string application name.
2. Hosts the session: takes the player's member handshake, says "i have app" every 0.3 s as
   client 1, answers keep-alives, and waits for "i want app".
3. Serves the files on the transfer port with the file-transfer protocol.
4. Waits for the player to announce itself again (standby).
Prints one JSON line: what it saw.
"""
import json
import os
import socket
import struct
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "net", "peers"))
from wire import Wire, pack_string  # noqa: E402

ANNOUNCE_PORT = 5688
HANDSHAKE_PORT = 5687


def listener():
    s = socket.socket()
    s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    s.bind(("127.0.0.1", 0))
    s.listen(1)
    return s


def wait_announcement(udp, seconds):
    udp.settimeout(0.5)
    deadline = time.time() + seconds
    while time.time() < deadline:
        try:
            data, source = udp.recvfrom(64)
        except socket.timeout:
            continue
        if len(data) == 4 and struct.unpack("<i", data)[0] == HANDSHAKE_PORT:
            return source[0]
    return None


def message(text):
    """A code 5 body from the host (client 1): the packet holds one string."""
    payload = pack_string(text)
    return struct.pack("<III", 5, 1, len(payload)) + payload


def session(conn, plan, seen):
    """The host side until the offer is taken or the offer time ends."""
    wire = Wire(conn)
    conn.settimeout(5)
    seen["member"] = wire.string()
    # Member ID 2; one record besides it: the host.
    conn.sendall(struct.pack("<II", 1, 2) + struct.pack("<I", 1) + struct.pack("<I", 1)
                 + pack_string(plan.get("host_name", "server")) + struct.pack("<I", 0))
    conn.settimeout(0.1)
    deadline = time.time() + plan.get("offer_seconds", 10)
    next_offer = 0
    while time.time() < deadline:
        if time.time() >= next_offer:
            conn.sendall(message("i have app"))
            next_offer = time.time() + 0.3
        try:
            code = wire.u32()
        except socket.timeout:
            continue
        except EOFError:
            seen["session_end"] = "closed"
            return False
        if code == 5:
            _sender, to, length = wire.u32(), wire.u32(), wire.u32()
            payload = wire.exact(length)
            text = payload[4:4 + struct.unpack("<I", payload[:4])[0]].decode("latin-1")
            seen.setdefault("messages", []).append([to, text])
            if text == "i want app":
                return True
        elif code == 7:
            conn.sendall(struct.pack("<I", 6))
        elif code == 6:
            seen["session_end"] = "goodbye"
            return False
        elif code in (2, 3):
            seen["unexpected"] = code
            return False
    return False


def serve_files(server, plan, seen):
    server.settimeout(10)
    conn, _ = server.accept()
    conn.settimeout(10)
    wire = Wire(conn)
    seen["device"] = wire.string()
    files = plan["files"]
    offer = struct.pack("<I", len(files))
    contents = []
    for i, f in enumerate(files):
        content = open(f["source"], "rb").read()
        contents.append(content)
        offer += struct.pack("<I", i) + pack_string(f["path"]) + struct.pack("<Ii", len(content), int(time.time()))
    conn.sendall(offer)
    requested = [wire.u32() for _ in range(wire.u32())]
    seen["requested"] = requested
    cut = plan.get("cut_after")
    for index in requested:
        conn.sendall(pack_string(files[index]["path"]) + struct.pack("<I", len(contents[index])))
        if cut is not None:
            conn.sendall(contents[index][:cut])
            break
        conn.sendall(contents[index])
    time.sleep(0.2)
    conn.close()


def main():
    plan = json.load(open(sys.argv[1]))
    seen = {}
    udp = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    udp.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    udp.bind(("", ANNOUNCE_PORT))
    address = wait_announcement(udp, 30)
    seen["announced"] = address is not None
    if address is None:
        print(json.dumps(seen), flush=True)
        return
    network = listener() if plan["network_port"] else None
    transfer = listener()
    network_port = network.getsockname()[1] if network else 0
    # The announcement can come before the player's listener is up (a slow start): retry a while.
    deadline = time.time() + 15
    while True:
        try:
            handshake = socket.create_connection((address, HANDSHAKE_PORT), timeout=5)
            break
        except ConnectionRefusedError:
            if time.time() > deadline:
                raise
            time.sleep(0.1)
    handshake.sendall(struct.pack("<ii", network_port, transfer.getsockname()[1]) + pack_string(plan["app_name"]))
    handshake.settimeout(5)
    try:
        seen["handshake_closed"] = handshake.recv(1) == b""
    except OSError:
        seen["handshake_closed"] = True
    handshake.close()
    # Announcements sent before the player took the connection are old news.
    udp.settimeout(0.05)
    try:
        while True:
            udp.recvfrom(64)
    except socket.timeout:
        pass

    if network:
        network.settimeout(plan.get("join_seconds", 10))
        try:
            conn, _ = network.accept()
            conn.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
            seen["requested_app"] = session(conn, plan, seen)
            if seen["requested_app"]:
                serve_files(transfer, plan, seen)
            conn.close()
        except socket.timeout:
            seen["joined"] = False
    seen["standby_again"] = wait_announcement(udp, plan.get("standby_seconds", 10)) is not None
    print(json.dumps(seen), flush=True)


main()
