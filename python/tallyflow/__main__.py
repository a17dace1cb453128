"""python3 -m tallyflow run model.tfnet --reps 10: runs a model and prints its results."""

import argparse
import json
import sys

from tallyflow.client import DEFAULT_RUN_TIMEOUT, DEFAULT_TIMEOUT, TallyflowError, run_model


def _value(text):
    name, sep, number = text.partition("=")
    if not sep or not name:
        raise argparse.ArgumentTypeError("expected NAME=NUMBER, got %r" % text)
    try:
        return name, float(number)
    except ValueError:
        raise argparse.ArgumentTypeError("not a number in %r" % text) from None


def _parser():
    parser = argparse.ArgumentParser(prog="python3 -m tallyflow")
    commands = parser.add_subparsers(dest="command", required=True)
    run = commands.add_parser("run", help="run a model and print its results as JSON")
    run.add_argument("model", help="the .tfnet model file")
    run.add_argument("--reps", type=int, help="number of replications (MULTISIM)")
    run.add_argument("--code", action="append", default=[], metavar="STATEMENT",
                     help="a model-code statement for the run (repeatable; the ';' that ends "
                          "it is added when missing)")
    run.add_argument("--set", action="append", default=[], type=_value, metavar="NAME=NUMBER",
                     help="the answer to the model's GET of NAME (repeatable)")
    run.add_argument("--program", help="the tallyflow program (default: $TALLYFLOW_PROGRAM)")
    run.add_argument("--animate", action="store_true", help="animate the run")
    run.add_argument("--timeout", type=float, default=DEFAULT_TIMEOUT,
                     help="seconds to wait for each answer other than the run's")
    run.add_argument("--run-timeout", type=float, default=DEFAULT_RUN_TIMEOUT,
                     help="seconds to wait for the run to finish")
    return parser


def main(argv=None):
    options = _parser().parse_args(argv)
    if options.reps is not None and options.reps < 1:
        print("tallyflow: --reps must be at least 1", file=sys.stderr)
        return 2
    # Each --code is one statement: without its ';' it would run on into the next one.
    code = [line if line.rstrip().endswith(";") else line + ";" for line in options.code]
    try:
        results, messages = run_model(
            options.model, reps=options.reps, code=code, values=dict(options.set),
            animate=options.animate, program=options.program, timeout=options.timeout,
            run_timeout=options.run_timeout)
    except (TallyflowError, OSError, ValueError) as error:
        print("tallyflow: %s" % error, file=sys.stderr)
        return 1
    for message in messages:
        print("MESSAGE %s" % message, file=sys.stderr)
    json.dump(results, sys.stdout, indent=2, sort_keys=True)
    print()
    return 0


if __name__ == "__main__":
    sys.exit(main())
