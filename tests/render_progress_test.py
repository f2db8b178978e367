#!/usr/bin/env python3
"""kelvinos2-render's progress line on a terminal: after the show, it says
what it is writing, and the closing count comes only once the file is whole. The GIF goes into a FIFO that the test drains when it chooses,
so the writing takes as long as the test wants.

usage: render_progress_test.py KELVINOS2_RENDER DATA_DIR"""

import os
import pty
import select
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

RENDERER = DATA = None


class ProgressLineTest(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="kelvinos2-progress-")
        self.controller, terminal = pty.openpty()
        self.gif = os.path.join(self.work, "show.gif")
        os.mkfifo(self.gif)
        # Open before the renderer, so that its open does not wait for a reader.
        self.reader = os.open(self.gif, os.O_RDONLY | os.O_NONBLOCK)
        self.program = subprocess.Popen(
            [RENDERER, "--data", DATA, "--gif", self.gif, "--scale", "2", "--aspect"],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=terminal)
        os.close(terminal)
        self.seen = ""

    def tearDown(self):
        if self.program.poll() is None:
            self.program.kill()
        self.program.wait()
        os.close(self.reader)
        os.close(self.controller)
        shutil.rmtree(self.work)

    def read_terminal(self, until, times=1, timeout=60):
        """What the renderer wrote on its terminal, until `until` is in it `times` times."""
        deadline = time.monotonic() + timeout
        while self.seen.count(until) < times:
            left = deadline - time.monotonic()
            self.assertGreater(left, 0, "no %r on the terminal: %r" % (until, self.seen[-300:]))
            ready, _, _ = select.select([self.controller], [], [], left)
            if ready:
                try:
                    chunk = os.read(self.controller, 65536)
                except OSError:  # the renderer has gone
                    chunk = b""
                if not chunk:
                    self.fail("the terminal closed before %r: %r" % (until, self.seen[-300:]))
                self.seen += chunk.decode("utf-8", "replace")
        return self.seen

    def drain(self):
        gif = bytearray()
        os.set_blocking(self.reader, True)
        while True:
            chunk = os.read(self.reader, 1 << 20)
            if not chunk:
                return bytes(gif)
            gif += chunk

    def test_the_closing_count_comes_when_the_gif_is_written(self):
        # The GIF cannot be complete while the test has not read it: the line
        # says it is being written, and nothing of being done.
        self.read_terminal("2415 frames, writing show.gif")
        time.sleep(0.5)
        ready, _, _ = select.select([self.controller], [], [], 0)
        if ready:
            self.seen += os.read(self.controller, 65536).decode("utf-8", "replace")
        self.assertNotIn("frames in", self.seen)

        gif = self.drain()
        out = self.read_terminal("frames in")
        self.assertEqual(self.program.wait(timeout=30), 0)
        self.assertEqual(gif[:6], b"GIF89a")
        self.assertEqual(gif[-1:], b";", "the GIF's trailer")
        # The count ends the line, and nothing comes after it.
        self.assertRegex(out, r"\x1b\[Kkelvinos2-render: 2415 frames in \d+\.\d s\r\n$")


def main():
    global RENDERER, DATA
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    RENDERER, DATA = (os.path.abspath(p) for p in sys.argv[1:])
    unittest.main(argv=sys.argv[:1], verbosity=2)


if __name__ == "__main__":
    main()
