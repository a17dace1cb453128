#!/usr/bin/env python3
"""A multiple run of the program, one replication after another and in worker processes.

The model is the earthmoving example with MULTISIM N (64 by default) and its soil pile grown
until one replication takes about --target seconds. The program runs it headless, the way a
user runs a model file without a display, once per job count (TALLYFLOW_JOBS=1 keeps every
replication in the program; 2, 4, ... worker processes otherwise), interleaved round by round.
Prints the median wall time and CPU time (the program and its workers) per job count and the
speed-up over one process. (The figures themselves differ from run to run: without a display
every multiple run takes fresh clock seeds. tests/app/tst_multisim.cpp compares both ways on
the same seeds.)

    python3 bench/multisim.py [build/bin/tallyflow] [--runs 64] [--jobs 1,2,4,8,15]
                              [--target 0.25] [--rounds 3]
"""

import argparse
import os
import re
import resource
import statistics
import subprocess
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
EXAMPLE = os.path.join(HERE, "..", "examples", "earthmoving.tfnet")


def write_model(folder, soil, runs):
    with open(EXAMPLE, encoding="utf-8") as handle:
        text = handle.read()
    text = re.sub(r"MKINITIALCONTENT SoilPile \d+;", "MKINITIALCONTENT SoilPile %d;" % soil, text)
    text = text.replace("/<CODE>\n", "/<CODE>\nMULTISIM %d;\n" % runs, 1)
    path = os.path.join(folder, "earthmoving_%d_%d.tfnet" % (soil, runs))
    with open(path, "w", encoding="utf-8") as handle:
        handle.write(text)
    return path


def run(program, model, jobs):
    """Wall seconds, CPU seconds of the program and its workers, and how they ran."""
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    env["TALLYFLOW_JOBS"] = str(jobs)
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.monotonic()
    done = subprocess.run([program, model], env=env, check=True, capture_output=True, text=True)
    wall = time.monotonic() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    note = [line for line in done.stdout.splitlines() if line.startswith("Replications ran")]
    return wall, cpu, note[0] if note else ""


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program", nargs="?",
                        default=os.path.join(HERE, "..", "build", "bin", "tallyflow"))
    parser.add_argument("--runs", type=int, default=64)
    parser.add_argument("--jobs", default="1,2,4,8,%d" % os.cpu_count())
    parser.add_argument("--target", type=float, default=0.25, help="seconds per replication")
    parser.add_argument("--rounds", type=int, default=3)
    args = parser.parse_args()
    jobs = sorted({int(j) for j in args.jobs.split(",")})
    with tempfile.TemporaryDirectory() as folder:
        soil = 400
        # Grow the pile until one replication alone takes the target.
        while True:
            seconds = run(args.program, write_model(folder, soil, 2), 1)[0] / 2
            if seconds >= args.target * 0.8:
                break
            soil = int(soil * min(8.0, max(1.2, args.target / max(seconds, 1e-3))))
        model = write_model(folder, soil, args.runs)
        print("model: earthmoving, soil %d, MULTISIM %d, %.3f s per replication alone; "
              "%d cores, load average %.1f" % (soil, args.runs, seconds, os.cpu_count(),
                                               os.getloadavg()[0]))
        walls = {j: [] for j in jobs}
        cpus = {j: [] for j in jobs}
        notes = {}
        for _ in range(args.rounds):
            for j in jobs:
                wall, cpu, note = run(args.program, model, j)
                walls[j].append(wall)
                cpus[j].append(cpu)
                notes[j] = note
        base = statistics.median(walls[jobs[0]])
        print("%5s %9s %9s %8s  %s" % ("jobs", "wall s", "CPU s", "speed-up", "how they ran"))
        for j in jobs:
            wall = statistics.median(walls[j])
            print("%5d %9.2f %9.2f %8.2f  %s" % (j, wall, statistics.median(cpus[j]),
                                                 base / wall, notes[j]))


if __name__ == "__main__":
    main()
