"""Every command the README shows runs as shown.

The lines of the README's shell blocks that start with `build/bin/` or
`bash scripts/` are run in order, from a scratch folder that holds a copy of
samples/ and build/bin (a link to the build's), so that nothing is written into
the source tree. A line whose comment begins `# exit N` must end with status N, any other
with 0. A `text` block right after a shell block is what the block's last
command prints on standard output: line by line, where `...` stands for any
lines and a number of seconds (`0.84 s`) for any number.

`bash scripts/run.sh` and `bash scripts/test.sh` build and test everything, so
they are not run here: the script and the samples they name must exist.
"""

import os
import re
import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

SOURCE = Path(os.environ["MORVANE_SOURCE"])
BIN = Path(os.environ["MORVANE_BIN"])
SHELL_BLOCKS = {"sh", "bash", "shell"}
NOT_RUN = {"scripts/run.sh", "scripts/test.sh"}
EXIT_COMMENT = re.compile(r"#\s*exit\s+(\d+)\b")
SECONDS = re.compile(r"\d+(?:\.\d+)? s\b")


class Command:
    def __init__(self, line, number):
        self.line = line
        self.number = number
        match = EXIT_COMMENT.search(line)
        self.expected_status = int(match.group(1)) if match else 0
        self.expected_output = None

    def __str__(self):
        return f"README.md line {self.number}: {self.line}"


def fenced_blocks(text):
    """(info string, [(line number, line)], line after the block) of each fenced block."""
    blocks = []
    lines = text.splitlines()
    i = 0
    while i < len(lines):
        fence = re.match(r"^```(\S*)\s*$", lines[i])
        if not fence:
            i += 1
            continue
        body = []
        j = i + 1
        while j < len(lines) and not lines[j].startswith("```"):
            body.append((j + 1, lines[j]))
            j += 1
        blocks.append((fence.group(1), body, i + 1))
        i = j + 1
    return blocks, lines


def readme_commands(text):
    blocks, lines = fenced_blocks(text)
    commands = []
    for index, (info, body, start) in enumerate(blocks):
        if info not in SHELL_BLOCKS:
            continue
        in_block = [Command(line.strip(), number) for number, line in body
                    if line.strip().startswith(("build/bin/", "bash scripts/"))]
        commands += in_block
        if not in_block or index + 1 >= len(blocks):
            continue
        next_info, next_body, next_start = blocks[index + 1]
        end_of_block = start + len(body) + 1
        between = lines[end_of_block:next_start - 1]
        if next_info == "text" and all(not line.strip() for line in between):
            in_block[-1].expected_output = [line for _, line in next_body]
    return commands


def output_pattern(expected):
    parts = []
    for line in expected:
        if line.strip() == "...":
            parts.append(r"(?:[^\n]*\n)*?")
        else:
            pieces = SECONDS.split(line)
            parts.append(r"\d+(?:\.\d+)? s".join(re.escape(p) for p in pieces) + r"\n")
    return re.compile("".join(parts))


def source_files():
    """The names in the source tree's top folder and in samples/."""
    return sorted(p.name for p in SOURCE.iterdir()) + sorted(p.name for p in (SOURCE / "samples").iterdir())


class ReadmeCommandsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.commands = readme_commands((SOURCE / "README.md").read_text(encoding="utf-8"))

    def test_the_readme_shows_each_program(self):
        shown = " ".join(c.line for c in self.commands)
        for program in ("build/bin/morvane", "build/bin/pixconv", "build/bin/cadhost",
                        "build/bin/pixgen", "bash scripts/run.sh", "bash scripts/test.sh"):
            self.assertIn(program, shown)

    def test_scripts_not_run_here_exist_with_their_samples(self):
        for command in self.commands:
            words = command.line.split("#")[0].split()
            if words[0] != "bash" or words[1] not in NOT_RUN:
                continue
            with self.subTest(command=str(command)):
                self.assertTrue((SOURCE / words[1]).is_file())
                for word in words[2:]:
                    if word.startswith("samples/"):
                        self.assertTrue((SOURCE / word).is_file(), word)

    def test_every_command_runs_as_shown(self):
        work = Path(tempfile.mkdtemp(prefix="morvane-readme-"))
        self.addCleanup(shutil.rmtree, work)
        shutil.copytree(SOURCE / "samples", work / "samples")
        (work / "build").mkdir()
        (work / "build" / "bin").symlink_to(BIN)
        (work / "tmp").mkdir()
        env = dict(os.environ,
                   CADHOST_REGISTRY=str(work / "registry.reg"),
                   XDG_CONFIG_HOME=str(work / "config"),
                   XDG_RUNTIME_DIR=str(work / "tmp"),
                   TMPDIR=str(work / "tmp"),
                   CADHOST_OPEN="true")
        before = source_files()
        ran = 0
        for command in self.commands:
            words = command.line.split()
            if words[0] == "bash" and words[1] in NOT_RUN:
                continue
            with self.subTest(command=str(command)):
                result = subprocess.run(["bash", "-c", command.line], cwd=work, env=env,
                                        stdin=subprocess.DEVNULL, capture_output=True,
                                        text=True, timeout=300)
                ran += 1
                self.assertEqual(result.returncode, command.expected_status,
                                 f"{command}\nstdout:\n{result.stdout}\nstderr:\n{result.stderr}")
                if command.expected_output is not None:
                    self.assertTrue(output_pattern(command.expected_output).fullmatch(result.stdout),
                                    f"{command}: the README shows\n"
                                    + "\n".join(command.expected_output)
                                    + f"\nbut it printed\n{result.stdout}")
        self.assertGreaterEqual(ran, 5)
        self.assertEqual(source_files(), before, "a README command wrote into the source tree")


class ReaderOfTheReadmeTest(unittest.TestCase):
    """The rules by which commands and their output are found."""

    def test_commands_exit_codes_and_output(self):
        text = "\n".join([
            "```sh",
            "bash scripts/run.sh        # builds",
            "   build/bin/morvane -o x.dxf a.pix   # exit 2",
            "cd somewhere",
            "```",
            "",
            "```text",
            "first",
            "...",
            "done in 0.84 s",
            "```",
            "```",
            "build/bin/cadhost not a shell block",
            "```",
        ])
        commands = readme_commands(text)
        self.assertEqual([c.line for c in commands],
                         ["bash scripts/run.sh        # builds", "build/bin/morvane -o x.dxf a.pix   # exit 2"])
        self.assertEqual([c.expected_status for c in commands], [0, 2])
        self.assertIsNone(commands[0].expected_output)
        pattern = output_pattern(commands[1].expected_output)
        self.assertTrue(pattern.fullmatch("first\nsecond\nthird\ndone in 12.5 s\n"))
        self.assertTrue(pattern.fullmatch("first\ndone in 3 s\n"))
        self.assertFalse(pattern.fullmatch("first\ndone in soon\n"))
        self.assertFalse(pattern.fullmatch("other\ndone in 1 s\n"))

    def test_text_after_prose_is_not_output(self):
        text = "```sh\nbuild/bin/pixgen x\n```\nSome words.\n```text\nout\n```\n"
        self.assertIsNone(readme_commands(text)[0].expected_output)


if __name__ == "__main__":
    unittest.main()
