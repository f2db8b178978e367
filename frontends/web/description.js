// Fills the description's lists of words from the show's own cue tables, as
// the program gives them: each line once per scene, in the order it appears.
// Without the program the scenes' descriptions stand alone.
(function () {
'use strict';

window.Module = {
  print: () => {},
  printErr: (text) => console.warn(text),
  onRuntimeInitialized() {
    const subtitles = JSON.parse(Module.ccall('kelvinos_subtitles_json', 'string', [], [])).subtitles;
    for (const list of document.querySelectorAll('.words')) {
      const from = Number(list.dataset.from);
      const to = Number(list.dataset.to);
      const language = list.dataset.language;
      const lines = [];
      for (const subtitle of subtitles) {
        if (subtitle.firstFrame < from || subtitle.firstFrame > to) continue;
        for (const line of (subtitle[language] ?? '').split('\n')) {
          if (line && !lines.includes(line)) lines.push(line);
        }
      }
      for (const line of lines) {
        const item = document.createElement('li');
        item.textContent = line;
        list.append(item);
      }
    }
  },
};
})();
