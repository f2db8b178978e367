// The caption line under the monitor: the show's words as text, in Portuguese
// or in English, for those who cannot read the pictures' captions and for
// screen readers (the line is a polite live region). The CC button cycles
// off, Portuguese, English; the choice is kept for the next visit.
(function () {
'use strict';

const LANGUAGES = [
  { code: null, label: 'off' },
  { code: 'pt', label: 'Português' },
  { code: 'en', label: 'English' },
];
const STORAGE_KEY = 'kelvinos2.captions';

// `elements`: line (the live region), button (CC). `onChange` after a switch.
function createCaptions(elements, onChange) {
  const { line, button } = elements;
  let subtitles = [];  // {firstFrame, lastFrame, pt, en}, in the order of the show
  let frame = -1;
  let choice = 0;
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

  function draw() {
    const { code, label } = LANGUAGES[choice];
    button.textContent = `CC: ${label}`;
    button.setAttribute('aria-label', `Captions: ${label}`);
    line.hidden = code === null;
    const text = code === null ? '' : (subtitleAt(frame)?.[code] ?? '');
    // Only a change is written, so that a screen reader speaks each line once.
    if (line.textContent !== text) line.textContent = text;
    if (code !== null) line.lang = code;
  }

  button.addEventListener('click', () => {
    button.blur();
    choice = (choice + 1) % LANGUAGES.length;
    try {
      localStorage.setItem(STORAGE_KEY, LANGUAGES[choice].code ?? 'off');
    } catch {
      // Not kept, but still switched.
    }
    draw();
    onChange?.();
  });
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
      draw();
    },
    // The frame now on screen; -1 for none (before Play, after the end).
    show(at) {
      frame = at;
      draw();
    },
    language: () => LANGUAGES[choice].code,
  };
}

window.createKelvinosCaptions = createCaptions;
})();
