#!/usr/bin/python3
"""The plug-in in a real DAW: Ardour, headless through ardour7-lua on its
dummy audio back end. A session gets a MIDI track with the plug-in, loaded
from an LV2 preset that names the song and take 3, and a second MIDI track
that records the first one's output while the transport rolls at Ardour's
default 120 bpm. The recorded file, read by mido, must be take 3 as mido
reads `stochord-cli generate --take 3`, quarter note for quarter note (the
song's own tempo is 150 bpm: the host's rules), up to where recording
stopped.

Ardour records in its own way, which the comparison allows: 19200 ticks a
quarter, bank selects before each program change, note-ons of velocity 0
as note-offs of velocity 64, and the messages of one instant in an order
of its own.

usage: ardour_session.py STOCHORD_CLI LV2_DIR SONG [SANITIZED]
SANITIZED (any word): the plug-in is built with the sanitizers. Ardour does
not start with their runtimes loaded into it, so the test is skipped there;
scripts/test.sh runs it in the clang build, which has none."""
import collections
import os
import shutil
import subprocess
import sys
import tempfile

SKIP = 77
cli, lv2_dir, song = (os.path.abspath(a) for a in sys.argv[1:4])
if len(sys.argv) > 4 and sys.argv[4]:
    print("a sanitized plug-in cannot be loaded into Ardour (see usage)")
    sys.exit(SKIP)
if not shutil.which("ardour7-lua"):
    print("ardour7-lua (Debian's ardour) is not installed")
    sys.exit(SKIP)
try:
    import mido
except ImportError:
    print("python3-mido is not installed")
    sys.exit(SKIP)

ROLL_SECONDS = 15


def channel_messages(path):
    """(quarter notes, kind) of every channel message; kind ignores what
    Ardour changes."""
    file = mido.MidiFile(path)
    tick = 0
    found = []
    for message in mido.merge_tracks(file.tracks):
        tick += message.time
        if message.is_meta or message.type == "sysex":
            continue
        data = message.bytes()
        status = data[0] & 0xF0
        if status == 0xB0 and data[1] in (0, 32):
            continue  # Ardour's bank selects
        if status == 0x90 and data[2] == 0 or status == 0x80:
            data = [0x80 | (data[0] & 0x0F), data[1]]
        found.append((tick / file.ticks_per_beat, tuple(data)))
    return found


def by_instant(messages):
    instants = collections.OrderedDict()
    for quarters, data in messages:
        instants.setdefault(round(quarters, 3), []).append(data)
    return [(q, sorted(d)) for q, d in instants.items()]


work = tempfile.mkdtemp(prefix="stochord-ardour-")
try:
    song_copy = os.path.join(work, "song.skd")
    shutil.copy(song, song_copy)
    take = os.path.join(work, "take3.mid")
    subprocess.run([cli, "generate", song_copy, "--take", "3", "-o", take], check=True)

    presets = os.path.join(work, "presets", "stochord-test.lv2")
    os.makedirs(presets)
    with open(os.path.join(presets, "manifest.ttl"), "w") as f:
        f.write("""@prefix lv2: <http://lv2plug.in/ns/lv2core#> .
@prefix pset: <http://lv2plug.in/ns/ext/presets#> .
@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .
<urn:stochord:test#take3> a pset:Preset ; lv2:appliesTo <urn:stochord:generator> ; rdfs:seeAlso <take3.ttl> .
""")
    with open(os.path.join(presets, "take3.ttl"), "w") as f:
        f.write(f"""@prefix lv2: <http://lv2plug.in/ns/lv2core#> .
@prefix pset: <http://lv2plug.in/ns/ext/presets#> .
@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .
@prefix state: <http://lv2plug.in/ns/ext/state#> .
<urn:stochord:test#take3> a pset:Preset ;
    rdfs:label "Take 3" ;
    lv2:appliesTo <urn:stochord:generator> ;
    lv2:port [ lv2:symbol "take" ; pset:value 3.0 ] ;
    state:state [ <urn:stochord:generator#song> <file://{song_copy}> ] .
""")
    session = os.path.join(work, "session")
    script = os.path.join(work, "session.lua")
    with open(script, "w") as f:
        f.write(f"""
AudioEngine:set_backend("None (Dummy)", "", "")
local s = create_session("{session}", "session", 48000)
assert(s, "no session")
local function midi_track(name)
    local one = ARDOUR.ChanCount(ARDOUR.DataType("midi"), 1)
    return s:new_midi_track(one, one, true, ARDOUR.PluginInfo(), nil, nil, 1, name,
                            ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true, false):front()
end
local gen = midi_track("generator")
local rec = midi_track("recorder")
local p = ARDOUR.LuaAPI.new_plugin(s, "urn:stochord:generator", ARDOUR.PluginType.LV2, "Take 3")
assert(not p:isnil(), "the plug-in was not found")
gen:add_processor_by_index(p, 0, nil, true)
gen:output():disconnect_all(nil)
rec:input():disconnect_all(nil)
gen:output():nth(0):connect(rec:input():nth(0):name())
rec:rec_enable_control():set_value(1, PBD.GroupControlDisposition.NoGroup)
ARDOUR.LuaAPI.usleep(2000000) -- the song read and the take made on the worker
s:maybe_enable_record(false)
s:request_locate(0, false, ARDOUR.LocateTransportDisposition.MustStop, ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep(500000)
s:request_roll(ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep({ROLL_SECONDS} * 1000000)
s:request_stop(false, false, ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep(1000000)
s:save_state("", false, false, false, false, false)
print("session done")
close_session()
""")
    env = dict(os.environ, LV2_PATH=":".join([lv2_dir, os.path.join(work, "presets"), "/usr/lib/lv2"]),
               HOME=work, XDG_CONFIG_HOME=os.path.join(work, "config"))
    # ardour7-lua may abort on its way out once the work is done: judged by
    # what it printed and wrote.
    run = subprocess.run(["ardour7-lua", script], env=env, capture_output=True, text=True, timeout=180)
    recorded = [os.path.join(d, f) for d, _, files in os.walk(session) for f in files if f.endswith(".mid")]
    if "session done" not in run.stdout or len(recorded) != 1:
        print("FAIL Ardour did not record one file:", recorded, run.stdout[-2000:], run.stderr[-2000:])
        sys.exit(1)

    got = by_instant(channel_messages(recorded[0]))
    # Up to well before the stop: recording ends as the transport stops.
    limit = (ROLL_SECONDS - 2) * 2
    want = [(q, d) for q, d in by_instant(channel_messages(take)) if q < limit]
    got = [(q, d) for q, d in got if q < limit]
    if len(want) < 10:
        print(f"FAIL take 3 has only {len(want)} instants in {limit} quarters")
        sys.exit(1)
    for i, (expected, received) in enumerate(zip(want, got)):
        # One frame at 120 bpm is 1/24000 quarter.
        if abs(expected[0] - received[0]) > 0.001 or expected[1] != received[1]:
            print(f"FAIL instant {i}: recorded {received}, take 3 has {expected}")
            sys.exit(1)
    if len(got) != len(want):
        print(f"FAIL recorded {len(got)} instants, take 3 has {len(want)} before quarter {limit}")
        sys.exit(1)
    print(f"{len(want)} instants of take 3 recorded by Ardour at their quarter notes")
finally:
    shutil.rmtree(work, ignore_errors=True)
