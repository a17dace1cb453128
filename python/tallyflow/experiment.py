"""Experiments from Python: replications of every scenario, on this machine or on any
concurrent.futures.Executor (a dask.distributed Client included).

Replication k of an experiment with seed S starts from the same seed wherever it runs, so the
rows do not depend on the executor, on the number of workers or on the order they finish in.
"""

import csv
import itertools
import json
import math
import os
import subprocess
import tempfile

from tallyflow.client import TallyflowError, find_program, program_environment

_MASK = (1 << 64) - 1
_GOLDEN_GAMMA = 0x9E3779B97F4A7C15
_MIN_SEED = 1
_SEED_RANGE = 2147483646  # seeds 1 to 2^31-2, the generator's states
_WORKER_TIMEOUT = 24 * 3600.0


def replication_seed(seed, replication):
    """The seed of replication k (from 1) of an experiment with the given seed: output k + 1
    of SplitMix64 started from it, reduced into the generator's range (as the program does)."""
    z = (int(seed) + (int(replication) + 1) * _GOLDEN_GAMMA) & _MASK
    z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & _MASK
    z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & _MASK
    z ^= z >> 31
    return _MIN_SEED + z % _SEED_RANGE


def _scenarios(vary, fixed):
    """Every combination of the varied values (the first name changes slowest), then the set
    values: a list of dicts in parameter order."""
    names = list(vary)
    combos = itertools.product(*(list(vary[name]) for name in names)) if names else [()]
    result = []
    for combo in combos:
        scenario = dict(zip(names, (float(v) for v in combo)))
        scenario.update((name, float(value)) for name, value in fixed.items())
        result.append(scenario)
    return result


def _number(text):
    return float(text) if text != "" else math.nan


# --- one replication, wherever it runs ---------------------------------------------------------

def run_replication(model_text, code, gets, seed, program=None, timeout=_WORKER_TIMEOUT):
    """One replication in a worker process of the program: returns (columns, values).

    The model travels as text, so the machine that runs it needs the program only. A module
    level function, so that executors can send it to other processes and machines."""
    program = find_program(program)
    env = program_environment()
    env["QT_QPA_PLATFORM"] = "offscreen"
    with tempfile.TemporaryDirectory(prefix="tallyflow-") as folder:
        path = os.path.join(folder, "model.tfnet")
        with open(path, "w", encoding="utf-8") as model:
            model.write(model_text)
        setup = json.dumps({"model": path, "code": list(code)})
        job = json.dumps({"id": 0, "seed": int(seed),
                          "get": {name: repr(float(v)) for name, v in gets.items()}})
        done = subprocess.run([program, "--experiment-worker"], input=setup + "\n" + job + "\n",
                              capture_output=True, text=True, env=env, timeout=timeout)
    lines = done.stdout.splitlines()
    if not lines:
        raise TallyflowError("the worker gave no answer (exit code %s)" % done.returncode)
    answer = json.loads(lines[0])
    if "error" in answer:
        raise TallyflowError(answer["error"])
    return answer["columns"], [float(v) for v in answer["values"]]


# --- statistics (as the program computes them) --------------------------------------------------

def _beta_fraction(a, b, x):
    tiny = 1e-300
    c, d = 1.0, 1.0 - (a + b) * x / (a + 1.0)
    d = 1.0 / (tiny if abs(d) < tiny else d)
    h = d
    for m in range(1, 301):
        for odd in (0, 1):
            if odd == 0:
                num = m * (b - m) * x / ((a + 2 * m - 1) * (a + 2 * m))
            else:
                num = -(a + m) * (a + b + m) * x / ((a + 2 * m) * (a + 2 * m + 1))
            d = 1.0 + num * d
            d = 1.0 / (tiny if abs(d) < tiny else d)
            c = 1.0 + num / c
            c = tiny if abs(c) < tiny else c
            step = c * d
            h *= step
            if odd == 1 and abs(step - 1.0) < 1e-15:
                return h
    return h


def _incomplete_beta(a, b, x):
    if x <= 0.0:
        return 0.0
    if x >= 1.0:
        return 1.0
    front = math.exp(math.lgamma(a + b) - math.lgamma(a) - math.lgamma(b)
                     + a * math.log(x) + b * math.log1p(-x))
    if x < (a + 1.0) / (a + b + 2.0):
        return front * _beta_fraction(a, b, x) / a
    return 1.0 - front * _beta_fraction(b, a, 1.0 - x) / b


def student_t_quantile(probability, df):
    """t(probability, df), for probability above 0.5; NaN for df below 1."""
    if df < 1 or not 0.5 < probability < 1.0:
        return math.nan

    def cdf(t):
        return 1.0 - 0.5 * _incomplete_beta(df / 2.0, 0.5, df / (df + t * t))

    low, high = 0.0, 1.0
    while cdf(high) < probability:
        high *= 2.0
    for _ in range(200):
        middle = low + (high - low) / 2.0
        if middle in (low, high):
            break
        if cdf(middle) < probability:
            low = middle
        else:
            high = middle
    return low + (high - low) / 2.0


def summarize(values):
    """n, mean, sd, ci95 (half-width, Student t), min, max; NaN where undefined."""
    n = len(values)
    if n == 0:
        return {"n": 0, "mean": math.nan, "sd": math.nan, "ci95": math.nan,
                "min": math.nan, "max": math.nan}
    mean = squares = 0.0
    for i, x in enumerate(values, 1):
        delta = x - mean
        mean += delta / i
        squares += delta * (x - mean)
    sd = math.sqrt(squares / (n - 1)) if n > 1 else math.nan
    ci95 = student_t_quantile(0.975, n - 1) * sd / math.sqrt(n) if n > 1 else math.nan
    return {"n": n, "mean": mean, "sd": sd, "ci95": ci95, "min": min(values), "max": max(values)}


def _summary_rows(columns, rows, scenarios):
    summary = []
    for index, scenario in enumerate(scenarios):
        mine = [row for row in rows if row["scenario_index"] == index]
        for column in columns:
            entry = {"scenario": dict(scenario), "column": column}
            values = [row["values"][column] for row in mine]
            entry.update(summarize([v for v in values if not math.isnan(v)]))
            summary.append(entry)
    return summary


# --- the experiment -----------------------------------------------------------------------------

def _local_rows(model, reps, seed, vary, fixed, code, program, jobs):
    """The whole experiment through `tallyflow experiment` on this machine."""
    args = [find_program(program), "experiment", os.path.abspath(model), "--reps", str(reps),
            "--seed", str(seed)]
    if jobs:
        args += ["--jobs", str(int(jobs))]
    for name, value in fixed.items():
        args += ["--set", "%s=%r" % (name, float(value))]
    for name, values in vary.items():
        args += ["--vary", "%s=%s" % (name, ",".join(repr(float(v)) for v in values))]
    for line in code:
        args += ["--code", line]
    with tempfile.TemporaryDirectory(prefix="tallyflow-") as folder:
        done = subprocess.run(args + ["--out", folder], capture_output=True, text=True,
                              env=program_environment())
        if done.returncode != 0:
            raise TallyflowError(done.stderr.strip().splitlines()[-1] if done.stderr.strip()
                                 else "the experiment failed (exit code %d)" % done.returncode)
        with open(os.path.join(folder, "replications.csv"), newline="") as handle:
            table = list(csv.reader(handle))
    header, body = table[0], table[1:]
    parameters = len(vary) + len(fixed)
    columns = header[parameters + 2:]
    return columns, [(int(r[parameters]), int(r[parameters + 1]),
                      [_number(v) for v in r[parameters + 2:]]) for r in body]


def experiment(model, reps, seed=None, vary=None, set=None, executor=None, code=(),
               program=None, jobs=None):
    """Runs reps replications of every scenario of a model and returns
    {"seed", "columns", "rows", "summary"}.

    vary maps parameter names to lists of values (one scenario per combination), set maps
    names to values used in every scenario; the model reads them with GET("name"). code holds
    model-code lines run before the model's own. Without an executor the program runs the
    replications on every core of this machine (jobs at a time, default all); with one (any
    concurrent.futures.Executor, a dask.distributed Client included) every replication is one
    task. Each row is {"scenario": {...}, "replication", "seed", "values": {column: number}};
    each summary entry {"scenario", "column", "n", "mean", "sd", "ci95", "min", "max"}.
    """
    vary = dict(vary or {})
    fixed = dict(set or {})
    if seed is None:
        seed = int.from_bytes(os.urandom(4), "little")
    seed = int(seed)
    if not 0 <= seed <= _MASK:
        raise ValueError("seed must be from 0 to 2^64-1")
    reps = int(reps)
    if reps < 1:
        raise ValueError("reps must be at least 1")
    scenarios = _scenarios(vary, fixed)
    if executor is None:
        columns, flat = _local_rows(model, reps, seed, vary, fixed, code, program, jobs)
        results = [(columns, values) for _, _, values in flat]
        seeds = [row_seed for _, row_seed, _ in flat]
    else:
        with open(model, encoding="utf-8") as handle:
            model_text = handle.read()
        futures = [executor.submit(run_replication, model_text, list(code), scenario,
                                   replication_seed(seed, k), program)
                   for scenario in scenarios for k in range(1, reps + 1)]
        results = [future.result() for future in futures]
        columns = results[0][0] if results else []
        seeds = [replication_seed(seed, k) for _ in scenarios for k in range(1, reps + 1)]
    rows = []
    for index, (row_columns, values) in enumerate(results):
        if row_columns != columns:
            raise TallyflowError("replications give different result columns")
        scenario_index, k = divmod(index, reps)
        rows.append({"scenario": dict(scenarios[scenario_index]), "scenario_index": scenario_index,
                     "replication": k + 1, "seed": seeds[index],
                     "values": dict(zip(columns, values))})
    summary = _summary_rows(columns, rows, scenarios)
    for row in rows:
        del row["scenario_index"]
    return {"seed": seed, "columns": columns, "rows": rows, "summary": summary}
