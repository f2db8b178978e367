// The page around the show: the console area and the canvas that take turns
// as the PC's text and graphics modes, the Play and Fullscreen controls, and
// the three pictures the show reads from its current directory.
(function () {
'use strict';

const PICTURES = ['KELV2.PCX', 'GARRA.PCX', 'SCEN2.PCX'];
const MODE_GRAPHICS = 0x13;
const CONSOLE_ROWS = 25;

const screenBox = document.getElementById('screen');
const canvas = document.getElementById('canvas');
const consoleArea = document.getElementById('console');
const playButton = document.getElementById('play');
const fullscreenButton = document.getElementById('fullscreen');
const statusLine = document.getElementById('status');
const context = canvas.getContext('2d', { alpha: false });

// What the page has seen of the show; read by its tests too.
const kelvinosPage = {
  ready: false,
  playedAt: null,      // performance.now() of the click on Play
  firstFrameAt: null,  // performance.now() when the first frame was drawn
  presents: 0,         // frames the show has presented when the canvas was last drawn
  keysRead: [],        // key bytes the show took from the queue
  exitStatus: null,    // the show's exit status once it has ended
};
window.kelvinosPage = kelvinosPage;

// Each picture as the server gave it, or null where there is none: the show
// itself says which one it cannot open.
const picturesFetched = Promise.all(PICTURES.map(async (name) => {
  try {
    const response = await fetch(name);
    return response.ok ? new Uint8Array(await response.arrayBuffer()) : null;
  } catch (error) {
    return null;
  }
}));

let consoleLines = [];

function consolePrint(text) {
  consoleLines.push(text);
  if (consoleLines.length >= CONSOLE_ROWS) consoleLines = consoleLines.slice(-(CONSOLE_ROWS - 1));
  consoleArea.textContent = consoleLines.map((line) => line + '\n').join('');
}

function setStatus(text) {
  statusLine.textContent = text;
}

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
    }
  },

  onPicture(rgba, presents) {
    context.putImageData(new ImageData(rgba, 320, 200), 0, 0);
    kelvinosPage.presents = presents;
    if (presents > 0 && kelvinosPage.firstFrameAt === null) {
      kelvinosPage.firstFrameAt = performance.now();
    }
  },

  onKeyRead(key) {
    kelvinosPage.keysRead.push(key);
  },

  onRuntimeInitialized() {
    picturesFetched.then((pictures) => {
      pictures.forEach((bytes, i) => {
        if (bytes) Module.FS.writeFile(PICTURES[i], bytes);
      });
      kelvinosPage.ready = true;
      playButton.disabled = false;
      setStatus('Ready: press Play.');
    });
  },

  onAbort(what) {
    playButton.disabled = true;
    setStatus('The show stopped with an error: ' + what);
  },
};

// The program itself could not be loaded (a file missing from the page, the network gone).
function failLoading(what) {
  if (!kelvinosPage.ready) setStatus('The show could not be loaded: ' + what + '.');
}
// Browsers load nothing for a page opened as a file.
if (location.protocol === 'file:') {
  setStatus('The show must come from a web server: node web/serve.mjs DIR, then open the address it gives.');
}
window.addEventListener('unhandledrejection', (event) => failLoading(event.reason?.message ?? event.reason));
window.addEventListener('error', (event) => {
  if (event.target instanceof HTMLScriptElement) failLoading(event.target.getAttribute('src') + ' is missing');
}, true);

async function play() {
  if (kelvinosPage.exitStatus !== null) {
    location.reload();  // a fresh machine for the next run
    return;
  }
  playButton.disabled = true;
  playButton.blur();
  setStatus('Playing.');
  kelvinosPage.playedAt = performance.now();
  let status;
  try {
    status = await Module.ccall('kelvinos_play', 'number', [], [], { async: true });
  } catch (error) {
    // The show's start-up failures leave through exit(); its message is already on the console.
    if (!error || error.name !== 'ExitStatus') {
      setStatus('The show stopped with an error: ' + error);
      throw error;
    }
    status = error.status;
  }
  kelvinosPage.exitStatus = status;
  setStatus(status === 0 ? 'The show is over.' : 'The show could not start.');
  playButton.textContent = 'Play again';
  playButton.disabled = false;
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

playButton.addEventListener('click', play);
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
})();
