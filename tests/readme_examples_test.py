#!/usr/bin/env python3
"""The README's examples work when pasted in order, with the programs on the PATH.

Installs the build into a temporary prefix (as `sh tools/setup.sh install` does
into /usr/local), then runs every command of the README's code blocks, in
order, in one empty working directory, and checks that each exits with 0 and
writes the files it names. Blocks that set up a machine, build, or play the
show in a window are left to the tests that cover them.

usage: readme_examples_test.py README BUILD_DIR
"""
import os
import re
import shlex
import subprocess
import sys
import tempfile

# Commands not run here, and what covers them instead.
NOT_RUN = (
    ("sh tools/setup.sh", "sets up a machine; CI runs setup.sh test"),
    ("apt-get install ./build-package", "installs the package; PackageInstallsInACleanDebianRoot"),
    ("apt-get install", "installs Debian packages; setup.sh test installs these"),
    ("frontends/web/build.sh", "builds and serves the web page; WebPageInChromium"),
    ("cmake ", "builds the project; the build these tests run from"),
    ("mkdir -p build/platform/dos", "needs the source tree's DOS build; the DosProgram tests have their own"),
    ("dosbox ", "plays KELVINOS.COM in a DOSBox window; the DosProgram tests play it headless"),
)
OUTPUT_OPTIONS = {"--gif", "--webp", "--png", "--video", "--subtitle-file", "--trace"}


def code_blocks(readme):
    """Indented code blocks, each a list of its command lines."""
    blocks, block = [], []
    for line in open(readme, encoding="utf-8").read().split("\n"):
        if line.startswith("    ") and line.strip():
            block.append(line[4:])
        elif line.strip() or not block:
            if block:
                blocks.append(block)
            block = []
    if block:
        blocks.append(block)
    return blocks


def commands(block):
    """The commands of a block, without comments and comment-only lines."""
    for line in block:
        words = shlex.split(line, comments=True)
        if words:
            yield line.split("  #")[0].strip(), words


def written_files(words):
    return [words[i + 1] for i, word in enumerate(words[:-1]) if word in OUTPUT_OPTIONS]


def main():
    readme, build = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as temp:
        prefix = os.path.join(temp, "prefix")
        subprocess.run(["cmake", "--install", build, "--prefix", prefix], check=True,
                       stdout=subprocess.DEVNULL)
        work = os.path.join(temp, "work")
        os.mkdir(work)
        env = dict(os.environ, PATH=os.path.join(prefix, "bin") + os.pathsep + os.environ["PATH"])
        ran = 0
        for block in code_blocks(readme):
            for line, words in commands(block):
                skipped = [why for start, why in NOT_RUN if line.startswith(start)]
                if skipped:
                    print(f"not run: {line}  ({skipped[0]})")
                    continue
                result = subprocess.run(line, shell=True, cwd=work, env=env,
                                        stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                        text=True, timeout=300)
                if result.returncode != 0:
                    print(f"FAILED ({result.returncode}): {line}\n{result.stdout}")
                    return 1
                for name in written_files(words):
                    if not os.path.exists(os.path.join(work, name)):
                        print(f"FAILED: {line} wrote no {name}")
                        return 1
                print(f"ok: {line}")
                ran += 1
        if ran == 0:
            print("FAILED: the README has no example that was run")
            return 1
        print(f"{ran} README examples ran")
        return 0


if __name__ == "__main__":
    sys.exit(main())
