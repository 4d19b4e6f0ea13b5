#!/usr/bin/python3
"""Plays through a real sound server and checks what it heard.

    real_sound_server.py CLI PROGRAM SHORT_SONG LONG_SONG

Starts a private PulseAudio server (its own runtime folder and home, a null
sink, no other modules) and records the null sink's monitor with parec while

  - `CLI play SHORT_SONG` plays: the sound lasts as long as the music and the
    command ends soon after it with status 0;
  - `CLI play LONG_SONG` is stopped with Ctrl+C: status 130, nothing on
    stderr, and the sound stops at once;
  - Generate is pressed in the real window of PROGRAM under Xvfb (PROGRAM
    "-" leaves this out, as do machines without Xvfb or xdotool): sound is
    heard, and the dialog closes by itself when the piece ends;

and all of it once more with ALSA given an empty configuration, so that only
the program's own way to the server is left. Exits 77 (skipped) where
pulseaudio or parec is not installed.
"""

import array
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

RATE = 44100
FRAME_BYTES = 4  # two channels of 16 bits
WINDOW = RATE // 100  # 10 ms
LOUD = 300  # peak of a window that counts as sound (about -40 dBFS)

# What the program is held to is in the comments; the limits add room for a
# busy machine, whose sound server and recorder may both be kept waiting.
LENGTH_SLACK = 0.6
END_SLACK = 1.5


def fail(message):
    print("real sound server: " + message, file=sys.stderr)
    sys.exit(1)


class Recorder:
    """parec on the null sink's monitor, with the wall-clock time of each sample."""

    def __init__(self, env, sink):
        self.chunks = []
        self.start = None  # wall-clock time of the first sample
        self.frames = 0
        self.lock = threading.Lock()
        self.first_bytes = threading.Event()
        self.process = subprocess.Popen(
            ["parec", "-d", sink + ".monitor", "--format=s16le", "--rate=%d" % RATE, "--channels=2",
             "--latency-msec=50"],
            stdout=subprocess.PIPE, env=env)
        self.thread = threading.Thread(target=self._read, daemon=True)
        self.thread.start()

    def _read(self):
        pending = b""
        while True:
            data = self.process.stdout.read1(16384)
            if not data:
                break
            now = time.time()
            pending += data
            whole = len(pending) - len(pending) % FRAME_BYTES
            with self.lock:
                self.chunks.append(pending[:whole])
                self.frames += whole // FRAME_BYTES
                # Bytes can arrive late, never early: the earliest estimate is the best.
                estimate = now - self.frames / RATE
                self.start = estimate if self.start is None else min(self.start, estimate)
            pending = pending[whole:]
            self.first_bytes.set()

    def wait_started(self, timeout=30):
        if not self.first_bytes.wait(timeout):
            fail("parec recorded nothing within %d s" % timeout)

    def loud_times(self):
        """Wall-clock times of the 10 ms windows that hold sound."""
        with self.lock:
            samples = array.array("h")
            samples.frombytes(b"".join(self.chunks))
            start = self.start
        times = []
        for first in range(0, len(samples) // 2 - WINDOW, WINDOW):
            window = samples[2 * first: 2 * (first + WINDOW)]
            if max(window) > LOUD or -min(window) > LOUD:
                times.append(start + first / RATE)
        return times

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=30)
        self.thread.join(timeout=30)


class SoundServer:
    def __init__(self, home):
        self.env = dict(os.environ)
        for name in ("PULSE_SERVER", "PULSE_SINK", "PULSE_COOKIE", "PIPEWIRE_REMOTE"):
            self.env.pop(name, None)
        runtime = os.path.join(home, "run")
        os.mkdir(runtime, 0o700)
        self.env.update(XDG_RUNTIME_DIR=runtime, HOME=home)
        self.log = open(os.path.join(home, "pulseaudio.log"), "w")
        # As root PulseAudio warns that it is meant for --system, then runs as
        # asked: -n and the modules named here are all it loads either way.
        self.process = subprocess.Popen(
            ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit",
             "--log-target=stderr", "--load=module-null-sink sink_name=heard",
             "--load=module-native-protocol-unix"],
            env=self.env, stdout=self.log, stderr=subprocess.STDOUT)
        deadline = time.time() + 30
        while subprocess.call(["pactl", "info"], env=self.env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL) != 0:
            if self.process.poll() is not None or time.time() > deadline:
                self.log.flush()
                fail("PulseAudio did not start:\n" + open(self.log.name).read())
            time.sleep(0.1)

    def stop(self):
        self.process.terminate()
        try:
            self.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.process.kill()
        self.log.close()


def music_seconds(cli, song, env, scratch):
    """How long the take lasts, read from the MIDI file by an independent reader."""
    midi = os.path.join(scratch, "take.mid")
    subprocess.run([cli, "generate", song, "-o", midi], env=env, check=True)
    length = subprocess.run(
        ["/usr/bin/python3", "-c", "import mido, sys; print(mido.MidiFile(sys.argv[1]).length)", midi],
        check=True, capture_output=True, text=True)
    return float(length.stdout)


def sound_span(recorder, after):
    times = [t for t in recorder.loud_times() if t >= after]
    if not times:
        return None
    return times[0], times[-1] + WINDOW / RATE, len(times) * WINDOW / RATE


def check_play_to_end(cli, song, env, server, scratch, label):
    music = music_seconds(cli, song, env, scratch)
    recorder = Recorder(server.env, "heard")
    recorder.wait_started()
    started = time.time()
    run = subprocess.run([cli, "play", song], env=env, capture_output=True, text=True, timeout=300)
    ended = time.time()
    time.sleep(0.5)
    recorder.stop()
    if run.returncode != 0:
        fail("%s: play ended with status %d: %s" % (label, run.returncode, run.stderr))
    span = sound_span(recorder, started)
    if span is None:
        fail("%s: nothing was heard" % label)
    first, last, loud = span
    heard = last - first
    print("%s: music %.2f s, heard %.2f s (%.2f s of it loud), from %.2f s after the start; "
          "exit %.2f s after the last sound" % (label, music, heard, loud, first - started, ended - last))
    # The sound lasts as long as the music (plus the last note's release).
    if not (music - LENGTH_SLACK <= heard <= music + LENGTH_SLACK + 0.3):
        fail("%s: heard for %.2f s, the music lasts %.2f s" % (label, heard, music))
    # The command ends within half a second of the last note.
    if ended - last > END_SLACK:
        fail("%s: play ended %.2f s after the last sound" % (label, ended - last))


def check_ctrl_c(cli, song, env, server, label):
    recorder = Recorder(server.env, "heard")
    recorder.wait_started()
    started = time.time()
    process = subprocess.Popen([cli, "play", song], env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                               text=True)
    deadline = started + 120
    while sound_span(recorder, started) is None:
        if time.time() > deadline or process.poll() is not None:
            process.kill()
            fail("%s: nothing was heard before Ctrl+C" % label)
        time.sleep(0.05)
    time.sleep(1.0)
    interrupted = time.time()
    process.send_signal(signal.SIGINT)
    out, err = process.communicate(timeout=60)
    time.sleep(1.0)
    recorder.stop()
    if process.returncode != 130 or err:
        fail("%s: after Ctrl+C status %d (not 130), stderr %r" % (label, process.returncode, err))
    first, last, _ = sound_span(recorder, started)
    print("%s: Ctrl+C %.2f s into the sound; the last sound %.2f s after it" % (label, interrupted - first,
                                                                               last - interrupted))
    # The sound stops at once: what the server still held, no ringing note.
    if last - interrupted > 0.5:
        fail("%s: sound went on %.2f s after Ctrl+C" % (label, last - interrupted))


class Display:
    def __init__(self):
        read, write = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "800x600x24", "-nolisten", "tcp"],
            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        number = b""
        with os.fdopen(read, "rb") as pipe:
            while not number.endswith(b"\n"):
                byte = pipe.read(1)
                if not byte:
                    fail("Xvfb did not start")
                number += byte
        self.name = ":" + number.decode().strip()

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=30)


def find_window(env, title, process, timeout=60):
    deadline = time.time() + timeout
    while time.time() < deadline:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % title], env=env,
                               capture_output=True, text=True)
        if found.returncode == 0 and found.stdout.split():
            return found.stdout.split()[0]
        if process.poll() is not None:
            return None
        time.sleep(0.1)
    return None


def until_gone(env, title, timeout=30):
    deadline = time.time() + timeout
    while time.time() < deadline:
        if subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % title], env=env,
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode != 0:
            return True
        time.sleep(0.1)
    return False


def press(env, window, keys):
    subprocess.run(["xdotool", "windowfocus", "--sync", window], env=env, check=True)
    subprocess.run(["xdotool", "key", "--clearmodifiers", keys], env=env, check=True)


def check_generate_in_window(program, song, env, server, scratch, music, label):
    display = Display()
    env = dict(env, DISPLAY=display.name, QT_QPA_PLATFORM="xcb")
    log = open(os.path.join(scratch, "program.log"), "w")
    process = subprocess.Popen([program, song], env=env, stdout=log, stderr=subprocess.STDOUT)
    recorder = None
    try:
        main = find_window(env, "Stochord.*", process)
        if main is None:
            fail("%s: the main window did not appear" % label)
        press(env, main, "ctrl+r")
        view = find_window(env, "Track View for Random Probabilities", process)
        if view is None:
            fail("%s: Ctrl+R did not open the Track View" % label)
        recorder = Recorder(server.env, "heard")
        recorder.wait_started()
        pressed = time.time()
        press(env, view, "alt+g")
        if find_window(env, "Generate Song", process, timeout=30) is None:
            fail("%s: Generate did not open its dialog" % label)
        # The dialog closes by itself at the end of the piece; the export question follows.
        question = find_window(env, "Save MIDI File", process, timeout=music + 60)
        if question is None:
            fail("%s: the piece did not end by itself" % label)
        ended = time.time()
        press(env, question, "Escape")
        time.sleep(0.5)
        recorder.stop()
        span = sound_span(recorder, pressed)
        if span is None:
            fail("%s: Generate was not heard" % label)
        first, last, loud = span
        print("%s: Generate heard %.2f s after the key press, for %.2f s (music %.2f s); "
              "dialog closed %.2f s after the last sound" % (label, first - pressed, last - first, music,
                                                              ended - last))
        if not (music - LENGTH_SLACK <= last - first <= music + LENGTH_SLACK + 0.3):
            fail("%s: heard for %.2f s, the music lasts %.2f s" % (label, last - first, music))
        if not until_gone(env, "Save MIDI File"):
            fail("%s: Escape did not answer the export question" % label)
        press(env, view, "Escape")
        if not until_gone(env, "Track View for Random Probabilities"):
            fail("%s: Escape did not close the Track View" % label)
        press(env, main, "alt+F4")
        if process.wait(timeout=60) != 0:
            fail("%s: the program ended with status %d" % (label, process.returncode))
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()
        log.close()
        display.stop()
        if process.returncode not in (0, None) and os.path.exists(log.name):
            sys.stderr.write(open(log.name).read())


def main():
    if len(sys.argv) != 5:
        print(__doc__, file=sys.stderr)
        return 2
    cli, program, short_song, long_song = sys.argv[1:]
    for tool in ("pulseaudio", "pactl", "parec"):
        if shutil.which(tool) is None:
            print("real sound server: %s is not installed; skipped" % tool, file=sys.stderr)
            return 77
    with_window = program != "-" and shutil.which("Xvfb") and shutil.which("xdotool")

    scratch = tempfile.mkdtemp(prefix="stochord-sound-")
    os.chmod(scratch, 0o700)
    server = SoundServer(scratch)
    try:
        empty_alsa = os.path.join(scratch, "empty-asound.conf")
        open(empty_alsa, "w").close()
        for route, extra in (("through the server", {}), ("with ALSA cut off", {"ALSA_CONFIG_PATH": empty_alsa})):
            env = dict(server.env, **extra)
            env.pop("STOCHORD_AUDIO_DRIVER", None)
            check_play_to_end(cli, short_song, env, server, scratch, "play " + route)
            check_ctrl_c(cli, long_song, env, server, "Ctrl+C " + route)
            if with_window:
                music = music_seconds(cli, short_song, env, scratch)
                check_generate_in_window(program, short_song, env, server, scratch, music, "Generate " + route)
    finally:
        server.stop()
        shutil.rmtree(scratch, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
