#!/usr/bin/env python3
"""A stand-in for the program in remote mode, for testing the client: it speaks the line
protocol and runs a pretend model made of the code lines it was sent, one statement per line
with or without its ";" (the C++ probe of
tests/remote/remote_probe.cpp understands the same lines):
  MULTISIM n     number of replications (a result "Reps")
  GET name       asks the controller; the answers are summed into SimTime (100 + sum)
  POST text      sends MESSAGE text
  PRINT buf text appends the text and a line feed to a print buffer
  FAIL text      a model error: MESSAGE text, then FINISHED_RUN
  ENV name       sends MESSAGE with the value of an environment variable
  HANG           the run never finishes
  CRASH          the program dies in the middle of the run
"""

import json
import os
import sys


def send(line):
    sys.stdout.buffer.write(line.encode("utf-8") + b"\n")
    sys.stdout.buffer.flush()


def read_line():
    raw = sys.stdin.buffer.readline()
    if not raw:
        sys.exit(0)
    return raw.rstrip(b"\n").rstrip(b"\r").decode("utf-8")


class Model:
    def __init__(self):
        self.code = []
        self.buffers = {}
        self.results = {}

    def run(self):
        reps, total = 1, 0.0
        self.buffers = {}
        for line in self.code:
            line = line[:-1] if line.endswith(";") else line  # one statement per line here
            word, _, rest = line.partition(" ")
            if word == "MULTISIM":
                reps = int(rest)
            elif word == "GET":
                send("GET " + rest)
                total += self.wait_for_answer()
            elif word == "POST":
                send("MESSAGE " + rest)
            elif word == "PRINT":
                name, _, text = rest.partition(" ")
                self.buffers[name] = self.buffers.get(name, "") + text + "\n"
            elif word == "FAIL":
                send("MESSAGE " + rest)
                break
            elif word == "ENV":
                send("MESSAGE " + os.environ.get(rest, ""))
            elif word == "HANG":
                while True:
                    read_line()
            elif word == "CRASH":
                sys.stderr.write("fake: crashed on purpose\n")
                sys.exit(3)
        self.code = []
        self.results = {"SimTime": 100 + total, "Reps": reps}

    def wait_for_answer(self):
        while True:
            line = read_line()
            if line.startswith("RESPONSE_TO_GET"):
                parts = line.split(" ")
                try:
                    return float(parts[1])
                except (IndexError, ValueError):
                    return 0.0


def main():
    if sys.argv[1:2] != ["--from-python"]:
        sys.exit(2)
    model = Model()
    while True:
        line = read_line()
        upper = line.upper()
        word = line.split(" ")[0].upper()
        rest = line.partition(" ")[2]
        if rest.endswith(";"):
            rest = rest[:-1]
        if upper == "RESETMODEL;":
            model = Model()
        elif word == "LOAD":
            if not os.path.exists(rest):
                send("MESSAGE Cannot open file %s: No such file or directory." % rest)
        elif word == "SETANIMATE":
            pass
        elif upper == "RUNMODEL;":
            model.run()
            send("FINISHED_RUN")
        elif upper == "GETRESULTS;":
            send("RESULTS " + json.dumps(model.results, sort_keys=True, separators=(",", ":")))
        elif word == "GETTRACE":
            if rest in model.buffers:
                send("TRACE " + model.buffers[rest].replace("\n", "|"))
        elif upper == "CLOSE;":
            send("CLOSED_TALLYFLOW")
            return
        else:
            model.code.append(line)


if __name__ == "__main__":
    main()
