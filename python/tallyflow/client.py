"""The client side of the protocol: one program started as a child with --from-python."""

import collections
import json
import math
import os
import queue
import shutil
import subprocess
import threading
import time

DEFAULT_TIMEOUT = 60.0
DEFAULT_RUN_TIMEOUT = 3600.0
# How long a program whose output has ended may take to exit before it is reported running.
_EXIT_WAIT = 10.0
_END = object()  # put in the reply queue when the program's output ends


class TallyflowError(Exception):
    """The program refused something, reported an error, or cannot be talked to."""


class TallyflowTimeout(TallyflowError):
    """The program did not answer within the time allowed."""


class ProgramEnded(TallyflowError):
    """The program ended (or closed its output) while an answer was awaited."""


def _built_program():
    """The program built in the source tree that this package belongs to, if any."""
    tree = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    path = os.path.join(tree, "build", "bin", "tallyflow")
    return path if os.access(path, os.X_OK) else None


def find_program(program=None):
    """The program to start: the argument, else $TALLYFLOW_PROGRAM, else tallyflow on PATH,
    else the one built in this package's source tree (build/bin/tallyflow)."""
    program = (program or os.environ.get("TALLYFLOW_PROGRAM") or shutil.which("tallyflow")
               or _built_program())
    if not program:
        raise TallyflowError(
            "cannot find the tallyflow program: give its path or set TALLYFLOW_PROGRAM")
    return program


def program_environment(base=None):
    """The child's environment: without a display the program draws off screen."""
    env = dict(os.environ if base is None else base)
    if not env.get("DISPLAY") and not env.get("WAYLAND_DISPLAY"):
        env.setdefault("QT_QPA_PLATFORM", "offscreen")
    return env


def _number_text(value):
    """A GET answer as one blank-free number text that the program reads back exactly."""
    number = float(value)
    if math.isnan(number):
        return "nan"
    return repr(number)


def _checked_line(text):
    if "\n" in text or "\r" in text:
        raise ValueError("a protocol line cannot hold a line break: %r" % text)
    return text


class Tallyflow:
    """One TALLYFLOW program under remote control.

    on_get answers the model's GET requests: a callable taking the name, or a mapping from
    names to numbers. A name it cannot answer gets 0 (the program's value for a non-number)
    and the error is raised by the next run(). on_message is called with each MESSAGE text
    (also kept in .messages). Every wait has a time limit (timeout, run_timeout).
    """

    def __init__(self, program=None, *, on_get=None, on_message=None, timeout=DEFAULT_TIMEOUT,
                 run_timeout=DEFAULT_RUN_TIMEOUT, args=(), env=None, start=True):
        self.program = find_program(program)
        self.on_get = on_get
        self.on_message = on_message
        self.timeout = timeout
        self.run_timeout = run_timeout
        self.args = list(args)
        self.env = program_environment(env)
        self.messages = []
        self.get_errors = []
        self.stderr_tail = collections.deque(maxlen=200)
        self._replies = queue.Queue()
        self._write_lock = threading.Lock()
        self._process = None
        self._threads = []
        self._stderr_reader = None
        if start:
            self.start()

    # --- life cycle -------------------------------------------------------------------------

    def start(self):
        if self._process is not None:
            return
        self._process = subprocess.Popen(
            [self.program, "--from-python", *self.args], stdin=subprocess.PIPE,
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=self.env)
        for target in (self._read_replies, self._drain_stderr):
            thread = threading.Thread(target=target, daemon=True)
            thread.start()
            self._threads.append(thread)
        self._stderr_reader = self._threads[-1]

    def close(self, timeout=None):
        """CLOSE; then wait for the program to end; kills it if it does not. Returns its code."""
        if self._process is None:
            return None
        timeout = self.timeout if timeout is None else timeout
        try:
            if self._process.poll() is None:
                self._send("CLOSE;")
                self._expect("CLOSED_TALLYFLOW", timeout)
            return self._process.wait(timeout)
        except (TallyflowError, subprocess.TimeoutExpired):
            self._process.kill()
            return self._process.wait()
        finally:
            self._finish()

    def kill(self):
        """Ends the program at once (no CLOSE;)."""
        if self._process is None:
            return
        if self._process.poll() is None:
            self._process.kill()
            self._process.wait()
        self._finish()

    @property
    def returncode(self):
        return None if self._process is None else self._process.poll()

    def __enter__(self):
        return self

    def __exit__(self, kind, error, trace):
        if kind is None:
            self.close()
        else:
            self.kill()
        return False

    # --- commands ---------------------------------------------------------------------------

    def reset(self):
        """RESETMODEL;: back to editing; model-code lines sent before are dropped."""
        self._send("RESETMODEL;")

    def load(self, path, timeout=None):
        """LOAD a model file; raises TallyflowError with the program's reason if it fails."""
        before = len(self.messages)
        self._send("LOAD " + _checked_line(os.path.abspath(path)) + ";")
        self._sync(timeout)
        problems = self.messages[before:]
        if problems:
            raise TallyflowError("cannot load %s: %s" % (path, " ".join(problems)))

    def set_animate(self, on):
        self._send("SETANIMATE true;" if on else "SETANIMATE false;")

    def add_code(self, *lines):
        """Model-code lines for the next run (a line that is a command is taken as one).

        As in the code dialog, a statement ends at ";": a line without one goes on in the next.
        """
        for line in lines:
            self._send(_checked_line(line))

    def run(self, timeout=None):
        """RUNMODEL; and wait for FINISHED_RUN. Returns the MESSAGE texts of the run."""
        before = len(self.messages)
        self._send("RUNMODEL;")
        self._expect("FINISHED_RUN", self.run_timeout if timeout is None else timeout)
        if self.get_errors:
            errors, self.get_errors = self.get_errors, []
            raise TallyflowError("GET could not be answered: %s" % "; ".join(map(str, errors)))
        return self.messages[before:]

    def results(self, timeout=None):
        """GETRESULTS; as a dict (empty before any run)."""
        self._send("GETRESULTS;")
        return json.loads(self._expect("RESULTS ", timeout)[len("RESULTS "):])

    def replications(self, timeout=None):
        """GETREPLICATIONS; as a dict: "columns", "rows" (each {"replication", "seed",
        "values"}) and "summary" (each {"column", "n", "mean", "sd", "ci95", "min", "max"})."""
        self._send("GETREPLICATIONS;")
        return json.loads(self._expect("REPLICATIONS ", timeout)[len("REPLICATIONS "):])

    def trace(self, name, timeout=None):
        """The lines of a print buffer, or None when there is no such buffer.

        The program sends nothing for a missing buffer, so a GETRESULTS; after it marks the
        end of the answer. A bar inside a printed text cannot be told from a line end.
        """
        self._send("GETTRACE " + _checked_line(name) + ";")
        self._send("GETRESULTS;")
        reply = self._expect(("TRACE ", "RESULTS "), timeout)
        if reply.startswith("RESULTS "):
            return None
        self._expect("RESULTS ", timeout)
        text = reply[len("TRACE "):]
        lines = text.split("|")
        return lines[:-1] if text.endswith("|") else lines

    # --- the channel ------------------------------------------------------------------------

    def _send(self, line):
        if self._process is None:
            raise TallyflowError("the program is not started")
        data = (line + "\n").encode("utf-8")
        with self._write_lock:
            try:
                self._process.stdin.write(data)
                self._process.stdin.flush()
            except (BrokenPipeError, ValueError, OSError) as error:
                raise self._ended("while sending %r" % line) from error

    def _sync(self, timeout):
        """Wait until every line sent so far has been handled (GETRESULTS; as a marker)."""
        self._send("GETRESULTS;")
        self._expect("RESULTS ", timeout)

    def _expect(self, prefixes, timeout):
        """The next reply starting with one of the prefixes; other replies are skipped."""
        timeout = self.timeout if timeout is None else timeout
        deadline = time.monotonic() + timeout
        while True:
            left = deadline - time.monotonic()
            try:
                reply = self._replies.get(timeout=max(left, 0))
            except queue.Empty:
                raise TallyflowTimeout(
                    "no %s within %g s" % (" or ".join(_as_tuple(prefixes)), timeout)) from None
            if reply is _END:
                self._replies.put(_END)
                raise self._ended("while waiting for %s" % " or ".join(_as_tuple(prefixes)))
            if reply.startswith(prefixes):
                return reply

    def _ended(self, when):
        code = None
        if self._process is not None:
            try:
                code = self._process.wait(_EXIT_WAIT)
            except subprocess.TimeoutExpired:
                pass
        if code is not None and self._stderr_reader is not None:
            # Its last words may still be in the pipe: read them before quoting the tail.
            self._stderr_reader.join(_EXIT_WAIT)
        tail = "\n".join(self.stderr_tail)
        return ProgramEnded("the program ended %s (exit code %s)%s" % (
            when, code, ":\n" + tail if tail else ""))

    def _read_replies(self):
        for raw in iter(self._process.stdout.readline, b""):
            line = raw.rstrip(b"\n").decode("utf-8", "replace")
            if line.startswith("GET "):
                self._answer_get(line[len("GET "):])
            elif line.startswith("MESSAGE "):
                self._take_message(line[len("MESSAGE "):])
            else:
                self._replies.put(line)
        self._replies.put(_END)

    def _answer_get(self, name):
        try:
            source = self.on_get
            if source is None:
                raise KeyError("no on_get to answer %r" % name)
            value = source(name) if callable(source) else source[name]
            text = _number_text(value)
        except Exception as error:  # the program must get an answer whatever happens
            self.get_errors.append(error)
            text = "0"
        try:
            self._send("RESPONSE_TO_GET " + text)
        except TallyflowError:
            pass  # the program has gone; the waiting side finds out

    def _take_message(self, text):
        self.messages.append(text)
        if self.on_message is not None:
            try:
                self.on_message(text)
            except Exception as error:
                self.get_errors.append(error)

    def _drain_stderr(self):
        # The program's diagnostics; read always, so that a full pipe never blocks it.
        for raw in iter(self._process.stderr.readline, b""):
            self.stderr_tail.append(raw.rstrip(b"\n").decode("utf-8", "replace"))

    def _finish(self):
        for stream in (self._process.stdin, self._process.stdout, self._process.stderr):
            try:
                stream.close()
            except OSError:
                pass
        for thread in self._threads:
            thread.join(5)


def _as_tuple(prefixes):
    return (prefixes,) if isinstance(prefixes, str) else tuple(prefixes)


def run_model(path, *, reps=None, code=(), values=None, animate=False, program=None,
              timeout=DEFAULT_TIMEOUT, run_timeout=DEFAULT_RUN_TIMEOUT):
    """Load a model, run it (reps replications) and return (results, messages)."""
    with Tallyflow(program, on_get=values, timeout=timeout, run_timeout=run_timeout) as tf:
        tf.reset()
        tf.load(path)
        if animate:
            tf.set_animate(True)
        if reps is not None:
            tf.add_code("MULTISIM %d;" % int(reps))
        tf.add_code(*code)
        messages = tf.run()
        return tf.results(), messages
