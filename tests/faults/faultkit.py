"""Running the host programs as a user does, with the limits the fault tests
need: a file size limit (writes past it fail with EFBIG, as on a full disk),
another user, and the peak memory of the run."""
import dataclasses
import os
import pathlib
import resource
import signal
import subprocess
import tempfile
import unittest

BIN = pathlib.Path(os.environ['MORVANE_BIN'])
SAMPLES = pathlib.Path(os.environ['MORVANE_SAMPLES'])
MORVANE = BIN / 'morvane'
CADHOST = BIN / 'cadhost'
MODULE = BIN / 'Morvane.arx'
CAPTION = 'Morvane for AutoCAD 2011 version 1.0'
NOBODY = 65534


@dataclasses.dataclass
class Run:
    status: int  # exit status, or -signal
    out: str
    err: str
    peak_kb: int  # peak resident memory of the process


def run(argv, cwd, env, stdin=b'', file_limit=None, user=None, timeout=300):
    """Runs ARGV to its end and returns what it did."""
    def limits():
        if file_limit is not None:
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (file_limit, file_limit))
        if user is not None:
            os.setgroups([])
            os.setgid(user)
            os.setuid(user)

    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err, tempfile.TemporaryFile() as given:
        given.write(stdin)
        given.seek(0)
        process = subprocess.Popen([str(a) for a in argv], cwd=cwd, env=env, stdin=given, stdout=out,
                                   stderr=err, preexec_fn=limits)
        try:
            _, status, usage = wait4(process, timeout)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
            raise
        process.returncode = os.waitstatus_to_exitcode(status)
        out.seek(0)
        err.seek(0)
        return Run(process.returncode, out.read().decode('utf-8', 'replace'), err.read().decode('utf-8', 'replace'),
                   usage.ru_maxrss)


def wait4(process, timeout):
    """os.wait4 on PROCESS, giving up after TIMEOUT seconds."""
    def expire(*_):
        raise subprocess.TimeoutExpired(process.args, timeout)
    previous = signal.signal(signal.SIGALRM, expire)
    signal.alarm(timeout)
    try:
        return os.wait4(process.pid, 0)
    finally:
        signal.alarm(0)
        signal.signal(signal.SIGALRM, previous)


class ScratchTest(unittest.TestCase):
    """A test with a folder of its own, which is also its settings store's."""

    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory(prefix='morvane-faults-')
        self.dir = pathlib.Path(self.tmp.name)
        self.env = dict(os.environ, CADHOST_REGISTRY=str(self.dir / 'registry.reg'), CADHOST_OPEN='')

    def tearDown(self):
        for path in self.dir.rglob('*'):  # folders a test locked
            if path.is_dir() and not path.is_symlink():
                path.chmod(0o755)
        self.tmp.cleanup()

    def write(self, name, data):
        path = self.dir / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(data if isinstance(data, bytes) else data.encode())
        return path

    def files(self):
        """Every name in the scratch folder and below, but the settings store."""
        return sorted(str(p.relative_to(self.dir)) for p in self.dir.rglob('*') if p.name != 'registry.reg')

    def morvane(self, *args, **limits):
        return run([MORVANE, *args], self.dir, self.env, **limits)

    def cadhost(self, script, *args, **limits):
        return run([CADHOST, '--load', MODULE, *args], self.dir, self.env, stdin=script.encode(), **limits)
