#!/usr/bin/env python3
"""Runs TALLYFLOW on the earthmoving benchmark side by side with its peers and prints the ratios.

    python3 bench/compare.py [--rounds 3] [--loads 200000] [--peers DIR] [--no-build]
                             [--huge] [--jobs N] [--cpu] [--display :N]

Builds build/bin (the program and tallyflow_bench) and the bare C++ peer, writes the model
sizes with the peers' model writer, then runs every program on every size, interleaved round by
round, so that a noisy machine affects all of them alike:

- bench:    tallyflow_bench, which times the run command alone inside the process (with
            --cpu, timed as the program's forms are);
- headless: the program itself without a display, as a user runs a model file;
- remote:   the program driven through the protocol (--from-python on the offscreen platform,
            the window made but never on a screen);
- window:   with --display, the same on a real X display (the xcb platform, an Xvfb is
            enough): the window shown and painted while it runs, as a user runs a model;
- simpy2, simpy3: SimPy 2.3 and SimPy 3 (Debian's python3-simpy and python3-simpy3, under
            Debian's own interpreter);
- bare_cpp: the bare C++ loop.

The program's forms are timed whole, from the start of the process to its end, once with LOADS
loads and once with a single load: T(LOADS) - T(1) over the difference of the ends is the cost
of an end as the user pays it, without the start-up, which is reported apart (T(1)). The
peers report their own set-up and run time. Peak memory is that of the child process, read by
a small launcher (wait4 in a parent of a few hundred KiB: a child forked from Python would
inherit Python's high-water mark). Not part of CI.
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
sys.path.insert(0, os.path.join(ROOT, "scripts"))
import remote_run  # noqa: E402
SIZES = [("small", 10, 1), ("large", 10000, 1000)]
HUGE = ("huge", 100000, 10000)
PROGRAM_FORMS = ("headless", "remote")

# Starts the command, waits for it and writes "wall_ns max_rss_kib cpu_ns" to the file named
# first.
LAUNCHER = r"""
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
int main(int argc, char **argv) {
    if (argc < 3) return 2;
    struct timespec a, b;
    clock_gettime(CLOCK_MONOTONIC, &a);
    pid_t pid = fork();
    if (pid == 0) { execvp(argv[2], argv + 2); _exit(127); }
    int status = 0;
    struct rusage usage;
    if (wait4(pid, &status, 0, &usage) < 0) return 1;
    clock_gettime(CLOCK_MONOTONIC, &b);
    FILE *out = fopen(argv[1], "w");
    if (!out) return 1;
    fprintf(out, "%lld %ld %lld\n", (long long)(b.tv_sec - a.tv_sec) * 1000000000LL
            + (b.tv_nsec - a.tv_nsec), usage.ru_maxrss,
            (long long)(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000000LL
            + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1000LL);
    fclose(out);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}
"""


class Runner:
    def __init__(self, work, launcher, cpu):
        self.work = work
        self.launcher = launcher
        self.cpu = cpu
        self.figures = os.path.join(work, "launch.txt")

    def launched(self, cmd, env=None, remote_model=None):
        """Runs cmd through the launcher: (stdout, seconds, peak KiB of the child); the seconds
        are the processor time of the child with --cpu, else the wall time.
        With remote_model, cmd is the program in remote mode and runs that model."""
        proc = subprocess.Popen([self.launcher, self.figures, *cmd], env=env, text=True,
                                stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL)
        if remote_model:
            out, finished = remote_run.converse(proc, remote_model)
            if not finished:
                sys.exit("remote run of %s did not finish:\n%s" % (remote_model, out))
        else:
            out = proc.communicate()[0]
        if proc.wait() != 0:
            sys.exit("%s failed (%d):\n%s" % (" ".join(cmd), proc.returncode, out))
        with open(self.figures) as f:
            wall_ns, rss, cpu_ns = f.read().split()
        return out, int(cpu_ns if self.cpu else wall_ns) / 1e9, int(rss)


def last_json(text):
    return json.loads([l for l in text.splitlines() if l.startswith("{")][-1])


def headless_env():
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    return env


def remote_env():
    env = headless_env()
    env["QT_QPA_PLATFORM"] = "offscreen"
    return env


def window_env(display):
    env = headless_env()
    env["DISPLAY"] = display
    env["QT_QPA_PLATFORM"] = "xcb"
    return env




def install_peers(python):
    """SimPy 2.3 and 3 under Debian's interpreter; installed when root and missing."""
    missing = [pkg for pkg, module in (("python3-simpy", "SimPy"), ("python3-simpy3", "simpy"))
               if subprocess.run([python, "-c", "import " + module], capture_output=True).returncode]
    if not missing:
        return
    if os.geteuid() == 0 and shutil.which("apt-get"):
        env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
        if subprocess.run(["apt-get", "install", "-y", "-qq", "--no-install-recommends", *missing],
                          env=env).returncode != 0:
            subprocess.check_call(["apt-get", "update", "-qq"], env=env)
            subprocess.check_call(["apt-get", "install", "-y", "-qq", "--no-install-recommends",
                                   *missing], env=env)
        return
    sys.exit("SimPy is missing: apt-get install %s" % " ".join(missing))


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--rounds", type=int, default=3)
    ap.add_argument("--loads", type=int, default=200000)
    # Beside the main checkout, or two levels up from a worktree.
    peer_dirs = [os.path.join(ROOT, *[".."] * up, "shared", "bench-peers") for up in (1, 2)]
    ap.add_argument("--peers", default=next((d for d in peer_dirs if os.path.isdir(d)),
                                            peer_dirs[0]))
    ap.add_argument("--build-dir", default=os.path.join(ROOT, "build"))
    ap.add_argument("--no-build", action="store_true", help="use the build as it is")
    ap.add_argument("--huge", action="store_true",
                    help="also 100 000 trucks and 10 000 loaders (the program's forms only)")
    ap.add_argument("--jobs", type=int, default=0, help="parallel build jobs (default: all)")
    ap.add_argument("--cpu", action="store_true",
                    help="time the program's forms, the benchmark among them, by the processor "
                         "time of the process (T(loads) - T(1)) instead of the wall time: steadier "
                         "on a loaded machine")
    ap.add_argument("--display", default="",
                    help="an X display (for example an Xvfb's :90) on which to time the window "
                         "form too")
    args = ap.parse_args()
    forms = PROGRAM_FORMS + (("window",) if args.display else ())
    peers = os.path.abspath(args.peers)
    bindir = os.path.join(os.path.abspath(args.build_dir), "bin")

    if not args.no_build:
        env = dict(os.environ, BUILD_DIR=os.path.abspath(args.build_dir))
        if args.jobs:
            env["JOBS"] = str(args.jobs)
        subprocess.check_call(["bash", os.path.join(ROOT, "scripts", "build.sh")], env=env)
    work = tempfile.mkdtemp(prefix="tallyflow-bench-")
    subprocess.check_call(["bash", os.path.join(peers, "build.sh"), work], stdout=subprocess.DEVNULL)
    launcher = os.path.join(work, "launch")
    with open(launcher + ".c", "w") as f:
        f.write(LAUNCHER)
    subprocess.check_call(["gcc", "-O2", "-o", launcher, launcher + ".c"])
    runner = Runner(work, launcher, args.cpu)
    debian_python = shutil.which("python3", path="/usr/bin:/bin") or "/usr/bin/python3"
    install_peers(debian_python)

    sizes = SIZES + ([HUGE] if args.huge else [])
    models = {}
    programs = {}
    for size, trucks, loaders in sizes:
        for loads in (args.loads, 1):
            model = os.path.join(work, "earthmoving_%s_%d.tfnet" % (size, loads))
            subprocess.check_call([sys.executable, os.path.join(peers, "earthmoving_scaled.py"),
                                   "--trucks", str(trucks), "--loaders", str(loaders),
                                   "--loads", str(loads), "-o", model])
            models[(size, loads)] = model
        peer_args = [str(trucks), str(loaders), str(args.loads)]
        programs[size] = {"bench": None, **{form: None for form in forms}}
        if size != "huge":
            programs[size].update({
                "simpy2": [debian_python, os.path.join(peers, "simpy_earthmoving.py"), *peer_args],
                "simpy3": [debian_python, os.path.join(peers, "simpy3_earthmoving.py"), *peer_args],
                "bare_cpp": [os.path.join(work, "ref_earthmoving"), *peer_args],
            })

    bench = os.path.join(bindir, "tallyflow_bench")
    program = os.path.join(bindir, "tallyflow")
    ends = {}  # (size, loads) -> activity ends, from the benchmark's run of the same model
    for size, _, _ in sizes:
        for loads in (args.loads, 1):
            out, _, _ = runner.launched([bench, models[(size, loads)]])
            ends[(size, loads)] = last_json(out)["activity_ends"]

    def run_form(form, model):
        if form == "bench":
            out, wall, rss = runner.launched([bench, model])
        elif form == "headless":
            out, wall, rss = runner.launched([program, model], env=headless_env())
        else:
            env = window_env(args.display) if form == "window" else remote_env()
            out, wall, rss = runner.launched([program, "--from-python"], env=env,
                                             remote_model=model)
        return wall, rss

    cost = {}    # (size, program) -> [ns per end]
    peaks = {}   # (size, program) -> [KiB]
    startup = {} # (size, form) -> [seconds of the one-load run]
    for r in range(args.rounds):
        for size in programs:
            for name, cmd in programs[size].items():
                key = (size, name)
                if name == "bench" and not args.cpu:
                    out, _, rss = runner.launched([bench, models[(size, args.loads)]])
                    result = last_json(out)
                    ns = result["wall_s"] * 1e9 / result["activity_ends"]
                elif name in forms or name == "bench":
                    whole, rss = run_form(name, models[(size, args.loads)])
                    one, _ = run_form(name, models[(size, 1)])
                    startup.setdefault(key, []).append(one)
                    ns = (whole - one) * 1e9 / (ends[(size, args.loads)] - ends[(size, 1)])
                else:
                    out, _, rss = runner.launched(cmd)
                    ns = 1e9 / last_json(out)["ends_per_s"]
                cost.setdefault(key, []).append(ns)
                peaks.setdefault(key, []).append(rss)
        print("round %d of %d done" % (r + 1, args.rounds), file=sys.stderr)

    med = {k: statistics.median(v) for k, v in cost.items()}
    peak = {k: max(v) for k, v in peaks.items()}
    print("%-6s %-9s %12s %10s %10s %10s" % ("size", "program", "ends/s", "ns/end", "peak MiB",
                                              "T(1) ms"))
    for size in programs:
        for name in programs[size]:
            k = (size, name)
            start = "%10.1f" % (statistics.median(startup[k]) * 1e3) if k in startup else ""
            print("%-6s %-9s %12.0f %10.1f %10.1f %s" % (size, name, 1e9 / med[k], med[k],
                                                         peak[k] / 1024, start))
    print()
    for size in programs:
        b = med[(size, "bench")]
        line = "%s: per end, %s" % (size, ", ".join(
            "%s/bench %.2f" % (form, med[(size, form)] / b) for form in forms))
        if (size, "simpy3") in med:
            fast = min(med[(size, "simpy2")], med[(size, "simpy3")])
            line += "; faster SimPy/bench %.1fx, /headless %.1fx, /remote %.1fx; bench/bare C++ %.2f" % (
                fast / b, fast / med[(size, "headless")], fast / med[(size, "remote")],
                b / med[(size, "bare_cpp")])
        print(line)
    small, large = med[("small", "bench")], med[("large", "bench")]
    print("bench cost per end, large/small: %.2f" % (large / small))
    if args.huge:
        print("bench cost per end, huge/small: %.2f" % (med[("huge", "bench")] / small))
    print()
    targets = []
    for size in programs:
        b = med[(size, "bench")]
        for form in PROGRAM_FORMS:
            targets.append(("%s within 5%% of bench, %s" % (form, size),
                            med[(size, form)] <= 1.05 * b))
        if "window" in forms:
            targets.append(("window within 15%% of bench, %s" % size,
                            med[(size, "window")] <= 1.15 * b))
        if (size, "simpy3") in med:
            fast = min(med[(size, "simpy2")], med[(size, "simpy3")])
            targets.append(("remote >= 25x faster SimPy, " + size, fast >= 25 * med[(size, "remote")]))
    if args.huge:
        targets.append(("cost per end huge <= 2x small", med[("huge", "bench")] <= 2 * small))
    targets.append(("headless peak memory small <= simpy3",
                    peak[("small", "headless")] <= peak[("small", "simpy3")]))
    for name, met in targets:
        print("%-42s %s" % (name, "met" if met else "NOT met"))
    shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
