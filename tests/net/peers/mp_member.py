"""A multiplayer member written from the session protocol, playing a script against a host.

  mp_member.py PORT NAME MODE

Prints 0 (it listens on nothing), connects to 127.0.0.1:PORT as NAME, reads the handshake and
prints it as JSON, then per MODE:
  honest       shares integer "score" = 77 (mode 0) and float "speed" = 2.5, sends a message
               to everyone claiming to come from client 1, answers pings and keep-alives, and
               prints every message it receives, for 3 s, then says goodbye
  oversized    sends a message header with a length of 100000
  unknowncode  sends code 99
  stall        sends code 5 and half a header, then nothing
Every mode ends by printing {"end": <how the connection ended>}.
"""
import json
import socket
import struct
import sys
import time

from wire import Wire, pack_string

port, name, mode = int(sys.argv[1]), sys.argv[2], sys.argv[3]
print(0, flush=True)
conn = socket.create_connection(("127.0.0.1", port), timeout=10)
conn.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)


wire = Wire(conn)
conn.sendall(pack_string(name))
one, my_id = wire.u32(), wire.u32()
records = []
for _ in range(wire.u32()):
    rid, rname, count = wire.u32(), wire.string(), wire.u32()
    variables = []
    for _ in range(count):
        vname, vtype, vmode = wire.string(), wire.u32(), wire.u32()
        variables.append([vname, vtype, vmode, wire.value(vtype)])
    records.append({"id": rid, "name": rname, "variables": variables})
print(json.dumps({"first": one, "id": my_id, "records": records}), flush=True)


def end(how):
    print(json.dumps({"end": how}), flush=True)
    sys.exit(0)


def wait_for_close():
    conn.settimeout(8)
    try:
        while conn.recv(4096):
            pass
        end("closed by host")
    except socket.timeout:
        end("still open")
    except OSError:
        end("reset by host")


if mode == "oversized":
    conn.sendall(struct.pack("<IIII", 5, 2, 1, 100000) + b"x" * 100)
    wait_for_close()
if mode == "unknowncode":
    conn.sendall(struct.pack("<I", 99))
    wait_for_close()
if mode == "stall":
    conn.sendall(struct.pack("<III", 5, my_id, 1))
    wait_for_close()

# honest
conn.sendall(struct.pack("<II", 2, 2) + pack_string("score") + struct.pack("<IIi", 0, 0, 77)
             + pack_string("speed") + struct.pack("<IIf", 0, 1, 2.5))
body = pack_string("hello from python")
conn.sendall(struct.pack("<IIII", 5, 1, 0, len(body)) + body)
received = []
deadline = time.time() + 3
conn.settimeout(0.2)
while time.time() < deadline:
    try:
        code = wire.u32()
    except socket.timeout:
        continue
    except EOFError:
        end("closed early")
    if code == 0:
        for _ in range(wire.u32()):
            wire.u32(), wire.f32()
        conn.sendall(struct.pack("<I", 0))
    elif code == 1:
        received.append({"joined": [wire.u32(), wire.string()]})
    elif code == 2:
        owner, count = wire.u32(), wire.u32()
        for _ in range(count):
            vname, vmode, vtype = wire.string(), wire.u32(), wire.u32()
            received.append({"new": [owner, vname, vmode, vtype, wire.value(vtype)]})
    elif code == 3:
        owner, count = wire.u32(), wire.u32()
        for _ in range(count):
            received.append({"changed": [owner, wire.u32(), wire.i32()]})
    elif code == 4:
        received.append({"left": wire.u32()})
    elif code == 5:
        sender, length = wire.u32(), wire.u32()
        payload = wire.exact(length)
        text = payload[4:4 + struct.unpack("<I", payload[:4])[0]].decode("latin-1") if length >= 4 else ""
        received.append({"message": [sender, text]})
    elif code == 6:
        pass
print(json.dumps({"received": received}), flush=True)
conn.sendall(struct.pack("<I", 6))
time.sleep(0.2)
conn.close()
end("goodbye")
