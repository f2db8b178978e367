// The caption line under the monitor: the show's words as text, in Portuguese
// or in English, for those who cannot read the pictures' captions, and what a
// screen reader says of them. The Captions button (and the C and S keys)
// cycle off, Portuguese, English; the choice is kept for the next visit.
//
// A screen reader hears each line once: when a subtitle follows another, only
// the lines it adds (the show builds some up line by line); nothing while the
// user moves through the show, and the words at the new place once the move
// has settled.
(function () {
'use strict';

const LANGUAGES = [
  { code: null, label: 'off' },
  { code: 'pt', label: 'Português' },
  { code: 'en', label: 'English' },
];
const STORAGE_KEY = 'kelvinos2.captions';

// The lines of `lines` that `before` does not have, each line counted as often as it appears.
function addedLines(lines, before) {
  const left = [...before];
  return lines.filter((line) => {
    const at = left.indexOf(line);
    if (at < 0) return true;
    left.splice(at, 1);
    return false;
  });
}

// `elements`: line (the caption line), button (Captions), speech (a polite
// live region). `onChange` after a switch.
function createCaptions(elements, onChange) {
  const { line, button, speech } = elements;
  let subtitles = [];  // {firstFrame, lastFrame, pt, en}, in the order of the show
  let frame = -1;
  let choice = 0;
  let shown = null;     // the subtitle on the line, or null
  let drawnChoice = -1;
  let heard = [];       // the lines of the last subtitle spoken or passed over, in the language chosen
  let quiet = false;    // moving through the show: nothing is spoken
  try {
    choice = Math.max(0, LANGUAGES.findIndex((language) => language.code === localStorage.getItem(STORAGE_KEY)));
  } catch {
    // Storage may be off: the captions then start off on every visit.
  }

  // The subtitle on screen at `at`, or null.
  function subtitleAt(at) {
    let low = 0;
    let high = subtitles.length - 1;
    while (low <= high) {
      const middle = (low + high) >> 1;
      const subtitle = subtitles[middle];
      if (at < subtitle.firstFrame) {
        high = middle - 1;
      } else if (at > subtitle.lastFrame) {
        low = middle + 1;
      } else {
        return subtitle;
      }
    }
    return null;
  }

  const code = () => LANGUAGES[choice].code;
  const linesOf = (subtitle) => (subtitle && code() ? (subtitle[code()] ?? '').split('\n').filter(Boolean) : []);

  function say(lines) {
    if (lines.length === 0) return;
    speech.lang = code();
    speech.textContent = lines.join('\n');
  }

  // Writes the line and the button only where they changed.
  function draw() {
    const subtitle = frame >= 0 ? subtitleAt(frame) : null;
    if (subtitle === shown && choice === drawnChoice) return;
    const languageChanged = choice !== drawnChoice;
    if (languageChanged) {
      const { label } = LANGUAGES[choice];
      button.textContent = `Captions: ${label}`;
      line.hidden = code() === null;
      if (code() !== null) line.lang = code();
      drawnChoice = choice;
    }
    shown = subtitle;
    const lines = linesOf(subtitle);
    const text = lines.join('\n');
    if (line.textContent !== text) line.textContent = text;
    if (quiet || code() === null) return;
    if (languageChanged) {
      say(lines);  // the words on screen now, in the new language
      heard = lines;
    } else if (lines.length > 0) {
      // A gap between subtitles keeps what was heard: lines that come back are not new.
      say(addedLines(lines, heard));
      heard = lines;
    }
  }

  function cycle() {
    choice = (choice + 1) % LANGUAGES.length;
    try {
      localStorage.setItem(STORAGE_KEY, LANGUAGES[choice].code ?? 'off');
    } catch {
      // Not kept, but still switched.
    }
    draw();
    onChange?.();
  }

  button.addEventListener('click', cycle);
  draw();

  return {
    // The subtitles, sorted by their first frame (they never overlap). The
    // line keeps room for the most lines any of them has and for the longest
    // line, in either language, so that none is wrapped or cut off.
    setSubtitles(list) {
      subtitles = [...list].sort((a, b) => a.firstFrame - b.firstFrame);
      const texts = subtitles.flatMap(({ pt, en }) => [pt ?? '', en ?? '']);
      const lines = Math.max(1, ...texts.map((text) => text.split('\n').length));
      const characters = Math.max(0, ...texts.flatMap((text) => text.split('\n').map((each) => [...each].length)));
      line.parentElement.style.setProperty('--caption-lines', String(lines));
      line.parentElement.style.setProperty('--caption-characters', String(characters));
      shown = undefined;
      draw();
    },
    // The frame now on screen; -1 for none (before Play, after the end).
    show(at) {
      frame = at;
      draw();
    },
    // The user moves through the show: silence until settled().
    seeking() {
      quiet = true;
    },
    // The move is over: the words at the new place, once.
    settled() {
      if (!quiet) return;
      quiet = false;
      heard = linesOf(shown);
      if (code() !== null) say(heard);
    },
    cycle,
    language: code,
  };
}

window.createKelvinosCaptions = createCaptions;
})();
