// The page around the show: the console area and the canvas that take turns
// as the PC's text and graphics modes, the card with Play over them, the
// Fullscreen control and a touch screen's ESC, the caption line and the
// progress bar under the monitor, and the three pictures the show reads from
// its current directory.
(function () {
'use strict';

const PICTURES = ['KELV2.PCX', 'GARRA.PCX', 'SCEN2.PCX'];
const MODE_GRAPHICS = 0x13;
const CONSOLE_ROWS = 25;

const screenBox = document.getElementById('screen');
const canvas = document.getElementById('canvas');
const consoleArea = document.getElementById('console');
const cover = document.getElementById('cover');
const coverTitle = document.getElementById('cover-title');
const coverText = document.getElementById('cover-text');
const playButton = document.getElementById('play');
const escapeButton = document.getElementById('escape');
const fullscreenButton = document.getElementById('fullscreen');
const statusLine = document.getElementById('status');
const keysHint = document.getElementById('keys');
const context = canvas.getContext('2d', { alpha: false });
const pauseButton = document.getElementById('pause');

// What the page has seen of the show; read by its tests too.
const kelvinosPage = {
  ready: false,
  playedAt: null,      // performance.now() of the click on Play
  firstFrameAt: null,  // performance.now() when the first frame was drawn
  presents: 0,         // frames the show has presented when the canvas was last drawn
  keysRead: [],        // key bytes the show took from the queue
  exitStatus: null,    // the show's exit status once it has ended
  frame: -1,           // the show's frame on the canvas, counted from its first present
  firstFrame: null,    // the first of them the canvas showed
  paused: false,
};
window.kelvinosPage = kelvinosPage;

// Each picture as the server gave it, or what went wrong: the show itself
// says which one it cannot open, the page then says why.
const picturesFetched = Promise.all(PICTURES.map(async (name) => {
  try {
    const response = await fetch(name);
    if (!response.ok) return { name, problem: `the server answered ${response.status} for it` };
    return { name, bytes: new Uint8Array(await response.arrayBuffer()) };
  } catch (error) {
    return { name, problem: 'it could not be fetched' };
  }
}));
let pictureProblems = [];

let consoleLines = [];

// While the show reruns unseen (a seek), what it prints is not shown.
let consoleHidden = false;

function consolePrint(text) {
  if (consoleHidden) return;
  consoleLines.push(text);
  if (consoleLines.length >= CONSOLE_ROWS) consoleLines = consoleLines.slice(-(CONSOLE_ROWS - 1));
  consoleArea.textContent = consoleLines.map((line) => line + '\n').join('');
}

function setStatus(text) {
  statusLine.textContent = text;
}

// The card over the monitor once the show has run or could not: a heading,
// what to do next, and Play only where playing again can work.
function showCover(title, text, playLabel) {
  cover.classList.add('over');
  cover.classList.toggle('problem', !playLabel);
  coverTitle.textContent = title;
  coverTitle.hidden = !title;
  coverText.textContent = text;
  coverText.hidden = !text;
  playButton.hidden = !playLabel;
  if (playLabel) {
    playButton.textContent = playLabel;
    playButton.disabled = false;
  }
  cover.hidden = false;
}

const REBUILD = 'Build the page again with frontends/web/build.sh --data DIR, where DIR holds KELV2.PCX, GARRA.PCX and ' +
                'SCEN2.PCX, then reload this page.';

// What to fix after the show ended at start-up with its own message on the console.
function startUpAdvice(consoleText) {
  if (/Falta memoria/.test(consoleText)) {
    return 'The browser could not give the show its memory. Close other tabs, then reload this page.';
  }
  const named = /([A-Z0-9_]+\.PCX)/.exec(consoleText)?.[1];
  const fetched = pictureProblems.find((problem) => problem.name === named) ?? pictureProblems[0];
  if (fetched) return `${fetched.name} is missing from the page: ${fetched.problem}. ${REBUILD}`;
  if (named) return `${named} on the server is damaged or not a picture the show can read. ${REBUILD}`;
  return 'Reload this page to try again.';
}

// The page cannot play at all: say so on the card and in the status line.
function showProblem(title, text) {
  setStatus(`${title}.`);
  showCover(title, text, null);
}

// What the page asks of the program besides playing: the show's length and
// words, and its pause and seek while it plays.
const program = {
  frames: () => Module._kelvinos_show_frames(),
  tickHz: () => Module._kelvinos_tick_hz(),
  // How far Left and Right go: five seconds, in frames, as in the other players.
  stepFrames: () => Module._kelvinos_seek_step_frames(),
  // [{firstFrame, lastFrame, pt, en}]: the show's words, from its own cue tables.
  subtitles: () => JSON.parse(Module.ccall('kelvinos_subtitles_json', 'string', [], [])).subtitles,
  pause: () => Module._kelvinos_pause(),
  resume: () => Module._kelvinos_resume(),
  seek: (frame) => Module._kelvinos_seek(frame),
  frame: () => Module._kelvinos_frame(),
  // The frame a time names ("75", "72.5", "1:15"), or -1 for no time in the show.
  startFrame: (text) => Module.ccall('kelvinos_start_frame', 'number', ['string'], [text]),
};

const timeline = window.createKelvinosTimeline({
  bar: document.getElementById('progress'),
  fill: document.getElementById('progress-fill'),
  time: document.getElementById('time'),
  pauseButton,
}, {
  seek: (frame) => seek(frame),
  togglePause: () => setPaused(!kelvinosPage.paused),
});

function playing() {
  return kelvinosPage.playedAt !== null && kelvinosPage.exitStatus === null;
}

function setPaused(paused) {
  if (!playing()) return;
  if (paused) {
    program.pause();
  } else {
    program.resume();
  }
  kelvinosPage.paused = paused;
  timeline.setPaused(paused);
  setStatus(paused ? 'Paused: Space or the button goes on.' : 'Playing.');
}

// The frame last asked for, until the canvas shows it: a second step or click
// before then goes on from there, not from the frame still on screen.
let seekPending = null;
const position = () => seekPending ?? kelvinosPage.frame;

// The show goes to `frame` at its next tick, paused if it was.
function seek(frame) {
  if (!playing()) return;
  seekPending = Math.max(0, Math.min(program.frames() - 1, frame));
  program.seek(seekPending);
  timeline.show(seekPending);
}

const captions = window.createKelvinosCaptions({
  line: document.getElementById('caption'),
  button: document.getElementById('captions'),
});

window.Module = {
  print: consolePrint,
  printErr: (text) => console.warn(text),

  // Mode 13h shows the canvas; mode 3 gives back an empty console.
  onModeSet(mode) {
    const graphics = mode === MODE_GRAPHICS;
    canvas.hidden = !graphics;
    consoleArea.hidden = graphics;
    if (!graphics) {
      consoleLines = [];
      consoleArea.textContent = '';
      captions.show(-1);
    }
  },

  onPicture(rgba, presents) {
    context.putImageData(new ImageData(rgba, 320, 200), 0, 0);
    kelvinosPage.presents = presents;
    kelvinosPage.frame = program.frame();
    if (seekPending !== null && kelvinosPage.frame >= seekPending && kelvinosPage.frame < seekPending + 10) {
      seekPending = null;
    }
    timeline.show(position());
    captions.show(kelvinosPage.frame);
    if (presents > 0 && kelvinosPage.firstFrameAt === null) kelvinosPage.firstFrameAt = performance.now();
    if (kelvinosPage.frame >= 0 && kelvinosPage.firstFrame === null) kelvinosPage.firstFrame = kelvinosPage.frame;
  },

  onConsoleHidden(hidden) {
    consoleHidden = hidden;
  },

  onKeyRead(key) {
    kelvinosPage.keysRead.push(key);
  },

  onRuntimeInitialized() {
    picturesFetched.then((pictures) => {
      for (const { name, bytes } of pictures) {
        if (bytes) Module.FS.writeFile(name, bytes);
      }
      pictureProblems = pictures.filter((picture) => picture.problem);
      captions.setSubtitles(program.subtitles());
      timeline.setLength(program.frames(), program.tickHz());
      const startProblem = startFromAddress();
      kelvinosPage.ready = true;
      playButton.disabled = false;
      playButton.focus();
      setStatus(startProblem ?? 'Ready: press Play.');
    });
  },

  onAbort(what) {
    escapeButton.hidden = true;
    showProblem('The show stopped with an error', `${what}. Reload this page to try again.`);
  },
};

// The program itself could not be loaded (a file missing from the page, the network gone).
function failLoading(what) {
  if (!kelvinosPage.ready) showProblem('The show could not be loaded', `${what}. ${REBUILD}`);
}
// Browsers load nothing for a page opened as a file.
if (location.protocol === 'file:') {
  showProblem('The show must come from a web server',
              'Serve the page\'s folder with node frontends/web/serve.mjs DIR, then open the address it gives.');
}
window.addEventListener('unhandledrejection', (event) => failLoading(event.reason?.message ?? event.reason));
window.addEventListener('error', (event) => {
  if (event.target instanceof HTMLScriptElement) failLoading(`${event.target.getAttribute('src')} is missing`);
}, true);

// Where to start: the address's ?start=TIME (seconds or m:ss), as a player's
// --start. Returns what is wrong with it, or null.
let startFrame = 0;
function startFromAddress() {
  const text = new URLSearchParams(location.search).get('start');
  if (text === null) return null;
  const frame = program.startFrame(text);
  if (frame < 0) {
    return `The address's start=${text} is not a time in the show (seconds, as 75 or 72.5, or minutes and ` +
           'seconds, as 1:15): Play starts at the beginning.';
  }
  startFrame = frame;
  if (frame > 0) playButton.textContent = `Play from ${timeline.clockAt(frame)}`;
  return null;
}

async function play() {
  if (kelvinosPage.exitStatus !== null) {
    location.reload();  // a fresh machine for the next run
    return;
  }
  playButton.disabled = true;
  playButton.blur();
  cover.hidden = true;
  consoleArea.hidden = false;
  // A touch screen has no ESC key of its own; a mouse and keyboard do.
  escapeButton.hidden = !isTouchScreen();
  setStatus('Playing.');
  kelvinosPage.playedAt = performance.now();
  timeline.setEnabled(true);
  let status;
  try {
    status = await Module.ccall('kelvinos_play', 'number', ['number'], [startFrame], { async: true });
  } catch (error) {
    // The show's start-up failures leave through exit(); its message is already on the console.
    if (!error || error.name !== 'ExitStatus') {
      escapeButton.hidden = true;
      showProblem('The show stopped with an error', `${error}. Reload this page to try again.`);
      throw error;
    }
    status = error.status;
  }
  kelvinosPage.exitStatus = status;
  escapeButton.hidden = true;
  kelvinosPage.paused = false;
  seekPending = null;
  timeline.setEnabled(false);
  timeline.setPaused(false);
  if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
  if (status === 0) {
    setStatus('The show is over.');
    showCover(null, null, 'Play again');
    playButton.focus();
  } else {
    // Playing again would only meet the same failure: say what to change instead.
    showProblem('The show could not start', startUpAdvice(consoleArea.textContent));
  }
}

function isTouchScreen() {
  return navigator.maxTouchPoints > 0 || window.matchMedia('(any-pointer: coarse)').matches;
}

// The on-screen ESC: the same key press as the keyboard's, through the same path.
function pressEscape() {
  window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', code: 'Escape', keyCode: 27, bubbles: true }));
}

// Fullscreen needs a user gesture: the button, F11 or Alt+Enter. Play itself
// starts the show in the page, so that nothing takes the screen by surprise.
function toggleFullscreen() {
  if (document.fullscreenElement) {
    document.exitFullscreen().catch(() => {});
  } else if (screenBox.requestFullscreen) {
    screenBox.requestFullscreen().catch(() => setStatus('This browser does not allow fullscreen here.'));
  }
}

if (isTouchScreen()) keysHint.textContent = 'ESC at the top right ends the show';
playButton.addEventListener('click', play);
escapeButton.addEventListener('click', pressEscape);
fullscreenButton.addEventListener('click', () => {
  fullscreenButton.blur();
  toggleFullscreen();
});
window.addEventListener('keydown', (event) => {
  if (event.key === 'F11' || (event.key === 'Enter' && event.altKey)) {
    event.preventDefault();
    toggleFullscreen();
  }
});

// The player's own keys while the show runs, from the program's one table of
// them (the window's and the terminal's too): taken here, before the show's
// keyboard sees them. Esc is the show's own key, which ends it: a paused show
// goes on first, then the key goes on to the show.
const PLAYER_ACTIONS = {
  pause: () => setPaused(!kelvinosPage.paused),
  back: () => seek(position() - program.stepFrames()),
  forward: () => seek(position() + program.stepFrames()),
  start: () => seek(0),
  end: () => seek(program.frames() - 1),
  'frame-back': () => { setPaused(true); seek(position() - 1); },
  'frame-forward': () => { setPaused(true); seek(position() + 1); },
  subtitles: () => document.getElementById('captions').click(),
  escape: () => { if (kelvinosPage.paused) setPaused(false); return 'to the show'; },
};
let playerKeys = null;  // KeyboardEvent.key -> action name, once the program is loaded
window.addEventListener('keydown', (event) => {
  if (!playerKeys && window.Module?._kelvinos_player_keys_json) {
    const table = JSON.parse(Module.ccall('kelvinos_player_keys_json', 'string', [], []));
    playerKeys = new Map(table.map(({ key, action }) => [key, action]));
  }
  const action = PLAYER_ACTIONS[playerKeys?.get(event.key)];
  if (!action || !playing() || event.ctrlKey || event.altKey || event.metaKey) return;
  // Space on a focused button presses that button instead.
  if (event.key === ' ' && event.target instanceof HTMLButtonElement) return;
  if (action() === 'to the show') return;
  event.preventDefault();
  event.stopImmediatePropagation();
}, true);
})();
