"""The one way the benchmarks time a program: /usr/bin/time -v around it."""
import os
import re
import subprocess


def timed_run(argv, out_dir, env=None, cwd=None):
    """Runs ARGV under /usr/bin/time -v (its report kept in OUT_DIR):
    (stdout, stderr, wall s, cpu s, peak MB, exit status)."""
    timefile = os.path.join(out_dir, 'time.txt')
    proc = subprocess.run(['/usr/bin/time', '-v', '-o', timefile] + argv, env=env, cwd=cwd,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    text = open(timefile).read()

    def field(name):
        m = re.search(re.escape(name) + r': (.*)', text)
        return m.group(1).strip() if m else '0'
    parts = [float(p) for p in field('Elapsed (wall clock) time (h:mm:ss or m:ss)').split(':')]
    wall = sum(p * 60 ** (len(parts) - 1 - i) for i, p in enumerate(parts))
    cpu = float(field('User time (seconds)')) + float(field('System time (seconds)'))
    peak = float(field('Maximum resident set size (kbytes)')) / 1024
    return proc.stdout, proc.stderr, wall, cpu, peak, proc.returncode
