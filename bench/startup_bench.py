"""Times the desktop program from exec to its main window mapped, against a
bare Qt 6 window built with the same Qt, and the CPU each spends in its first
3 s left idle. Runs under a private Xvfb that a second client holds open (so
that the server does not reset between runs); the window is looked for with
`xdotool search --onlyvisible` every few milliseconds. Runs alternate between
the two programs; the figures are medians, and the ratio is the median of the
per-pair ratios, so that a machine whose load drifts still compares fairly.

Both programs get a private session bus, as a desktop session has one.
Without it (--no-session-bus) every Qt program here has libdbus autolaunch
a bus through the X display: a fork and exec of dbus-launch at every start,
which no desktop session makes and which a window with a menu bar waits for
longer (Qt asks the bus whether a global menu bar is there).

Started with no song (the default), the program loads its synthesizer only
at the first key or click, so left idle it loads none; --song FILE starts it
with a song to open, and it loads the synthesizer once its window is shown.

usage: /usr/bin/python3 bench/startup_bench.py [--no-session-bus] [--song FILE] BUILD_DIR [RUNS]
  (BUILD_DIR: a release build with app/stochord and bench/bare_qt_window)"""

import os
import pathlib
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

POLL_SECONDS = 0.004
IDLE_SECONDS = 3.0


def start_display():
    """A private Xvfb and a client that keeps it from resetting."""
    for number in range(90, 140):
        if not os.path.exists(f"/tmp/.X11-unix/X{number}") and not os.path.exists(f"/tmp/.X{number}-lock"):
            break
    display = f":{number}"
    server = subprocess.Popen(["Xvfb", display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                              stderr=subprocess.DEVNULL)
    env = dict(os.environ, DISPLAY=display)
    for _ in range(500):
        if subprocess.run(["xdotool", "getmouselocation"], env=env, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode == 0:
            break
        time.sleep(0.01)
    holder = subprocess.Popen(["xdotool", "sleep", "100000"], env=env)
    return env, [holder, server]


def start_session_bus(env):
    """A private session bus for the display's clients; None without dbus-daemon."""
    if shutil.which("dbus-daemon") is None:
        return None
    bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"], env=env,
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    address = bus.stdout.readline().strip()
    if not address:
        bus.kill()
        bus.wait()
        return None
    env["DBUS_SESSION_BUS_ADDRESS"] = address
    return bus


def visible(env, name):
    return subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name], env=env,
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout.strip() != b""


def one_run(argv, name, env):
    """Seconds to the window mapped, and CPU seconds of the first 3 s."""
    start = time.perf_counter()
    pid = os.posix_spawn(argv[0], argv, env)
    mapped = None
    while time.perf_counter() - start < 20:
        if visible(env, name):
            mapped = time.perf_counter() - start
            break
        time.sleep(POLL_SECONDS)
    if mapped is None:
        os.kill(pid, signal.SIGKILL)
        os.waitpid(pid, 0)
        sys.exit(f"{argv[0]}: no window named {name} within 20 s")
    time.sleep(max(0.0, IDLE_SECONDS - (time.perf_counter() - start)))
    os.kill(pid, signal.SIGKILL)
    _, _, usage = os.wait4(pid, 0)
    return mapped, usage.ru_utime + usage.ru_stime


def main():
    arguments = sys.argv[1:]
    session_bus = "--no-session-bus" not in arguments
    arguments = [a for a in arguments if a != "--no-session-bus"]
    song = None
    if "--song" in arguments:
        at = arguments.index("--song")
        if at + 1 >= len(arguments):
            sys.exit(__doc__)
        song = str(pathlib.Path(arguments[at + 1]).resolve())
        del arguments[at:at + 2]
    if not arguments:
        sys.exit(__doc__)
    build = pathlib.Path(arguments[0]).resolve()
    runs = int(arguments[1]) if len(arguments) > 1 else 11
    program = [str(build / "app" / "stochord")] + ([song] if song else [])
    bare = [str(build / "bench" / "bare_qt_window")]
    for tool in ("Xvfb", "xdotool"):
        if shutil.which(tool) is None:
            sys.exit(f"startup_bench: {tool} is not installed")
    env, keep = start_display()
    home = tempfile.mkdtemp()
    env.update(HOME=home, XDG_CONFIG_HOME=home, QT_QPA_PLATFORM="xcb")
    env.pop("DBUS_SESSION_BUS_ADDRESS", None)
    bus = start_session_bus(env) if session_bus else None
    if bus is not None:
        keep.insert(0, bus)
    try:
        one_run(program, "^Stochord", env)
        one_run(bare, "^BareQtWindow$", env)  # warm-up of both
        pairs = [(one_run(program, "^Stochord", env), one_run(bare, "^BareQtWindow$", env))
                 for _ in range(runs)]
    finally:
        for process in keep:
            process.kill()
            process.wait()
        shutil.rmtree(home, ignore_errors=True)
    ms = lambda s: f"{s * 1000:.0f} ms"
    print(f"{runs} paired runs, load average {os.getloadavg()[0]:.1f}, "
          f"session bus: {'private' if bus is not None else 'none (autolaunched through the display)'}, "
          f"{'song: ' + song if song else 'no song'}")
    print(f"window mapped: stochord {ms(statistics.median(p[0][0] for p in pairs))}, "
          f"bare Qt window {ms(statistics.median(p[1][0] for p in pairs))}, "
          f"ratio {statistics.median(p[0][0] / p[1][0] for p in pairs):.2f}")
    print(f"CPU in the first {IDLE_SECONDS:.0f} s: stochord {statistics.median(p[0][1] for p in pairs):.3f} s, "
          f"bare Qt window {statistics.median(p[1][1] for p in pairs):.3f} s, "
          f"ratio {statistics.median(p[0][1] / max(p[1][1], 1e-3) for p in pairs):.2f}")


if __name__ == "__main__":
    main()
