"""Drives a program over the remote protocol for scripts/tsan.sh: GET round trips on the run's
thread, runs whose IF conditions are evaluated side by side on the worker pool, and several
replications. Exits non-zero when a run fails or the program does not end cleanly (a data race
reported by ThreadSanitizer ends it with halt_on_error).

Usage: python3 scripts/tsan_protocol.py PROGRAM MODEL.tfnet
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "python"))

from tallyflow.client import Tallyflow  # noqa: E402

# Conditions that only read the model: a set of them is spread over the worker threads.
PARALLEL_CONDITIONS = ['IF Load.TotInst>%d POST "loads %d";' % (k, k) for k in range(0, 64, 8)]


def main(program, model):
    gets = []

    def answer(name):
        gets.append(name)
        return 4.0 if name == "speed" else 1.0

    with Tallyflow(program, on_get=answer, timeout=600, run_timeout=3600) as tf:
        for replications in (1, 3):
            tf.load(model)
            tf.add_code('SAVEVALUE speed GET("speed");',  # a round trip before the run
                        'IF GET("flag")==0 POST "never";',  # one per time advance, this thread
                        "ADDTORESULTS Speed speed;", *PARALLEL_CONDITIONS)
            if replications > 1:
                tf.add_code("MULTISIM %d;" % replications)
            tf.run()
            results = tf.results()
            if results.get("Speed") != 4.0:
                print("tsan_protocol: unexpected results %r" % results, file=sys.stderr)
                return 1
            tf.reset()
    if tf.returncode != 0:
        print("tsan_protocol: the program ended with status %s:\n%s"
              % (tf.returncode, "".join(tf.stderr_tail)), file=sys.stderr)
        return 1
    print("tsan_protocol: %d GET round trips, %d runs, no race reported" % (len(gets), 2))
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:3]))
