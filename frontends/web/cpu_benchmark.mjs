// What the page costs the browser's processors while it plays, beside a
// plain-JavaScript peer that only puts a 320 x 200 picture at the timer's
// 18.2 Hz on a canvas scaled as the page scales its own; and, paused, how
// busy the page's main thread is. Both run in one chromium, one after the
// other in turns, so that both meet the same machine:
//   node frontends/web/cpu_benchmark.mjs [DIR] [--seconds S] [--rounds N]
// DIR is a built page (default build-web); prints one line per measurement
// and the ratio. Needs playwright-core (see tests/web_tools.mjs) and chromium.
import { readdirSync, readFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import { createPageServer } from './serve.mjs';
import { importTool } from './tests/web_tools.mjs';

const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const CHROMIUM = process.env.CHROMIUM ?? '/usr/bin/chromium';
const args = process.argv.slice(2);
const option = (name, fallback) => {
  const at = args.indexOf(name);
  return at >= 0 ? Number(args.splice(at, 2)[1]) : fallback;
};
const seconds = option('--seconds', 8);
const rounds = option('--rounds', 3);
const dir = resolve(args[0] ?? join(ROOT, 'build-web'));

// The peer: the same canvas, the same size and scaling, a new picture every tick.
const PEER = `<!doctype html><html lang="en"><meta charset="utf-8"><title>peer</title>
<style>html,body{margin:0;background:#202020}canvas{display:block;margin:40px auto;image-rendering:pixelated}</style>
<canvas id="c" width="320" height="200"></canvas><script>
const canvas = document.getElementById('c');
const size = new URLSearchParams(location.search).get('size').split('x');
canvas.style.width = size[0] + 'px'; canvas.style.height = size[1] + 'px';
const context = canvas.getContext('2d', { alpha: false });
const pixels = new Uint32Array(320 * 200);
const image = new ImageData(new Uint8ClampedArray(pixels.buffer), 320, 200);
const tickMs = 65536 * 1000 / 1193182;
const start = performance.now();
let tick = 0;
function frame() {
  for (let i = 0; i < pixels.length; ++i) pixels[i] = 0xff000000 | ((i + tick) * 2654435761 >>> 8);
  context.putImageData(image, 0, 0);
  ++tick;
  setTimeout(frame, Math.max(0, start + tick * tickMs - performance.now()));
}
frame();
</script></html>`;

// CPU seconds used so far by each process under `rootPid` (the browser this
// script started), the root itself left out: it serves the page and drives the browser.
function treeCpuSeconds(rootPid) {
  const children = new Map();
  const times = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    let stat;
    try {
      stat = readFileSync(`/proc/${name}/stat`, 'utf8');
    } catch {
      continue;
    }
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    const pid = Number(name);
    const parent = Number(fields[1]);
    times.set(pid, (Number(fields[11]) + Number(fields[12])) / 100);
    if (!children.has(parent)) children.set(parent, []);
    children.get(parent).push(pid);
  }
  const tree = new Map();
  const queue = [...(children.get(rootPid) ?? [])];
  while (queue.length) {
    const pid = queue.pop();
    tree.set(pid, times.get(pid) ?? 0);
    queue.push(...(children.get(pid) ?? []));
  }
  return tree;
}

// CPU seconds the processes of `after` used since `before` (a process that
// ended meanwhile is left out rather than counted negative).
function cpuSince(before, after) {
  let total = 0;
  for (const [pid, seconds] of after) total += seconds - (before.get(pid) ?? 0);
  return total;
}

const { chromium } = await importTool('playwright-core');
const server = createPageServer(dir);
await new Promise((done) => server.listen(0, '127.0.0.1', done));
const base = `http://127.0.0.1:${server.address().port}/`;
const launchArgs = ['--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update'];
if (process.getuid?.() === 0) launchArgs.push('--no-sandbox');
const browser = await chromium.launch({ executablePath: CHROMIUM, headless: true, args: launchArgs });

async function measure(page) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  const busy = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const busyBefore = await busy();
  const cpuBefore = treeCpuSeconds(process.pid);
  const wallBefore = performance.now();
  await page.waitForTimeout(seconds * 1000);
  const wall = (performance.now() - wallBefore) / 1000;
  return { cpu: cpuSince(cpuBefore, treeCpuSeconds(process.pid)) / wall, main: ((await busy()) - busyBefore) / wall };
}

const viewport = { width: 1280, height: 800 };
const show = await browser.newPage({ viewport });
await show.goto(base);
await show.waitForFunction(() => window.kelvinosPage?.ready, null, { timeout: 60_000 });
await show.click('#play');
await show.waitForFunction(() => kelvinosPage.frame > 60, null, { timeout: 60_000 });
const size = await show.locator('#canvas').evaluate((canvas) => {
  const box = canvas.getBoundingClientRect();
  return `${box.width}x${box.height}`;
});
const totals = { show: [], peer: [] };
const percent = (value) => `${(value * 100).toFixed(1)} %`;
for (let round = 0; round < rounds; ++round) {
  // Back to the title each round, so the show keeps playing the same minute.
  await show.evaluate(() => Module._kelvinos_seek(100));
  await show.bringToFront();
  await show.waitForTimeout(500);
  totals.show.push(await measure(show));
  const peer = await browser.newPage({ viewport });
  await peer.route('**/peer.html*', (route) => route.fulfill({ contentType: 'text/html', body: PEER }));
  await peer.goto(`${base}peer.html?size=${size}`);
  await peer.waitForTimeout(500);
  totals.peer.push(await measure(peer));
  await peer.close();
  console.log(`round ${round + 1}: page ${percent(totals.show[round].cpu)} of a core (main thread ` +
              `${percent(totals.show[round].main)}), peer ${percent(totals.peer[round].cpu)} ` +
              `(main thread ${percent(totals.peer[round].main)})`);
}
const mean = (list, key) => list.reduce((sum, each) => sum + each[key], 0) / list.length;
await show.bringToFront();
await show.evaluate(() => document.getElementById('pause').click());
await show.waitForTimeout(1000);
const paused = await measure(show);
console.log(`playing, ${size} canvas: page ${percent(mean(totals.show, 'cpu'))} of a core, ` +
            `peer ${percent(mean(totals.peer, 'cpu'))}: ${(mean(totals.show, 'cpu') / mean(totals.peer, 'cpu')).toFixed(2)}x`);
console.log(`paused: main thread busy ${(paused.main * 100).toFixed(2)} %, browser ${percent(paused.cpu)} of a core`);
await browser.close();
server.close();
