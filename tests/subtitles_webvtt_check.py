#!/usr/bin/env python3
"""The renderer's WebVTT subtitles, read by an independent parser (webvtt-py,
Debian package python3-webvtt): both languages parse, and every cue starts and
ends with the frames the show shows its words on, in Portuguese exactly as the
show writes them, in English with as many lines. Exit 77 (skipped) without the
parser."""
import os
import subprocess
import sys
import tempfile

try:
    import webvtt
except ImportError:
    print("# SKIP: no webvtt module (Debian package python3-webvtt)")
    sys.exit(77)


TICK = 65536 / 1193182  # seconds: the PC timer's tick, one frame of the show

# What the show puts on screen, frame by frame (both ends inclusive), and its
# words: lines on screen together are one subtitle, top line first; the dots
# that grow after "Lógico! Olha só" are held at three.
CREDITS = "Kelvinos2 v0.15a\nZvk - Set/98"
SHOW = [
    (40, 149, "- Kelvinos 2 -"),
    (280, 349, "Cadê nós?"),
    (350, 409, "Onde está você?"),
    (410, 469, "E eu?"),
    (470, 530, "Está tudo escuro."),
    (531, 570, "Não consigo ver quase nada!\nEstá tudo escuro."),
    (571, 605, "Não consigo ver quase nada!\nEstou cego?!?\nEstá tudo escuro."),
    (606, 639, "Não consigo ver quase nada!\nEstou cego?!?\nNÃO CONSIGO VER NADA!\n"
               "Está tudo escuro."),
    (680, 719, "Culpa desse usuário!\nNem sabe configurar o monitor..."),
    (720, 759, "E você sabe?"),
    (760, 859, "Lógico! Olha só..."),
    (860, 919, "Lógico! Olha só...\nE aí??"),
    (920, 949, "Lógico! Olha só..."),
    (1020, 1069, "Fácil, não?"),
    (1070, 1139, "Fácil, não?\nFácil, mas..."),
    (1140, 1249, "... e aquela garrafa?"),
    (1250, 1349, "A garrafa não importa!"),
    (1350, 1449, "Como não?"),
    (1450, 1549, "O nosso tempo se esgotou.\nFicamos configurando o monitor!"),
    (1620, 1719, CREDITS),
    (1720, 1819, CREDITS + "\nQue droga!\nO demo já acabou!"),
    (1820, 1949, CREDITS + "\nOlha o lado bom...\nPoderia ter sido pior!"),
    (1950, 2119, CREDITS + "\nSeria pior se...\nCaíssem mais kelvinos."),
    (2120, 2219, CREDITS + "\nOu se...\nA imagem ficasse preto e branco."),
    (2220, 2399, CREDITS),
]


def seconds(timestamp):
    hours, minutes, rest = timestamp.split(":")
    return int(hours) * 3600 + int(minutes) * 60 + float(rest)


def main():
    renderer = sys.argv[1]
    with tempfile.TemporaryDirectory() as directory:
        tracks = {}
        for language in ("pt", "en"):
            path = os.path.join(directory, language + ".vtt")
            subprocess.run([renderer, "--subtitle-file", path, "--subtitles", language],
                           check=True)
            tracks[language] = webvtt.read(path).captions
    pt, en = tracks["pt"], tracks["en"]
    assert len(pt) == len(SHOW), [(c.start, c.text) for c in pt]
    assert len(en) == len(SHOW), len(en)
    for (first, last, text), a, b in zip(SHOW, pt, en):
        # A subtitle starts where its first frame begins and ends where the frame
        # after its last begins: within a millisecond, far less than a tick.
        assert abs(seconds(a.start) - first * TICK) < 0.001, (first, a.start, a.text)
        assert abs(seconds(a.end) - (last + 1) * TICK) < 0.001, (last, a.end, a.text)
        assert a.text == text, (first, a.text, text)
        assert (b.start, b.end) == (a.start, a.end), (a, b)
        assert b.text.strip() and b.text.count("\n") == a.text.count("\n"), (a.text, b.text)
    print(f"{len(pt)} cues in each language")


if __name__ == "__main__":
    main()
