"""A whole session with the keyboard alone (xdotool keys, never the mouse):
a two-track song made in the Track View, its weights set in the track
settings and the rhythm dialog, one Generate, Save As; the saved file is then
read back with stochord-cli export.

    keyboard_session.py PROGRAM CLI SCRATCH_DIR [FAILURE_PICTURE]

Run with DISPLAY set to an X server (keyboard_session.sh starts one).
"""
import json
import os
import subprocess
import sys
import time

TIMEOUT = 60.0


def xdotool(*args):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True).stdout.split()


def shot_and_exit(text):
    if len(sys.argv) > 4:
        subprocess.run(["import", "-window", "root", sys.argv[4]], check=False)
    raise SystemExit("keyboard session: " + text)


def window(title, timeout=TIMEOUT):
    """The X window whose name is exactly `title`, waiting for it."""
    pattern = "^" + title.replace("[", "\\[").replace("]", "\\]").replace(".", "\\.") + "$"
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        found = xdotool("search", "--onlyvisible", "--name", pattern)
        if found:
            return found[0]
        time.sleep(0.05)
    shot_and_exit("gave up waiting for the window " + repr(title))


def gone(title):
    pattern = "^" + title.replace("[", "\\[").replace("]", "\\]").replace(".", "\\.") + "$"
    end = time.monotonic() + TIMEOUT
    while time.monotonic() < end:
        if not xdotool("search", "--onlyvisible", "--name", pattern):
            return
        time.sleep(0.05)
    shot_and_exit("the window %r did not close" % title)


def keys(title, *strokes):
    xid = window(title)
    subprocess.run(["xdotool", "windowfocus", "--sync", xid], check=True)
    for stroke in strokes:
        subprocess.run(["xdotool", "key", "--clearmodifiers", stroke], check=True)


def typed(title, text):
    xid = window(title)
    subprocess.run(["xdotool", "windowfocus", "--sync", xid], check=True)
    subprocess.run(["xdotool", "type", "--delay", "20", text], check=True)


def add_track(view, settings, weights, description, channel_steps, patch_steps, length_tabs, first=False):
    """Add in the Track View, a fresh track (not based on the selected one):
    weights typed along the keyboard with the arrow keys, the settings by
    their mnemonics, one length at full weight in the rhythm dialog."""
    keys(view, "alt+a")
    if not first:
        keys("Add Track", "alt+n")  # not based on the selected track
    window(settings)
    key = 0
    for target, weight in weights:
        # Left and Right move one key, Up an octave.
        while target - key >= 12:
            keys(settings, "Up")
            key += 12
        while key < target:
            keys(settings, "Right")
            key += 1
        keys(settings, "ctrl+a")
        typed(settings, str(weight))
    keys(settings, "alt+s", "ctrl+a")
    typed(settings, description)
    keys(settings, "alt+m", "ctrl+a")
    typed(settings, "1")
    keys(settings, "Tab", "ctrl+a")
    typed(settings, "8")
    keys(settings, "alt+d", *(["Down"] * channel_steps))
    # Alt+P: Patch and Poisson share the letter; the first press goes to Patch.
    keys(settings, "alt+p", *(["Down"] * patch_steps))
    keys(settings, "alt+r")
    keys("Rhythm Assignments", *(["Tab"] * length_tabs), "End", "alt+o")
    gone("Rhythm Assignments")
    # Alt+O: the Octave group first, then OK, which Space presses.
    keys(settings, "alt+o", "alt+o", "space")
    gone(settings)


def main():
    program, cli, scratch = sys.argv[1], sys.argv[2], sys.argv[3]
    song = os.path.join(scratch, "two.skd")
    midi = os.path.join(scratch, "two.mid")
    log = open(os.path.join(scratch, "program.log"), "w")
    proc = subprocess.Popen([program], cwd=scratch, stdout=log, stderr=log,
                            env=dict(os.environ, QT_QPA_PLATFORM="xcb"))
    try:
        keys("Stochord", "ctrl+r")
        view = "Track View for Random Probabilities"
        settings = "Edit Track Settings - Random Probabilities"
        add_track(view, settings, [(0, 50), (4, 30), (7, 20)], "Melody", 0, 0, 2, first=True)
        add_track(view, settings, [(12, 40), (19, 20)], "Bass", 1, 33, 3)

        # Generate plays (or says why there is no sound) and offers the MIDI file.
        keys(view, "alt+g")
        keys("Generate Song", "Escape")
        gone("Generate Song")
        keys("Save MIDI File", "alt+y")
        typed("File Save As", midi)
        keys("File Save As", "Return")
        gone("File Save As")
        keys(view, "Escape")
        gone(view)

        keys("Stochord", "ctrl+a")
        typed("File Save As", song)
        keys("File Save As", "Return")
        window("Stochord - [%s]" % song)
        keys("Stochord - [%s]" % song, "alt+F4")
        end = time.monotonic() + TIMEOUT
        while proc.poll() is None and time.monotonic() < end:
            time.sleep(0.05)
        if proc.poll() != 0:
            shot_and_exit("the program did not end with 0 after Alt+F4 (%s)" % proc.poll())
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()

    exported = json.loads(subprocess.run([cli, "export", song], check=True, capture_output=True, text=True).stdout)
    got = [(t["description"], t["channel"], t["patch"], t["startMeasure"], t["endMeasure"],
            [(e["to"], e["weight"]) for e in t["noteTable"]], [(e["to"], e["weight"]) for e in t["rhythmTable"]])
           for t in exported["tracks"]]
    wanted = [("Melody", 1, 0, 1, 8, [(0, 50), (4, 30), (7, 20)], [(2, 99)]),
              ("Bass", 2, 33, 1, 8, [(12, 40), (19, 20)], [(3, 99)])]
    problems = []
    if exported["mode"] != "random":
        problems.append("mode %r" % exported["mode"])
    if got != wanted:
        problems.append("tracks %r, not %r" % (got, wanted))
    with open(midi, "rb") as take:
        header = take.read(14)
    # A Standard MIDI File with the conductor track and one per song track.
    if header[:4] != b"MThd" or int.from_bytes(header[10:12], "big") != 3:
        problems.append("the MIDI file's header %r" % header)
    if problems:
        raise SystemExit("keyboard session: " + "; ".join(problems))
    print("keyboard session: two tracks made, weighted, generated and saved with the keyboard alone")


if __name__ == "__main__":
    main()
