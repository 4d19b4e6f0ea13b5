"""Times stochord-cli generate of the benchmark songs as whole processes,
each run paired with cp of the file it wrote, and the peak memory of generate
on a song that asks for a 243 MB file. Medians of per-pair ratios, so that a
machine whose speed drifts still compares fairly.

usage: /usr/bin/python3 bench/generate_vs_cp.py BUILD_DIR [RUNS]
  (BUILD_DIR: a release build with stochord-cli and write_bench_songs)"""

import os
import pathlib
import statistics
import subprocess
import sys
import tempfile
import time


def run(argv):
    """Wall seconds, CPU seconds and peak resident kilobytes of one process."""
    start = time.perf_counter()
    pid = os.posix_spawn(argv[0], argv, os.environ)
    _, status, usage = os.wait4(pid, 0)
    wall = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{' '.join(argv)} failed")
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss


def compare(cli, song, out, runs):
    copy = out.with_name("copy-" + out.name)
    generate = [cli, "generate", str(song), "-o", str(out)]
    cp = ["/bin/cp", str(out), str(copy)]
    run(generate)
    run(cp)  # warm-up of both
    pairs = [(run(generate), run(cp)) for _ in range(runs)]
    gen_wall = statistics.median(g[0] for g, _ in pairs)
    cp_wall = statistics.median(c[0] for _, c in pairs)
    wall_ratio = statistics.median(g[0] / c[0] for g, c in pairs)
    cpu_ratio = statistics.median(g[1] / max(c[1], 1e-6) for g, c in pairs)
    size = out.stat().st_size
    print(f"{song.stem:12} {size / 1e6:6.1f} MB  generate {gen_wall * 1e3:6.1f} ms  cp {cp_wall * 1e3:5.1f} ms"
          f"  wall ratio {wall_ratio:4.2f}  cpu ratio {cpu_ratio:4.2f}")


def main():
    build = pathlib.Path(sys.argv[1]).resolve()
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 11
    cli = str(build / "cli" / "stochord-cli")
    with tempfile.TemporaryDirectory() as work:
        work = pathlib.Path(work)
        subprocess.run([str(build / "bench" / "write_bench_songs"), str(work)], check=True)
        for name in ("random", "conditional"):
            compare(cli, work / f"{name}.skd", work / f"{name}.mid", runs)
        wall, _, peak = run([cli, "generate", str(work / "huge.skd"), "-o", str(work / "huge.mid")])
        size = (work / "huge.mid").stat().st_size
        print(f"{'huge':12} {size / 1e6:6.1f} MB  generate {wall:6.2f} s  peak memory {peak / 1024:.1f} MiB")


main()
