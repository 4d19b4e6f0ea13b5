#!/usr/bin/python3
"""The built-in synthesizer on a system where JACK is the only sound server.

Usage: jack_synth_outputs.py STOCHORD-CLI SONG

A private JACK server (dummy back end) and no other way to sound: ALSA given
an empty configuration, no PulseAudio or PipeWire to reach. While `play SONG`
runs, `jack_lsp -c` must show the synthesizer's outputs connected to the
server's playback ports, whether the jack driver was named or reached in
turn; STOCHORD_JACK_AUTOCONNECT=0 leaves them unconnected; and on a server
with no playback ports at all, play says in one line that nothing will be
heard. Exits 77 (skipped) where jackd is missing.
"""

import os
import shutil
import subprocess
import sys
import tempfile

from jack_midi_port import JackServer, wait_for


def fail(message):
    print("jack synth outputs: " + message, file=sys.stderr)
    sys.exit(1)


def jack_only_env(server, scratch):
    """The server's environment with every other way to sound cut off."""
    empty = os.path.join(scratch, "empty-alsa.conf")
    open(empty, "w").close()
    runtime = os.path.join(scratch, "runtime")
    os.makedirs(runtime, mode=0o700, exist_ok=True)
    env = dict(server.env, ALSA_CONFIG_PATH=empty, XDG_RUNTIME_DIR=runtime, HOME=runtime,
               PULSE_SERVER="unix:" + os.path.join(scratch, "no-pulse"))
    for name in ("PIPEWIRE_REMOTE", "STOCHORD_AUDIO_DRIVER", "STOCHORD_JACK_AUTOCONNECT"):
        env.pop(name, None)
    return env


def connections(env):
    """{port: [connected ports]} as jack_lsp -c prints them."""
    listed = subprocess.run(["jack_lsp", "-c"], env=env, capture_output=True, text=True).stdout
    graph = {}
    port = None
    for line in listed.splitlines():
        if line.startswith("   "):
            graph[port].append(line.strip())
        else:
            port = line.strip()
            graph[port] = []
    return graph


def synth_outputs(graph):
    return {port: peers for port, peers in graph.items() if port.startswith("Stochord:")}


def play_and_look(cli, song, env, label):
    """Runs play; returns its outputs' connections seen while it played, its status and stderr."""
    process = subprocess.Popen([cli, "play", song], env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                               text=True)
    seen = {}

    # The ports appear a moment before they are connected: gather every peer
    # seen over the run, and stop looking once both outputs have one.
    def look():
        for port, peers in synth_outputs(connections(env)).items():
            seen[port] = sorted(set(seen.get(port, [])) | set(peers))
        return (len(seen) >= 2 and all(seen.values())) or process.poll() is not None

    if not wait_for(look, 60, 0.1):
        process.kill()
        fail("%s: the synthesizer's outputs were never connected, and play did not end" % label)
    _, err = process.communicate(timeout=120)
    return seen, process.returncode, err


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    cli, song = sys.argv[1:]
    for tool in ("jackd", "jack_lsp"):
        if shutil.which(tool) is None:
            print("jack synth outputs: %s is not installed; skipped" % tool, file=sys.stderr)
            return 77
    scratch = tempfile.mkdtemp(prefix="stochord-jack-synth-")
    try:
        server = JackServer(scratch, period=256)
        try:
            env = jack_only_env(server, scratch)
            cases = [
                ("named", dict(env, STOCHORD_AUDIO_DRIVER="jack"), True),
                ("reached in turn", env, True),
                ("told not to connect", dict(env, STOCHORD_AUDIO_DRIVER="jack", STOCHORD_JACK_AUTOCONNECT="0"),
                 False),
            ]
            for label, case_env, connected in cases:
                seen, status, err = play_and_look(cli, song, case_env, label)
                if status != 0 or err:
                    fail("%s: status %d, stderr %r" % (label, status, err))
                wanted = {"Stochord:left": ["system:playback_1"], "Stochord:right": ["system:playback_2"]}
                if not connected:
                    wanted = {port: [] for port in wanted}
                if seen != wanted:
                    fail("%s: while it played jack_lsp -c showed %r, not %r" % (label, seen, wanted))
                print("%s: %s" % (label, seen))
        finally:
            server.stop()

        # No playback port to connect to: played, but said.
        server = JackServer(scratch, "-P", "0", period=256)
        try:
            env = dict(jack_only_env(server, scratch), STOCHORD_AUDIO_DRIVER="jack")
            seen, status, err = play_and_look(cli, song, env, "no playback ports")
            if status != 0 or err.count("\n") != 1 or "Nothing will be heard" not in err or \
                    "no playback port" not in err:
                fail("no playback ports: status %d, stderr %r" % (status, err))
            print("no playback ports: " + err.strip())
        finally:
            server.stop()
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
