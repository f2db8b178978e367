#!/usr/bin/env python3
"""Measures kelvinos2 playing under Xvfb: the CPU time it takes over a stretch
of playback, and how far its presents land from the ideal tick times.

usage: measure_playback.py KELVINOS2 [--seconds 20] [--data DIR] [-- extra options]

Reported, not judged: the numbers depend on the machine and the renderer."""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "window"))
import xvfb_session  # noqa: E402


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as stat_file:
        fields = stat_file.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program")
    parser.add_argument("--seconds", type=float, default=20.0)
    parser.add_argument("--settle", type=float, default=3.0, help="seconds to wait before measuring")
    parser.add_argument("--data", help="the pictures (default: small stand-ins made here)")
    parser.add_argument("extra", nargs="*", help="further options for kelvinos2")
    args = parser.parse_args()

    work = tempfile.mkdtemp(prefix="kelvinos2-measure-")
    data = args.data
    if not data:
        data = os.path.join(work, "data")
        os.mkdir(data)
        xvfb_session.write_fixture_pictures(data)
    log_path = os.path.join(work, "presents.txt")
    session = xvfb_session.XvfbSession()
    try:
        program = subprocess.Popen([os.path.abspath(args.program), "--data", data, "--present-log", log_path,
                                    *args.extra], env=session.env, stdout=subprocess.DEVNULL,
                                   cwd=work)
        window = session.wait_for_window("Kelvinos 2")
        time.sleep(args.settle)
        start_wall, start_cpu = time.monotonic(), cpu_seconds(program.pid)
        time.sleep(args.seconds)
        wall, cpu = time.monotonic() - start_wall, cpu_seconds(program.pid) - start_cpu
        session.xdotool("windowfocus", "--sync", window)
        session.xdotool("key", "Escape")
        program.wait(timeout=30)
    finally:
        session.close()

    rows = []
    with open(log_path) as log:
        for line in log:
            if not line.startswith("#"):
                frame, tick, ideal, shown, late = line.split()
                rows.append((int(frame), int(tick), float(ideal), float(shown), float(late)))
    first_ms = rows[0][3] + args.settle * 1000
    stretch = [r for r in rows if first_ms <= r[3] <= first_ms + args.seconds * 1000]
    lates = sorted(r[4] for r in stretch)
    ticks = [r[1] for r in stretch]
    skipped = sum(1 for a, b in zip(ticks, ticks[1:]) if b != a + 1)

    def percentile(p):
        return lates[min(len(lates) - 1, int(p / 100 * len(lates)))]

    print("CPU: %.3f s over %.2f s of playback = %.2f%% of one core" % (cpu, wall, 100 * cpu / wall))
    print("presents in the stretch: %d (ticks %d to %d, %d not one tick after the one before)" %
          (len(stretch), ticks[0], ticks[-1], skipped))
    print("present time minus ideal tick time, ms: min %.3f  median %.3f  mean %.3f  p95 %.3f  "
          "p99 %.3f  max %.3f  stdev %.3f" %
          (lates[0], statistics.median(lates), statistics.mean(lates), percentile(95),
           percentile(99), lates[-1], statistics.pstdev(lates)))
    last = rows[-1]
    print("whole run: %d presents, last for tick %d" % (len(rows), last[1]))


if __name__ == "__main__":
    main()
