// The progress bar under the monitor: where the show is, its time, a pause
// button, and a click or a drag to go elsewhere. It only shows and asks; the
// page does the pausing and seeking (and takes the player's keys).
(function () {
'use strict';

// "m:ss" for a number of seconds.
function clockText(seconds) {
  const whole = Math.max(0, Math.floor(seconds));
  return `${Math.floor(whole / 60)}:${String(whole % 60).padStart(2, '0')}`;
}

// `elements`: bar, fill, time, pauseButton. `actions`: seek(frame), togglePause().
function createTimeline(elements, actions) {
  const { bar, fill, time, pauseButton } = elements;
  let frames = 0;  // the show's length in frames
  let tickHz = 1;
  let frame = 0;   // the frame on screen
  let dragging = null;  // the frame under the pointer while it is held down
  let enabled = false;

  const seconds = (at) => at / tickHz;
  // A frame's time is where it ends, so that the frame shown at 1:00 reads 1:00.
  const clockAt = (at) => clockText(seconds(at + 1));
  const lastFrame = () => Math.max(0, frames - 1);
  const clamp = (at) => Math.min(lastFrame(), Math.max(0, Math.round(at)));

  function draw() {
    const at = dragging ?? frame;
    const fraction = frames > 1 ? at / lastFrame() : 0;
    fill.style.width = `${(fraction * 100).toFixed(3)}%`;
    const total = clockText(Math.round(seconds(frames)));
    time.textContent = `${clockAt(at)} / ${total}`;
    bar.setAttribute('aria-valuemax', String(lastFrame()));
    bar.setAttribute('aria-valuenow', String(at));
    bar.setAttribute('aria-valuetext', `${clockAt(at)} of ${total}`);
  }

  function frameAt(clientX) {
    const box = bar.getBoundingClientRect();
    return clamp(((clientX - box.left) / box.width) * lastFrame());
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

  pauseButton.addEventListener('click', () => {
    pauseButton.blur();
    actions.togglePause();
  });

  return {
    // The show's length, from the program.
    setLength(showFrames, hz) {
      frames = showFrames;
      tickHz = hz;
      draw();
    },
    // The frame now on screen.
    show(at) {
      frame = clamp(at);
      if (dragging === null) draw();
    },
    setPaused(paused) {
      pauseButton.textContent = paused ? 'Resume' : 'Pause';
      pauseButton.setAttribute('aria-pressed', String(paused));
    },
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
