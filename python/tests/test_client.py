"""The client against stand-ins for the program, a Python fake (fake_tallyflow.py) and the C++
remote channel in a probe program, and against the program itself (CTest names both)."""

import io
import json
import os
import subprocess
import sys
import tempfile
import unittest
from contextlib import redirect_stderr, redirect_stdout

from tallyflow import ProgramEnded, Tallyflow, TallyflowError, TallyflowTimeout
from tallyflow import program_environment
from tallyflow.__main__ import main

FAKE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fake_tallyflow.py")
PROBE = os.environ.get("TALLYFLOW_REMOTE_PROBE")
PROGRAM = os.environ.get("TALLYFLOW_PROGRAM_UNDER_TEST")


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
        tf = Tallyflow(self.program, timeout=10, run_timeout=10, **options)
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


class ProcessCases:
    """What any program in remote mode must do, seen from outside at the byte level."""
    program = None

    def start_raw(self):
        process = subprocess.Popen([self.program, "--from-python"], stdin=subprocess.PIPE,
                                   stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                   env=program_environment())
        self.addCleanup(process.wait, 10)
        self.addCleanup(process.kill)
        for stream in (process.stdin, process.stdout):
            self.addCleanup(stream.close)
        return process

    def test_close_ends_program_while_input_stays_open(self):
        process = self.start_raw()
        process.stdin.write(b"\xff\xfe junk\nGETRESULTS;\nGETTRACE Nowhere;\nCLOSE;\n")
        process.stdin.flush()
        self.assertEqual(process.stdout.read(), b"MESSAGE Line refused: it is not UTF-8 text.\n"
                                                b"RESULTS {}\nCLOSED_TALLYFLOW\n")
        self.assertEqual(process.wait(10), 0)

    def assert_ends_when_pipes_close(self, sent, first_reply):
        process = self.start_raw()
        process.stdin.write(sent)
        process.stdin.flush()
        self.assertEqual(process.stdout.readline(), first_reply)
        process.stdin.close()
        process.stdout.close()
        self.assertEqual(process.wait(10), 0)

    def test_controller_closing_its_pipes_ends_program(self):
        self.assert_ends_when_pipes_close(b"GETRESULTS;\n", b"RESULTS {}\n")

    def test_end_of_input_ends_program_after_its_commands(self):
        done = subprocess.run([self.program, "--from-python"], input=b"MULTISIM 2\nGETRESULTS;\n",
                              capture_output=True, env=program_environment(), timeout=30)
        self.assertEqual((done.returncode, done.stdout), (0, b"RESULTS {}\n"))


@unittest.skipUnless(PROBE, "TALLYFLOW_REMOTE_PROBE names the channel probe program")
class ChannelProbeTest(SessionCases, ProcessCases, unittest.TestCase):
    program = PROBE

    def test_controller_closing_its_pipes_mid_run_ends_program(self):
        self.assert_ends_when_pipes_close(b"GET speed\nRUNMODEL;\n", b"GET speed\n")

    def test_end_of_input_lets_the_run_finish(self):
        done = subprocess.run([PROBE, "--from-python"], input=b"POST hi\nRUNMODEL;\nGETRESULTS;\n",
                              capture_output=True, env=program_environment(), timeout=30)
        self.assertEqual((done.returncode, done.stdout),
                         (0, b'MESSAGE hi\nFINISHED_RUN\nRESULTS {"Reps":1,"SimTime":100}\n'))


@unittest.skipUnless(PROGRAM, "TALLYFLOW_PROGRAM_UNDER_TEST names the tallyflow program")
class ProgramTest(ProcessCases, unittest.TestCase):
    program = PROGRAM

    def test_session_without_a_model(self):
        with Tallyflow(PROGRAM, timeout=30, run_timeout=60) as tf:
            tf.reset()
            tf.set_animate(True)
            with self.assertRaises(TallyflowError):
                tf.load("/nowhere/model.tfnet")
            self.assertEqual(tf.results(), {})
            self.assertIsNone(tf.trace("Trucks"))
            self.assertIsInstance(tf.run(), list)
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
