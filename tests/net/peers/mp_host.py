"""A multiplayer host written from the session protocol, for one member joining by name.

  mp_host.py NETWORK

Listens on 127.0.0.1 (port printed first), sends its announcement (string NETWORK, i32 port) as
a datagram to 127.0.0.1:45631 every 0.2 s until the member connects, then runs the handshake
with two records of its own (the host, ID 1, with integer "lives" = 3 in mode 0, and a member
"ghost", ID 2, disconnected later), sends a float variable by code 2, a message by code 5,
answers keep-alives, and for 3 s prints what the member sends; then closes.
"""
import json
import socket
import struct
import sys
import time

from wire import Wire, pack_string

network = sys.argv[1]
server = socket.socket()
server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
server.bind(("127.0.0.1", 0))
server.listen(1)
port = server.getsockname()[1]
print(port, flush=True)


udp = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
server.settimeout(0.2)
conn = None
deadline = time.time() + 10
while conn is None and time.time() < deadline:
    # Another network's announcement first: the member must wait for its own name.
    udp.sendto(pack_string("other network") + struct.pack("<i", 1), ("127.0.0.1", 45631))
    udp.sendto(pack_string(network) + struct.pack("<i", port), ("127.0.0.1", 45631))
    try:
        conn, _ = server.accept()
    except socket.timeout:
        pass
conn.settimeout(0.2)
conn.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)


wire = Wire(conn)
conn.settimeout(5)
name = wire.string()
conn.settimeout(0.2)
handshake = struct.pack("<II", 1, 3) + struct.pack("<I", 2)
handshake += struct.pack("<I", 1) + pack_string("python host") + struct.pack("<I", 1)
handshake += pack_string("lives") + struct.pack("<IIi", 0, 0, 3)  # type before mode
handshake += struct.pack("<I", 2) + pack_string("ghost") + struct.pack("<I", 0)
conn.sendall(handshake)
body = pack_string("welcome") + struct.pack("<i", 42)
conn.sendall(struct.pack("<III", 2, 1, 1) + pack_string("angle") + struct.pack("<IIf", 0, 1, 90.5)  # mode before type
             + struct.pack("<III", 5, 1, len(body)) + body
             + struct.pack("<II", 4, 2))
seen = {"name": name, "variables": [], "messages": [], "keepalives": 0}
deadline = time.time() + 3
while time.time() < deadline:
    try:
        code = wire.u32()
    except socket.timeout:
        continue
    except EOFError:
        seen["end"] = "closed"
        break
    if code == 0:
        pass
    elif code == 2:
        for _ in range(wire.u32()):
            vname, vmode, vtype = wire.string(), wire.u32(), wire.u32()
            seen["variables"].append([vname, vmode, vtype, wire.value(vtype)])
    elif code == 3:
        for _ in range(wire.u32()):
            seen["variables"].append([wire.u32(), wire.i32()])
    elif code == 5:
        sender, to, length = wire.u32(), wire.u32(), wire.u32()
        payload = wire.exact(length)
        seen["messages"].append([sender, to, payload[4:4 + struct.unpack("<I", payload[:4])[0]].decode("latin-1")])
    elif code == 6:
        seen["goodbye"] = True
        break
    elif code == 7:
        seen["keepalives"] += 1
        conn.sendall(struct.pack("<I", 6))
print(json.dumps(seen), flush=True)
conn.close()
