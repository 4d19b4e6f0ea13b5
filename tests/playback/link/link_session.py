#!/usr/bin/env python3
"""Two Link peers keep time: ours (link_probe, a LinkSession) and link_peer,
written straight on Link, which sets the tempo and shares start/stop; or,
with --hut, ours and LinkHut (ableton-link-utils), driven by its keys on a
terminal of its own, its sound on a private JACK server of the dummy back end.

Link finds its peers by multicast, so the whole test runs in a network
namespace of its own with only loopback up: nothing leaves the machine.
Exits 77 where no such namespace can be made, or, with --hut, where LinkHut
or jackd is missing.

usage: link_session.py LINK_PROBE LINK_PEER
       link_session.py --hut LINK_PROBE
"""
import os
import pty
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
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


class JackServer:
    """A private server on the dummy back end, for LinkHut's sound. JACK keeps
    a few server slots for all of a user's servers, so where others' servers
    hold them all, it tries again for a while before saying why it failed."""

    def __init__(self, scratch):
        self.name = f"stochord-link-{os.getpid()}"
        self.env = dict(os.environ, JACK_DEFAULT_SERVER=self.name, JACK_NO_START_SERVER="1",
                        JACK_NO_AUDIO_RESERVATION="1")
        self.log_path = os.path.join(scratch, "jackd.log")
        for attempt in range(6):
            if attempt:
                time.sleep(5)
            if self.start():
                return
        with open(self.log_path) as log:
            raise RuntimeError("the JACK server did not start: " + log.read()[-2000:])

    def start(self):
        with open(self.log_path, "w") as log:
            self.process = subprocess.Popen(["jackd", "-n", self.name, "-d", "dummy", "-r", "48000", "-p", "256"],
                                            env=self.env, stdout=log, stderr=subprocess.STDOUT)
        deadline = time.monotonic() + 30
        while subprocess.run(["jack_lsp"], env=self.env, capture_output=True).returncode != 0:
            if time.monotonic() > deadline or self.process.poll() is not None:
                self.stop()
                return False
            time.sleep(0.2)
        return True

    def stop(self):
        self.process.terminate()
        try:
            self.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


class LinkHut:
    """LinkHut on a terminal: keys in, its status line (redrawn every few
    milliseconds) read as it comes, with the time it came."""

    def __init__(self, env):
        master, slave = pty.openpty()
        self.process = subprocess.Popen(["LinkHut"], env=env, stdin=slave, stdout=slave, stderr=slave,
                                        close_fds=True)
        os.close(slave)
        self.terminal = master
        self.lock = threading.Lock()
        self.status = None  # (host micros, fields)
        self.said = ""  # all of it, for when something goes wrong
        self.reader = threading.Thread(target=self.read, daemon=True)
        self.reader.start()

    def read(self):
        pending = ""
        while True:
            try:
                chunk = os.read(self.terminal, 65536).decode(errors="replace")
            except OSError:
                return
            if not chunk:
                return
            arrived = host_micros()
            pending += chunk
            with self.lock:
                self.said = (self.said + chunk)[-4000:]
            *lines, pending = pending.replace("\n", "\r").split("\r")
            for line in reversed(lines):
                fields = [f.strip() for f in line.split("|")]
                # enabled | num peers | quantum | start stop sync | tempo | beats | metro
                if len(fields) == 7 and fields[0] in ("yes", "no"):
                    with self.lock:
                        self.status = (arrived, fields)
                    break

    def latest(self):
        with self.lock:
            return self.status

    def fresh(self, after):
        """The first status line that came after `after` (host micros)."""
        deadline = time.monotonic() + PROPAGATION_LIMIT
        while time.monotonic() < deadline:
            status = self.latest()
            if status and status[0] > after:
                return status
            if self.process.poll() is not None:
                break
            time.sleep(0.005)
        with self.lock:
            said = self.said
        raise RuntimeError(f"LinkHut says nothing new (status {self.process.poll()}); its last words: {said[-1500:]!r}")

    def press(self, keys):
        for key in keys:
            os.write(self.terminal, key.encode())
            time.sleep(0.02)

    def end(self):
        self.press("q")
        try:
            self.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        os.close(self.terminal)


def hut_offsets(probe, hut, samples=20):
    """(our quarters - LinkHut's shown beats) at the moments its lines came,
    for `samples` fresh lines, with whether we were rolling."""
    offsets = []
    last = host_micros()
    for _ in range(samples):
        arrived, fields = hut.fresh(last)
        last = arrived
        rolling, quarters, _ = probe.at(arrived)
        offsets.append((quarters - float(fields[5]), rolling, fields))
    return offsets


def with_link_hut(probe_program):
    """LinkHut sets the tempo with its keys and starts and stops; we keep to it.
    Its status line shows beats to two places and comes a few milliseconds
    after it was drawn, so the comparison is the median over 20 lines, within
    0.1 beats (40 ms at 150)."""
    for tool in ("LinkHut", "jackd", "jack_lsp"):
        if shutil.which(tool) is None:
            skip(f"{tool} is not installed (scripts/install-deps.sh test installs it)")
    scratch = tempfile.mkdtemp(prefix="stochord-link-")
    server = None
    hut = None
    probe = None
    try:
        server = JackServer(scratch)
        hut = LinkHut(server.env)
        hut.fresh(0)  # its keys are read once it draws
        # Link on, 30 steps of 1 up from 120, start/stop shared.
        hut.press("a")
        hut.press("e" * 30)
        hut.press("s")
        wait_for("LinkHut: on at 150, sharing start/stop",
                 lambda: hut.latest() and hut.latest()[1][0] == "yes" and hut.latest()[1][4] == "150.00"
                 and hut.latest()[1][3].startswith("yes"))
        time.sleep(1.0)  # its session the older one by more than Link's slack
        probe = Probe(probe_program, 120)
        took = wait_for("LinkHut: its tempo reaches us",
                        lambda: probe.state()[0] == 1 and same_tempo(probe.state()[1], 150))
        if took is not None:
            print(f"figure: joined LinkHut's session at 150 in {took:.3f} s")
        bars = [bar_offset(q, 0) for q, _, _ in hut_offsets(probe, hut)]
        median = statistics.median(bars)
        check(abs(median) < 0.1, f"LinkHut: our bar lines on its (median {median:+.4f} beats)")

        hut.press(" ")
        wait_for("LinkHut: its start reaches us", lambda: probe.state()[3])
        # Into its bar 1, then our quarters are its beats.
        wait_for("LinkHut: into bar 1", lambda: float(hut.fresh(host_micros())[1][5]) > 0.5)
        offsets = hut_offsets(probe, hut)
        median = statistics.median(q for q, _, _ in offsets)
        check(abs(median) < 0.1 and all(rolling for _, rolling, _ in offsets),
              f"LinkHut playing: rolling, our quarters its beats (median {median:+.4f})")

        hut.press(" ")
        wait_for("LinkHut: its stop reaches us", lambda: not probe.state()[3])
        check(not probe.at(host_micros())[0], "LinkHut stopped: so are we")
    finally:
        if probe is not None:
            probe.end()
        if hut is not None:
            hut.end()
        if server is not None:
            server.stop()
        shutil.rmtree(scratch, ignore_errors=True)


def main():
    hut = sys.argv[1:2] == ["--hut"]
    programs = sys.argv[2:] if hut else sys.argv[1:]
    if len(programs) != (1 if hut else 2):
        print(__doc__)
        return 2
    if OUTER_NET not in os.environ:
        return rerun_in_private_network()
    bring_up_loopback()
    if hut:
        with_link_hut(programs[0])
    else:
        alone(programs[0])
        joins_tempo_and_start_stop(*programs)
    if failures:
        print(f"{len(failures)} failed")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
