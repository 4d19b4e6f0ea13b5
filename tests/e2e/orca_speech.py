"""What a person hears of the program through Orca: a table of key strokes
and the words Orca must speak after them (substrings of the SPEECH OUTPUT
lines it logs), and words it must not.

    orca_speech.py PROGRAM SONG.skd LOG_DIR

Run inside dbus-run-session (orca_speech.sh). Exits 77 where Orca cannot
start. Every wait polls against a deadline; nothing here sleeps for a fixed
time to let the program catch up.
"""
import os
import shutil
import signal
import sys
import tempfile
import time

import orca_session

# How long a row waits for its words: generous, for a loaded machine and a
# sanitizer build.
HEAR_WITHIN = float(os.environ.get("ORCA_SPEECH_WAIT", "45"))


class Row:
    def __init__(self, what, keys, hear=(), absent=(), window=None, later=False, once=(), again=False):
        self.what = what
        self.keys = keys.split() if isinstance(keys, str) else list(keys)
        self.hear = list(hear)
        self.absent = list(absent)
        self.once = list(once)  # heard, and only once (a value not spoken twice)
        # Pressed once more when not heard: Qt closes a menu that Alt+F has just
        # opened now and then while Orca is busy, which is no part of what is tested.
        self.again = again
        self.window = window  # the window to wait for (and focus) before the keys
        # Not heard yet: run and reported, but not failed.
        self.later = later


MAIN = "Stochord - [%s]"
TRACK_VIEW = "Track View for Random Probabilities"
SETTINGS = "Edit Track Settings - Random Probabilities"


def rows(song):
    main = MAIN % song
    return [
        # The song list says where the keyboard is as it takes the focus.
        Row("the song list on start", [], ["Song", "Track 1, channel 1, Acoustic Grand Piano"], window=main),
        Row("Down to lane 2", "Down", ["Track 2, channel 2, Acoustic Bass, Walking bass, measures 3 to 6"]),
        # The lane keeps the focus: the switch is spoken, and the lane's name says it.
        Row("M mutes lane 2", "m", ["muted"], absent=["not muted"]),
        Row("M again", "m", ["not muted"]),
        Row("S solos lane 2", "s", ["soloed"], absent=["not soloed"]),
        Row("S again", "s", ["not soloed"]),
        # Menus give their shortcut as the shortcut.
        Row("the File menu", "alt+f", ["New"], absent=["\\t", "\t"], again=True, later=True),
        Row("out of the menu", "Escape Escape", []),
        # Track View: a line reads as the song view's lanes do.
        Row("the Track View", "ctrl+r", ["Track View"], window=main),
        # A message box's text is heard once.
        Row("Edit with no line", "alt+e", ["Edit Track", "You Must Select a Track First"], window=TRACK_VIEW,
            once=["You Must Select a Track First"]),
        Row("the box put away", "Return", ["Track View"]),
        Row("Track View line 2", "Down", ["measures 3 to 6, channel 2, Acoustic Bass, Walking bass"]),
        Row("Track View line 1", "Up", ["measures 1 to 4, channel 1, Acoustic Grand Piano, Piano Melody"]),
        # The track's settings: fields say their whole text, once, and no "unselected".
        Row("the settings", "alt+e", ["Edit Track Settings", "Weight of C3"], window=TRACK_VIEW),
        Row("Tab to the next field", "Tab", ["Weight of C#3", " 0 selected"], absent=["unselected"], once=[" 0"]),
        Row("the description", "alt+s", ["Piano Melody selected"], absent=["unselected"], once=["Piano Melody"]),
        Row("the measure start", "alt+m", ["001 selected"], absent=["unselected"], once=["001"]),
        Row("the measure end", "Tab", ["Measure End", "004 selected"], absent=["unselected"], once=["004"]),
        # Drop-downs speak their value, and each change by the arrows.
        Row("the metre's first box", "alt+i", ["Time Signature", "4"]),
        Row("the metre's second box", "Tab", ["Time Signature note value", "4"], absent=["unselected"],
            later=True),
        Row("the patch", "alt+p", ["Patch combo box", "Acoust Grand Piano"]),
        Row("Down changes the patch", "Down", ["Bright Acoust Piano"]),
        Row("Up changes it back", "Up", ["Acoust Grand Piano"]),
        Row("the channel", "alt+d", ["MIDI Channel combo box", "1"]),
        Row("the open list", "alt+Down", ["List with 16 items. | 1"]),
        Row("the open list closed", "Escape", []),
        # The tempo bar moves as it shows: Right and Up raise, Left and Down lower.
        Row("the tempo bar", "alt+t", ["Tempo", "120"]),
        Row("Right raises the tempo", "Right", ["121"]),
        Row("Up raises the tempo", "Up", ["122"]),
        Row("Left lowers the tempo", "Left", ["121"]),
        Row("Down lowers the tempo", "Down", ["120"]),
        # The octave radios are a group; the arrows choose.
        Row("the octave group", "alt+o", ["Octave Displacement", "0"]),
        Row("Right chooses +1", "Right", ["+1", "selected"], absent=["not selected"]),
        Row("Left chooses 0 again", "Left", ["0", "selected"], absent=["not selected"]),
        # A preset is named once.
        Row("a preset", "alt+e", ["Exponential push button"], absent=["Expon Exponential", "Expon."]),
        # Back from a dialog the list says its current line.
        Row("the settings put away", "Escape", ["Track View", "measures 1 to 4, channel 1"]),
        # Generate without a sound device: the reason is spoken as it shows.
        Row("Generate", "alt+g", ["Generate Song", "No sound device could be opened"], window=TRACK_VIEW),
        Row("the MIDI offer", "Escape", ["Save MIDI File"]),
        Row("no to the offer", "alt+n", ["Track View"]),
        # After a dialog the list says where the keyboard is, the lane now with its take.
        Row("back to the song", "Escape", ["Song", "Track 2, channel 2", "in take 1"]),
    ]


def rows_with_sound(song):
    main = MAIN % song
    return [
        Row("the song with a sound server", [], ["Song", "Track 1"], window=main),
        # While a take plays each measure is said as it begins, not as a percentage now and then.
        Row("F5 plays a take", "F5", ["measure 1 of 6"]),
        Row("the next measure", [], ["measure 2 of 6"]),
        Row("Space stops it", "space", []),
    ]


def heard_all(said, words):
    return all(w in said for w in words)


def stop_on_signal(number, frame):
    # ctest's timeout ends us with SIGTERM: end what we started on the way out.
    raise SystemExit(1)


def main():
    signal.signal(signal.SIGTERM, stop_on_signal)
    program, song, logs = sys.argv[1], sys.argv[2], sys.argv[3]
    os.makedirs(logs, exist_ok=True)
    scratch = tempfile.mkdtemp(prefix="orca-")
    session = orca_session.Session(scratch, logs)
    failures, waiting, now_heard = [], [], []
    try:
        try:
            session.start()
        except orca_session.Skip as reason:
            print("orca speech: %s; skipped" % reason, file=sys.stderr)
            return 77
        session.start_program([program, song])
        run_rows(session, rows(song), failures, waiting, now_heard)
        # Again with a sound server, so that a take plays.
        session.end_program()
        if session.start_sound():
            session.start_program([program, song])
            run_rows(session, rows_with_sound(song), failures, waiting, now_heard)
        else:
            print("orca speech: no pulseaudio: the rows of a playing take were not run", file=sys.stderr)
    finally:
        if failures:
            session.screenshot(os.path.join(logs, "orca-failure.png"))
        session.stop()
        shutil.rmtree(scratch, ignore_errors=True)
    for what in now_heard:
        print("orca speech: now heard, turn the row on: " + what, file=sys.stderr)
    for report in waiting:
        print("orca speech: not heard yet: " + report, file=sys.stderr)
    for report in failures:
        print("orca speech: FAILED " + report, file=sys.stderr)
    if failures:
        return 1
    print("orca speech: every row heard")
    return 0


def run_rows(session, table, failures, waiting, now_heard):
    for row in table:
        mark = session.mark()
        if row.window is not None and session.wait_window(row.window) is None:
            failures.append("%s: the window %r never showed" % (row.what, row.window))
            break
        session.key(*row.keys)
        # A row not heard yet fails anyway: no need to wait the whole deadline.
        deadline = min(HEAR_WITHIN, 10.0) if row.later else HEAR_WITHIN
        said = session.wait_for_speech(row.hear, row.what, since=mark, timeout=deadline)
        if said is None and row.again:
            session.key(*row.keys)
            said = session.wait_for_speech(row.hear, row.what, since=mark, timeout=deadline)
        if said is not None and (row.absent or row.once):
            session.settle(1.0, timeout=HEAR_WITHIN)
            said = session.said_since(mark)
        heard = said if said is not None else session.said_since(mark)
        missing = [w for w in row.hear if w not in heard]
        unwanted = [w for w in row.absent if w in heard] + [w + " twice" for w in row.once if heard.count(w) > 1]
        verdict = "ok" if not missing and not unwanted else "FAIL"
        line = "%-32s %-18s %s -> %r" % (row.what, " ".join(row.keys), verdict, heard)
        print("orca speech: " + line, file=sys.stderr)
        if verdict == "ok" and row.later:
            now_heard.append(row.what)
        elif verdict != "ok":
            report = "%s: missing %r, unwanted %r in %r" % (row.what, missing, unwanted, heard)
            (waiting if row.later else failures).append(report)


if __name__ == "__main__":
    sys.exit(main())
