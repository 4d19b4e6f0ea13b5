"""Times the start of every stochord-cli command that makes no sound as whole
processes, each run paired with a C program that returns 0 (and, for
reference, a C++ program that prints one line), on small inputs where
start-up is all there is. Medians of per-pair ratios of wall time, and of
CPU time, so that a machine whose speed drifts still compares fairly.

A command that writes a file is also paired with a C program that replaces
the same file with as many bytes the same safe way (a new file, renamed over
the old one; synced where the command syncs): what the file system takes for
that, on this disk, is in both, so the second ratio shows what is the
command's own.

usage: /usr/bin/python3 bench/startup_vs_floor.py BUILD_DIR [RUNS]
  (BUILD_DIR: a release build with stochord-cli, floor_return_zero and
   floor_print_one_line and floor_replace_file)"""

import os
import pathlib
import statistics
import subprocess
import sys
import tempfile
import time

SOURCE = pathlib.Path(__file__).resolve().parent.parent


def run(argv, stdin=None):
    """Wall and CPU seconds of one process, its output thrown away."""
    actions = [(os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0)]
    actions.append((os.POSIX_SPAWN_OPEN, 0, stdin or os.devnull, os.O_RDONLY, 0))
    start = time.perf_counter()
    pid = os.posix_spawn(argv[0], argv, os.environ, file_actions=actions)
    _, status, usage = os.wait4(pid, 0)
    wall = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{' '.join(argv)} failed")
    return wall, usage.ru_utime + usage.ru_stime


def main():
    build = pathlib.Path(sys.argv[1]).resolve()
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 41
    cli = str(build / "cli" / "stochord-cli")
    floor = [str(build / "bench" / "floor_return_zero")]
    with tempfile.TemporaryDirectory() as work:
        work = pathlib.Path(work)
        song = str(SOURCE / "tests" / "fuzz" / "corpus" / "conditional-two-tracks.skd")
        subprocess.run([cli, "generate", song, "-o", str(work / "take.mid")], check=True)
        subprocess.run([cli, "export", song, "-o", str(work / "song.json")], check=True)
        # Each command, and the file it replaces with whether it syncs it.
        commands = {
            "C++ that prints a line": ([str(build / "bench" / "floor_print_one_line")], None),
            "--version": ([cli, "--version"], None),
            "show": ([cli, "show", song], None),
            "generate": ([cli, "generate", song, "-o", str(work / "out.mid")], ("out.mid", False)),
            "roll (SVG)": ([cli, "roll", song, "-o", str(work / "out.svg")], ("out.svg", False)),
            "stats": ([cli, "stats", song], None),
            "export": ([cli, "export", song, "-o", str(work / "out.json")], ("out.json", False)),
            "import": ([cli, "import", str(work / "song.json"), "-o", str(work / "out.skd")], ("out.skd", True)),
            "learn": ([cli, "learn", str(work / "take.mid"), "-o", str(work / "learned.skd")], ("learned.skd", True)),
            "preset": ([cli, "preset", "gaussian", "10", "20", "30", "40", "50"], None),
        }
        for argv, _ in commands.values():  # warm-up, and the files to be replaced
            run(argv)
        floors = [run(floor) for _ in range(5)]
        print(f"{'C program returning 0':24} wall {statistics.median(w for w, _ in floors) * 1e3:5.2f} ms"
              f"  cpu {statistics.median(c for _, c in floors) * 1e3:5.2f} ms")
        replace = str(build / "bench" / "floor_replace_file")
        for name, (argv, output) in commands.items():
            pairs = [(run(argv), run(floor)) for _ in range(runs)]
            wall = statistics.median(a[0] for a, _ in pairs)
            wall_ratio = statistics.median(a[0] / b[0] for a, b in pairs)
            cpu_ratio = statistics.median(a[1] / max(b[1], 1e-6) for a, b in pairs)
            line = f"{name:24} wall {wall * 1e3:5.2f} ms  wall ratio {wall_ratio:4.2f}  cpu ratio {cpu_ratio:4.2f}"
            if output is not None:
                target = work / ("floor-" + output[0])
                writer = [replace, str(target), str(os.path.getsize(work / output[0]))]
                writer += ["sync"] if output[1] else []
                run(writer)  # the file it replaces from now on
                pairs = [(run(argv), run(writer)) for _ in range(runs)]
                line += (f"  |  against replacing the file{' synced' if output[1] else ''}: "
                         f"wall ratio {statistics.median(a[0] / b[0] for a, b in pairs):4.2f}")
            print(line)


main()
