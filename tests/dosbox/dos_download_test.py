#!/usr/bin/env python3
"""KELVINOS.ZIP as a DOS user gets it: 8.3 names in a fixed order, one date,
the build's program and the committed pictures, the texts in code page 850
with CR LF on an 80-column screen; unzip finds it sound; and made again from
the same files, at another time, with other file dates, it has the same bytes.

usage: dos_download_test.py MAKE_DOS_ZIP KELVINOS.ZIP KELVINOS.COM SOURCE_DIR RELEASE_DATE"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest
import zipfile

TOOL = ARCHIVE = PROGRAM = SOURCE = DATE = None
NAMES = ["KELVINOS.COM", "KELV2.PCX", "GARRA.PCX", "SCEN2.PCX", "LEIAME.TXT", "README.TXT"]


def read(path):
    with open(path, "rb") as f:
        return f.read()


class DosDownloadTest(unittest.TestCase):
    def test_holds_the_program_the_pictures_and_the_texts_in_dos_text(self):
        with zipfile.ZipFile(ARCHIVE) as archive:
            self.assertIsNone(archive.testzip())
            infos = archive.infolist()
            self.assertEqual([i.filename for i in infos], NAMES)
            year, month, day = (int(v) for v in DATE.split("-"))
            for info in infos:
                self.assertEqual(info.date_time, (year, month, day, 12, 0, 0), info.filename)
                self.assertEqual(info.extra, b"", info.filename)
            self.assertEqual(archive.read("KELVINOS.COM"), read(PROGRAM))
            for picture in ("KELV2.PCX", "GARRA.PCX", "SCEN2.PCX"):
                self.assertEqual(archive.read(picture), read(os.path.join(SOURCE, "data", picture)))
            for text in ("LEIAME.TXT", "README.TXT"):
                stored = archive.read(text)
                source = read(os.path.join(SOURCE, "packaging", "dos-download", text)).decode("utf-8")
                self.assertEqual(stored.count(b"\n"), stored.count(b"\r\n"), text + ": a bare LF")
                self.assertEqual(stored.decode("cp850"), source.replace("\n", "\r\n"), text)
                self.assertIn("850", source, text + " does not say its code page")
                for line in source.splitlines():
                    self.assertLessEqual(len(line), 79, text + ": " + line)
            # The accents are there, and in code page 850's places (ã is 0xC6).
            self.assertIn("página".encode("cp850"), archive.read("LEIAME.TXT"))
            self.assertIn(b"\xc6", archive.read("LEIAME.TXT"))
        if shutil.which("unzip"):
            tested = subprocess.run(["unzip", "-t", ARCHIVE], stdout=subprocess.PIPE, text=True)
            self.assertEqual(tested.returncode, 0, tested.stdout)

    def test_made_again_elsewhere_it_has_the_same_bytes(self):
        with tempfile.TemporaryDirectory() as work:
            entries = []
            for index, name in enumerate(NAMES):
                if name == "KELVINOS.COM":
                    origin = PROGRAM
                elif name.endswith(".PCX"):
                    origin = os.path.join(SOURCE, "data", name)
                else:
                    origin = os.path.join(SOURCE, "packaging", "dos-download", name)
                copy = os.path.join(work, "copy-%d" % index)
                shutil.copyfile(origin, copy)
                os.utime(copy, (1e9 + index * 7777, 1e9 + index * 7777))
                entries += (["--text"] if name.endswith(".TXT") else []) + [name + "=" + copy]
            again = os.path.join(work, "AGAIN.ZIP")
            env = dict(os.environ, TZ="Pacific/Kiritimati", LC_ALL="C")
            subprocess.run([TOOL, again, DATE, *entries], check=True, env=env)
            self.assertEqual(read(again), read(ARCHIVE))
            self.assertEqual([n for n in os.listdir(work) if n.endswith(".part")], [])

    def test_refuses_names_dos_cannot_hold_and_text_it_cannot_show(self):
        with tempfile.TemporaryDirectory() as work:
            text = os.path.join(work, "in.txt")
            out = os.path.join(work, "OUT.ZIP")
            for contents, entry in (("plain\n", "kelvinos.com"), ("plain\n", "TOOLONGNAME.TXT"),
                                    ("plain\n", "A.TEXT"), ("€ sign\n", "A.TXT"),
                                    ("dos\r\n", "A.TXT")):
                with self.subTest(entry=entry, contents=contents):
                    with open(text, "w", encoding="utf-8", newline="") as f:
                        f.write(contents)
                    done = subprocess.run([TOOL, out, DATE, "--text", entry + "=" + text],
                                          stderr=subprocess.PIPE, text=True)
                    self.assertEqual(done.returncode, 1, done.stderr)
                    self.assertTrue(done.stderr.startswith("make_dos_zip: "), done.stderr)
                    self.assertFalse(os.path.exists(out))


def main():
    global TOOL, ARCHIVE, PROGRAM, SOURCE, DATE
    if len(sys.argv) != 6:
        sys.exit(__doc__)
    TOOL, ARCHIVE, PROGRAM, SOURCE = (os.path.abspath(p) for p in sys.argv[1:5])
    DATE = sys.argv[5]
    unittest.main(argv=sys.argv[:1], verbosity=2)


if __name__ == "__main__":
    main()
