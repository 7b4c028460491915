"""Running the host programs as a user does, with the limits the fault tests
need: a file size limit (writes past it fail with EFBIG, as on a full disk),
another user, and the peak memory of the run; and catching a program in the
middle of replacing a file, to interrupt it there."""
import dataclasses
import os
import pathlib
import resource
import shutil
import signal
import stat
import subprocess
import tempfile
import threading
import time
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
        # Under a file size limit, what the program says comes through a pipe,
        # which the limit does not cut short.
        said = []
        process = subprocess.Popen([str(a) for a in argv], cwd=cwd, env=env, stdin=given, stdout=out,
                                   stderr=err if file_limit is None else subprocess.PIPE, preexec_fn=limits)
        reader = None
        if file_limit is not None:
            reader = threading.Thread(target=lambda: said.append(process.stderr.read()))
            reader.start()
        try:
            _, status, usage = wait4(process, timeout)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
            raise
        finally:
            if reader:
                reader.join()
                process.stderr.close()
        process.returncode = os.waitstatus_to_exitcode(status)
        out.seek(0)
        err.seek(0)
        return Run(process.returncode, out.read().decode('utf-8', 'replace'),
                   (said[0] if reader else err.read()).decode('utf-8', 'replace'), usage.ru_maxrss)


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

    def reachable_programs(self):
        """A copy of the programs with the module and the libraries they load,
        in a folder of the test's that every user can enter; that folder."""
        for folder in self.dir.parents:
            if not folder.stat().st_mode & stat.S_IXOTH:
                self.skipTest(f'other users cannot enter {folder}, which holds the scratch folder')
        programs = self.dir / 'programs'
        programs.mkdir()
        for name in ('morvane', 'pixconv', 'pixgen', 'Morvane.arx', 'Morvane.cuix', 'Morvane.chm'):
            shutil.copy2(BIN / name, programs / name)
        for library in BIN.glob('*.so*'):
            shutil.copy2(library, programs / library.name)
        for path in [programs, *programs.iterdir()]:
            path.chmod(0o755)
        return programs

    def morvane(self, *args, **limits):
        return run([MORVANE, *args], self.dir, self.env, **limits)

    def cadhost(self, script, *args, **limits):
        return run([CADHOST, '--load', MODULE, *args], self.dir, self.env, stdin=script.encode(), **limits)


def off_text(vertices):
    """An OFF mesh: a strip of VERTICES points in pairs, joined by triangles."""
    lines = ['OFF', f'{vertices} {vertices - 2} 0']
    lines += [f'{i // 2}.25 {i % 2}.5 {i * 0.001:.3f}' for i in range(vertices)]
    lines += [f'3 {i} {i + 1} {i + 2}' for i in range(vertices - 2)]
    return '\n'.join(lines) + '\n'


def temporary_files(folder, name):
    """The temporary files of a replacement of the file NAME in FOLDER
    (".NAME.tmp-PID-N")."""
    return [p for p in folder.iterdir() if p.name.startswith('.' + name + '.tmp-')]


def shell_status(returncode):
    """The exit status a shell reports for a process that ended with RETURNCODE
    (-N when signal N ended it)."""
    return 128 - returncode if returncode < 0 else returncode


def _stopped(pid):
    try:
        with open(f'/proc/{pid}/stat') as f:
            return f.read().rsplit(')', 1)[1].split()[0] in 'tT'
    except (FileNotFoundError, ProcessLookupError):
        return True


def stop_mid_write(process, folder, name, timeout=120):
    """Waits until a process writes a temporary file for NAME in FOLDER and
    stops that process (the PID in the file's name: PROCESS or a child of it)
    while the file is there. Returns the stopped writer's PID, or None when
    PROCESS ended first (every write ended before it could be stopped): the
    caller tries again. Waiting for the file, not for a time, makes the moment the
    same on any machine."""
    deadline = time.monotonic() + timeout
    while process.poll() is None and time.monotonic() < deadline:
        for temporary in temporary_files(folder, name)[:1]:
            writer = int(temporary.name.rsplit('.tmp-', 1)[1].split('-')[0])
            try:
                os.kill(writer, signal.SIGSTOP)
            except ProcessLookupError:
                continue
            while not _stopped(writer):
                time.sleep(0.0005)
            if temporary.exists():
                return writer
            os.kill(writer, signal.SIGCONT)  # stopped just after the write: wait for the next one
        time.sleep(0.0005)
    return None
