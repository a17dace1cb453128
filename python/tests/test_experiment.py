"""Experiments from Python against the program: the local run, any executor, and Dask."""

import concurrent.futures
import math
import os
import unittest

from tallyflow import TallyflowError, experiment, replication_seed, summarize

PROGRAM = os.environ.get("TALLYFLOW_PROGRAM_UNDER_TEST")
MODEL = os.path.join(os.path.dirname(__file__), "..", "..", "examples", "haul_two_sites.tfnet")
CODE = ['ADDTORESULTS Scale GET("scale");', "ADDTORESULTS Draw Rnd();"]


def _run(**extra):
    return experiment(MODEL, reps=3, seed=77, vary={"scale": [1, 2]}, code=CODE,
                      program=PROGRAM, **extra)


class ExperimentStatisticsCase(unittest.TestCase):
    def test_summary_of_known_values(self):
        s = summarize([2, 4, 4, 4, 5, 5, 7, 9])
        self.assertEqual(s["n"], 8)
        self.assertEqual(s["mean"], 5.0)
        self.assertAlmostEqual(s["sd"], math.sqrt(32 / 7), places=12)
        self.assertAlmostEqual(s["ci95"], 2.364624252 * math.sqrt(32 / 7) / math.sqrt(8), places=8)
        one = summarize([3.5])
        self.assertTrue(math.isnan(one["sd"]) and math.isnan(one["ci95"]))


@unittest.skipUnless(PROGRAM, "TALLYFLOW_PROGRAM_UNDER_TEST is not set")
class ExperimentLocalCase(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.local = _run()

    def test_rows_scenarios_and_seeds(self):
        rows = self.local["rows"]
        self.assertEqual(len(rows), 6)
        self.assertEqual([(r["scenario"]["scale"], r["replication"]) for r in rows],
                         [(1.0, 1), (1.0, 2), (1.0, 3), (2.0, 1), (2.0, 2), (2.0, 3)])
        # The seeds the program reports are the ones this package computes.
        self.assertEqual([r["seed"] for r in rows], [replication_seed(77, k) for k in (1, 2, 3)] * 2)
        self.assertEqual([r["values"]["Scale"] for r in rows], [1.0] * 3 + [2.0] * 3)
        self.assertEqual(len({r["values"]["Draw"] for r in rows}), 3)
        means = [s for s in self.local["summary"] if s["column"] == "Scale"]
        self.assertEqual([(s["scenario"], s["mean"], s["n"]) for s in means],
                         [({"scale": 1.0}, 1.0, 3), ({"scale": 2.0}, 2.0, 3)])

    def test_any_executor_gives_the_same_rows(self):
        with concurrent.futures.ThreadPoolExecutor(max_workers=3) as pool:
            pooled = _run(executor=pool)
        self.assertEqual(pooled["rows"], self.local["rows"])
        self.assertEqual(pooled["columns"], self.local["columns"])

    def test_a_failing_replication_raises(self):
        with self.assertRaises(TallyflowError) as caught:
            experiment(MODEL, reps=1, seed=1, code=CODE, program=PROGRAM)
        self.assertIn('GET("scale") has no value', str(caught.exception))
        with concurrent.futures.ThreadPoolExecutor(max_workers=1) as pool:
            with self.assertRaises(TallyflowError):
                experiment(MODEL, reps=1, seed=1, code=CODE, program=PROGRAM, executor=pool)

    def test_dask_cluster_gives_the_same_rows(self):
        try:
            from distributed import Client, LocalCluster
        except ImportError:
            self.skipTest("dask.distributed is not installed")
        with LocalCluster(n_workers=2, threads_per_worker=2, processes=True,
                          dashboard_address=None) as cluster, Client(cluster) as client:
            distributed = _run(executor=client)
        self.assertEqual(distributed["rows"], self.local["rows"])
        for mine, theirs in zip(distributed["summary"], self.local["summary"]):
            self.assertEqual((mine["scenario"], mine["column"], mine["n"]),
                             (theirs["scenario"], theirs["column"], theirs["n"]))
            for key in ("mean", "sd", "ci95", "min", "max"):
                if math.isnan(theirs[key]):
                    self.assertTrue(math.isnan(mine[key]))
                else:
                    self.assertAlmostEqual(mine[key], theirs[key], delta=1e-9 * (1 + abs(theirs[key])))


if __name__ == "__main__":
    unittest.main()
