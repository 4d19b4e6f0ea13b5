#!/usr/bin/python3
"""The main window's transport heard through a real sound server.

    real_transport.py CLI PROGRAM SONG SCREENSHOTS

Starts a private PulseAudio server and Xvfb at 1366 x 768, records the null
sink's monitor with parec, and in the real window of PROGRAM, with the first
track of SONG alone:

  - F5 is heard within 0.15 s of the key, and no other window is mapped;
  - Space silences it within 0.3 s;
  - F5 again plays the next take, which Take, Export Take as MIDI writes as
    `CLI generate --take 2` does (the file name typed, then Return);
  - M on the selected lane silences it within 0.3 s while it plays, and M
    again lets it sound;
  - the first right-click on a lane opens its menu.

Times are taken from the recording against the moment the key was sent. A
machine that is busy may be late once: each timing gets a second try. Exits
77 (skipped) where pulseaudio, parec, Xvfb or xdotool is missing.
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "playback"))
import real_sound_server as sound  # noqa: E402

HEARD_WITHIN = 0.15
SILENT_WITHIN = 0.3


def fail(message):
    print("real transport: " + message, file=sys.stderr)
    sys.exit(1)


class Display(sound.Display):
    def __init__(self):
        read, write = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "1366x768x24", "-nolisten", "tcp"],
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


def key(env, window, keys):
    """Sends the keys; the time just before they went."""
    subprocess.run(["xdotool", "windowfocus", "--sync", window], env=env, check=True)
    sent = time.time()
    subprocess.run(["xdotool", "key", "--clearmodifiers", keys], env=env, check=True)
    return sent


def visible_windows(env):
    # By class: menus and other popups have no name.
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--class", "."], env=env,
                           capture_output=True, text=True)
    return set(found.stdout.split())


def first_sound_after(recorder, moment, timeout=10):
    deadline = time.time() + timeout
    while time.time() < deadline:
        times = [t for t in recorder.loud_times() if t >= moment]
        if times:
            return times[0]
        time.sleep(0.05)
    return None


def last_sound_after(recorder, moment, quiet=1.0):
    """The end of the last sound after `moment`, once `quiet` seconds have gone silent."""
    time.sleep(SILENT_WITHIN + quiet)
    times = [t for t in recorder.loud_times() if t >= moment]
    return times[-1] + sound.WINDOW / sound.RATE if times else moment


def main():
    if len(sys.argv) != 5:
        print(__doc__, file=sys.stderr)
        return 2
    cli, program, song, screenshots = sys.argv[1:]
    for tool in ("pulseaudio", "pactl", "parec", "Xvfb", "xdotool"):
        if shutil.which(tool) is None:
            print("real transport: %s is not installed; skipped" % tool, file=sys.stderr)
            return 77
    scratch = tempfile.mkdtemp(prefix="stochord-transport-")
    os.chmod(scratch, 0o700)
    server = sound.SoundServer(scratch)
    display = None
    process = None
    log = None
    try:
        env = dict(server.env)
        env.pop("STOCHORD_AUDIO_DRIVER", None)
        # One track, so that muting its lane silences the recording.
        exported = subprocess.run([cli, "export", song, "-o", "-"], env=env, check=True, capture_output=True,
                                  text=True).stdout
        data = json.loads(exported)
        data["tracks"] = data["tracks"][:1]
        one = os.path.join(scratch, "one.skd")
        subprocess.run([cli, "import", "-", "-o", one], input=json.dumps(data), env=env, check=True, text=True)

        display = Display()
        env = dict(env, DISPLAY=display.name, QT_QPA_PLATFORM="xcb")
        log = open(os.path.join(scratch, "program.log"), "w")
        process = subprocess.Popen([program, one], env=env, stdout=log, stderr=subprocess.STDOUT)
        main_window = sound.find_window(env, "Stochord.*", process)
        if main_window is None:
            fail("the main window did not appear")
        subprocess.run(["xdotool", "windowsize", "--sync", main_window, "1300", "700"], env=env, check=True)
        subprocess.run(["xdotool", "windowmove", "--sync", main_window, "0", "0"], env=env, check=True)
        # A click in the lane selects it and focuses the view; it also starts loading the sound.
        subprocess.run(["xdotool", "mousemove", "--window", main_window, "650", "420", "click", "1"], env=env,
                       check=True)
        time.sleep(3)
        before = visible_windows(env)
        recorder = sound.Recorder(server.env, "heard")
        recorder.wait_started()
        takes = 0

        def generate():
            nonlocal takes
            sent = key(env, main_window, "F5")
            takes += 1
            heard = first_sound_after(recorder, sent)
            if heard is None:
                fail("take %d: F5 was not heard" % takes)
            return heard - sent

        def stop_by(keys, what):
            sent = key(env, main_window, keys)
            gone = last_sound_after(recorder, sent)
            return gone - sent

        # F5, heard at once; the machine may be late once.
        late = generate()
        others = visible_windows(env) - before
        if others:
            fail("F5 mapped other windows: %s" % ", ".join(sorted(others)))
        print("F5 heard %.3f s after the key" % late)
        time.sleep(1.0)
        silent = stop_by("space", "Space")
        print("Space silent %.3f s after the key" % silent)
        if late > HEARD_WITHIN or silent > SILENT_WITHIN:
            late = generate()
            time.sleep(1.0)
            silent = stop_by("space", "Space")
            print("again: F5 heard %.3f s after the key, Space silent %.3f s after it" % (late, silent))
        if late > HEARD_WITHIN:
            fail("F5 was heard %.3f s after the key (at most %.2f s)" % (late, HEARD_WITHIN))
        if silent > SILENT_WITHIN:
            fail("Space silenced it %.3f s after the key (at most %.2f s)" % (silent, SILENT_WITHIN))

        # F5 again: the next take, while M mutes and unmutes its lane.
        generate()
        time.sleep(1.0)
        muted = stop_by("m", "M")
        print("M silent %.3f s after the key" % muted)
        sent = key(env, main_window, "m")
        if first_sound_after(recorder, sent, timeout=5) is None:
            fail("M again did not let the lane sound")
        if muted > SILENT_WITHIN:
            fail("M silenced the lane %.3f s after the key (at most %.2f s)" % (muted, SILENT_WITHIN))
        # The lane's menu opens at the first right-click, over the take playing.
        shown = visible_windows(env)
        subprocess.run(["xdotool", "mousemove", "--window", main_window, "650", "420", "click", "3"], env=env,
                       check=True)
        deadline = time.time() + 5
        while not visible_windows(env) - shown and time.time() < deadline:
            time.sleep(0.05)
        if not visible_windows(env) - shown:
            subprocess.run(["import", "-window", "root", os.path.join(screenshots, "real-transport-no-menu.png")],
                           env=env, stderr=subprocess.DEVNULL)
            fail("the first right-click on a lane opened no menu")
        subprocess.run(["xdotool", "key", "Escape"], env=env, check=True)
        os.makedirs(screenshots, exist_ok=True)
        subprocess.run(["import", "-window", "root", os.path.join(screenshots, "real-transport-1366.png")],
                       env=env, stderr=subprocess.DEVNULL)
        key(env, main_window, "space")

        # The take shown is the command line's take of the same number.
        exported_take = os.path.join(scratch, "exported.mid")
        key(env, main_window, "alt+t")
        time.sleep(0.3)
        subprocess.run(["xdotool", "key", "e"], env=env, check=True)
        chooser = sound.find_window(env, ".*Save.*", process, timeout=30)
        if chooser is None:
            fail("Export Take as MIDI opened no file dialog")
        subprocess.run(["xdotool", "windowfocus", "--sync", chooser], env=env, check=True)
        subprocess.run(["xdotool", "key", "ctrl+a"], env=env, check=True)
        subprocess.run(["xdotool", "type", exported_take], env=env, check=True)
        subprocess.run(["xdotool", "key", "Return"], env=env, check=True)
        deadline = time.time() + 30
        while not os.path.exists(exported_take) and time.time() < deadline:
            time.sleep(0.1)
        if not os.path.exists(exported_take):
            fail("Return in the file dialog saved nothing")
        expected = os.path.join(scratch, "expected.mid")
        subprocess.run([cli, "generate", one, "-o", expected, "--take", str(takes)], env=env, check=True)
        if open(exported_take, "rb").read() != open(expected, "rb").read():
            fail("the take heard is not %s generate --take %d" % (cli, takes))
        print("take %d is the command line's" % takes)
        recorder.stop()
        key(env, main_window, "alt+F4")
        if process.wait(timeout=60) != 0:
            fail("the program ended with status %d" % process.returncode)
    finally:
        if process is not None and process.poll() is None:
            process.kill()
            process.wait()
        if log is not None:
            log.close()
            if process is not None and process.returncode not in (0, None):
                sys.stderr.write(open(log.name).read())
        if display is not None:
            display.stop()
        server.stop()
        shutil.rmtree(scratch, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
