#!/usr/bin/python3
"""A take played to a JACK port in time with a Link session.

Usage: jack_link.py STOCHORD-CLI RECEIVER LINK_PEER SONG

In a network namespace of the test's own with only loopback up (Link finds
its peers by multicast; nothing may leave the machine): a private JACK server
(dummy back end), RECEIVER (MidiReceiver.cpp --times: each event with the
time its frame is due on Link's clock), and LINK_PEER, a peer written
straight on Link that sets the tempo to 150 and shares start/stop.
`play SONG --port receiver:input --link` must send nothing while the
session is stopped; once the peer starts it, every event of the take (as
mido reads `generate`'s file) must be due where the peer's beat is its place
in quarter notes, give or take one same offset (at most how late the start
reached us; those bar 1 had passed by then go out together at once), and
play ends with status 0 after the last one.
Exits 77 where jackd, mido or a network namespace is missing.
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "link"))
from link_session import Peer, bring_up_loopback, net_namespace, OUTER_NET  # noqa: E402
from jack_midi_port import JackServer, wait_for  # noqa: E402
from jack_transport import take_events  # noqa: E402

# Link's clocks over loopback agree within microseconds and a frame is 21 µs,
# but the dummy back end's cycles are woken by a sleeping thread: one woken
# late puts its frames' times on the wall clock late by up to a period
# (256 frames, 5.3 ms, 0.013 beat at 150 beats a minute; 0.012 was seen on a
# quiet machine). 0.03 beat is 12 ms.
BEAT_TOLERANCE = 0.03
PORT = "receiver:input"
# How late the news of the session's start may reach us, in beats (a busy
# machine's: at 150 beats a minute 0.25 beat is 100 ms).
LATE_START = 0.25


def fail(message):
    print("jack link: " + message, file=sys.stderr, flush=True)
    sys.exit(1)


STEP = ["starting"]


def step(what):
    """Where the test is, said when it has to give up."""
    STEP[0] = what


class GaveUp(Exception):
    pass


def give_up(signum, frame):
    # Raised, so that the programs and the server are ended on the way out.
    raise GaveUp("no progress for too long while %s" % STEP[0])


def received(path):
    """(micros, bytes) of each event the receiver printed."""
    events = []
    with open(path) as lines:
        for line in lines:
            if "@" not in line:
                continue
            head, micros = line.rsplit("@", 1)
            data = head.split(":", 1)[1].strip()
            events.append((int(micros), bytes.fromhex(data.replace(" ", ""))))
    return events


def sounding(events):
    on = set()
    for _, data in events:
        kind, note = data[0] & 0xF0, (data[0] & 15, data[1] if len(data) > 1 else 0)
        if kind == 0x90 and data[2] > 0:
            on.add(note)
        elif kind == 0x80 or kind == 0x90:
            on.discard(note)
    return on


def run(cli, receiver_program, peer_program, song):
    scratch = tempfile.mkdtemp(prefix="stochord-jack-link-")
    server = JackServer(scratch, period=256)
    peer = receiver = process = None
    try:
        path = os.path.join(scratch, "take.mid")
        subprocess.run([cli, "generate", song, "--take", "2", "--draws", "3", "-o", path], check=True)
        take, _ = take_events(path)
        step("starting the peer")
        peer = Peer(peer_program, 150)
        peer.ask("sync 1")
        time.sleep(1.5)
        out = os.path.join(scratch, "received.txt")
        receiver_log = open(out, "w")
        receiver = subprocess.Popen([receiver_program, "--times"], env=server.env, stdout=receiver_log)
        if not wait_for(lambda: PORT in (server.ports() or []), 30, 0.1):
            fail("the receiver did not open its port")
        step("playing")
        process = subprocess.Popen([cli, "play", song, "--take", "2", "--draws", "3", "--port", PORT, "--link"],
                                   env=server.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        time.sleep(1.5)
        # A stop shared by the peer once we are in the session: we wait for
        # its start. (Until the stop reached us the take may have begun at
        # the bar line after we joined; the stop silences it.)
        peer.ask("stop")
        time.sleep(1.0)
        stopped = received(out)
        time.sleep(1.0)
        before = received(out)
        if before != stopped:
            fail("sent while the session was stopped: %s" % [d.hex(" ") for _, d in before[len(stopped):]])
        if sounding(before):
            fail("notes left on at the stop: %s" % sorted(sounding(before)))
        peer.ask("play")
        step("waiting for play to end after the peer's start")
        _, err = process.communicate(timeout=120)
        if process.returncode != 0 or err:
            fail("play --link: status %d, stderr %r" % (process.returncode, err))
        time.sleep(0.3)
        receiver.terminate()
        receiver.wait(timeout=30)
        receiver_log.close()
        # The session's start puts bar 1 on its next bar line: the whole take from there.
        events = [e for e in received(out)[len(before):] if not (e[1][0] & 0xF0 == 0xB0 and e[1][1] == 123)]
        if len(events) != len(take):
            fail("%d events arrived, the take has %d; before the start: %s; first: %s"
                 % (len(events), len(take), [d.hex(" ") for _, d in before], [d.hex(" ") for _, d in events[:6]]))
        step("asking the peer for each event's beat")
        # The start reaches us a little after it happened: what bar 1 had
        # passed by then goes out at once, together. The rest keeps the
        # session's time: each event's distance from the peer's beat is the
        # same (bar 1 may sit as late as the start was heard), within the
        # tolerance.
        first = events[0][0]
        distances = []
        for (micros, data), (quarters, _, want) in zip(events, take):
            if data != want:
                fail("%s where the take has %s" % (data.hex(" "), want.hex(" ")))
            beat = peer.beat(micros)[0]
            if micros == first and quarters - BEAT_TOLERANCE <= beat < quarters + LATE_START:
                continue
            distances.append(beat - quarters)
        spread = max(distances) - min(distances)
        if spread > BEAT_TOLERANCE or not -BEAT_TOLERANCE <= min(distances) < LATE_START:
            fail("the events' distances from the peer's beat run from %.4f to %.4f beats"
                 % (min(distances), max(distances)))
        print("link: %d events in time with the peer's beats (they lie %.4f to %.4f beats after them: "
              "the start heard %.4f beats late), status 0"
              % (len(take), min(distances), max(distances), peer.beat(first)[0]), flush=True)
    finally:
        step("ending the programs")
        for program in (process, receiver):
            if program and program.poll() is None:
                program.kill()
                program.wait()
        if peer:
            peer.end()
        server.stop()
        shutil.rmtree(scratch, ignore_errors=True)


def rerun_in_private_network():
    """This script again in a network namespace of its own; its status."""
    env = dict(os.environ, **{OUTER_NET: str(net_namespace())})
    for unshare in (["unshare", "-rn"], ["unshare", "-n"]):
        if shutil.which("unshare") is None:
            break
        if subprocess.run(unshare + ["true"], capture_output=True).returncode == 0:
            return subprocess.run(unshare + [sys.executable, os.path.abspath(__file__)] + sys.argv[1:],
                                  env=env).returncode
    print("jack link: no network namespace can be made here; skipped", file=sys.stderr)
    return 77


def main():
    if len(sys.argv) != 5:
        print(__doc__, file=sys.stderr)
        return 2
    if shutil.which("jackd") is None or shutil.which("jack_lsp") is None:
        print("jack link: jackd is not installed; skipped", file=sys.stderr)
        return 77
    try:
        import mido  # noqa: F401
    except ImportError:
        print("jack link: mido is not installed; skipped", file=sys.stderr)
        return 77
    if OUTER_NET not in os.environ:
        return rerun_in_private_network()
    if net_namespace() == int(os.environ[OUTER_NET]):
        fail("still in the machine's network namespace")
    bring_up_loopback()
    signal.signal(signal.SIGALRM, give_up)
    signal.alarm(200)
    try:
        run(*sys.argv[1:])
    except (GaveUp, subprocess.TimeoutExpired) as error:
        fail(str(error))
    return 0


if __name__ == "__main__":
    sys.exit(main())
