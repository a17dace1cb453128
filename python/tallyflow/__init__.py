"""Drive the TALLYFLOW program from Python through its remote control line protocol.

    from tallyflow import Tallyflow
    with Tallyflow(on_get={"speed": 3.5}) as tf:
        tf.load("model.tfnet")
        tf.add_code("MULTISIM 10;")
        tf.run()
        print(tf.results())

Standard library only.
"""

from tallyflow.client import (
    ProgramEnded,
    Tallyflow,
    TallyflowError,
    TallyflowTimeout,
    find_program,
    program_environment,
    run_model,
)
from tallyflow.experiment import experiment, replication_seed, run_replication, summarize

__all__ = [
    "ProgramEnded",
    "Tallyflow",
    "TallyflowError",
    "TallyflowTimeout",
    "find_program",
    "program_environment",
    "run_model",
    "experiment",
    "replication_seed",
    "run_replication",
    "summarize",
]
