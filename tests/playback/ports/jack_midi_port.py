#!/usr/bin/python3
"""Plays takes to a JACK MIDI port and checks what arrives, event by event.

Usage: jack_midi_port.py STOCHORD-CLI PROGRAM RECEIVER SONG

A JACK server of the test's own (dummy back end, a server name of its own)
and RECEIVER (MidiReceiver.cpp) as the receiving client, which prints every
event with its frame on the server's clock. What arrives is compared with the MIDI
file of the same take as mido reads it: order, channel, key, velocity, and
times against the file's tempo map. Then: Ctrl+C midway leaves no note on;
the receiver killed midway stops playback with a line naming the port; and
Generate in the real window under Xvfb (PROGRAM "-" leaves it out), with the
MIDI output chosen in the program's settings file in a private
XDG_CONFIG_HOME, sends the same take. Exits 77 (skipped) where jackd or
mido is missing.
"""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

# The private X server and the window helpers are the sound-server test's own.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from real_sound_server import Display, find_window, press  # noqa: E402

RATE = 48000
# Frame offsets make the times exact on an idle machine; a loaded one may miss
# a cycle now and then, which puts an event late by a period or more.
TOLERANCE = 0.050
CHANNEL_KINDS = ("note_on", "note_off", "control_change", "program_change", "pitchwheel", "aftertouch",
                 "polytouch")


def fail(message):
    print("jack midi port: " + message, file=sys.stderr)
    sys.exit(1)


def wait_for(condition, timeout, step=0.05):
    deadline = time.time() + timeout
    while time.time() < deadline:
        if condition():
            return True
        time.sleep(step)
    return condition()


class JackServer:
    """A private server on the dummy back end; `backend` adds to its words (-P 0: no playback ports)."""

    def __init__(self, scratch, *backend, period=1024):
        self.name = "stochord-test-%d" % os.getpid()
        self.env = dict(os.environ, JACK_DEFAULT_SERVER=self.name, JACK_NO_START_SERVER="1",
                        JACK_NO_AUDIO_RESERVATION="1")
        self.log = open(os.path.join(scratch, "jackd.log"), "w")
        self.process = subprocess.Popen(["jackd", "-S", "-t", "1000", "-n", self.name, "-d", "dummy", "-r", str(RATE), "-p", str(period)] + list(backend),
                                        env=self.env, stdout=self.log, stderr=subprocess.STDOUT)
        if not wait_for(lambda: self.ports() is not None, 30, 0.2):
            fail("the JACK server did not start")

    def ports(self):
        listed = subprocess.run(["jack_lsp"], env=self.env, capture_output=True, text=True)
        return listed.stdout.split("\n") if listed.returncode == 0 else None

    def stop(self):
        self.process.terminate()
        try:
            self.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.process.kill()
        self.log.close()


class Monitor:
    """The receiving client, its output in a file."""

    PORT = "receiver:input"
    program = None

    def __init__(self, server, scratch, label):
        self.path = os.path.join(scratch, "received-%s.txt" % label)
        self.file = open(self.path, "w")
        self.process = subprocess.Popen([self.program], env=server.env, stdout=self.file)
        if not wait_for(lambda: self.PORT in (server.ports() or []), 30, 0.1):
            fail("the receiver did not open its port")

    def events(self):
        """(frame, bytes) of every event received so far."""
        received = []
        with open(self.path) as dump:
            for line in dump:
                match = re.match(r"(\d+):((?: [0-9a-f]{2})+)$", line.strip())
                if match:
                    received.append((int(match.group(1)), bytes.fromhex(match.group(2).replace(" ", ""))))
        return received

    def kill(self):
        self.process.kill()
        self.process.wait()
        self.file.close()

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(timeout=30)
        self.file.close()


def file_events(path):
    """(seconds, bytes) of the file's channel messages, merged in time, by mido."""
    import mido
    midi = mido.MidiFile(path)
    tempo = 500000
    seconds = 0.0
    events = []
    for message in mido.merge_tracks(midi.tracks):
        seconds += mido.tick2second(message.time, midi.ticks_per_beat, tempo)
        if message.type == "set_tempo":
            tempo = message.tempo
        elif message.type in CHANNEL_KINDS:
            events.append((seconds, bytes(message.bytes())))
    return events, midi.length


def sounding_after(received):
    """Notes still on after everything received, and the channels given All Notes Off."""
    on = {}
    silenced = set()
    for _, data in received:
        kind, channel = data[0] & 0xF0, data[0] & 0x0F
        if kind == 0x90 and data[2] > 0:
            on[(channel, data[1])] = on.get((channel, data[1]), 0) + 1
        elif kind == 0x80 or (kind == 0x90 and data[2] == 0):
            on[(channel, data[1])] = max(0, on.get((channel, data[1]), 0) - 1)
        elif kind == 0xB0 and data[1] == 123:
            silenced.add(channel)
    return {note for note, count in on.items() if count > 0}, silenced


def check_whole_take(received, expected, label):
    if len(received) < len(expected):
        fail("%s: %d events arrived, the file has %d" % (label, len(received), len(expected)))
    first_frame = received[0][0]
    first_second = expected[0][0]
    worst = 0.0
    for i, ((frame, data), (seconds, want)) in enumerate(zip(received, expected)):
        if data != want:
            fail("%s: event %d is %s, the file has %s" % (label, i, data.hex(" "), want.hex(" ")))
        late = (frame - first_frame) / RATE - (seconds - first_second)
        worst = max(worst, abs(late))
        if abs(late) > TOLERANCE:
            fail("%s: event %d (%s) %.1f ms off its time in the file" % (label, i, data.hex(" "), late * 1000))
    channels = {data[0] & 0x0F for _, data in expected}
    rest = received[len(expected):]
    if sorted(data for _, data in rest) != sorted(bytes([0xB0 | c, 123, 0]) for c in channels):
        fail("%s: after the piece came %s, not All Notes Off on channels %s"
             % (label, [d.hex(" ") for _, d in rest], sorted(channels)))
    left, _ = sounding_after(received)
    if left:
        fail("%s: notes left on: %s" % (label, sorted(left)))
    print("%s: %d events as the file has them, the worst %.3f ms off" % (label, len(expected), worst * 1000))


def play(cli, song, env, *words):
    """stochord-cli play SONG --port receiver:input (the part after "jack:")."""
    return subprocess.Popen([cli, "play", song, "--port", "receiver:input"] + list(words), env=env,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)


def check_hostile_name(cli, song, server):
    """A port named with a newline and a terminal's escape sequence is listed as one escaped line, in `ports`
    and in play's refusals alike; an empty --port is a usage error, not the built-in synthesizer."""
    name = "evil\nname\x1b[2J"
    shown = "jack:evil\\nname\\x1b[2J:input"
    hostile = subprocess.Popen([Monitor.program, name], env=server.env, stdout=subprocess.DEVNULL)
    try:
        if not wait_for(lambda: name + ":input" in "\n".join(server.ports() or []), 30, 0.1):
            fail("the receiver named %r did not open its port" % name)

        def printable(text):
            return not any(ord(c) < 0x20 and c != "\n" or ord(c) == 0x7F for c in text)

        listed = subprocess.run([cli, "ports"], env=server.env, capture_output=True, text=True)
        lines = listed.stdout.splitlines()
        if listed.returncode != 0 or shown not in lines or "jack:receiver:input" not in lines or \
                not printable(listed.stdout) or any(not re.match(r"^(jack|alsa):.+$", line) for line in lines):
            fail("ports with a hostile name: status %d, listed %r" % (listed.returncode, listed.stdout))
        for words, status, told in ((["--port", "no-such-port"], 2, shown), (["--port", ""], 2, "--port")):
            run = subprocess.run([cli, "play", song] + words, env=server.env, capture_output=True, text=True,
                                 timeout=60)
            if run.returncode != status or told not in run.stderr or run.stderr.count("\n") != 1 or \
                    not printable(run.stderr):
                fail("play %r: status %d, stderr %r" % (words, run.returncode, run.stderr))
    finally:
        hostile.terminate()
        hostile.wait(timeout=30)


def check_cli(cli, song, server, scratch, expected, music):
    monitor = Monitor(server, scratch, "cli")
    listed = subprocess.run([cli, "ports"], env=server.env, capture_output=True, text=True)
    if listed.returncode != 0 or "jack:receiver:input" not in listed.stdout.split("\n"):
        fail("ports: status %d, listed %r" % (listed.returncode, listed.stdout))
    if any(not re.match(r"^(jack|alsa):.+$", line) for line in listed.stdout.splitlines()):
        fail("ports: a line that is no destination in %r" % listed.stdout)

    check_hostile_name(cli, song, server)

    process = play(cli, song, server.env)
    _, err = process.communicate(timeout=music + 60)
    time.sleep(0.3)
    monitor.stop()
    if process.returncode != 0 or err:
        fail("play --port: status %d, stderr %r" % (process.returncode, err))
    check_whole_take(monitor.events(), expected, "stochord-cli play --port")

    # Ctrl+C midway.
    monitor = Monitor(server, scratch, "ctrl-c")
    process = play(cli, song, server.env)
    if not wait_for(lambda: len(monitor.events()) >= 8, 30):
        fail("Ctrl+C: nothing arrived")
    process.send_signal(signal.SIGINT)
    _, err = process.communicate(timeout=30)
    time.sleep(0.3)
    monitor.stop()
    received = monitor.events()
    left, silenced = sounding_after(received)
    used = {data[0] & 0x0F for _, data in received if data[1:2] != b"\x7b"}
    if process.returncode != 130 or err:
        fail("Ctrl+C: status %d, stderr %r" % (process.returncode, err))
    if left or not used <= silenced:
        fail("Ctrl+C: notes left on %s, All Notes Off on %s of %s" % (sorted(left), sorted(silenced),
                                                                     sorted(used)))
    print("Ctrl+C: %d events, then every note off and All Notes Off on channels %s" % (len(received),
                                                                                      sorted(silenced)))

    # The receiver goes away midway.
    monitor = Monitor(server, scratch, "killed")
    process = play(cli, song, server.env)
    if not wait_for(lambda: len(monitor.events()) >= 8, 30):
        fail("receiver killed: nothing arrived")
    killed = time.time()
    monitor.kill()
    try:
        # The server itself may take a while to notice a killed client.
        _, err = process.communicate(timeout=90)
    except subprocess.TimeoutExpired:
        process.kill()
        fail("receiver killed: play went on (hangs)")
    if process.returncode != 1 or "jack:receiver:input" not in err or err.count("\n") != 1:
        fail("receiver killed: status %d, stderr %r" % (process.returncode, err))
    print("receiver killed: play stopped %.2f s later: %s" % (time.time() - killed, err.strip()))


# --- the real window -------------------------------------------------------

def check_window(program, song, server, scratch, expected, music):
    config = os.path.join(scratch, "config")
    os.makedirs(os.path.join(config, "Stochord"))
    # As the Sound Output dialog leaves it after choosing a connection.
    with open(os.path.join(config, "Stochord", "Stochord.conf"), "w") as settings:
        settings.write("[sound]\noutput=midi-port\nportApi=jack\ndestination=jack:receiver:input\n")
    display = Display()
    env = dict(server.env, DISPLAY=display.name, QT_QPA_PLATFORM="xcb", XDG_CONFIG_HOME=config)
    monitor = Monitor(server, scratch, "window")
    log = open(os.path.join(scratch, "program.log"), "w")
    process = subprocess.Popen([program, song], env=env, stdout=log, stderr=subprocess.STDOUT)
    try:
        main = find_window(env, "Stochord.*", process)
        if main is None:
            fail("window: the main window did not appear")
        press(env, main, "ctrl+r")
        view = find_window(env, "Track View for Random Probabilities", process)
        if view is None:
            fail("window: Ctrl+R did not open the Track View")
        press(env, view, "alt+g")
        if find_window(env, "Generate Song", process, timeout=30) is None:
            fail("window: Generate did not open its dialog")
        question = find_window(env, "Save MIDI File", process, timeout=music + 60)
        if question is None:
            fail("window: the piece did not end by itself")
        press(env, question, "Escape")
        time.sleep(0.5)
        check_whole_take(monitor.events(), expected, "Generate in the window")
        press(env, view, "Escape")
        time.sleep(0.5)
        press(env, main, "alt+F4")
        if process.wait(timeout=60) != 0:
            fail("window: the program ended with status %d" % process.returncode)
        with open(os.path.join(config, "Stochord", "Stochord.conf")) as settings:
            kept = settings.read()
        if "destination=jack:receiver:input" not in kept or "geometry" not in kept:
            fail("window: the settings after the run are %r" % kept)
        monitor.stop()

        # Ended by a signal while it plays: every note it sent is turned off first.
        monitor = Monitor(server, scratch, "window-terminated")
        process = subprocess.Popen([program, song], env=env, stdout=log, stderr=subprocess.STDOUT)
        main = find_window(env, "Stochord.*", process)
        press(env, main, "ctrl+r")
        view = find_window(env, "Track View for Random Probabilities", process)
        press(env, view, "alt+g")
        if not wait_for(lambda: len(monitor.events()) >= 8, 30):
            fail("window, terminated: nothing arrived")
        process.terminate()
        if process.wait(timeout=60) != -signal.SIGTERM:
            fail("window, terminated: the program ended with status %d" % process.returncode)
        time.sleep(0.3)
        left, silenced = sounding_after(monitor.events())
        if left or 0 not in silenced:
            fail("window, terminated: notes left on %s, All Notes Off on %s" % (sorted(left), sorted(silenced)))
        print("window, terminated while playing: %d events, every note off" % len(monitor.events()))
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()
        log.close()
        monitor.stop()
        display.stop()
        if process.returncode not in (0, None):
            sys.stderr.write(open(log.name).read())


def main():
    if len(sys.argv) != 5:
        print(__doc__, file=sys.stderr)
        return 2
    cli, program, Monitor.program, song = sys.argv[1:]
    for tool in ("jackd", "jack_lsp"):
        if shutil.which(tool) is None:
            print("jack midi port: %s is not installed; skipped" % tool, file=sys.stderr)
            return 77
    try:
        import mido  # noqa: F401
    except ImportError:
        print("jack midi port: mido is not installed; skipped", file=sys.stderr)
        return 77
    with_window = program != "-" and shutil.which("Xvfb") and shutil.which("xdotool")

    scratch = tempfile.mkdtemp(prefix="stochord-jack-")
    server = JackServer(scratch)
    try:
        take = os.path.join(scratch, "take.mid")
        subprocess.run([cli, "generate", song, "-o", take], check=True)
        expected, music = file_events(take)
        check_cli(cli, song, server, scratch, expected, music)
        if with_window:
            check_window(program, song, server, scratch, expected, music)
        else:
            print("window: no Xvfb or xdotool; left out")
    finally:
        server.stop()
        if os.environ.get("KEEP_SCRATCH") is None:
            shutil.rmtree(scratch, ignore_errors=True)
        else:
            print("scratch kept in " + scratch)
    return 0


if __name__ == "__main__":
    sys.exit(main())
