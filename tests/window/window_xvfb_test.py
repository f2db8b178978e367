#!/usr/bin/env python3
"""kelvinos2 in a real window on a private Xvfb: what it shows against the
renderer's frame, and how it ends (Esc, the close button, signals, F12).

usage: window_xvfb_test.py KELVINOS2 KELVINOS2_RENDER [TEST...]
Exits 77 (skipped) where Xvfb or xdotool is missing."""

import os
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xvfb_session  # noqa: E402

SKIPPED = 77
PIT_HZ = 1193182 / 65536
BANNER = "Kelvinos 2 v0.15a - Zvk - contato: kelvinos2@example.org"
TITLE = "Kelvinos 2"
# The title is shown at clock 50 to 139, about 2.8 s to 7.6 s after the window opens;
# its frames are alike (all black but the title, walkers black too).
TITLE_FRAME = 95
TITLE_SECONDS = 5.0

PROGRAM = RENDERER = None
DESKTOP_ENTRY = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "packaging",
                             "org.kelvinos2.kelvinos2.desktop")


def picture_rect(width, height):
    """Where the 4:3 picture lies in a window of this many pixels."""
    if width * 3 >= height * 4:
        picture_width, picture_height = height * 4 // 3, height
    else:
        picture_width, picture_height = width, width * 3 // 4
    return (width - picture_width) // 2, (height - picture_height) // 2, picture_width, picture_height


class WindowHarness(unittest.TestCase):
    """kelvinos2 on a private Xvfb, started and ended, and its picture checked."""

    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="kelvinos2-window-test-")
        cls.data = os.path.join(cls.work, "data")
        os.mkdir(cls.data)
        xvfb_session.write_fixture_pictures(cls.data)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work)

    def setUp(self):
        self.session = xvfb_session.XvfbSession()  # 1280 x 1024: the window opens at 960 x 720
        self.cwd = tempfile.mkdtemp(dir=self.work)

    def tearDown(self):
        if getattr(self, "program", None) and self.program.poll() is None:
            self.program.kill()
            self.program.wait()
        self.session.close()

    def start(self, *options):
        self.program = subprocess.Popen([PROGRAM, "--data", self.data, *options], cwd=self.cwd,
                                        env=self.session.env, stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE, text=True)
        try:
            self.window = self.session.wait_for_window(TITLE)
        except TimeoutError:
            # What the program said, if it ended without a window.
            if self.program.poll() is not None:
                out, err = self.program.communicate()
                raise TimeoutError("no window; the program ended with %d: %s%s"
                                   % (self.program.returncode, out, err)) from None
            raise
        self.opened = time.monotonic()

    def sleep_until(self, seconds_after_opening):
        time.sleep(max(0.0, self.opened + seconds_after_opening - time.monotonic()))

    def press(self, key):
        self.session.xdotool("windowfocus", "--sync", self.window)
        self.session.xdotool("key", key)

    def finish(self, timeout):
        out, err = self.program.communicate(timeout=timeout)
        return self.program.returncode, out, err

    def assert_ended_cleanly(self, status, out, err, expected_status):
        self.assertEqual(status, expected_status, err)
        self.assertEqual(out.count(BANNER), 2, out)
        self.assertTrue(out.rstrip("\n").endswith(BANNER), out)
        self.assertEqual(subprocess.run(
            ["xdotool", "search", "--name", "^%s$" % TITLE], env=self.session.env,
            stdout=subprocess.DEVNULL).returncode, 1, "the window is still there")

    def capture(self):
        """The window as on screen now: its geometry and a pixel lookup."""
        return self.session.geometry(self.window), self.session.screenshot()[2]

    def compare_with_rendered(self, frame_number, captured=None, size=(960, 720)):
        """The window's pixels (now, or as captured) against the renderer's frame:
        (wrong pixels, lit pixels)."""
        frame, colours, mask = xvfb_session.rendered_frame(RENDERER, self.data, frame_number, self.cwd)
        (x0, y0, width, height), pixel = captured or self.capture()
        self.assertEqual((width, height), size)
        return self.compare_frame(pixel, (x0, y0), picture_rect(width, height), frame, colours, mask)

    def assert_shows_frame(self, *comparison):
        wrong, lit = self.compare_frame(*comparison)
        self.assertGreater(lit, 300, "the reference frame shows no title")
        self.assertEqual(wrong[:5], [], "%d of 64,000 pixels differ" % len(wrong))

    @staticmethod
    def compare_frame(pixel, origin, rect, frame, colours, mask):
        """The window at `origin` against `frame` shown in `rect`, at the centre
        of every picture pixel's square: (wrong pixels, lit pixels)."""
        left, top, picture_width, picture_height = rect
        wrong = []
        lit = 0
        for y in range(200):
            for x in range(320):
                index = frame[y * 320 + x] & mask
                expected = tuple(colours[3 * index:3 * index + 3])
                centre_x = left + int((x + 0.5) * picture_width / 320)
                centre_y = top + int((y + 0.5) * picture_height / 200)
                got = pixel(origin[0] + centre_x, origin[1] + centre_y)
                lit += expected != (0, 0, 0)
                if got != expected:
                    wrong.append((x, y, got, expected))
        return wrong, lit



class WindowTest(WindowHarness):
    def test_shows_the_renderers_title_frame_scaled_and_coloured(self):
        self.start()
        self.sleep_until(TITLE_SECONDS)
        wrong, lit = self.compare_with_rendered(TITLE_FRAME)
        self.assertGreater(lit, 300, "the reference frame shows no title")
        self.assertEqual(wrong[:5], [], "%d of 64,000 pixels differ" % len(wrong))
        self.program.send_signal(signal.SIGTERM)
        self.finish(10)

    def test_the_window_opens_at_the_largest_multiple_that_fits_the_screen_centred(self):
        # With no window manager the frame is unknown: room is left for a 40-row
        # title bar and 8-pixel edges, and the window and that frame are centred.
        for screen, options, expected in (
                ((1024, 600), (), (192, 76, 640, 480)),
                ((1920, 1080), (), (320, 76, 1280, 960)),
                ((1920, 1080), ("--subtitles", "en"), (480, 124, 960, 864)),
                # Twice the picture and its band do not fit: the largest 4:3 picture that does.
                ((1024, 600), ("--subtitles", "en"), (206, 41, 612, 550))):
            with self.subTest(screen=screen, options=options):
                self.session.close()
                self.session = xvfb_session.XvfbSession(*screen)
                self.start(*options)
                self.sleep_until(TITLE_SECONDS)
                geometry = self.session.geometry(self.window)
                self.assertEqual(geometry, expected)
                if not options:
                    # All of the picture on the screen, as the renderer draws it.
                    wrong, lit = self.compare_with_rendered(TITLE_FRAME, size=expected[2:])
                    self.assertGreater(lit, 300, "the reference frame shows no title")
                    self.assertEqual(wrong[:5], [], "%d of 64,000 pixels differ" % len(wrong))
                self.program.send_signal(signal.SIGTERM)
                self.finish(10)

    def test_with_a_window_manager_the_window_and_its_real_frame_fit_centred(self):
        # The frame is known only once the window is shown: the window is placed
        # again for it, so a tight screen keeps the larger picture.
        missing = [tool for tool in ("openbox", "xprop", "xwininfo") if not shutil.which(tool)]
        if missing:
            self.skipTest("%s not installed (Debian: openbox, x11-utils)" % " and ".join(missing))
        for screen in ((1024, 600), (1366, 768)):
            with self.subTest(screen=screen):
                self.session.close()
                self.session = xvfb_session.XvfbSession(*screen)
                manager = subprocess.Popen(["openbox"], env=self.session.env,
                                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                try:
                    self.wait_for_window_manager()
                    self.start()
                    # The second placement comes once the frame is drawn: on a
                    # busy machine that can take a while, so wait for it.
                    deadline = time.monotonic() + 20
                    while True:
                        time.sleep(0.5)
                        left, right, top, bottom = self.frame_extents()
                        x, y, width, height = self.absolute_geometry()
                        scale = 1
                        while (320 * (scale + 1) + left + right <= screen[0]
                               and 240 * (scale + 1) + top + bottom <= screen[1]):
                            scale += 1
                        outer = (x - left, y - top, width + left + right, height + top + bottom)
                        centred = (abs(2 * outer[0] + outer[2] - screen[0]) <= 2
                                   and abs(2 * outer[1] + outer[3] - screen[1]) <= 2)
                        if ((width, height) == (320 * scale, 240 * scale) and centred
                                or time.monotonic() > deadline):
                            break
                    self.assertEqual((width, height), (320 * scale, 240 * scale))
                    self.assertGreaterEqual(min(outer[:2]), 0, outer)
                    self.assertLessEqual(abs(2 * outer[0] + outer[2] - screen[0]), 2, outer)
                    self.assertLessEqual(abs(2 * outer[1] + outer[3] - screen[1]), 2, outer)
                    self.program.send_signal(signal.SIGTERM)
                    self.finish(10)
                finally:
                    manager.terminate()
                    manager.wait(timeout=10)

    def wait_for_window_manager(self, timeout=20):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            said = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.session.env,
                                  stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True).stdout
            if "window id" in said:
                return
            time.sleep(0.05)
        raise TimeoutError("the window manager did not start")

    def frame_extents(self):
        """The frame the window manager put around the window: left, right, top, bottom."""
        said = subprocess.run(["xprop", "-id", self.window, "_NET_FRAME_EXTENTS"], env=self.session.env,
                              stdout=subprocess.PIPE, check=True, text=True).stdout
        return tuple(int(v) for v in said.split("=")[1].split(","))

    def absolute_geometry(self):
        """The window's contents on the screen, frame left out: x, y, width, height."""
        said = subprocess.run(["xwininfo", "-id", self.window], env=self.session.env,
                              stdout=subprocess.PIPE, check=True, text=True).stdout
        values = dict(line.strip().split(":", 1) for line in said.splitlines() if ":" in line)
        return tuple(int(values[key]) for key in
                     ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"))

    def test_subtitles_sit_in_a_band_below_the_picture_and_s_turns_them_off(self):
        frame, colours, mask = xvfb_session.rendered_frame(RENDERER, self.data, TITLE_FRAME, self.cwd)
        self.start("--subtitles", "en", "--no-osd")  # the picture alone after S
        self.sleep_until(TITLE_SECONDS)
        x0, y0, width, height = self.session.geometry(self.window)
        _, _, pixel = self.session.screenshot()
        # The window is taller by the band: the picture keeps its 960 x 720.
        self.assertEqual((width, height), (960, 864))
        self.assert_shows_frame(pixel, (x0, y0), (0, 0, 960, 720), frame, colours, mask)
        band = [pixel(x0 + x, y0 + y) for y in range(720, 864) for x in range(0, 960, 2)]
        text = [p for p in band if min(p) > 200]
        self.assertGreater(len(text), 100, "no subtitle text in the band")
        self.assertTrue(all(max(p) - min(p) < 8 for p in band), "the band is not grey on black")

        self.press("s")  # English -> off: the picture takes the whole window again
        time.sleep(0.5)
        _, _, pixel = self.session.screenshot()
        self.assert_shows_frame(pixel, (x0, y0), picture_rect(width, height), frame, colours, mask)
        self.program.send_signal(signal.SIGTERM)
        self.finish(10)

    def read_present_log(self):
        """(frame, tick, ideal_ms, shown_ms, late_ms) of every present logged."""
        with open(self.present_log) as log:
            return [tuple(float(v) for v in line.split()) for line in log if not line.startswith("#")]

    def start_logged(self, *options, osd=False):
        self.present_log = os.path.join(self.cwd, "presents.log")
        # Without the player's display: the picture alone, to compare with the renderer's.
        self.start("--present-log", self.present_log, *(() if osd else ("--no-osd",)), *options)

    def pause_and_end(self):
        """Pauses, captures the picture that stays, ends the program, and checks that
        picture against the renderer's frame for it (the last one logged). Gives the
        frames logged."""
        self.press("space")
        time.sleep(0.4)
        captured = self.capture()
        self.program.send_signal(signal.SIGTERM)
        status, out, err = self.finish(10)
        self.assert_ended_cleanly(status, out, err, 143)
        frames = [int(entry[0]) for entry in self.read_present_log()]
        self.assertTrue(frames, "nothing was presented")
        wrong, _ = self.compare_with_rendered(frames[-1], captured)
        self.assertEqual(wrong[:5], [], "frame %d: %d of 64,000 pixels differ" % (frames[-1], len(wrong)))
        return frames

    def test_start_at_60_seconds_shows_the_renderers_frame_for_that_moment(self):
        start_frame = 60 * 1193182 // 65536  # the frame on the monitor 60 s in
        self.start_logged("--start", "60")
        time.sleep(0.5)
        frames = self.pause_and_end()
        self.assertEqual(frames[0], start_frame + 1, "the first present after the start")
        self.assertEqual(frames, list(range(frames[0], frames[-1] + 1)), "frames skipped")

    def test_seeking_back_then_forward_lands_on_the_frames_of_a_straight_run(self):
        self.start_logged()
        self.sleep_until(6.0)
        self.press("Left")
        time.sleep(1.0)
        self.press("Right")
        time.sleep(1.0)
        frames = self.pause_and_end()
        jumps = [b - a for a, b in zip(frames, frames[1:]) if b != a + 1]
        self.assertEqual(len(jumps), 2, "one jump back, one forward: %s" % jumps)
        self.assertTrue(-92 <= jumps[0] <= -88 and 90 <= jumps[1] <= 94, jumps)

    def test_a_pause_moves_every_later_present_by_its_length_without_drift(self):
        self.start_logged()
        time.sleep(2.0)
        self.press("space")
        paused = time.monotonic()
        time.sleep(3.0)
        self.press("space")
        resumed = time.monotonic()
        time.sleep(2.0)
        self.program.send_signal(signal.SIGTERM)
        status, out, err = self.finish(10)
        self.assert_ended_cleanly(status, out, err, 143)
        entries = self.read_present_log()
        ticks = [int(e[1]) for e in entries]
        self.assertEqual(ticks, list(range(ticks[0], ticks[0] + len(ticks))), "a tick lost or doubled")
        gaps = [b[3] - a[3] for a, b in zip(entries, entries[1:])]
        at = max(range(len(gaps)), key=lambda i: gaps[i])
        before, after = entries[:at + 1], entries[at + 1:]
        self.assertGreater(len(before), 20)
        self.assertGreater(len(after), 20)
        shift = (after[0][4] - before[-1][4]) / 1000
        pause = resumed - paused
        self.assertLess(abs(shift - pause), 0.15, "presents moved by %.3f s for a %.3f s pause" % (shift, pause))
        lateness = [e[4] for e in after[1:]]
        print("pause %.3f s moved the presents by %.3f s; after it they stay within %.1f ms of"
              " their ticks' times" % (pause, shift, max(lateness) - min(lateness)), file=sys.stderr)
        self.assertLess(max(lateness) - min(lateness), 40, "the presents after the pause drift")

    def test_esc_ends_the_show_after_its_fifteen_dimming_ticks(self):
        self.start()
        time.sleep(1.0)
        pressed = time.monotonic()
        self.press("Escape")
        status, out, err = self.finish(10)
        took = time.monotonic() - pressed
        self.assertLess(took, 15 / PIT_HZ + 1.0, "ended %.2f s after Esc" % took)
        self.assertGreater(took, 14 / PIT_HZ, "ended %.2f s after Esc, before the dimming" % took)
        self.assert_ended_cleanly(status, out, err, 0)

    def test_the_close_button_and_signals_end_it_at_once(self):
        for how, expected_status in (("close", 0), (signal.SIGINT, 130), (signal.SIGTERM, 143)):
            with self.subTest(how=how):
                self.start()
                time.sleep(0.5)
                asked = time.monotonic()
                if how == "close":
                    self.session.request_close(self.window)
                else:
                    self.program.send_signal(how)
                status, out, err = self.finish(10)
                # At once: not even the 15 dimming ticks that Esc takes.
                self.assertLess(time.monotonic() - asked, 0.6)
                self.assert_ended_cleanly(status, out, err, expected_status)

    def test_esc_ends_a_paused_show_after_its_dimming(self):
        self.start("--start", "1:00")
        time.sleep(1.0)
        self.press("space")
        time.sleep(0.5)
        self.assertEqual(self.session.xdotool("getwindowname", self.window).strip(),
                         "Kelvinos 2 - Paused")
        pressed = time.monotonic()
        self.press("Escape")
        status, out, err = self.finish(10)
        took = time.monotonic() - pressed
        self.assertLess(took, 2.0, "ended %.2f s after Esc" % took)
        self.assertGreater(took, 14 / PIT_HZ, "ended %.2f s after Esc, before the dimming" % took)
        self.assert_ended_cleanly(status, out, err, 0)

    def test_ten_rights_within_one_tick_are_ten_steps(self):
        self.start_logged()
        time.sleep(1.5)
        self.session.xdotool("windowfocus", "--sync", self.window)
        self.session.xdotool("key", "--delay", "0", *["Right"] * 10)
        time.sleep(1.0)
        self.program.send_signal(signal.SIGTERM)
        self.finish(10)
        frames = [int(entry[0]) for entry in self.read_present_log()]
        jumps = [b - a for a, b in zip(frames, frames[1:]) if b != a + 1]
        # Ten steps of 91 frames, and the frame or two that go by meanwhile;
        # one step fewer would be 819.
        self.assertEqual(len(jumps), 1, jumps)
        self.assertTrue(10 * 91 <= jumps[0] <= 10 * 91 + 3, jumps)

    def test_the_paused_display_lies_over_the_picture_and_never_in_a_screenshot(self):
        self.start_logged("--start", "60", "--raw-screenshots", osd=True)
        time.sleep(0.5)
        self.press("space")
        time.sleep(0.5)
        (x0, y0, width, height), pixel = self.capture()
        self.press("F12")
        time.sleep(0.3)
        self.program.send_signal(signal.SIGTERM)
        self.finish(10)
        shown = int(self.read_present_log()[-1][0])
        frame, colours, mask = xvfb_session.rendered_frame(RENDERER, self.data, shown, self.cwd)
        wrong, _ = self.compare_frame(pixel, (x0, y0), picture_rect(width, height), frame, colours, mask)
        # With --no-osd every pixel is the renderer's (the test of --start 60); here the
        # display covers the bottom rows alone: 16 of its pixels, 3 window pixels each.
        band_top = 200 - 16 * 3 * 200 // 720
        self.assertTrue(wrong, "no display over the paused picture")
        self.assertEqual([w for w in wrong if w[1] < band_top][:5], [])
        band = [pixel(x0 + x, y0 + y) for y in range(720 - 48, 720) for x in range(960)]
        bright = sum(1 for p in band if min(p) > 200)
        # The mark, the time and the bar, bright on the darkened picture.
        self.assertGreater(bright, 3000, "nothing bright in the display")
        bar_row = [pixel(x0 + x, y0 + 720 - 24) for x in range(960)]
        longest = run = 0
        for p in bar_row:
            run = run + 1 if min(p) > 200 else 0
            longest = max(longest, run)
        self.assertGreater(longest, 200, "no position bar")
        # The screenshot is the frame alone (in the home folder: it has no Pictures folder).
        width, height, saved = xvfb_session.read_png(
            os.path.join(self.session.home, "kelvinos2-0001.png"))
        self.assertEqual((width, height), (320, 200))
        for y in range(200):
            for x in range(320):
                index = frame[y * 320 + x] & mask
                self.assertEqual(saved(x, y), tuple(colours[3 * index:3 * index + 3]), (x, y))

    def test_a_present_log_that_cannot_be_written_fails_the_run(self):
        # A private full device (mknod needs root), never the system's /dev/full.
        full = os.path.join(self.cwd, "full")
        try:
            os.mknod(full, 0o666 | stat.S_IFCHR, os.makedev(1, 7))
        except PermissionError:
            self.skipTest("cannot make device nodes here (mknod needs root)")
        self.start("--present-log", full)
        time.sleep(0.5)
        self.press("Escape")
        status, out, err = self.finish(10)
        self.assertEqual(status, 2, err)
        self.assertIn("No space left on device", err)
        self.assertTrue(stat.S_ISCHR(os.stat(full).st_mode), "the device was replaced")

    def test_f12_saves_numbered_screenshots_in_the_pictures_folder(self):
        pictures = os.path.join(self.session.home, "Imagens")
        os.makedirs(pictures)
        os.makedirs(os.path.join(self.session.home, ".config"))
        with open(os.path.join(self.session.home, ".config", "user-dirs.dirs"), "w") as dirs:
            dirs.write('XDG_PICTURES_DIR="$HOME/Imagens"\n')
        self.start("--raw-screenshots")
        self.sleep_until(TITLE_SECONDS)
        self.press("F12")
        self.press("F12")
        time.sleep(0.3)
        self.program.send_signal(signal.SIGTERM)
        _, _, err = self.finish(10)
        # The whole name, for the screen and standard error.
        self.assertIn("saved as " + os.path.join(pictures, "kelvinos2-0001.png"), err)
        self.assertIn("saved as " + os.path.join(pictures, "kelvinos2-0002.png"), err)
        self.assertEqual([n for n in os.listdir(self.cwd) if n.endswith(".png")], [])
        for name in ("kelvinos2-0001.png", "kelvinos2-0002.png"):
            width, height, pixel = xvfb_session.read_png(os.path.join(pictures, name))
            self.assertEqual((width, height), (320, 200))
            fill = tuple(xvfb_session.widen(c) for c in xvfb_session.TITLE_FILL)
            outline = tuple(xvfb_session.widen(c) for c in xvfb_session.TITLE_OUTLINE)
            seen = {pixel(x, y) for y in range(84, 98) for x in range(100, 220)}
            self.assertEqual(seen, {(0, 0, 0), fill, outline})
        self.assertFalse(any(name.endswith(".png") for name in os.listdir(self.data)))


class DesktopTest(WindowHarness):
    """What the desktop around the window sees: its class, fullscreen on a bare
    X server, the choices it remembers."""

    def test_the_windows_class_is_the_desktop_entrys_startup_class(self):
        if not shutil.which("xprop"):
            self.skipTest("xprop not installed (Debian: x11-utils)")
        with open(DESKTOP_ENTRY) as entry:
            wanted = [line.split("=", 1)[1].strip() for line in entry
                      if line.startswith("StartupWMClass=")]
        self.assertEqual(len(wanted), 1, "the desktop entry has no StartupWMClass")
        self.start()
        said = subprocess.run(["xprop", "-id", self.window, "WM_CLASS"], env=self.session.env,
                              stdout=subprocess.PIPE, check=True, text=True).stdout
        # WM_CLASS(STRING) = "instance", "class"
        names = [part.strip().strip('"') for part in said.split("=", 1)[1].split(",")]
        self.assertEqual(names, [wanted[0], wanted[0]], said)
        self.program.send_signal(signal.SIGTERM)
        self.finish(10)

    def test_f11_without_a_window_manager_fills_the_screen_pillarboxed_and_gives_the_window_back(self):
        self.session.close()
        self.session = xvfb_session.XvfbSession(1600, 900)
        self.start()
        self.sleep_until(3.0)
        windowed = self.session.geometry(self.window)
        self.assertEqual(windowed[2:], (960, 720))
        self.press("F11")
        time.sleep(0.6)
        full = self.capture()
        self.press("F11")
        # The pointer, shown again in the window, out of the picture's way.
        self.session.xdotool("mousemove", "0", "0")
        time.sleep(0.6)
        back = self.capture()
        self.program.send_signal(signal.SIGTERM)
        self.finish(10)

        # The whole screen, the whole picture in the middle 1200 x 900, black beside it.
        self.assertEqual(full[0], (0, 0, 1600, 900))
        wrong, lit = self.compare_with_rendered(TITLE_FRAME, full, size=(1600, 900))
        self.assertGreater(lit, 300, "the reference frame shows no title")
        self.assertEqual(wrong[:5], [], "%d of 64,000 pixels differ" % len(wrong))
        pixel = full[1]
        bars = {pixel(x, y) for y in range(0, 900, 7) for x in list(range(0, 200, 3)) + list(range(1400, 1600, 3))}
        self.assertEqual(bars, {(0, 0, 0)})
        # And back where it was, at its size, showing all of the picture again.
        self.assertEqual(back[0], windowed)
        wrong, _ = self.compare_with_rendered(TITLE_FRAME, back)
        self.assertEqual(wrong[:5], [], "%d of 64,000 pixels differ" % len(wrong))

    def choices_file(self):
        return os.path.join(self.session.home, ".config", "kelvinos2", "choices")

    def run_briefly(self, *options):
        """Starts the program, gives the window's geometry once it is shown, and ends it."""
        self.start(*options)
        time.sleep(1.0)
        geometry = self.session.geometry(self.window)
        self.program.send_signal(signal.SIGTERM)
        status, out, err = self.finish(10)
        return geometry, status, err

    def test_the_last_fullscreen_and_subtitle_choices_are_remembered(self):
        self.start()
        time.sleep(1.0)
        self.press("F11")
        self.press("s")  # off -> Portuguese
        time.sleep(0.3)
        self.program.send_signal(signal.SIGTERM)
        self.finish(10)
        with open(self.choices_file()) as choices:
            said = choices.read()
        self.assertIn("fullscreen=yes\n", said)
        self.assertIn("subtitles=pt\n", said)

        # The next run starts where this one ended; --no-config neither reads nor writes.
        geometry, _, err = self.run_briefly()
        self.assertEqual(geometry, (0, 0, 1280, 1024), err)
        geometry, _, err = self.run_briefly("--no-config")
        self.assertEqual(geometry[2:], (960, 720), err)
        with open(self.choices_file()) as choices:
            self.assertEqual(choices.read(), said)
        # The command line comes first.
        geometry, _, err = self.run_briefly("--subtitles", "off")
        self.assertEqual(geometry, (0, 0, 1280, 1024), err)

        # A damaged file: one warning, and the show as if there were none.
        with open(self.choices_file(), "w") as choices:
            choices.write("fullscreen=perhaps\n")
        geometry, status, err = self.run_briefly()
        self.assertEqual(status, 143, err)
        self.assertEqual(err.count("ignoring " + self.choices_file()), 1, err)
        self.assertEqual(geometry[2:], (960, 720))


def main():
    global PROGRAM, RENDERER
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    PROGRAM, RENDERER = (os.path.abspath(p) for p in sys.argv[1:3])
    missing = [tool for tool in ("Xvfb", "xdotool") if not shutil.which(tool)]
    if missing:
        print("skipped: %s not installed (Debian: xvfb, xdotool)" % " and ".join(missing))
        sys.exit(SKIPPED)
    # Further arguments choose tests, as unittest takes them.
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)


if __name__ == "__main__":
    main()
