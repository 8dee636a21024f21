"""Two real players in one multiplayer network: mp_host.zasm hosts and announces it by
broadcast, mp_member.zasm hears the announcement on a broadcast listener, joins by name, and
the two exchange shared variables and messages with typed values both ways; each player runs
from a temporary folder of its own and writes what it received.

  multiplayer_session.py ZYRPLAYER ZYRASM

Runs inside the private network namespace and X server of run_in_namespace.sh.
"""
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
from player_run import Player  # noqa: E402

player_exe, asm = sys.argv[1], sys.argv[2]

HOST_EXPECTED = [
    "member named member player",
    "message from client 2",
    "integer 8",
    "float 3.750000",
    "text from member",
    "memberint 99",
    "memberfloat 0.250000",
    "member left",
    "done",
]
MEMBER_EXPECTED = [
    "announced zyr program game",
    "on port 46110",
    "my id 2",
    "message from client 1",
    "integer 7",
    "float 1.500000",
    "text from host",
    "hostint 41",
    "hostfloat 2.500000",
    "host says bye",
    "done",
]

host = Player(player_exe, asm, os.path.join(HERE, "mp_host.zasm"), "zyr mp host %d" % os.getpid())
time.sleep(0.5)
member = Player(player_exe, asm, os.path.join(HERE, "mp_member.zasm"), "zyr mp member %d" % os.getpid())
ok = True
try:
    for name, player, expected in (("host", host, HOST_EXPECTED), ("member", member, MEMBER_EXPECTED)):
        code = player.wait(180)  # a sanitizer build under load starts slowly
        out = player.output()
        if code != 0 or out != expected:
            ok = False
            print("FAIL: the %s player (exit %r) wrote %r, expected %r" % (name, code, out, expected))
            print(player.log_text())
finally:
    host.finish()
    member.finish()
if not ok:
    sys.exit(1)
print("PASS")
