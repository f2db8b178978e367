#!/usr/bin/env python3
"""kelvinos2 where no window can open: it says why, and plays in the terminal
where standard output is one, else ends naming the alternatives.

usage: window_no_display_test.py KELVINOS2"""

import os
import pty
import select
import subprocess
import sys
import tempfile
import time
import unittest

PROGRAM = None


def environment(**changes):
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY",
                                                            "SDL_VIDEODRIVER")}
    env.update(changes)
    return env


class NoDisplayTest(unittest.TestCase):
    def run_without_terminal(self, env):
        return subprocess.run([PROGRAM], env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              stdin=subprocess.DEVNULL, text=True, timeout=30)

    def test_says_why_and_names_the_alternatives(self):
        cases = {
            "no display server": (environment(), "neither DISPLAY nor WAYLAND_DISPLAY"),
            # With a display named, SDL's offscreen driver would still "succeed".
            "a headless driver": (environment(DISPLAY=":98", SDL_VIDEODRIVER="offscreen"),
                                  "\"offscreen\""),
            "a display that is not there": (environment(DISPLAY=":98", SDL_VIDEODRIVER="x11"),
                                            "cannot"),
        }
        for name, (env, reason) in cases.items():
            with self.subTest(name):
                result = self.run_without_terminal(env)
                self.assertNotEqual(result.returncode, 0)
                self.assertEqual(result.stdout, "")
                self.assertIn(reason, result.stderr)
                self.assertIn("kelvinos2-render", result.stderr)
                self.assertIn("kelvinos2 --terminal", result.stderr)

    def test_falls_back_to_the_terminal_on_a_terminal(self):
        controller, terminal = pty.openpty()
        with tempfile.TemporaryFile("w+") as errors:
            program = subprocess.Popen([PROGRAM], env=environment(TERM="xterm-256color"),
                                       stdin=terminal, stdout=terminal, stderr=errors)
            os.close(terminal)
            deadline = time.monotonic() + 10
            try:
                # Until it says so; the terminal front end may then go on playing.
                while (program.poll() is None and time.monotonic() < deadline
                       and "instead" not in read_all(errors)):
                    drain(controller)
            finally:
                program.terminate()
                while program.poll() is None:
                    drain(controller)
                os.close(controller)
            said = read_all(errors)
        self.assertIn("neither DISPLAY nor WAYLAND_DISPLAY", said)
        self.assertIn("playing in the terminal instead", said)


def read_all(stream):
    stream.seek(0)
    return stream.read()


def drain(fd):
    """Reads what the program wrote to its terminal, so that it never blocks."""
    if select.select([fd], [], [], 0.05)[0]:
        try:
            os.read(fd, 65536)
        except OSError:  # the program has closed its side
            time.sleep(0.05)


def main():
    global PROGRAM
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    PROGRAM = os.path.abspath(sys.argv[1])
    unittest.main(argv=sys.argv[:1], verbosity=2)


if __name__ == "__main__":
    main()
