"""A real screen reader session: Xvfb with a window manager, the
accessibility bus, speech-dispatcher and Orca, then the program, all in a
scratch HOME. What Orca speaks is read from its debug file, the lines it
logs as "SPEECH OUTPUT:".

Run inside dbus-run-session (orca_speech.sh does that). Every process is
started here and ended here by its process id.
"""
import os
import re
import shutil
import signal
import subprocess
import sys
import time

WAIT = 60.0
SPEECH = re.compile(r"SPEECH OUTPUT: '(.*?)'(\{|$)")
GENERIC_MODULE = "GenericExecuteSynth \"echo '$DATA' >> %s\"\nAddVoice \"en\" \"MALE1\" \"echo\"\nDefaultVoice \"echo\"\n"

# Orca writes its debug file in 8 KiB blocks, so a line may wait there
# until more comes: run it with that one file opened line-buffered. It also
# refuses to start beside any other Orca of the same user, in whatever
# session: this one has a D-Bus session and a display of its own.
LINE_BUFFERED_ORCA = """
import builtins, runpy, sys
plain = builtins.open
def line_buffered(file, mode="r", *args, **kwargs):
    if isinstance(file, str) and sys.argv[1].endswith("=" + file) and "w" in mode:
        return plain(file, mode, 1)
    return plain(file, mode, *args, **kwargs)
builtins.open = line_buffered
sys.argv[0] = "/usr/bin/orca"
launcher = runpy.run_path("/usr/bin/orca", run_name="orca_launcher")
launcher["main"].__globals__["otherOrcas"] = lambda: []
sys.exit(launcher["main"]())
"""

class Skip(Exception):
    """The screen reader cannot run on this machine."""


class Session:
    def __init__(self, scratch, logs):
        self.scratch = scratch
        self.logs = logs
        self.processes = []
        self.debug_path = os.path.join(scratch, "orca-debug.out")
        self.spoken_path = os.path.join(scratch, "spoken.txt")
        self.read = 0
        self.heard = []
        self.transcript = open(os.path.join(logs, "orca-speech.log"), "w")

    # Processes ---------------------------------------------------------------

    def spawn(self, name, argv, **kwargs):
        log = open(os.path.join(self.logs, "orca-%s.log" % name), "w")
        proc = subprocess.Popen(argv, env=self.env, stdout=log, stderr=subprocess.STDOUT,
                                start_new_session=True, **kwargs)
        self.processes.append((name, proc))
        return proc

    def start(self):
        home = self.scratch
        run = os.path.join(home, "run")
        os.makedirs(run, mode=0o700, exist_ok=True)
        os.chmod(run, 0o700)
        self.env = dict(os.environ, HOME=home, XDG_RUNTIME_DIR=run,
                        XDG_CONFIG_HOME=os.path.join(home, ".config"),
                        XDG_DATA_HOME=os.path.join(home, ".local", "share"),
                        NO_AT_BRIDGE="0", GTK_MODULES="", LANG="C.UTF-8", LC_ALL="C.UTF-8")
        self.env.pop("QT_QPA_PLATFORM", None)
        self.start_display()
        self.spawn("bus", ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
        self.start_speech()
        self.spawn("wm", ["openbox"])
        self.start_orca()

    def start_display(self):
        read, write = os.pipe()
        self.spawn("xvfb", ["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24", "-noreset"],
                   pass_fds=(write,))
        os.close(write)
        digits = b""
        end = time.monotonic() + WAIT
        while not digits.endswith(b"\n") and time.monotonic() < end:
            chunk = os.read(read, 16)
            if not chunk:
                break
            digits += chunk
        os.close(read)
        if not digits.strip():
            raise Skip("Xvfb did not start")
        self.env["DISPLAY"] = ":" + digits.decode().strip()

    def start_speech(self):
        config = os.path.join(self.scratch, "speechd")
        os.makedirs(os.path.join(config, "modules"), exist_ok=True)
        with open(os.path.join(config, "speechd.conf"), "w") as f:
            f.write('AddModule "echo" "sd_generic" "echo.conf"\nDefaultModule echo\n'
                    'AudioOutputMethod "libao"\nDisableAutoSpawn\n')
        with open(os.path.join(config, "modules", "echo.conf"), "w") as f:
            f.write(GENERIC_MODULE % self.spoken_path)
        self.spawn("speechd", ["speech-dispatcher", "-s", "-t", "0", "-C", config])

    def start_orca(self):
        prefs = os.path.join(self.scratch, "orca-prefs")
        os.makedirs(prefs, exist_ok=True)
        self.orca = self.spawn("orca", ["/usr/bin/python3", "-c", LINE_BUFFERED_ORCA, "--debug-file=" + self.debug_path,
                                        "-u", prefs])
        if not self.wait_for_speech(["Screen reader on"], what="Orca to start", fatal=False):
            raise Skip("Orca did not start: see orca-orca.log")

    def start_sound(self):
        """A PulseAudio of our own with one null sink, so that a take plays
        (silently) and its playhead moves. False where there is none."""
        if shutil.which("pulseaudio") is None:
            return False
        self.spawn("pulse", ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit",
                             "--use-pid-file=no", "--system=no", "-L", "module-null-sink",
                             "-L", "module-native-protocol-unix", "--log-target=stderr"])
        socket = os.path.join(self.env["XDG_RUNTIME_DIR"], "pulse", "native")
        end = time.monotonic() + WAIT
        while time.monotonic() < end:
            if os.path.exists(socket):
                return True
            time.sleep(0.2)
        return False

    def start_program(self, argv):
        env = dict(self.env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb",
                   JACK_NO_START_SERVER="1")
        log = open(os.path.join(self.logs, "orca-program.log"), "w")
        self.program = subprocess.Popen(argv, env=env, stdout=log, stderr=subprocess.STDOUT, cwd=self.scratch)
        self.processes.append(("program", self.program))

    def end_program(self):
        self.program.kill()
        self.program.wait()

    def stop(self):
        for name, proc in reversed(self.processes):
            if proc.poll() is None:
                # Orca may ignore SIGTERM.
                proc.send_signal(signal.SIGKILL if name == "orca" else signal.SIGTERM)
        for name, proc in reversed(self.processes):
            try:
                proc.wait(timeout=20)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait()
        self.transcript.close()
        # Orca's whole debug log is what tells why a line was not spoken.
        if os.path.exists(self.debug_path):
            shutil.copy(self.debug_path, os.path.join(self.logs, "orca-debug.log"))

    # Speech ------------------------------------------------------------------

    def new_speech(self):
        """The SPEECH OUTPUT lines Orca logged since the last call."""
        try:
            with open(self.debug_path, "rb") as f:
                f.seek(self.read)
                data = f.read()
        except FileNotFoundError:
            return []
        # Only whole lines: the rest comes with the next block.
        end = data.rfind(b"\n") + 1
        self.read += end
        lines = []
        for line in data[:end].decode("utf-8", "replace").splitlines():
            match = SPEECH.search(line)
            if match:
                lines.append(match.group(1))
        for line in lines:
            self.transcript.write(line + "\n")
        self.transcript.flush()
        self.heard.extend(lines)
        return lines

    def wait_for_speech(self, words, what, since=None, fatal=True, timeout=WAIT):
        """Waits until every one of the words is heard (substrings, case as
        written) in what Orca said since `since` (a mark), and returns it."""
        start = len(self.heard) if since is None else since
        end = time.monotonic() + timeout
        while True:
            self.new_speech()
            said = " | ".join(self.heard[start:])
            if all(w in said for w in words):
                return said
            if time.monotonic() >= end:
                if fatal:
                    return None
                return None
            time.sleep(0.2)

    def mark(self):
        self.new_speech()
        return len(self.heard)

    def said_since(self, mark):
        self.new_speech()
        return " | ".join(self.heard[mark:])

    def settle(self, quiet=1.0, timeout=WAIT):
        """Waits until Orca has said nothing new for `quiet` seconds."""
        end = time.monotonic() + timeout
        count = self.mark()
        still = time.monotonic()
        while time.monotonic() < end:
            time.sleep(0.2)
            now = self.mark()
            if now != count:
                count = now
                still = time.monotonic()
            elif time.monotonic() - still >= quiet:
                return

    # Keys and windows ----------------------------------------------------------

    def xdotool(self, *args):
        return subprocess.run(["xdotool"] + list(args), env=self.env, capture_output=True, text=True)

    def wait_window(self, title, timeout=WAIT):
        pattern = "^" + re.escape(title) + "$"
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            found = self.xdotool("search", "--onlyvisible", "--name", pattern).stdout.split()
            if found:
                return found[0]
            time.sleep(0.2)
        return None

    def key(self, *strokes):
        for stroke in strokes:
            self.xdotool("key", "--clearmodifiers", stroke)
            time.sleep(0.1)

    def screenshot(self, path):
        subprocess.run(["import", "-window", "root", path], env=self.env, check=False,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
