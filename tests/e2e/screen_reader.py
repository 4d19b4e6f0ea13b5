"""Walks the program's windows over the accessibility bus, as a screen reader
reads them: every control a person operates has a name, no role is
"unknown", and states and values are those the window shows.

    screen_reader.py PROGRAM SONG.skd

Run inside a D-Bus session with an X server and the accessibility bus up
(screen_reader.sh does that). Keys go in through xdotool, never the mouse.
"""
import subprocess
import sys
import time

import pyatspi

OPERABLE = {"push button", "check box", "radio button", "combo box", "list", "scroll bar", "slider",
            "table", "table cell", "menu item", "list item", "text"}
TIMEOUT = 60.0

problems = []


def fail(text):
    problems.append(text)
    print("screen reader: " + text, file=sys.stderr)


def poll(what, find, timeout=TIMEOUT):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        try:
            found = find()
        except Exception:  # the tree changes under us while windows come and go
            found = None
        if found:
            return found
        time.sleep(0.1)
    if len(sys.argv) > 4:
        subprocess.run(["import", "-window", "root", sys.argv[4]], check=False)
    for problem in problems:
        print("screen reader: " + problem, file=sys.stderr)
    raise SystemExit("screen reader: gave up waiting for " + what)


def application():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "Stochord":
            return app
    return None


def window(title):
    app = application()
    if app is None:
        return None
    for i in range(app.childCount):
        child = app.getChildAtIndex(i)
        if child is not None and child.name == title and child.getState().contains(pyatspi.STATE_SHOWING):
            return child
    return None


def wait_window(title):
    return poll("the window " + repr(title), lambda: window(title))


def wait_gone(title):
    poll("the window " + repr(title) + " to close", lambda: window(title) is None or None)


def keys(title, *strokes):
    """Focuses the X window of that title and types the keys."""
    xid = poll("the X window " + repr(title), lambda: subprocess.run(
        ["xdotool", "search", "--onlyvisible", "--name", "^" + title.replace("[", "\\[").replace("]", "\\]") + "$"],
        capture_output=True, text=True).stdout.split())[0]
    subprocess.run(["xdotool", "windowfocus", "--sync", xid], check=True)
    for stroke in strokes:
        subprocess.run(["xdotool", "key", "--clearmodifiers", stroke], check=True)
        time.sleep(0.15)


def nodes(root):
    out = []

    def walk(node):
        if node is None:
            return
        out.append(node)
        for i in range(node.childCount):
            walk(node.getChildAtIndex(i))

    walk(root)
    return out


def labelled(node):
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY and relation.getNTargets() > 0:
            return relation.getTarget(0).name
    return ""


def check_rules(title, root):
    """No role "unknown"; every operable control that shows has a name."""
    for node in nodes(root):
        role = node.getRoleName()
        if role == "unknown":
            fail("%s: a %r has role unknown" % (title, node.name))
        state = node.getState()
        if role not in OPERABLE or not state.contains(pyatspi.STATE_SHOWING):
            continue
        if role == "text" and not state.contains(pyatspi.STATE_EDITABLE):
            continue
        name = node.name or ""
        if role == "combo box" and labelled(node):
            name = labelled(node)
        if not name.strip():
            fail("%s: a %s without a name" % (title, role))


def named(root, role, name):
    for node in nodes(root):
        if node.getRoleName() == role and node.name == name:
            return node
    fail("no %s named %r" % (role, name))
    return None


def text_of(node):
    return node.queryText().getText(0, -1) if node is not None else None


def expect(what, got, wanted):
    if got != wanted:
        fail("%s: %r, not %r" % (what, got, wanted))


def checked(node):
    return node is not None and node.getState().contains(pyatspi.STATE_CHECKED)


def main():
    program, song = sys.argv[1], sys.argv[2]
    log = open(sys.argv[3], "w") if len(sys.argv) > 3 else subprocess.DEVNULL
    env = dict(__import__("os").environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb",
               JACK_NO_START_SERVER="1")
    proc = subprocess.Popen([program, song], env=env, stdout=log, stderr=log)
    try:
        run()
    finally:
        proc.kill()
        proc.wait()
    if problems:
        sys.exit(1)
    print("screen reader: every window read as shown")


def run():
    main_title = "Stochord - [%s]" % sys.argv[2]
    main = wait_window(main_title)
    check_rules("main window", main)
    expect("the main window's role", main.getRoleName(), "frame")
    # A menu item's shortcut is its shortcut, not part of its name.
    expect("menu items named with a tab", [n.name for n in nodes(main)
                                           if n.getRoleName() == "menu item" and "\t" in (n.name or "")], [])
    song = poll("the song view", lambda: next((n for n in nodes(main) if n.getRoleName() == "list" and n.name == "Song"), None))
    lanes = [song.getChildAtIndex(i) for i in range(song.childCount)]
    expect("lane 2", lanes[1].name, "Track 2, channel 2, Acoustic Bass, Walking bass, measures 3 to 18")
    expect("the playhead's role", lanes[-1].getRoleName(), "progress bar")

    # Song view: Down steps to the second lane, which the bus hears as selected.
    keys(main_title, "Tab", "Down", "Down")
    poll("lane 2 selected", lambda: song.getChildAtIndex(1).getState().contains(pyatspi.STATE_SELECTED) or None, 20)

    # The Track View of the conditional mode; Edit without a track is an alert.
    keys(main_title, "ctrl+p")
    view = wait_window("Track View for Conditional Probabilities")
    check_rules("Track View", view)
    named(view, "list", "Track View")
    named(view, "push button", "OK")
    # The Cancel the template hides for Escape is not in what a screen reader lists.
    expect("the Track View's hidden Cancel", [n.name for n in nodes(view) if n.getRoleName() == "push button"
                                              and n.name == "Cancel"], [])
    keys("Track View for Conditional Probabilities", "alt+e")
    alert = wait_window("Edit Track")
    expect("the Edit Track box's role", alert.getRoleName(), "alert")
    # Its text is its label's, not also its description: a screen reader would say it twice.
    expect("the Edit Track box's text", [n.name for n in nodes(alert) if n.getRoleName() == "label"],
           ["You Must Select a Track First."])
    expect("the Edit Track box's description", alert.description, "")
    keys("Edit Track", "Return")
    wait_gone("Edit Track")

    # The second track's settings: key boxes named at its octave (-1), checked as its rows.
    keys("Track View for Conditional Probabilities", "End", "alt+e")
    settings_title = "Edit Track Settings - Conditional Probabilities"
    settings = wait_window(settings_title)
    check_rules("conditional track settings", settings)
    boxes = [n for n in nodes(settings) if n.getRoleName() == "check box"]
    expect("key boxes", len(boxes), 49)
    expect("key boxes' names", [b.name for b in boxes[:3]] + [boxes[24].name], ["C2", "C#2", "D2", "C4"])
    expect("checked keys", [i for i, b in enumerate(boxes) if checked(b)], [0, 7])
    expect("C2's weights", boxes[0].description, "to G2 10")
    expect("the end field", text_of(named(settings, "text", "Measure End")), "018")
    volume = named(settings, "slider", "Volume")
    expect("the volume", volume.queryValue().currentValue if volume else None, 90.0)
    named(settings, "push button", "Rhythm")
    named(settings, "push button", "Toggle")

    # Arrow keys move along the keys; the focus is on the key the bus names.
    keys(settings_title, "Right", "Right")
    poll("D2 focused", lambda: boxes[2].getState().contains(pyatspi.STATE_FOCUSED) or None, 20)

    keys(settings_title, "alt+r")
    rhythm = wait_window("Conditional Rhythm Assignments")
    check_rules("conditional rhythm", rhythm)
    expect("quarter to quarter", text_of(named(rhythm, "text", "from quarter to quarter")), "60")
    # The 36 fields are the cells of one table with the lengths as headers.
    grid = named(rhythm, "table", "Rhythm transitions")
    grid_cells = grid.queryTable()
    expect("the rhythm table's size", (grid_cells.nRows, grid_cells.nColumns, grid.childCount), (6, 6, 36))
    quarter_eighth = grid_cells.getAccessibleAt(2, 3)
    expect("cell 2, 3", (quarter_eighth.getRoleName(), quarter_eighth.name), ("text", "from quarter to eighth"))
    expect("cell quarter to quarter", text_of(grid_cells.getAccessibleAt(2, 2)), "60")
    expect("the rhythm rows", [grid_cells.getRowDescription(r) for r in range(6)],
           ["from whole", "from half", "from quarter", "from eighth", "from sixteenth", "from thirty-second"])
    expect("the rhythm columns", grid_cells.getColumnDescription(5), "to thirty-second")
    header = grid_cells.getRowHeader(4)
    expect("row 4's header", header.name if header else None, "from sixteenth")
    header = grid_cells.getColumnHeader(1)
    expect("column 1's header", header.name if header else None, "to half")
    expect("cell 2, 3 at", (grid_cells.getRowAtIndex(15), grid_cells.getColumnAtIndex(15)), (2, 3))
    expect("no field beside the table", [n.name for n in rhythm if n.getRoleName() == "text"], [])
    keys("Conditional Rhythm Assignments", "Escape")
    wait_gone("Conditional Rhythm Assignments")

    keys(settings_title, "ctrl+g")
    grid_window = poll("the transition grid", lambda: next(
        (w for w in (application() or []) if w is not None and w.name.startswith("Transition Grid")), None))
    check_rules("transition grid", grid_window)
    tables = poll("the grid's tables", lambda: [n for n in nodes(grid_window) if n.getRoleName() == "table"] or None)
    expect("the grid's tables", sorted(t.name for t in tables), ["Length transitions", "Note transitions"])
    table = next(t for t in tables if t.name == "Note transitions")
    cells = table.queryTable()
    expect("the note table's size", (cells.nRows, cells.nColumns), (49, 49))
    expect("cell C2 to G2", cells.getAccessibleAt(0, 7).name, "from C2 to G2: 10")
    expect("row 0's header", cells.getRowDescription(0), "from C2")
    subprocess.run(["xdotool", "key", "--clearmodifiers", "Escape"], check=True)
    poll("the grid to close", lambda: all(not (w.name or "").startswith("Transition Grid")
                                           for w in application() if w is not None) or None)
    keys(settings_title, "Escape")
    wait_gone(settings_title)

    # Generate: the play dialog's line is a notification, spoken as it shows; the offer that follows an alert.
    keys("Track View for Conditional Probabilities", "alt+g")
    play = wait_window("Generate Song")
    check_rules("Generate Song", play)
    line = poll("the play dialog's line", lambda: next(
        (n for n in nodes(play) if n.getRoleName() == "notification" and n.getState().contains(pyatspi.STATE_SHOWING)
         and n.name), None), 20)
    if not (line.name.startswith("No sound") or line.name == "They're playing our song!"):
        fail("the play dialog's line reads %r" % line.name)
    keys("Generate Song", "Escape")
    offer = wait_window("Save MIDI File")
    expect("the MIDI offer's role", offer.getRoleName(), "alert")
    keys("Save MIDI File", "alt+n")
    wait_gone("Save MIDI File")
    keys("Track View for Conditional Probabilities", "Escape")
    wait_gone("Track View for Conditional Probabilities")

    # With the take, lane 2 has its Mute, Solo and Keep; M and K switch them on the selected lane.
    lane = poll("lane 2's Keep",
                lambda: song.getChildAtIndex(1).childCount == 3 and song.getChildAtIndex(1) or None, 20)
    check_rules("main window with a take", main)
    buttons = [lane.getChildAtIndex(i) for i in range(lane.childCount)]
    expect("lane 2's buttons", [b.name for b in buttons], ["Mute Track 2", "Solo Track 2", "Keep Track 2"])
    # Qt's bridge reads a checkable button as a push button with a checked state.
    expect("their roles", [b.getRoleName() for b in buttons], ["push button"] * 3)
    expect("their states", [checked(b) for b in buttons], [False, False, False])
    keys(main_title, "m", "k")
    poll("Mute Track 2 and Keep Track 2 checked",
         lambda: checked(buttons[0]) and checked(buttons[2]) and not checked(buttons[1]) or None, 20)
    keys(main_title, "m")
    poll("Mute Track 2 unchecked again", lambda: not checked(buttons[0]) or None, 20)
    # Tab goes on from the lanes to the weights panel, its first line focused.
    keys(main_title, "Tab")
    weights = poll("the weights panel", lambda: next(
        (n for n in nodes(main) if n.getRoleName() == "list" and (n.name or "").startswith("Weights")), None))
    poll("the weights panel focused", lambda: weights.getState().contains(pyatspi.STATE_FOCUSED) or None, 20)
    # The first arrow lands on the first line, the next goes on.
    keys(main_title, "Right")
    poll("the weights' first line focused", lambda: weights.childCount > 1 and weights.getChildAtIndex(0)
         .getState().contains(pyatspi.STATE_FOCUSED) or None, 20)
    keys(main_title, "Right")
    poll("the weights' second line focused", lambda: weights.childCount > 1 and weights.getChildAtIndex(1)
         .getState().contains(pyatspi.STATE_FOCUSED) or None, 20)
    if len(sys.argv) > 5:
        subprocess.run(["import", "-window", "root", sys.argv[5]], check=False)
    keys(main_title, "shift+Tab")

    # A new song in the random mode: weight fields named by key, presets by shape.
    keys(main_title, "ctrl+n")
    keys("Stochord", "ctrl+r")
    random_view = "Track View for Random Probabilities"
    keys(random_view, "alt+a")
    random_title = "Edit Track Settings - Random Probabilities"
    settings = wait_window(random_title)
    check_rules("random track settings", settings)
    for shape in ("Cauchy", "Linear", "Uniform", "Gaussian", "Exponential", "Poisson"):
        named(settings, "push button", shape)
    expect("E3's weight", text_of(named(settings, "text", "Weight of E3")), " 0")
    named(settings, "push button", "Toggle")
    keys(random_title, "alt+r")
    rhythm = wait_window("Rhythm Assignments")
    check_rules("rhythm", rhythm)
    lengths = ("whole", "half", "quarter", "eighth", "sixteenth", "thirty-second")
    for length in lengths:
        named(rhythm, "scroll bar", "Weight of %s notes" % length)
    # The six bars are the rows of one table headed by their lengths.
    bars = named(rhythm, "table", "Probability Weighting")
    if bars is not None:
        bar_cells = bars.queryTable()
        expect("the bars table's size", (bar_cells.nRows, bar_cells.nColumns, bars.childCount), (6, 1, 6))
        expect("the bars' rows", [bar_cells.getRowDescription(r) for r in range(6)], list(lengths))
        quarter = bar_cells.getAccessibleAt(2, 0)
        expect("row 2's bar", (quarter.getRoleName(), quarter.name), ("scroll bar", "Weight of quarter notes"))
        header = bar_cells.getRowHeader(3)
        expect("row 3's header", header.name if header else None, "eighth")
        expect("no bar beside the table", [n.name for n in rhythm if n.getRoleName() == "scroll bar"], [])
    keys("Rhythm Assignments", "Escape")
    wait_gone("Rhythm Assignments")
    # OK without weights: the failure is an alert.
    keys(random_title, "Return")
    error = wait_window("Error!")
    expect("the error's role", error.getRoleName(), "alert")
    keys("Error!", "Return")
    wait_gone("Error!")
    keys(random_title, "Escape")
    wait_gone(random_title)
    keys(random_view, "Escape")
    wait_gone(random_view)

    # Edit, Sound Output: the built-in synthesizer's SoundFont and driver, the MIDI output's port choices.
    keys("Stochord", "alt+e", "s")
    sound = wait_window("Sound Output")
    check_rules("Sound Output", sound)
    builtin = named(sound, "radio button", "Built-in synthesizer")
    midi = named(sound, "radio button", "MIDI output")
    expect("which output is checked", (checked(builtin), checked(midi)), (True, False))
    named(sound, "radio button", "Stochord's own port \"Stochord\"")
    named(sound, "radio button", "Connect to:")
    font = named(sound, "text", "SoundFont:")
    if font is not None and not (text_of(font) and font.description):
        fail("the SoundFont field reads %r, described as %r" % (text_of(font), font.description))
    named(sound, "push button", "Choose...")
    named(sound, "push button", "Refresh")
    named(sound, "list", "Connect to:")
    keys("Sound Output", "Escape")
    wait_gone("Sound Output")


if __name__ == "__main__":
    main()
