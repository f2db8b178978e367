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
const SCREEN_WIDTH = 320;
const SCREEN_HEIGHT_4_3 = 240;
// How long after the last move through the show the words at the new place are spoken.
const SEEK_SETTLE_MS = 500;
// How long the controls stay in fullscreen after the last move of the pointer or key.
const CONTROLS_LINGER_MS = 3000;

const player = document.getElementById('player');
const screenBox = document.getElementById('screen');
const display = document.getElementById('display');
const canvas = document.getElementById('canvas');
const consoleArea = document.getElementById('console');
const cover = document.getElementById('cover');
const coverTitle = document.getElementById('cover-title');
const coverText = document.getElementById('cover-text');
const playButton = document.getElementById('play');
const playLabel = document.getElementById('play-label');
const pauseMark = document.getElementById('pause-mark');
const escapeButton = document.getElementById('escape');
const fullscreenButton = document.getElementById('fullscreen');
const captionLine = document.getElementById('caption');
const statusLine = document.getElementById('status');
const keysHint = document.getElementById('keys');
const context = canvas.getContext('2d', { alpha: false });
const pauseButton = document.getElementById('pause');
const progressBar = document.getElementById('progress');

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
  runs: 0,             // times Play has started the show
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
    return { name, problem: 'it could not be fetched', offline: true };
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

let statusText = null;
function setStatus(text) {
  if (text === statusText) return;
  statusText = text;
  statusLine.textContent = text;
}

// The card over the monitor once the show has run or could not: a heading,
// what to do next, and Play only where playing again can work.
function showCover(title, text, label) {
  cover.classList.add('over');
  cover.classList.toggle('problem', !label);
  coverTitle.textContent = title ?? '';
  coverTitle.hidden = !title;
  coverText.textContent = text ?? '';
  coverText.hidden = !text;
  playButton.hidden = !label;
  if (label) {
    playLabel.textContent = label;
    playButton.disabled = false;
  }
  cover.hidden = false;
}

// For whoever built the page; a visitor is told what a visitor can do.
const REBUILD = 'Build the page again with frontends/web/build.sh --data DIR, where DIR holds KELV2.PCX, GARRA.PCX and ' +
                'SCEN2.PCX, then reload this page.';
const RELOAD = 'Check your connection and reload this page.';

// What to do after the show ended at start-up with its own message on the console.
function startUpAdvice(consoleText) {
  if (/Falta memoria/.test(consoleText)) {
    return 'The browser could not give the show its memory. Close other tabs, then reload this page.';
  }
  const named = /([A-Z0-9_]+\.PCX)/.exec(consoleText)?.[1];
  const fetched = pictureProblems.find((problem) => problem.name === named) ?? pictureProblems[0];
  if (fetched) {
    console.warn(`${fetched.name}: ${fetched.problem}. ${REBUILD}`);
    return `The show could not be loaded: ${fetched.name} did not arrive (${fetched.problem}). ${RELOAD}`;
  }
  if (named) {
    console.warn(`${named} on the server is damaged or not a picture the show can read. ${REBUILD}`);
    return `${named} arrived damaged, or is not a picture the show can read. Reload this page to try again.`;
  }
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
  // The last frame a seek shows: where the show stands paused at its end.
  endFrame: () => Module._kelvinos_end_frame(),
  tickHz: () => Module._kelvinos_tick_hz(),
  // How far Left and Right go: five seconds, in frames, as in the other players.
  stepFrames: () => Module._kelvinos_seek_step_frames(),
  // [{firstFrame, lastFrame, pt, en}]: the show's words, from its own cue tables.
  subtitles: () => JSON.parse(Module.ccall('kelvinos_subtitles_json', 'string', [], [])).subtitles,
  pause: () => Module._kelvinos_pause(),
  resume: () => Module._kelvinos_resume(),
  seek: (frame) => Module._kelvinos_seek(frame),
  frame: () => Module._kelvinos_frame(),
  // The frame a time names ("75", "72.5", "1:15"), or -1 for no time in the
  // show; every byte of the text is read, a NUL among them too.
  startFrame: (text) => {
    const bytes = new TextEncoder().encode(text);
    return Module.ccall('kelvinos_start_frame', 'number', ['array', 'number'], [bytes, bytes.length]);
  },
};
let endFrame = 0;

const timeline = window.createKelvinosTimeline({
  bar: progressBar,
  fill: document.getElementById('progress-fill'),
  time: document.getElementById('time'),
  pauseButton,
  pauseLabel: document.getElementById('pause-label'),
}, {
  seek: (frame) => seek(frame),
  togglePause: () => setPaused(!kelvinosPage.paused),
  position: () => position(),
});

function playing() {
  return kelvinosPage.playedAt !== null && kelvinosPage.exitStatus === null;
}

// Hardware media keys and the phone's lock screen: play and pause.
const mediaSession = navigator.mediaSession;
function setUpMediaSession() {
  if (!mediaSession) return;
  try {
    if (window.MediaMetadata) mediaSession.metadata = new MediaMetadata({ title: 'Kelvinos 2', artist: 'Zvk' });
    mediaSession.setActionHandler('play', () => setPaused(false));
    mediaSession.setActionHandler('pause', () => setPaused(true));
  } catch {
    // An action this browser does not know: the page's own controls remain.
  }
}

// A phone's screen stays on while the show plays, and only then.
let wakeLock = null;
async function holdScreenOn(on) {
  if (!navigator.wakeLock) return;
  if (!on) {
    const lock = wakeLock;
    wakeLock = null;
    await lock?.release().catch(() => {});
    return;
  }
  if (wakeLock || document.visibilityState !== 'visible') return;
  try {
    wakeLock = await navigator.wakeLock.request('screen');
    wakeLock.addEventListener('release', () => { wakeLock = null; });
  } catch {
    // Refused (battery saver, no permission): the screen may dim as usual.
  }
}
const runningUnpaused = () => playing() && !kelvinosPage.paused;
document.addEventListener('visibilitychange', () => {
  if (runningUnpaused()) holdScreenOn(true);
});

function setPaused(paused) {
  if (!playing() || paused === kelvinosPage.paused) return;
  if (paused) {
    program.pause();
  } else {
    program.resume();
  }
  kelvinosPage.paused = paused;
  timeline.setPaused(paused);
  pauseMark.hidden = !paused;
  if (mediaSession) mediaSession.playbackState = paused ? 'paused' : 'playing';
  holdScreenOn(!paused);
  showControls();
  setStatus(paused ? 'Paused: Space or Resume goes on.' : 'Playing.');
}

// The frame last asked for, until the canvas shows it: a second step or click
// before then goes on from there, not from the frame still on screen.
let seekPending = null;
const position = () => seekPending ?? Math.max(0, kelvinosPage.frame);
let settleTimer = null;

// The show goes to `frame` at its next tick, paused if it was. The end is a
// place: a seek to it or past it shows the end frame, paused.
function seek(frame) {
  if (!playing()) return;
  const target = Math.max(0, Math.min(endFrame, Math.round(frame)));
  if (target >= endFrame) setPaused(true);
  seekPending = target;
  program.seek(target);
  timeline.show(target);
  captions.seeking();
  clearTimeout(settleTimer);
  settleTimer = null;
}

// Once the frame asked for is on screen and no other move came for a moment,
// the caption line's words are spoken.
function seekArrived() {
  clearTimeout(settleTimer);
  settleTimer = setTimeout(() => {
    settleTimer = null;
    if (seekPending === null) captions.settled();
  }, SEEK_SETTLE_MS);
}

const captions = window.createKelvinosCaptions({
  line: captionLine,
  button: document.getElementById('captions'),
  speech: document.getElementById('speech'),
}, () => layOut());

// The display at a whole multiple of 320 x 240 device pixels, the largest
// that fits with the caption line, so that every column of the picture is
// equally wide; where not even one fits, the largest 4:3 box. Written only
// when it changes.
let displaySize = '';
function layOut() {
  const box = screenBox.getBoundingClientRect();
  const captionHeight = captionLine.hidden ? 0 : captionLine.getBoundingClientRect().height;
  const ratio = window.devicePixelRatio || 1;
  const roomWidth = box.width;
  const roomHeight = Math.max(0, box.height - captionHeight);
  const multiple = Math.floor(Math.min(roomWidth * ratio / SCREEN_WIDTH, roomHeight * ratio / SCREEN_HEIGHT_4_3) +
                              1e-6);
  let width;
  let height;
  if (multiple >= 1) {
    width = multiple * SCREEN_WIDTH / ratio;
    height = multiple * SCREEN_HEIGHT_4_3 / ratio;
  } else {
    width = Math.min(roomWidth, roomHeight * 4 / 3);
    height = width * 3 / 4;
  }
  const size = `${width}px ${height}px`;
  if (size === displaySize) return;
  displaySize = size;
  screenBox.style.setProperty('--display-width', `${width}px`);
  screenBox.style.setProperty('--display-height', `${height}px`);
  screenBox.classList.add('sized');
}
new ResizeObserver(layOut).observe(screenBox);
window.matchMedia('(resolution: 1dppx)').addEventListener?.('change', layOut);

window.Module = {
  print: consolePrint,
  printErr: (text) => console.warn(text),

  // Mode 13h shows the canvas; mode 3 gives back an empty console.
  onModeSet(mode) {
    const graphics = mode === MODE_GRAPHICS;
    canvas.hidden = !graphics;
    consoleArea.hidden = graphics;
    if (graphics) {
      // The picture takes the keys, unless the user has gone to a control.
      if (document.activeElement === document.body || document.activeElement === null) {
        canvas.focus({ preventScroll: true });
      }
    } else {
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
      seekArrived();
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
      readPlayerKeys();
      endFrame = program.endFrame();
      timeline.setLength(program.frames(), endFrame, program.tickHz(), program.stepFrames());
      const startProblem = startFromAddress();
      kelvinosPage.ready = true;
      playButton.disabled = false;
      playButton.focus();
      setStatus(startProblem ?? 'Ready: press Play.');
    });
  },

  onAbort(what) {
    escapeButton.hidden = true;
    console.warn(`The show stopped: ${what}`);
    showProblem('The show stopped with an error', 'Reload this page to try again.');
  },
};

// The program itself could not be loaded (the network gone, a file missing from the page).
function failLoading(what) {
  if (kelvinosPage.ready) return;
  console.warn(`${what}. ${REBUILD}`);
  showProblem('The show could not be loaded', RELOAD);
}
// Browsers load nothing for a page opened as a file.
if (location.protocol === 'file:') {
  showProblem('The show must come from a web server',
              'Serve the page\'s folder with node frontends/web/serve.mjs DIR, then open the address it gives.');
}
window.addEventListener('unhandledrejection', (event) => failLoading(event.reason?.message ?? event.reason));

// Where to start: the address's ?start=TIME (seconds or m:ss), as a player's
// --start, anywhere from 0:00 to the end the bar shows. Returns what is wrong
// with it, or null.
let startFrame = 0;
function startFromAddress() {
  const text = new URLSearchParams(location.search).get('start');
  if (text === null) return null;
  const frame = program.startFrame(text);
  if (frame < 0) {
    // A long or odd value is cut short and shown as text, never as markup.
    const shown = [...text].length > 24 ? `${[...text].slice(0, 24).join('')}…` : text;
    return `The address's start=${shown} is not a time in the show (seconds, as 75 or 72.5, or minutes and ` +
           `seconds, as 1:15, up to ${timeline.clockAt(program.frames() - 1)}): Play starts at the beginning.`;
  }
  startFrame = frame;
  timeline.show(frame);
  if (frame >= endFrame) {
    playLabel.textContent = 'Play from the end';
  } else if (frame > 0) {
    playLabel.textContent = `Play from ${timeline.clockAt(frame)}`;
  }
  return null;
}

async function play() {
  const again = kelvinosPage.exitStatus !== null;
  if (again) {
    // A fresh machine, from the start, at once.
    startFrame = 0;
    Object.assign(kelvinosPage, { exitStatus: null, presents: 0, frame: -1, firstFrame: null, firstFrameAt: null,
                                  paused: false });
    consoleLines = [];
    consoleArea.textContent = '';
  }
  playButton.disabled = true;
  // Focus leaves the hidden card for the page, and the picture takes it with the first frame.
  if (document.activeElement === playButton) playButton.blur();
  cover.hidden = true;
  consoleArea.hidden = false;
  // A touch screen has no ESC key of its own; a mouse and keyboard do.
  escapeButton.hidden = !isTouchScreen();
  setStatus('Playing.');
  kelvinosPage.playedAt = performance.now();
  kelvinosPage.runs += 1;
  timeline.setEnabled(true);
  timeline.show(startFrame);
  setUpMediaSession();
  if (mediaSession) mediaSession.playbackState = 'playing';
  holdScreenOn(true);
  showControls();
  let status;
  try {
    const running = Module.ccall('kelvinos_play', 'number', ['number'], [startFrame], { async: true });
    // Started at the end: the end frame, paused, as a seek there shows it.
    if (startFrame >= endFrame) setPaused(true);
    status = await running;
  } catch (error) {
    // The show's start-up failures leave through exit(); its message is already on the console.
    if (!error || error.name !== 'ExitStatus') {
      escapeButton.hidden = true;
      console.warn(`The show stopped: ${error}`);
      showProblem('The show stopped with an error', 'Reload this page to try again.');
      throw error;
    }
    status = error.status;
  }
  kelvinosPage.exitStatus = status;
  escapeButton.hidden = true;
  kelvinosPage.paused = false;
  pauseMark.hidden = true;
  seekPending = null;
  timeline.setEnabled(false);
  timeline.setPaused(false);
  if (mediaSession) mediaSession.playbackState = 'none';
  holdScreenOn(false);
  showControls();
  if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
  if (status === 0) {
    setStatus('The show is over.');
    showCover('The show is over', null, 'Play again');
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
// The whole player goes fullscreen, so its controls stay at hand.
function toggleFullscreen() {
  if (document.fullscreenElement) {
    document.exitFullscreen().catch(() => {});
  } else if (player.requestFullscreen) {
    player.requestFullscreen().catch(() => setStatus('This browser does not allow fullscreen here.'));
  }
}

// In fullscreen the controls fade while the show plays, and come back on a
// move of the pointer or a key; the timer runs only then.
let lingerTimer = null;
function showControls() {
  clearTimeout(lingerTimer);
  lingerTimer = null;
  player.classList.remove('idle');
  if (document.fullscreenElement && runningUnpaused()) {
    lingerTimer = setTimeout(() => player.classList.add('idle'), CONTROLS_LINGER_MS);
  }
}
document.addEventListener('fullscreenchange', () => {
  fullscreenButton.textContent = document.fullscreenElement ? 'Leave fullscreen' : 'Fullscreen';
  showControls();
});
player.addEventListener('pointermove', showControls);
player.addEventListener('pointerdown', showControls);

if (isTouchScreen()) keysHint.textContent = 'ESC at the top right ends the show';
playButton.addEventListener('click', play);
escapeButton.addEventListener('click', pressEscape);
fullscreenButton.addEventListener('click', toggleFullscreen);

// The player's keys, by KeyboardEvent.key, from the program's one table of
// them (the window's and the terminal's too), and C beside S for the
// captions, as video players have it. None reaches the show but Escape, which
// ends it, paused or not.
const PAGE_ONLY_KEYS = [['c', 'subtitles'], ['C', 'subtitles'], ['MediaPlayPause', 'pause']];
let playerKeys = new Map();
// Read once the program is there and before it plays (a call into it while
// the show waits in its frame loop gives no plain answer).
function readPlayerKeys() {
  const table = JSON.parse(Module.ccall('kelvinos_player_keys_json', 'string', [], []));
  playerKeys = new Map([...table.map(({ key: name, action }) => [name, action]), ...PAGE_ONLY_KEYS]);
}
const playerActionFor = (key) => playerKeys.get(key) ?? null;
const PLAYER_ACTIONS = {
  pause: () => setPaused(!kelvinosPage.paused),
  back: () => seek(position() - program.stepFrames()),
  forward: () => seek(position() + program.stepFrames()),
  start: () => seek(0),
  end: () => seek(endFrame),
  'frame-back': () => { setPaused(true); seek(position() - 1); },
  'frame-forward': () => { setPaused(true); seek(position() + 1); },
  subtitles: () => captions.cycle(),
};

// Where the show's keys go: to the picture (the canvas, or the page with
// nothing else focused) and nowhere else.
function pictureHasFocus(target) {
  return target === canvas || target === document.body || target === document.documentElement ||
         target === window || target === document;
}

// Decides each key press while the show runs: the browser's and the focused
// control's (Tab, function keys, shortcuts, Enter and Space on a control), the
// slider's, the player's, or the show's (through the program's own listener,
// which comes after this one). Escape always goes to the show and ends it,
// paused or not.
function routeKey(event) {
  if (event.key === 'F11' || (event.key === 'Enter' && event.altKey)) {
    event.preventDefault();
    toggleFullscreen();
    return 'page';
  }
  if (!playing()) return 'browser';
  const modified = event.ctrlKey || event.altKey || event.metaKey;
  const action = modified ? null : playerActionFor(event.key);
  // The program ends the show; a paused one goes on first, woken here.
  if (action === 'escape') {
    setPaused(false);
    return 'show';
  }
  const onPicture = pictureHasFocus(event.target);
  if (!modified && event.target === progressBar && timeline.sliderKey(event.key)) {
    event.preventDefault();
    return 'slider';
  }
  if (onPicture && PLAYER_ACTIONS[action]) {
    event.preventDefault();
    PLAYER_ACTIONS[action]();
    return 'player';
  }
  const browsers = modified || event.key === 'Tab' || /^F[0-9]+$/.test(event.key);
  return onPicture && !browsers ? 'show' : 'browser';
}
window.addEventListener('keydown', (event) => {
  showControls();
  // Only the show's keys may go on to the program's listener on the window.
  if (routeKey(event) !== 'show') event.stopImmediatePropagation();
}, true);

// The program comes last, once Module above is there for it.
const programScript = document.createElement('script');
programScript.src = 'kelvinos2.js';
programScript.async = true;
programScript.addEventListener('error', () => failLoading('kelvinos2.js could not be loaded'));
document.body.append(programScript);

// An offline reload plays from the files kept at the last visit.
if ('serviceWorker' in navigator && location.protocol.startsWith('http')) {
  navigator.serviceWorker.register('sw.js').catch((error) => console.warn(`No offline copy: ${error.message}`));
}
})();
