// The renderer's view of the show: its frames as a monitor shows them for each
// tick, and what it prints on the console.
import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';

export const WIDTH = 320;
export const HEIGHT = 200;

// The renderer run on the pictures in `dataDir`: its standard output and exit status.
export function runRenderer(renderer, dataDir, extraArgs = []) {
  const run = spawnSync(renderer, ['--data', dataDir, ...extraArgs], { encoding: 'latin1' });
  if (run.error) throw run.error;
  return { stdout: run.stdout, stderr: run.stderr, status: run.status };
}

// Whether this renderer can give single frames (--frame N --png FILE).
export function rendersSingleFrames(renderer) {
  const help = spawnSync(renderer, ['--help'], { encoding: 'utf8' });
  return /--frame/.test(`${help.stdout}${help.stderr}`);
}

// Frame `frame` (from 0) as the renderer shows it: 320 x 200 RGB, 3 bytes a pixel.
export function referenceFrame(PNG, renderer, dataDir, workDir, frame) {
  const file = join(workDir, `frame-${frame}.png`);
  const run = runRenderer(renderer, dataDir, ['--frame', String(frame), '--png', file]);
  if (run.status !== 0) throw new Error(`kelvinos2-render --frame ${frame} failed (${run.status}): ${run.stderr}`);
  const image = PNG.sync.read(readFileSync(file));
  if (image.width !== WIDTH || image.height !== HEIGHT) {
    throw new Error(`the renderer's frame is ${image.width} x ${image.height}, not ${WIDTH} x ${HEIGHT}`);
  }
  return rgbOf(image.data);
}

// The red, green and blue bytes of RGBA pixels.
export function rgbOf(rgba) {
  const rgb = Buffer.alloc((rgba.length / 4) * 3);
  for (let i = 0, j = 0; i < rgba.length; i += 4, j += 3) {
    rgb[j] = rgba[i];
    rgb[j + 1] = rgba[i + 1];
    rgb[j + 2] = rgba[i + 2];
  }
  return rgb;
}
