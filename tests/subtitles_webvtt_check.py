#!/usr/bin/env python3
"""The renderer's WebVTT subtitles, read by an independent parser (webvtt-py,
Debian package python3-webvtt): both languages parse, cue for cue at the same
times, in order and never overlapping. Exit 77 (skipped) without the parser."""
import os
import subprocess
import sys
import tempfile

try:
    import webvtt
except ImportError:
    print("# SKIP: no webvtt module (Debian package python3-webvtt)")
    sys.exit(77)


def seconds(timestamp):
    hours, minutes, rest = timestamp.split(":")
    return int(hours) * 3600 + int(minutes) * 60 + float(rest)


def main():
    renderer = sys.argv[1]
    with tempfile.TemporaryDirectory() as directory:
        tracks = {}
        for language in ("pt", "en"):
            path = os.path.join(directory, language + ".vtt")
            subprocess.run([renderer, "--subtitles", path, "--subtitle-language", language],
                           check=True)
            tracks[language] = webvtt.read(path).captions
    pt, en = tracks["pt"], tracks["en"]
    assert len(pt) == len(en) and len(pt) > 20, (len(pt), len(en))
    end = 0.0
    for a, b in zip(pt, en):
        assert (a.start, a.end) == (b.start, b.end), (a, b)
        assert a.text.strip() and b.text.strip(), (a, b)
        assert end <= seconds(a.start) < seconds(a.end), a
        end = seconds(a.end)
    # The title: clock 40 to 149, each tick 65536 / 1193182 of a second.
    assert pt[0].text == en[0].text == "- Kelvinos 2 -", pt[0].text
    assert abs(seconds(pt[0].start) - 40 * 65536 / 1193182) < 0.001, pt[0].start
    assert abs(seconds(pt[0].end) - 150 * 65536 / 1193182) < 0.001, pt[0].end
    assert pt[1].text == "Cad\u00ea n\u00f3s?", pt[1].text
    # The whole show lasts 2,415 ticks; the credits end with the script at 2,400.
    assert abs(seconds(pt[-1].end) - 2400 * 65536 / 1193182) < 0.001, pt[-1].end
    print(f"{len(pt)} cues in each language")


if __name__ == "__main__":
    main()
