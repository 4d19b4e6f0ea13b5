"""Times Generate as a user hears it: from the key press (Alt+G in the Track
View of the real window, under Xvfb) to the first sound on a recording of a
private PulseAudio server's null sink. Each run starts the program afresh,
lets it settle, opens the Track View with Ctrl+R (the first input, which
starts the synthesizer's load), starts the recording, presses Alt+G and ends
the program once it is heard.

Then the same recording's own floor: pacat, started and playing at once.

The key's time is taken just before `xdotool key` is started (the window
already focused), so the figure includes xdotool's own start, a few ms. The
recording's start is the smallest (arrival time - duration so far) over the
blocks parec hands over; sound is looked for in 10 ms windows.

usage: /usr/bin/python3 bench/generate_key_bench.py BUILD_DIR [RUNS]
  (BUILD_DIR: a release build with app/stochord and cli/stochord-cli)"""

import os
import pathlib
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

SOURCE = pathlib.Path(__file__).resolve().parent.parent
sys.path.insert(0, str(SOURCE / "tests" / "playback"))
from real_sound_server import Display, Recorder, SoundServer, find_window, sound_span  # noqa: E402

SONG = SOURCE / "tests" / "playback" / "data" / "six-seconds.skd"


def one_run(program, env, server, scratch):
    log = open(os.path.join(scratch, "program.log"), "w")
    process = subprocess.Popen([program, str(SONG)], env=env, stdout=log, stderr=subprocess.STDOUT)
    recorder = None
    try:
        main = find_window(env, "Stochord.*", process)
        if main is None:
            sys.exit("generate_key_bench: the main window did not appear")
        time.sleep(1.5)  # settled; the synthesizer loads at the first input, the next key
        subprocess.run(["xdotool", "windowfocus", "--sync", main], env=env, check=True)
        subprocess.run(["xdotool", "key", "ctrl+r"], env=env, check=True)
        view = find_window(env, "Track View for Random Probabilities", process)
        if view is None:
            sys.exit("generate_key_bench: Ctrl+R did not open the Track View")
        recorder = Recorder(server.env, "heard")
        recorder.wait_started()
        subprocess.run(["xdotool", "windowfocus", "--sync", view], env=env, check=True)
        time.sleep(0.3)
        pressed = time.time()
        subprocess.run(["xdotool", "key", "alt+g"], env=env, check=True)
        deadline = pressed + 10
        span = None
        while span is None and time.time() < deadline:
            time.sleep(0.05)
            span = sound_span(recorder, pressed)
        if span is None:
            sys.exit("generate_key_bench: Generate was not heard")
        if os.environ.get("KEY_BENCH_DEBUG"):
            print("pressed %.6f heard %.6f" % (pressed, span[0]), file=sys.stderr)
        return span[0] - pressed
    finally:
        if recorder is not None:
            recorder.stop()
        process.kill()
        process.wait()
        log.close()


def pacat_run(server, scratch):
    """The method's own floor: pacat started, playing a loud tone at once."""
    tone = os.path.join(scratch, "tone.raw")
    if not os.path.exists(tone):
        with open(tone, "wb") as out:
            out.write(b"".join((b"\x40\x1f" if (i // 50) % 2 else b"\xc0\xe0") * 2 for i in range(44100)))
    recorder = Recorder(server.env, "heard")
    recorder.wait_started()
    time.sleep(0.3)
    started = time.time()
    player = subprocess.Popen(["pacat", "--format=s16le", "--rate=44100", "--channels=2", "-d", "heard", tone],
                              env=server.env)
    time.sleep(0.5)
    span = sound_span(recorder, started - 1.0)
    player.kill()
    player.wait()
    recorder.stop()
    return span[0] - started if span else float("nan")


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    build = pathlib.Path(sys.argv[1]).resolve()
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 7
    for tool in ("pulseaudio", "pactl", "parec", "Xvfb", "xdotool"):
        if shutil.which(tool) is None:
            sys.exit(f"generate_key_bench: {tool} is not installed")
    scratch = tempfile.mkdtemp(prefix="stochord-key-bench-")
    os.chmod(scratch, 0o700)
    server = SoundServer(scratch)
    display = Display()
    env = dict(server.env, DISPLAY=display.name, QT_QPA_PLATFORM="xcb")
    env.pop("STOCHORD_AUDIO_DRIVER", None)
    try:
        holder = subprocess.Popen(["xdotool", "sleep", "100000"], env=env)
        times = [one_run(str(build / "app" / "stochord"), env, server, scratch) for _ in range(runs)]
        floor = [pacat_run(server, scratch) for _ in range(5)]
        holder.kill()
        holder.wait()
    finally:
        display.stop()
        server.stop()
        shutil.rmtree(scratch, ignore_errors=True)
    print(f"{runs} runs, load average {os.getloadavg()[0]:.1f}")
    print("Generate key to first sound: median %.0f ms (runs: %s)" %
          (statistics.median(times) * 1000, ", ".join("%.0f" % (t * 1000) for t in times)))
    # A new stream on the null sink is mixed into what it had already rendered,
    # so this recording reads a few ms early: pacat, which needs a few ms to
    # start, is "heard" about when it is started.
    print("pacat start to first sound on the same recording: median %.0f ms" % (statistics.median(floor) * 1000))


if __name__ == "__main__":
    main()
