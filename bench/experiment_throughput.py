#!/usr/bin/env python3
"""Throughput of `tallyflow experiment` with 1, 2, 4 and 8 jobs.

The model is the earthmoving example with its soil pile grown until one replication takes
about a second; every job count then runs the same replications. Prints replications per
second and the speed-up over one job.

    python3 bench/experiment_throughput.py [build/bin/tallyflow] [--reps 16] [--target 1.0]
"""

import argparse
import os
import re
import subprocess
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
EXAMPLE = os.path.join(HERE, "..", "examples", "earthmoving.tfnet")


def run(program, model, reps, jobs, seed=1):
    start = time.monotonic()
    subprocess.run([program, "experiment", model, "--reps", str(reps), "--jobs", str(jobs),
                    "--seed", str(seed)], check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    return time.monotonic() - start


def model_with_soil(folder, soil):
    with open(EXAMPLE, encoding="utf-8") as handle:
        text = handle.read()
    text = re.sub(r"MKINITIALCONTENT SoilPile \d+;", "MKINITIALCONTENT SoilPile %d;" % soil, text)
    path = os.path.join(folder, "earthmoving_%d.tfnet" % soil)
    with open(path, "w", encoding="utf-8") as handle:
        handle.write(text)
    return path


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program", nargs="?",
                        default=os.path.join(HERE, "..", "build", "bin", "tallyflow"))
    parser.add_argument("--reps", type=int, default=16)
    parser.add_argument("--target", type=float, default=1.0, help="seconds per replication")
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as folder:
        soil = 400
        # Grow the pile until one replication (in a worker, start-up included) takes the target.
        while True:
            model = model_with_soil(folder, soil)
            seconds = run(args.program, model, 2, 1) / 2
            if seconds >= args.target * 0.8:
                break
            soil = int(soil * min(8.0, max(1.2, args.target / max(seconds, 1e-3))))
        print("model: soil %d, %.2f s per replication alone" % (soil, seconds))
        base = None
        for jobs in (1, 2, 4, 8):
            elapsed = run(args.program, model, args.reps, jobs)
            rate = args.reps / elapsed
            base = base or rate
            print("jobs %d: %d replications in %.2f s, %.2f per s, speed-up %.2f"
                  % (jobs, args.reps, elapsed, rate, rate / base))


if __name__ == "__main__":
    main()
