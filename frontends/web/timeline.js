// The progress bar under the monitor: where the show is, its time, a pause
// button, and a click, a drag or the slider's keys to go elsewhere. It only
// shows and asks; the page does the pausing and seeking. Each frame it writes
// to the page only what changed: the filled part when it moves by a device
// pixel, the time and the slider's values when the whole second changes.
(function () {
'use strict';

// "m:ss" for a number of seconds.
function clockText(seconds) {
  const whole = Math.max(0, Math.floor(seconds));
  return `${Math.floor(whole / 60)}:${String(whole % 60).padStart(2, '0')}`;
}

// Sets an attribute or a text only when it differs from what was last set.
function writer(apply) {
  let last;
  return (value) => {
    if (value === last) return;
    last = value;
    apply(value);
  };
}

// `elements`: bar, fill, time, pauseButton, pauseLabel.
// `actions`: seek(frame), togglePause(), position() (the frame the show is at or going to).
function createTimeline(elements, actions) {
  const { bar, fill, time, pauseButton, pauseLabel } = elements;
  let frames = 0;    // the show's length in frames
  let endFrame = 0;  // the last frame a seek can show
  let tickHz = 1;
  let stepFrames = 1;
  let frame = 0;     // the frame on screen
  let dragging = null;  // the frame under the pointer while it is held down
  let enabled = false;
  let barPixels = 0;    // the bar's width in device pixels

  const seconds = (at) => at / tickHz;
  // A frame's time is where it ends, so that the frame shown at 1:00 reads 1:00.
  const secondAt = (at) => Math.floor(seconds(at + 1));
  const clockAt = (at) => clockText(seconds(at + 1));
  const clamp = (at) => Math.min(endFrame, Math.max(0, Math.round(at)));
  const totalSeconds = () => Math.round(seconds(frames));

  const writeFill = writer((steps) => {
    fill.style.transform = `scaleX(${barPixels > 0 ? steps / barPixels : 0})`;
  });
  const writeTime = writer((text) => { time.textContent = text; });
  const writeNow = writer((value) => bar.setAttribute('aria-valuenow', value));
  const writeValueText = writer((value) => bar.setAttribute('aria-valuetext', value));
  const writeMax = writer((value) => bar.setAttribute('aria-valuemax', value));
  const writePauseLabel = writer((paused) => {
    pauseLabel.textContent = paused ? 'Resume' : 'Pause';
    pauseButton.classList.toggle('paused', paused);
  });

  function draw() {
    const at = dragging ?? frame;
    const fraction = endFrame > 0 ? Math.min(1, at / endFrame) : 0;
    writeFill(Math.round(fraction * barPixels));
    const total = clockText(totalSeconds());
    writeTime(`${clockAt(at)} / ${total}`);
    // The slider's values are whole seconds, so that a screen reader on it
    // hears a change once a second at most, and only when it asked.
    writeMax(String(totalSeconds()));
    writeNow(String(secondAt(at)));
    writeValueText(`${clockAt(at)} of ${total}`);
  }

  new ResizeObserver(() => {
    barPixels = Math.round(bar.getBoundingClientRect().width * devicePixelRatio);
    writeFill(-1);  // the same fraction is a new scale now
    draw();
  }).observe(bar);

  function frameAt(clientX) {
    const box = bar.getBoundingClientRect();
    return clamp(((clientX - box.left) / box.width) * endFrame);
  }

  bar.addEventListener('pointerdown', (event) => {
    if (!enabled || event.button !== 0) return;
    bar.setPointerCapture(event.pointerId);
    dragging = frameAt(event.clientX);
    draw();
  });
  bar.addEventListener('pointermove', (event) => {
    if (dragging === null) return;
    dragging = frameAt(event.clientX);
    draw();
  });
  const release = (event, seek) => {
    if (dragging === null) return;
    const target = frameAt(event.clientX);
    dragging = null;
    if (seek) {
      frame = target;
      actions.seek(target);
    }
    draw();
  };
  bar.addEventListener('pointerup', (event) => release(event, true));
  bar.addEventListener('pointercancel', (event) => release(event, false));

  pauseButton.addEventListener('click', () => actions.togglePause());

  // The slider's keys while it has focus: arrows 5 s, Page Up and Down 30 s,
  // Home and End the ends. True if the key was one of them.
  function sliderKey(key) {
    if (!enabled) return false;
    const from = actions.position();
    const moves = {
      ArrowLeft: from - stepFrames, ArrowDown: from - stepFrames,
      ArrowRight: from + stepFrames, ArrowUp: from + stepFrames,
      PageDown: from - 6 * stepFrames, PageUp: from + 6 * stepFrames,
      Home: 0, End: endFrame,
    };
    if (!(key in moves)) return false;
    actions.seek(moves[key]);
    return true;
  }

  return {
    // The show's length and the player's step, from the program.
    setLength(showFrames, lastSeekable, hz, step) {
      frames = showFrames;
      endFrame = lastSeekable;
      tickHz = hz;
      stepFrames = step;
      draw();
    },
    // The frame now on screen (or, before Play, where Play starts).
    show(at) {
      frame = clamp(at);
      if (dragging === null) draw();
    },
    setPaused(paused) {
      writePauseLabel(paused);
    },
    sliderKey,
    // The time of a frame, as the bar shows it.
    clockAt,
    // Only a running show can be paused or moved.
    setEnabled(on) {
      enabled = on;
      pauseButton.disabled = !on;
      bar.setAttribute('aria-disabled', String(!on));
      bar.tabIndex = on ? 0 : -1;
      if (!on) dragging = null;
      draw();
    },
  };
}

window.createKelvinosTimeline = createTimeline;
})();
