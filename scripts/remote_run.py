#!/usr/bin/env python3
"""Runs a model file once through the remote protocol and prints the program's replies.

    python3 scripts/remote_run.py PROGRAM MODEL.tfnet

Waits for the run's end before CLOSE; (a CLOSE; during a run stops it). Exit status 0 when the
run finished and the program closed. bench/compare.py drives its remote runs with converse().
"""

import os
import subprocess
import sys


def converse(proc, model):
    """Loads and runs the model in the started program, then closes it; returns what it said
    and whether the run finished. proc's standard input and output are text pipes."""
    said = []
    finished = False
    for line, reply in (("SETANIMATE false;", None), ("LOAD %s;" % os.path.abspath(model), None),
                        ("RUNMODEL;", "FINISHED_RUN"), ("CLOSE;", "CLOSED_TALLYFLOW")):
        proc.stdin.write(line + "\n")
        proc.stdin.flush()
        while reply:
            got = proc.stdout.readline()
            if not got:
                break
            said.append(got)
            if got.startswith(reply):
                finished = finished or reply == "FINISHED_RUN"
                break
    proc.stdin.close()
    said.append(proc.stdout.read())
    return "".join(said), finished


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: remote_run.py PROGRAM MODEL.tfnet")
    proc = subprocess.Popen([sys.argv[1], "--from-python"], stdin=subprocess.PIPE,
                            stdout=subprocess.PIPE, text=True)
    said, finished = converse(proc, sys.argv[2])
    sys.stdout.write(said)
    sys.exit(0 if proc.wait() == 0 and finished else 1)


if __name__ == "__main__":
    main()
