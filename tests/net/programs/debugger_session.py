"""The debugger link end to end: the real player runs debugger.zasm and a debugger written from
the protocol (tests/net/peers/debugger.py) joins it, reads the dumps, marks text cells, queries
array elements (hostile offsets and counts among them), steps, runs to a line and detaches; a
debugger that disconnects ends the pause; with nobody there the link detaches after 3 s; a quit
during a pause ends the player at once, and the pause sleeps instead of spinning.

  debugger_session.py ZYRPLAYER ZYRASM

Runs inside the private network namespace and X server of run_in_namespace.sh. For a sanitizer
build of the player, set ZYR_PEER_SLOW (e.g. 5) to wait longer for the end of a dump.
"""
import os
import signal
import struct
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "peers"))
from debugger import Debugger, pack  # noqa: E402
from player_run import Player, tagged_lines  # noqa: E402

player_exe, asm = sys.argv[1], sys.argv[2]
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what, flush=True)
    return condition


def session():
    source = os.path.join(HERE, "debugger.zasm")
    tags = tagged_lines(source)
    player = Player(player_exe, asm, source, "zyr debugger %d" % os.getpid())
    try:
        run_session(player, tags)
        code = player.wait(60)
        check(code == 0, "the player ends by itself with code 0 after the program (got %r)" % code)
        out = player.output()
        check(out is not None and out[-1:] == ["done"], "the program ran to its end: %r" % out)
        times = dict(line.split(" ") for line in (out or [])[:-1])
        quick, alone = int(times.get("quick", -1)), int(times.get("alone", -1))
        check(0 <= quick < 2000, "a debugger that disconnects ends the pause at once (%d ms)" % quick)
        check(2900 <= alone < 8000, "with no debugger the pause detaches after 3 s (%d ms)" % alone)
    except BaseException:
        failures.append("an exception")
        raise
    finally:
        if failures:
            print(player.log_text())
        player.finish()


def run_session(player, tags):
    d = Debugger(16, wait=150)  # a sanitizer build under load starts slowly
    check([name for _, name in d.records] == ["remote app"], "the player hosts as 'remote app': %r" % d.records)

    # The player paused before the instruction after the request and sent its dump before anyone
    # had joined; a debugger starts by sending its text table, which ends that pause.
    # Text table: name (8), count (4, holds 1), arr (12, an array, not a text), big (24), and
    # offsets far outside the table; a huge n is cut to the globals.
    d.send(pack(42410, 0x7FFFFFFF, 8, 4, 12, 24, 0x7FFFFFFC, 0xFFFFFFFC, 17 * 4, 0))
    # The first pause's dump may still reach this debugger if the network sent it after the
    # debugger had joined; it is the dump of the first pause's line.
    ack = d.next()
    while ack is not None and ack[0] in (1, 2, 3, 4):
        check(ack[0] != 1 or ack[1] == tags["first"], "the first pause is at line %d: %r" % (tags["first"], ack))
        ack = d.next()
    check(ack == (5,), "a globals text table is acknowledged (got %r)" % (ack,))
    second = d.dump()
    check(second["line"] == 900, "the table ended the pause: next pause at line 900 (got %d)" % second["line"])
    g = second["globals"]
    check(len(g) == 16, "16 global cells in chunks of 10 (got %d)" % len(g))
    check(second["calls"] == [] and second["stack"] == [], "empty call and value stacks at the top level")
    check(g[1][0] == 1 and g[1][2] == "", "a marked cell holding 1 is sent as an empty text: %r" % (g[1],))
    check(g[2][2] == "debug me", "a marked text cell carries its text: %r" % (g[2],))
    check(g[3][0] != 0 and g[3][2] == "", "a marked array cell is not read as a text: %r" % (g[3],))
    big = g[6][2]
    check(0 < len(big) < 1400 and ("0123456789" * 256).startswith(big), "a long text is cut to fit (%d)" % len(big))
    check(all(size <= 1400 for size in second["sizes"]), "every chunk fits a packet: %r" % second["sizes"])
    check(len(g) == 16 and g[7:10] == [(c[0], c[1], "") for c in g[7:10]], "the cells after the long text are intact")

    # Element queries: they answer and keep the pause.
    long_text = "L" * 1000
    queries = [(12, 2, -1, -1, "two"), (12, 3, -1, -1, "three"), (12, -1, 0, 0, "minus"), (16, 0, -1, -1, "nothing"),
               (4, 0, -1, -1, "count"), (0x7FFFFFF0, 0, -1, -1, "far"), (-4, 0, -1, -1, "negative"),
               (14, 0, -1, -1, "misaligned"), (64, 0, -1, -1, "past the globals"), (12, 0, -1, -1, long_text),
               (12, 1, 0x7FFFFFFF, -1, "second subscript ignored for one dimension")]
    body = pack(42412, len(queries))
    for offset, s1, s2, s3, text in queries:
        body += pack(offset, s1, s2, s3, 0, text)
    d.send(body)
    answers = d.next()
    expected = ["two", "o/o/b", "o/o/b", "n/a", "n/a", "n/a", "n/a", "n/a", "n/a", "L" * 511,
                "second subscript ignored for one dimension"]
    check(answers == (6, expected), "element answers: %r" % (answers,))
    # A count far beyond what the message holds answers only the query that is there.
    d.send(pack(42412, 0x7FFFFFFF, 12, 0, -1, -1, 0, "only"))
    check(d.next() == (6, ["only"]), "a hostile query count reads only what the message holds")
    check(d.silent(), "queries keep the pause: no dump follows them")

    # Step: the second record of line 900 runs without pausing, the next line pauses.
    d.send(pack(42420, 0))
    steps = d.dumps_until_pause()
    check([s["line"] for s in steps] == [900, tags["args"]], "a step passes its own line: %r" % [s["line"] for s in steps])
    d.send(pack(42420, 0))
    check([s["line"] for s in d.dumps_until_pause()] == [tags["call"]], "a step to the call")
    d.send(pack(42420, 0))
    inside = d.dumps_until_pause()
    check([s["line"] for s in inside] == [tags["body"]], "a step into the function: %r" % [s["line"] for s in inside])
    f = inside[-1]
    check(f["depth"] == 1 and f["calls"] == [tags["beforefunc"]],
          "the call stack names the line before the call's target: %r" % ((f["depth"], f["calls"]),))
    check(len(f["stack"]) == 3 and f["stack"][1][0] == 3, "the value stack holds the frame: %r" % f["stack"])

    # A value-stack text table: a huge n and the argument cell (holding 3) marked; no answer.
    d.send(pack(42411, 0x7FFFFFFF, 4, 0xFFFFFFF0, 0))
    after = d.dumps_until_pause()
    check(after[0]["stack"][1] == (3, struct.unpack("<f", struct.pack("<i", 3))[0], ""),
          "a marked stack cell holding 3 is sent as an empty text: %r" % after[0]["stack"])
    check(all(not s["other"] for s in after), "a value-stack table gets no answer")

    # Run to a line: every instruction on the way is reported, the target pauses.
    d.send(pack(42421, tags["target"]))
    run = d.dumps_until_pause()
    lines = [s["line"] for s in run]
    check(lines[-1] == tags["target"] and tags["drop"] in lines, "run to line %d: %r" % (tags["target"], lines))
    check(run[-1]["globals"][1][0] == 6, "the function's result is in the globals: %r" % run[-1]["globals"][1][0])

    # Run freely: the program opens the link again at once and pauses; then this debugger
    # disconnects, which ends that pause.
    d.send(pack(42422, 0))
    again = d.dump()
    check(again["line"] == tags["again"], "the link opened again at line %d (got %d)" % (tags["again"], again["line"]))
    d.close()


def quit_during_pause():
    source = os.path.join(HERE, "debug_quit.zasm")
    tags = tagged_lines(source)
    player = Player(player_exe, asm, source, "zyr debugger quit %d" % os.getpid())
    try:
        d = Debugger(0, wait=150)
        d.send(pack(42410, 0, 0))
        ack = d.next()
        while ack is not None and ack[0] in (1, 2, 3, 4):
            ack = d.next()
        check(ack == (5,), "the table is acknowledged")
        check(d.dump()["line"] == tags["paused"], "the quit program pauses at the next instruction")
        cpu = player.cpu_seconds()
        time.sleep(2.0)
        used = player.cpu_seconds() - cpu
        check(used < 1.0, "a pause sleeps between polls (%.2f s of processor in 2 s)" % used)
        # The player's end closes the debugger's connection first thing, before the engine's
        # clean-up (slow in sanitizer builds).
        start = time.time()
        player.process.send_signal(signal.SIGTERM)
        check(d.next(10) is None and time.time() - start < 3.0,
              "a quit during a pause ends the player at once (%.1f s)" % (time.time() - start))
        code = player.wait(60)
        check(code == 0, "the player ends normally after a quit during a pause (code %r)" % code)
        d.close()
    except BaseException:
        failures.append("an exception")
        raise
    finally:
        if failures:
            print(player.log_text())
        player.finish()


session()
quit_during_pause()
if failures:
    print("%d check(s) failed" % len(failures))
    sys.exit(1)
print("PASS")
