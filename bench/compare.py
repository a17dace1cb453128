#!/usr/bin/env python3
"""Runs TALLYFLOW's earthmoving benchmark side by side with its peers and prints the ratios.

    python3 bench/compare.py [--rounds 3] [--loads 200000] [--peers DIR]

Builds build/bin/tallyflow_bench and the bare C++ peer, writes the two model sizes with the peers'
model writer, then runs every program on every size, interleaved round by round, so that a noisy
machine affects all of them alike. SimPy 2.3 comes from Debian's python3-simpy and runs under
Debian's own interpreter. Not part of CI.
"""

import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SIZES = (("small", 10, 1), ("large", 10000, 1000))


def measured(cmd):
    """Runs cmd and returns the JSON line it prints last."""
    proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    out, err = proc.communicate()
    if proc.returncode != 0:
        sys.exit("%s failed (%d):\n%s%s" % (" ".join(cmd), proc.returncode, out, err))
    line = [l for l in out.splitlines() if l.startswith("{")][-1]
    return json.loads(line)


def peak_kib(cmd):
    """Peak resident memory of one run of cmd, in KiB, read with wait4."""
    pid = os.fork()
    if pid == 0:
        devnull = os.open(os.devnull, os.O_WRONLY)
        os.dup2(devnull, 1)
        os.dup2(devnull, 2)
        try:
            os.execvp(cmd[0], cmd)
        finally:
            os._exit(127)
    _, status, rusage = os.wait4(pid, 0)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit("%s failed" % " ".join(cmd))
    return rusage.ru_maxrss


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--rounds", type=int, default=3)
    ap.add_argument("--loads", type=int, default=200000)
    ap.add_argument("--peers", default=os.path.join(ROOT, "..", "shared", "bench-peers"))
    args = ap.parse_args()
    peers = os.path.abspath(args.peers)

    subprocess.check_call(["bash", os.path.join(ROOT, "scripts", "build.sh")])
    work = tempfile.mkdtemp(prefix="tallyflow-bench-")
    subprocess.check_call(["bash", os.path.join(peers, "build.sh"), work], stdout=subprocess.DEVNULL)
    debian_python = shutil.which("python3", path="/usr/bin:/bin") or "/usr/bin/python3"
    check = subprocess.run([debian_python, "-c", "import SimPy"], capture_output=True)
    if check.returncode != 0:
        sys.exit("SimPy 2.3 is missing: apt-get install python3-simpy")

    programs = {}
    for size, trucks, loaders in SIZES:
        model = os.path.join(work, "earthmoving_%s.tfnet" % size)
        subprocess.check_call([sys.executable, os.path.join(peers, "earthmoving_scaled.py"),
                               "--trucks", str(trucks), "--loaders", str(loaders),
                               "--loads", str(args.loads), "-o", model])
        programs[size] = {
            "tallyflow": [os.path.join(ROOT, "build", "bin", "tallyflow_bench"), model],
            "simpy": [debian_python, os.path.join(peers, "simpy_earthmoving.py"),
                      str(trucks), str(loaders), str(args.loads)],
            "bare_cpp": [os.path.join(work, "ref_earthmoving"), str(trucks), str(loaders),
                         str(args.loads)],
        }

    rates = {(s, p): [] for s in programs for p in programs[s]}
    peaks = {(s, p): [] for s in programs for p in programs[s]}
    ends = {}
    for r in range(args.rounds):
        for size in programs:
            for name, cmd in programs[size].items():
                result = measured(cmd)
                rates[(size, name)].append(result["ends_per_s"])
                ends[(size, name)] = result["activity_ends"]
                peaks[(size, name)].append(peak_kib(cmd))
        print("round %d of %d done" % (r + 1, args.rounds), file=sys.stderr)

    med = {k: statistics.median(v) for k, v in rates.items()}
    peak = {k: max(v) for k, v in peaks.items()}
    print("%-6s %-10s %14s %12s %10s %12s" % ("size", "program", "ends/s", "ns/end", "peak MiB", "ends"))
    for size in programs:
        for name in programs[size]:
            k = (size, name)
            print("%-6s %-10s %14.0f %12.1f %10.1f %12d" % (size, name, med[k], 1e9 / med[k],
                                                         peak[k] / 1024, ends[k]))
    print()
    for size in programs:
        print("%s: tallyflow/simpy ends per second %.1fx; tallyflow/bare C++ %.2fx; "
              "peak memory tallyflow/simpy %.2f" % (
                  size, med[(size, "tallyflow")] / med[(size, "simpy")],
                  med[(size, "tallyflow")] / med[(size, "bare_cpp")],
                  peak[(size, "tallyflow")] / peak[(size, "simpy")]))
    small, large = 1e9 / med[("small", "tallyflow")], 1e9 / med[("large", "tallyflow")]
    print("cost per end, large/small: %.2f" % (large / small))
    print()
    # The targets: 20 times SimPy's rate at both sizes, the cost per end at most doubling from
    # the small size to the large one, and no more peak memory than SimPy's at the large size.
    targets = [("ends/s >= 20x simpy, " + size, med[(size, "tallyflow")] >= 20 * med[(size, "simpy")])
               for size in programs]
    targets.append(("cost per end large <= 2x small", large <= 2 * small))
    targets.append(("peak memory large <= simpy", peak[("large", "tallyflow")] <= peak[("large", "simpy")]))
    for name, met in targets:
        print("%-36s %s" % (name, "met" if met else "NOT met"))
    shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
