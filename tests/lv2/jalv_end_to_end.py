#!/usr/bin/python3
"""The plug-in under jalv on a private JACK server of the dummy back end,
with jack_transport as timebase master at 150 bpm: jalv loads a saved state
that names the song, `-c take=3` chooses the take, and what jack_midi_dump
receives must be take 3 as mido reads `stochord-cli generate --take 3`,
event for event, each spaced from the first as the ticks say (160 frames a
tick at 48 kHz, 150 bpm and 120 ticks a quarter), then note-offs and All
Notes Off at the stop.

usage: jalv_end_to_end.py STOCHORD_CLI LV2_DIR SONG [PRELOAD]
PRELOAD: the sanitizer runtimes a sanitized plug-in needs in jalv."""
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77
cli, lv2_dir, song = (os.path.abspath(a) for a in sys.argv[1:4])
preload = sys.argv[4] if len(sys.argv) > 4 else ""
for tool in ("jalv", "jackd", "jack_transport", "jack_midi_dump", "jack_connect", "jack_lsp"):
    if not shutil.which(tool):
        print(f"{tool} is not installed")
        sys.exit(SKIP)
try:
    import mido
except ImportError:
    print("python3-mido is not installed")
    sys.exit(SKIP)

work = tempfile.mkdtemp(prefix="stochord-jalv-")
server = f"stochord-lv2-{os.getpid()}"
env = dict(os.environ, JACK_DEFAULT_SERVER=server, JACK_NO_START_SERVER="1", JACK_NO_AUDIO_RESERVATION="1",
           LV2_PATH=lv2_dir)
plugin_env = dict(env)
if preload:
    plugin_env.update(LD_PRELOAD=preload, ASAN_OPTIONS="detect_leaks=0:verify_asan_link_order=0")

processes = []


def ended(signum, frame):
    raise SystemExit(1)  # through the clean-up below: no server left behind


signal.signal(signal.SIGTERM, ended)
signal.signal(signal.SIGINT, ended)


def start(args, **kwargs):
    p = subprocess.Popen(args, env=kwargs.pop("env", env), **kwargs)
    processes.append(p)
    return p


def wait_for(condition, seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if condition():
            return True
        time.sleep(0.1)
    return False


def ports():
    try:
        return subprocess.run(["jack_lsp"], env=env, capture_output=True, text=True, timeout=10).stdout.split("\n")
    except subprocess.TimeoutExpired:
        return []


failure = None
try:
    song_copy = os.path.join(work, "song.skd")
    shutil.copy(song, song_copy)
    state = os.path.join(work, "state")
    os.mkdir(state)
    with open(os.path.join(state, "state.ttl"), "w") as f:
        f.write(f"""@prefix lv2: <http://lv2plug.in/ns/lv2core#> .
@prefix pset: <http://lv2plug.in/ns/ext/presets#> .
@prefix state: <http://lv2plug.in/ns/ext/state#> .

<> a pset:Preset ;
    lv2:appliesTo <urn:stochord:generator> ;
    lv2:port [ lv2:symbol "take" ; pset:value 1.0 ] ;
    state:state [ <urn:stochord:generator#song> <file://{song_copy}> ] .
""")
    midi = os.path.join(work, "take3.mid")
    subprocess.run([cli, "generate", song_copy, "--take", "3", "-o", midi], check=True)
    expected = []
    file = mido.MidiFile(midi)
    tick = 0
    for message in mido.merge_tracks(file.tracks):
        tick += message.time
        if not message.is_meta and message.type != "sysex":
            expected.append((tick, message.bytes()))

    # The machine's JACK keeps few server slots, shared with other tests:
    # a server that cannot start now is tried again a little later.
    for attempt in range(15):
        jackd = start(["jackd", "-n", server, "-d", "dummy", "-r", "48000", "-p", "256"],
                      stdout=subprocess.DEVNULL, stderr=open(os.path.join(work, "jackd.txt"), "w"))
        if wait_for(lambda: len(ports()) > 1 or jackd.poll() is not None, 30) and jackd.poll() is None:
            break
        if jackd.poll() is None:
            jackd.kill()
        jackd.wait()
        processes.remove(jackd)
        time.sleep(6)
    else:
        raise RuntimeError("the JACK server did not start: " + open(os.path.join(work, "jackd.txt")).read()[-1000:])
    dump_out = open(os.path.join(work, "dump.txt"), "w")
    dump = start(["jack_midi_dump", "-a"], stdout=dump_out, stderr=subprocess.DEVNULL)
    jalv_in = os.path.join(work, "jalv-in")
    os.mkfifo(jalv_in)
    jalv_log = open(os.path.join(work, "jalv.txt"), "w")
    jalv = start(["jalv", "-n", "stochord-e2e", "-x", "-l", state, "-c", "take=3", "urn:stochord:generator"],
                 env=plugin_env, stdin=os.open(jalv_in, os.O_RDWR), stdout=jalv_log, stderr=subprocess.STDOUT)
    if not wait_for(lambda: "stochord-e2e:midi_out" in ports() and "midi-monitor:input" in ports(), 60):
        raise RuntimeError(f"jalv's or jack_midi_dump's port did not come (jalv {'running' if jalv.poll() is None else 'ended'}, "
                           f"jack_midi_dump {'running' if dump.poll() is None else 'ended'}); ports: {ports()}; jalv said: " +
                           open(os.path.join(work, "jalv.txt")).read())
    time.sleep(0.5)
    if "stochord-e2e:midi_out" not in ports():
        raise RuntimeError("jalv went: " + open(os.path.join(work, "jalv.txt")).read())
    subprocess.run(["jack_connect", "stochord-e2e:midi_out", "midi-monitor:input"], env=env, check=True,
                   timeout=30)
    transport_in = os.path.join(work, "transport-in")
    os.mkfifo(transport_in)
    transport = start(["jack_transport"], stdin=os.open(transport_in, os.O_RDWR), stdout=subprocess.DEVNULL,
                      stderr=subprocess.DEVNULL)
    control = open(transport_in, "w")

    def say(command):
        control.write(command + "\n")
        control.flush()

    time.sleep(2)  # the song read and the take made on jalv's worker
    say("master")
    say("tempo 150")
    say("locate 0")
    time.sleep(0.5)
    say("play")
    time.sleep(14)  # the take is 12.8 s at 150 bpm
    say("stop")
    time.sleep(1)
    say("quit")

    dump_out.flush()
    received = []
    for line in open(os.path.join(work, "dump.txt")):
        m = re.match(r"\s*(\d+):\s*((?:[0-9a-fA-F]{2}\s?)+)", line)
        if m:
            received.append((int(m.group(1)), bytes.fromhex(m.group(2).replace(" ", ""))))
    if not received:
        raise AssertionError("jack_midi_dump received nothing; jalv said: " +
                             open(os.path.join(work, "jalv.txt")).read())
    # What came while rolling: the take's events from its start; then the stop.
    stop_at = next((i for i, (_, b) in enumerate(received) if b[0] & 0xF0 == 0xB0 and b[1] == 123), None)
    if stop_at is None:
        raise AssertionError("no All Notes Off at the stop")
    rolled = received[:stop_at]
    while rolled and rolled[-1][1][0] & 0xF0 == 0x80 and len(rolled) > 0:
        # the stop's note-offs, at the stop's frame
        if rolled[-1][0] != received[stop_at][0]:
            break
        rolled.pop()
    if len(rolled) != len(expected):
        raise AssertionError(f"{len(rolled)} events while rolling, take 3 has {len(expected)}")
    # Frame for frame where nothing disturbed the cycle. Two things may, on a
    # loaded machine, and neither is the plug-in's: jack_midi_dump counts
    # frames by its own cycles, so a cycle it misses puts what follows a
    # period (256 frames) early; and after an xrun jalv passes on
    # jack_transport's bar/beat/tick, which lags its frames by about 2.3 %,
    # and the plug-in follows the host. The exact frames are the lilv test's.
    first_frame = rolled[0][0]
    exact = 0
    for i, (frame, data) in enumerate(rolled):
        tick, want = expected[i]
        if list(data) != list(want):
            raise AssertionError(f"event {i}: received {data.hex()} at {frame}, take 3 has {bytes(want).hex()}")
        ideal = first_frame + tick * 160
        allowed = 1 + 256 * 2 + 0.03 * (ideal - first_frame)
        if abs(frame - ideal) > allowed:
            raise AssertionError(f"event {i} ({data.hex()}, tick {tick}) at frame {frame}, due at {ideal}")
        if i > 0 and frame < rolled[i - 1][0]:
            raise AssertionError(f"event {i} at frame {frame}, before the one before it")
        exact += abs(frame - ideal) <= 1
    print(f"{len(rolled)} events of take 3 in order, {exact} of them at their exact frame, "
          f"then the stop's {len(received) - len(rolled)} messages")
except (AssertionError, RuntimeError, subprocess.CalledProcessError, subprocess.TimeoutExpired) as e:
    failure = str(e)
finally:
    # Clients first, each waited for, then the server: JACK keeps few slots.
    for p in reversed(processes[1:]):
        if p.poll() is None:
            p.send_signal(signal.SIGTERM)
        try:
            p.wait(timeout=10)
        except subprocess.TimeoutExpired:
            p.kill()
            p.wait()
    if processes and processes[0].poll() is None:
        processes[0].send_signal(signal.SIGTERM)
        try:
            processes[0].wait(timeout=10)
        except subprocess.TimeoutExpired:
            processes[0].kill()
            processes[0].wait()
    shutil.rmtree(work, ignore_errors=True)

if failure:
    print("FAIL", failure)
    sys.exit(1)
