"""The client against stand-ins for the program, a Python fake (fake_tallyflow.py) and the C++
remote channel in a probe program, and against the program itself (CTest names both)."""

import io
import json
import math
import os
import queue
import subprocess
import sys
import tempfile
import threading
import unittest
from contextlib import redirect_stderr, redirect_stdout

from tallyflow import ProgramEnded, Tallyflow, TallyflowError, TallyflowTimeout
from tallyflow import program_environment
from tallyflow.__main__ import main

FAKE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fake_tallyflow.py")
PROBE = os.environ.get("TALLYFLOW_REMOTE_PROBE")
PROGRAM = os.environ.get("TALLYFLOW_PROGRAM_UNDER_TEST")
# Generous: a loaded machine may be slow, and a wait that ends early fails the test.
WAIT = 60.0


class ModelFile:
    def __enter__(self):
        handle, self.path = tempfile.mkstemp(suffix=".tfnet")
        os.close(handle)
        return self.path

    def __exit__(self, *error):
        os.remove(self.path)


class SessionCases:
    program = None

    def session(self, **options):
        tf = Tallyflow(self.program, timeout=WAIT, run_timeout=WAIT, **options)
        self.addCleanup(tf.kill)
        return tf

    def test_typical_exchange(self):
        tf = self.session()
        with ModelFile() as path:
            tf.reset()
            tf.load(path)
            tf.set_animate(True)
            tf.add_code("MULTISIM 3", "PRINT Trucks a=1", "PRINT Trucks b=2", "POST done")
            self.assertEqual(tf.run(), ["done"])
        self.assertEqual(tf.results(), {"Reps": 3, "SimTime": 100})
        self.assertEqual(tf.trace("Trucks"), ["a=1", "b=2"])
        self.assertIsNone(tf.trace("Nowhere"))
        self.assertEqual(tf.close(), 0)
        self.assertEqual(tf.close(), 0)

    def test_get_is_answered_by_mapping_or_callable(self):
        asked = []

        def answer(name):
            asked.append(name)
            return {"speed": 2.5, "load": 1e-3}[name]

        for source in ({"speed": 2.5, "load": 1e-3}, answer):
            with self.subTest(source=type(source).__name__):
                tf = self.session(on_get=source)
                tf.add_code("GET speed", "GET load")
                tf.run()
                self.assertEqual(tf.results()["SimTime"], 102.501)
                tf.close()
        self.assertEqual(asked, ["speed", "load"])

    def test_unanswerable_get_gets_zero_and_fails_the_run(self):
        tf = self.session(on_get={"speed": 1})
        tf.add_code("GET weight", "GET speed")
        with self.assertRaisesRegex(TallyflowError, "weight"):
            tf.run()
        self.assertEqual(tf.results()["SimTime"], 101)
        tf.add_code("GET speed")
        tf.run()  # the error was reported once

    def test_messages_are_collected_and_passed_on(self):
        seen = []
        tf = self.session(on_message=seen.append)
        tf.add_code("POST one", "FAIL Syntax error in statement: SEED 1 2")
        self.assertEqual(tf.run(), ["one", "Syntax error in statement: SEED 1 2"])
        self.assertEqual(seen, tf.messages)

    def test_failed_load_raises_with_the_reason(self):
        tf = self.session()
        with self.assertRaisesRegex(TallyflowError, "No such file"):
            tf.load("/nowhere/model.tfnet")
        self.assertEqual(tf.results(), {})

    def test_waits_time_out(self):
        tf = self.session()
        tf.add_code("HANG")
        with self.assertRaises(TallyflowTimeout):
            tf.run(timeout=0.3)
        tf.close(timeout=0.3)  # no CLOSED_TALLYFLOW: killed
        self.assertIsNotNone(tf.returncode)

    def test_program_ending_mid_run_is_reported(self):
        tf = self.session()
        tf.add_code("CRASH")
        with self.assertRaisesRegex(ProgramEnded, "exit code 3") as caught:
            tf.run()
        self.assertIn("crashed on purpose", str(caught.exception))
        with self.assertRaises(ProgramEnded):
            tf.results()

    def test_line_breaks_are_refused(self):
        tf = self.session()
        for bad in ("SEED 1\nRUNMODEL;", "a\rb"):
            with self.assertRaises(ValueError):
                tf.add_code(bad)

    def test_missing_program_is_reported(self):
        with self.assertRaises(OSError):
            Tallyflow("/nowhere/tallyflow")

    def test_display_less_child_draws_off_screen(self):
        tf = self.session(env={k: v for k, v in os.environ.items()
                               if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")})
        tf.add_code("ENV QT_QPA_PLATFORM")
        self.assertEqual(tf.run(), ["offscreen"])
        self.assertEqual(program_environment({"DISPLAY": ":0"}), {"DISPLAY": ":0"})
        self.assertEqual(program_environment({"QT_QPA_PLATFORM": "xcb"}),
                         {"QT_QPA_PLATFORM": "xcb"})


class FakeProgramTest(SessionCases, unittest.TestCase):
    program = FAKE


class RawProgram:
    """A program in remote mode at the byte level: lines in, reply lines out, every wait
    bounded; killed at the end of the test if it still runs."""

    def __init__(self, test, program):
        self.test = test
        self.process = subprocess.Popen([program, "--from-python"], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                        env=program_environment())
        self._replies = queue.Queue()
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()
        test.addCleanup(self.close)

    def _read(self):
        for raw in iter(self.process.stdout.readline, b""):
            self._replies.put(raw)
        self._replies.put(b"")  # the end of the output

    def send(self, *lines):
        self.process.stdin.write(b"".join(line.encode("utf-8") + b"\n" for line in lines))
        self.process.stdin.flush()

    def reply(self):
        """The next reply line with its line feed; b"" once the output has ended."""
        try:
            return self._replies.get(timeout=WAIT)
        except queue.Empty:
            self.test.fail("no reply within %g s" % WAIT)

    def expect(self, *lines):
        for line in lines:
            self.test.assertEqual(self.reply(), line)

    def rest(self):
        """Every reply until the output ends."""
        replies = []
        while (line := self.reply()) != b"":
            replies.append(line)
        return replies

    def wait(self):
        return self.process.wait(WAIT)

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait()
        for stream in (self.process.stdin, self.process.stdout):
            try:
                stream.close()
            except OSError:
                pass
        self._reader.join(WAIT)


class ProcessCases:
    """What any program in remote mode must do, seen from outside at the byte level."""
    program = None

    def test_close_ends_program_while_input_stays_open(self):
        raw = RawProgram(self, self.program)
        raw.process.stdin.write(b"\xff\xfe junk\nGETRESULTS;\nGETTRACE Nowhere;\nCLOSE;\n")
        raw.process.stdin.flush()
        self.assertEqual(raw.rest(), [b"MESSAGE Line refused: it is not UTF-8 text.\n",
                                      b"RESULTS {}\n", b"CLOSED_TALLYFLOW\n"])
        self.assertEqual(raw.wait(), 0)

    def assert_ends_when_pipes_close(self, sent, first_reply):
        raw = RawProgram(self, self.program)
        raw.send(*sent)
        raw.expect(first_reply)
        raw.process.stdin.close()
        raw.process.stdout.close()
        self.assertEqual(raw.wait(), 0)

    def test_controller_closing_its_pipes_ends_program(self):
        self.assert_ends_when_pipes_close(["GETRESULTS;"], b"RESULTS {}\n")

    def test_end_of_input_ends_program_after_its_commands(self):
        done = subprocess.run([self.program, "--from-python"], input=b"MULTISIM 2\nGETRESULTS;\n",
                              capture_output=True, env=program_environment(), timeout=WAIT)
        self.assertEqual((done.returncode, done.stdout), (0, b"RESULTS {}\n"))


@unittest.skipUnless(PROBE, "TALLYFLOW_REMOTE_PROBE names the channel probe program")
class ChannelProbeTest(SessionCases, ProcessCases, unittest.TestCase):
    program = PROBE

    def test_controller_closing_its_pipes_mid_run_ends_program(self):
        self.assert_ends_when_pipes_close(["GET speed", "RUNMODEL;"], b"GET speed\n")

    def test_end_of_input_lets_the_run_finish(self):
        done = subprocess.run([PROBE, "--from-python"], input=b"POST hi\nRUNMODEL;\nGETRESULTS;\n",
                              capture_output=True, env=program_environment(), timeout=WAIT)
        self.assertEqual((done.returncode, done.stdout),
                         (0, b'MESSAGE hi\nFINISHED_RUN\nRESULTS {"Reps":1,"SimTime":100}\n'))


# One loader loads three trucks (2) with six loads of soil; each truck hauls (5), dumps (1),
# returns (4) and waits again. Worked by hand: loads start at 0, 2, 4, 12, 14, 16 and the
# returns end at 12, 14, 16, 24, 26 and 28, when the run ends.
SMALL_MODEL = """GENTYPE Loader;
GENTYPE Soil;
GENTYPE Truck;
COMBI Load;
NORMAL Haul;
NORMAL Dump;
NORMAL Return;
QUEUE LdrIdle Loader;
QUEUE SoilPile Soil;
QUEUE TrkWait Truck;
DRAWLINK D1 LdrIdle Load;
DRAWLINK D2 SoilPile Load;
DRAWLINK D3 TrkWait Load;
RELEASELINK R1 Load LdrIdle;
RELEASELINK R2 Load Haul Truck;
RELEASELINK R3 Haul Dump Truck;
RELEASELINK R4 Dump Return Truck;
RELEASELINK R5 Return TrkWait;
DURATION Load 2;
DURATION Haul 5;
DURATION Dump 1;
DURATION Return 4;
MKINITIALCONTENT LdrIdle 1;
MKINITIALCONTENT TrkWait 3;
MKINITIALCONTENT SoilPile 6;
/<CODE>
ADDTORESULTS Loads Load.TotInst;
/<CODE>
"""


# Why a run of the small model ended, sent as a MESSAGE before FINISHED_RUN; %s is "run" or,
# after several replications, "last run".
SMALL_MODEL_END = (b"MESSAGE The %s ended at time 28: nothing was left to start and nothing "
                   b"was in progress, and it has no end condition.\n")


def small_model_results(**changed):
    """The results window's figures of SMALL_MODEL by key, as GETRESULTS; names them."""
    results = {"SimTime": 28, "Loads": 6}
    intervals = (3.2, math.sqrt(7.2), 2, 8)  # between starts 2, 2, 8, 2, 2
    for name, duration in (("Load", 2), ("Haul", 5), ("Dump", 1), ("Return", 4)):
        values = (6, 0, duration, 0, duration, duration) + intervals
        keys = ("TotInst", "CurInst", "AveDur", "SDDur", "MinDur", "MaxDur",
                "AveInt", "SDInt", "MinInt", "MaxInt")
        results.update((name + "." + key, value) for key, value in zip(keys, values))
    queues = {"LdrIdle": (1, 7, 6 / 7, 16 / 28, 0, 1),   # idle from 6 to 12 and 18 to 28
              "SoilPile": (0, 6, 8, 48 / 28, 0, 6),
              "TrkWait": (3, 9, 12 / 9, 12 / 28, 0, 3)}  # waits 2 and 1, then home from 24
    for name, values in queues.items():
        keys = ("CurCount", "TotCount", "AveWait", "AveCont", "MinCont", "MaxCont")
        results.update((name + "." + key, value) for key, value in zip(keys, values))
    results.update(changed)
    return results


@unittest.skipUnless(PROGRAM, "TALLYFLOW_PROGRAM_UNDER_TEST names the tallyflow program")
class ProgramTest(ProcessCases, unittest.TestCase):
    program = PROGRAM

    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        models = os.path.join(folder.name, "My Models")  # only the first blank separates
        os.mkdir(models)
        self.model = os.path.join(models, "small model.tfnet")
        with open(self.model, "w", encoding="utf-8") as out:
            out.write(SMALL_MODEL)

    def assert_results(self, line, expected):
        """A RESULTS line: one compact JSON object, keys ascending, the expected values."""
        self.assertTrue(line.startswith(b"RESULTS {") and line.endswith(b"}\n"), line)
        self.assertNotIn(b" ", line[len(b"RESULTS "):])
        pairs = json.loads(line[len(b"RESULTS "):], object_pairs_hook=list)
        self.assertEqual([key for key, _ in pairs], sorted(expected))
        self.assert_figures(dict(pairs), expected)
        return line

    def assert_figures(self, results, expected):
        self.assertEqual(sorted(results), sorted(expected))
        for key, value in results.items():
            self.assertAlmostEqual(value, expected[key], places=12, msg=key)

    # A run handles the lines that arrive meanwhile (processing events), so each run command
    # is the last line sent before its FINISHED_RUN.
    def test_typical_exchange(self):
        raw = RawProgram(self, PROGRAM)
        raw.send("GETRESULTS;", "POST lost", "RESETMODEL;", "POST lost too",
                 "LOAD %s;" % self.model, "SETANIMATE false;",
                 'ONEND Return PRINT Trucks "back %f" SimTime;',
                 'IF SimTime==28 POST "done %d" Load.TotInst;',
                 'IF Dump.TotInst>6 POST "never";',
                 "RUNMODEL", "RUNMODEL ;", " RUNMODEL;", "GETTRACE;",  # model code
                 "runmodel;")
        raw.expect(b"RESULTS {}\n", b"MESSAGE done 6\n", SMALL_MODEL_END % b"run", b"FINISHED_RUN\n")
        raw.send("GETRESULTS;", "GETTRACE Trucks;", "GETTRACE Nowhere;", "GETRESULTS;")
        first = self.assert_results(raw.reply(), small_model_results())
        self.assertIn(b'"SimTime":28,', first)  # numbers as the shortest text that reads back
        raw.expect(b"TRACE back 12.000000|back 14.000000|back 16.000000|back 24.000000|"
                   b"back 26.000000|back 28.000000|\n", first)
        # A model error: reported, the run still finished, no results; the next run is whole
        # and without the hooks of the first.
        raw.send("SEED 1 2;", "RUNMODEL;")
        raw.expect(b"MESSAGE Syntax error in statement: SEED 1 2\n", b"FINISHED_RUN\n")
        raw.send("GETRESULTS;", "RUNMODEL;")
        raw.expect(b"RESULTS {}\n", SMALL_MODEL_END % b"run", b"FINISHED_RUN\n")
        raw.send("GETRESULTS;", "CLOSE;")
        raw.expect(first, b"CLOSED_TALLYFLOW\n")
        self.assertEqual(raw.wait(), 0)  # standard input is still open
        self.assertEqual(raw.rest(), [])

    def test_controller_answers_gets_during_run(self):
        raw = RawProgram(self, PROGRAM)
        raw.send("LOAD %s;" % self.model,
                 'SETATTRIBUTE Haul Duration GET("haul");',
                 'SAVEVALUE speed GET("speed");', "ADDTORESULTS Speed speed;",
                 'IF GET("flag") POST "flag %f" SimTime;',  # asked on this thread after
                 'IF Dump.TotInst>6 POST "never";',         # every time advance
                 "RUNMODEL;")
        busy = ["RUNMODEL;", "LOAD %s;" % self.model, "RESETMODEL;"]
        refusals = [b"MESSAGE RUNMODEL; refused: a run is in progress.\n",
                    b"MESSAGE LOAD refused: a run is in progress.\n",
                    b"MESSAGE RESETMODEL; refused: a run is in progress.\n"]
        raw.expect(b"GET speed\n")
        raw.send(*busy, "response_to_get 9", "RESPONSE_TO_GET 12.5 more")
        raw.expect(*refusals)
        flags = {0: "abc", 2: "1", 4: "0"}  # by time advance (at 0, 4 and 7); others get 2.5
        clock, posted, ends = 0, [], []
        while (line := raw.reply()) != b"FINISHED_RUN\n":
            if line == b"GET haul\n":
                raw.send("RESPONSE_TO_GET 5")
            elif line == b"GET flag\n":
                raw.send("RESPONSE_TO_GET " + flags.get(clock, "2.5"))
                clock += 1
            elif line.startswith(b"MESSAGE flag "):
                posted.append(line)
            elif line.startswith(b"MESSAGE The run "):
                ends.append(line)
            else:
                self.fail("unexpected reply %r" % line)
        self.assertEqual(ends, [SMALL_MODEL_END % b"run"])  # the last line before FINISHED_RUN
        self.assertEqual(clock, 21)  # the clock set to 0, then 20 advances: 2, 4, 6, 7, ..., 28
        self.assertEqual(len(posted), 19)
        self.assertEqual(posted[:4], [b"MESSAGE flag %d.000000\n" % t for t in (2, 4, 6, 8)])
        raw.send("GETRESULTS;")
        self.assert_results(raw.reply(), small_model_results(Speed=12.5))

    def test_close_during_get_wait_ends_promptly(self):
        raw = RawProgram(self, PROGRAM)
        raw.send("LOAD %s;" % self.model, 'SAVEVALUE speed GET("speed");', "RUNMODEL;")
        raw.expect(b"GET speed\n")
        raw.send("CLOSE;")
        self.assertEqual(raw.rest(), [b"CLOSED_TALLYFLOW\n"])
        self.assertEqual(raw.wait(), 0)

    def test_command_line_runs_a_model(self):
        out, err = io.StringIO(), io.StringIO()
        with redirect_stdout(out), redirect_stderr(err):
            code = main(["run", self.model, "--reps", "2", "--program", PROGRAM,
                         "--code", "SAVEVALUE k 3", "--code", "ADDTORESULTS K k*Load.TotInst"])
        self.assertEqual((code, err.getvalue()), (0, (SMALL_MODEL_END % b"last run").decode()))
        self.assert_figures(json.loads(out.getvalue()), small_model_results(K=18))

    def test_replications_give_every_row_and_the_summary(self):
        with Tallyflow(PROGRAM, timeout=WAIT, run_timeout=WAIT) as tf:
            tf.load(self.model)
            tf.add_code("MULTISIM 3;", "ADDTORESULTS Rep Rnd();")
            tf.run()
            got = tf.replications()
            means = tf.results()
        self.assertEqual([row["replication"] for row in got["rows"]], [1, 2, 3])
        rep = got["columns"].index("Rep")
        draws = [row["values"][rep] for row in got["rows"]]
        self.assertEqual(len(set(draws)), 3)  # each replication from its own seed
        summary = {entry["column"]: entry for entry in got["summary"]}
        self.assertEqual(summary["Rep"]["n"], 3)
        self.assertAlmostEqual(summary["Rep"]["mean"], sum(draws) / 3, places=12)
        self.assertAlmostEqual(means["Rep"], sum(draws) / 3, places=5)

    def test_failed_loads_give_the_reason(self):
        with Tallyflow(PROGRAM, timeout=WAIT, run_timeout=WAIT) as tf:
            with self.assertRaisesRegex(TallyflowError, "Unable to open file"):
                tf.load(self.model + ".missing")
            with open(self.model, "a", encoding="utf-8") as out:
                out.write("DURATION Haul Uniform(3;\n")
            # The rest of the model loads; the MESSAGE report names the line and the element.
            with self.assertRaisesRegex(
                    TallyflowError, r"could not be loaded \(the rest of the model is open\): "
                                    r"Line 29, Haul: Unbalanced brackets in 'Uniform\(3' at "
                                    r"character 10$"):
                tf.load(self.model)
            self.assertEqual(tf.results(), {})
            self.assertIsNone(tf.trace("Trucks"))
        self.assertEqual(tf.returncode, 0)


class CommandLineTest(unittest.TestCase):
    def run_main(self, *argv):
        out, err = io.StringIO(), io.StringIO()
        with redirect_stdout(out), redirect_stderr(err):
            code = main(list(argv))
        return code, out.getvalue(), err.getvalue()

    def test_run_prints_results(self):
        with ModelFile() as path:
            code, out, err = self.run_main("run", path, "--reps", "10", "--program", FAKE,
                                           "--code", "GET speed", "--code", "POST hi",
                                           "--set", "speed=4")
        self.assertEqual(code, 0, err)
        self.assertEqual(json.loads(out), {"Reps": 10, "SimTime": 104})
        self.assertEqual(err, "MESSAGE hi\n")

    def test_errors_exit_non_zero(self):
        code, out, err = self.run_main("run", "/nowhere.tfnet", "--program", FAKE)
        self.assertEqual((code, out), (1, ""))
        self.assertIn("cannot load", err)
        code, _, err = self.run_main("run", "/nowhere.tfnet", "--reps", "0", "--program", FAKE)
        self.assertEqual(code, 2)

    def test_module_entry_point(self):
        with ModelFile() as path:
            env = dict(os.environ, TALLYFLOW_PROGRAM=FAKE,
                       PYTHONPATH=os.path.dirname(os.path.dirname(FAKE)))
            done = subprocess.run([sys.executable, "-m", "tallyflow", "run", path],
                                  capture_output=True, text=True, env=env, timeout=60)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(json.loads(done.stdout)["Reps"], 1)


if __name__ == "__main__":
    unittest.main()
