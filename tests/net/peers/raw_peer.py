"""A peer that plays a script of raw bytes to whoever connects, for testing hostile input.

  raw_peer.py STEP...   with steps  hex:<bytes>  sleep:<seconds>  close  drain

Listens on 127.0.0.1, prints its port, accepts one connection and runs the steps in order; at
the end (without "close") it keeps the connection open until the other side closes it or 10 s
pass. "drain" prints (as hex, on one line) everything received until the other side closes.
"""
import sys
import time

from wire import listen_once

conn = listen_once()
closed = False
for step in sys.argv[1:]:
    kind, _, value = step.partition(":")
    if kind == "hex":
        conn.sendall(bytes.fromhex(value))
    elif kind == "sleep":
        time.sleep(float(value))
    elif kind == "close":
        conn.close()
        closed = True
        break
    elif kind == "drain":
        data = b""
        try:
            while True:
                piece = conn.recv(65536)
                if not piece:
                    break
                data += piece
        except OSError:
            pass
        print(data.hex(), flush=True)
if not closed:
    try:
        conn.recv(1)
    except OSError:
        pass
