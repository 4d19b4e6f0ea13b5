#!/usr/bin/env python3
"""Two Link peers keep time: ours (link_probe, a LinkSession) and link_peer,
written straight on Link, which sets the tempo and shares start/stop.

Link finds its peers by multicast, so the whole test runs in a network
namespace of its own with only loopback up: nothing leaves the machine.
Exits 77 where no such namespace can be made.

usage: link_session.py LINK_PROBE LINK_PEER
"""
import os
import subprocess
import sys
import time

OUTER_NET = "STOCHORD_LINK_TEST_OUTER_NET"
QUANTUM = 4.0
# Link measures the peers' clocks against each other over loopback; what is
# left is microseconds. 0.01 beats is 4 ms at 150 beats a minute.
BEAT_TOLERANCE = 0.01
# How long a peer's change may take to reach us on a loaded machine; the
# figures printed say how long it really took.
PROPAGATION_LIMIT = 10.0

failures = []


def skip(why):
    print(f"SKIP: {why}")
    sys.exit(77)


def check(ok, what):
    print(("ok: " if ok else "FAIL: ") + what)
    if not ok:
        failures.append(what)


def net_namespace():
    return os.stat("/proc/self/ns/net").st_ino


def rerun_in_private_network():
    """Runs this script again in a new network namespace; returns its status."""
    env = dict(os.environ, **{OUTER_NET: str(net_namespace())})
    # As a user a user namespace is needed to make a network namespace; as
    # root, where user namespaces may be off, the network namespace alone.
    for unshare in (["unshare", "-rn"], ["unshare", "-n"]):
        try:
            tried = subprocess.run(unshare + ["true"], capture_output=True)
        except FileNotFoundError:
            skip("unshare is not installed")
        if tried.returncode == 0:
            return subprocess.run(unshare + [sys.executable, __file__] + sys.argv[1:], env=env).returncode
    skip("no network namespace can be made here: " + tried.stderr.decode().strip())


def bring_up_loopback():
    if net_namespace() == int(os.environ[OUTER_NET]):
        print("FAIL: still in the machine's network namespace; not running Link here")
        sys.exit(1)
    try:
        subprocess.run(["ip", "link", "set", "lo", "up"], check=True)
    except FileNotFoundError:
        skip("ip (iproute2) is not installed")
    links = subprocess.run(["ip", "-o", "link"], capture_output=True, text=True, check=True).stdout
    names = [line.split(":")[1].strip() for line in links.splitlines()]
    if names != ["lo"]:
        print(f"FAIL: the namespace has more than loopback: {names}")
        sys.exit(1)
    # Multicast goes out by a route; with loopback the only link, it needs one.
    subprocess.run(["ip", "route", "add", "224.0.0.0/4", "dev", "lo"], check=True)


def host_micros():
    """Link's clock on Linux."""
    return time.clock_gettime_ns(time.CLOCK_MONOTONIC_RAW) // 1000


class Program:
    """A test program that answers one line for each command line."""

    def __init__(self, argv):
        self.name = os.path.basename(argv[0])
        self.process = subprocess.Popen(argv, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self.ready = int(self.read("ready")[1])

    def read(self, expected):
        line = self.process.stdout.readline()
        if not line:
            raise RuntimeError(f"{self.name} ended (status {self.process.wait()})")
        words = line.split()
        if words[0] != expected:
            raise RuntimeError(f"{self.name} said {line!r}, not {expected}")
        return words

    def ask(self, command):
        self.process.stdin.write(command + "\n")
        self.process.stdin.flush()
        return self.read(command.split()[0])

    def end(self):
        if self.process.poll() is None:
            self.process.stdin.write("quit\n")
            self.process.stdin.close()
            try:
                self.process.wait(timeout=30)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        check(self.process.returncode == 0, f"{self.name} ended with status 0 (got {self.process.returncode})")


class Probe(Program):
    def __init__(self, probe, tempo_if_alone):
        super().__init__([probe, str(QUANTUM), str(tempo_if_alone)])

    def state(self):
        _, peers, tempo, follows, playing = self.ask("state")
        return int(peers), float(tempo), follows == "1", playing == "1"

    def at(self, micros):
        _, _, rolling, quarters, per_second = self.ask(f"at {micros}")
        return rolling == "1", float(quarters), float(per_second)


class Peer(Program):
    def __init__(self, peer, tempo):
        super().__init__([peer, str(QUANTUM), str(tempo)])

    def beat(self, micros):
        _, _, beat, playing, tempo = self.ask(f"beat {micros}")
        return float(beat), playing == "1", float(tempo)


def wait_for(what, condition):
    """Seconds until condition() holds, polling; None when it never did."""
    start = time.monotonic()
    while time.monotonic() - start < PROPAGATION_LIMIT:
        if condition():
            return time.monotonic() - start
        time.sleep(0.01)
    check(False, what)
    return None


def same_tempo(bpm, expected):
    """Link sends a tempo as whole microseconds a beat: 90 comes back as 89.99995."""
    return abs(bpm - expected) < 0.001


def bar_offset(quarters, beat):
    """How far our position is from the peer's beat, modulo a bar, in beats."""
    return (quarters - beat + QUANTUM / 2) % QUANTUM - QUANTUM / 2


def check_phase(probe, peer, what, times):
    worst = max(abs(bar_offset(probe.at(t)[1], peer.beat(t)[0])) for t in times)
    check(worst < BEAT_TOLERANCE, f"{what}: bar lines meet the peer's (worst {worst:.6f} beats)")


def check_same_beat(probe, peer, what, times):
    """Bar 1 is the peer's: the same beat, rolling exactly when the peer's beat is past 0."""
    worst = 0.0
    for t in times:
        rolling, quarters, _ = probe.at(t)
        beat = peer.beat(t)[0]
        worst = max(worst, abs(quarters - beat))
        if abs(beat) > BEAT_TOLERANCE and rolling != (beat >= 0):
            check(False, f"{what}: rolling {rolling} at {quarters:.4f} quarters, the peer's beat {beat:.4f}")
            return
    check(worst < BEAT_TOLERANCE, f"{what}: our quarters are the peer's beats (worst {worst:.6f})")


def spread(start, seconds, steps):
    return [int(start + seconds * 1e6 * i / steps) for i in range(steps + 1)]


def alone(probe_program):
    """By itself: the tempo we give, bar 1 at the next bar line."""
    probe = Probe(probe_program, 120)
    peers, tempo, follows, _ = probe.state()
    check((peers, tempo, follows) == (0, 120.0, False), f"alone: no peers, 120, no start/stop (got {peers}, {tempo}, {follows})")
    rolling, quarters, per_second = probe.at(probe.ready)
    check(not rolling and -QUANTUM <= quarters < -QUANTUM + 0.5,
          f"alone: a bar to wait when started (rolling {rolling}, {quarters:.4f})")
    check(per_second == 2.0, f"alone: 2 quarters a second at 120 (got {per_second})")
    at_start = quarters
    rolling, quarters, _ = probe.at(probe.ready + 2_100_000)
    check(rolling and abs(quarters - at_start - 4.2) < 0.001,
          f"alone: rolling 0.1 s into bar 1 (got {rolling}, {quarters:.4f})")
    probe.end()


def joins_tempo_and_start_stop(probe_program, peer_program):
    peer = Peer(peer_program, 150)
    # The older session is the one both keep: the peer's, by more than Link's
    # half a second of slack.
    time.sleep(1.5)
    probe = Probe(probe_program, 120)
    took = wait_for("join: the peer and its tempo are seen",
                    lambda: probe.state()[0] == 1 and same_tempo(probe.state()[1], 150))
    if took is None:
        return
    print(f"figure: joined a session at 150 in {took:.3f} s")
    now = host_micros()
    check_phase(probe, peer, "join at 150", spread(now, 3, 12))
    check(same_tempo(probe.at(now)[2] * 60, 150), "join: 2.5 quarters a second at 150")
    # Bar 1 is a bar line after we started, not one before, nor much later.
    _, quarters, per_second = probe.at(now)
    bar1 = now - quarters / per_second * 1e6
    check(probe.ready < bar1 < probe.ready + 2 * QUANTUM / per_second * 1e6 + took * 1e6,
          f"join: bar 1 {(bar1 - probe.ready) / 1e6:.3f} s after we started")
    check(not probe.state()[2], "join: no start/stop followed while no peer shares it")

    peer.ask("tempo 90")
    took = wait_for("tempo change: 90 reaches us", lambda: same_tempo(probe.state()[1], 90))
    if took is not None:
        print(f"figure: a tempo change reached us in {took:.3f} s")
        now = host_micros()
        check(same_tempo(probe.at(now)[2] * 60, 90), "tempo change: 1.5 quarters a second at 90")
        check_phase(probe, peer, "tempo change to 90", spread(now, 3, 12))

    peer.ask("sync 1")
    peer.ask("stop")
    took = wait_for("stop: the peer's start/stop is followed", lambda: probe.state()[2])
    if took is not None:
        print(f"figure: a peer's stop reached us in {took:.3f} s")
        now = host_micros()
        check(not any(probe.at(t)[0] for t in spread(now, 5, 10)), "stopped: not rolling, past any bar line")

    for start in ("play", "play again"):
        played = int(peer.ask("play")[1])
        # Bar 1 at the peer's next bar line after its start, however late we hear of it.
        wait_for(f"{start}: reaches us", lambda: probe.state()[3])
        check_same_beat(probe, peer, start, spread(played, 4, 80))
        wait_for(f"{start}: the peer is into bar 1", lambda: peer.beat(host_micros())[0] > 0.5)
        stopped = int(peer.ask("stop")[1])
        wait_for(f"{start}: the stop reaches us", lambda: not probe.state()[3])
        check(probe.at(stopped - 20_000)[0] and not probe.at(stopped + 20_000)[0],
              f"{start}: rolling until the peer's stop, not after")

    # Link hands a joining peer the session's start/stop only when it next
    # changes: until then we keep to the timeline alone.
    peer.ask("play")
    time.sleep(0.5)
    late = Probe(probe_program, 120)
    if wait_for("joining while playing: the peer is seen", lambda: late.state()[0] == 2) is not None:
        now = host_micros()
        check(not late.state()[2], "joining while playing: no start/stop known yet")
        check_phase(late, peer, "joining while playing", spread(now, 3, 12))
        _, quarters, per_second = late.at(now)
        bar1 = now - quarters / per_second * 1e6
        check(late.ready < bar1 < late.ready + 2 * QUANTUM / per_second * 1e6 + 1e6,
              f"joining while playing: bar 1 {(bar1 - late.ready) / 1e6:.3f} s after we started")
        stopped = int(peer.ask("stop")[1])
        wait_for("joining while playing: the peer's stop is followed", lambda: late.state()[2])
        check(not late.at(stopped + 20_000)[0], "joining while playing: the peer's stop stops us")
        played = int(peer.ask("play")[1])
        wait_for("joining while playing, then a start: reaches us", lambda: late.state()[3])
        check_same_beat(late, peer, "joining while playing, then a start", spread(played, 4, 80))
        peer.ask("stop")
    late.end()

    probe.end()
    peer.end()


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    if OUTER_NET not in os.environ:
        return rerun_in_private_network()
    bring_up_loopback()
    probe_program, peer_program = sys.argv[1:]
    alone(probe_program)
    joins_tempo_and_start_stop(probe_program, peer_program)
    if failures:
        print(f"{len(failures)} failed")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
