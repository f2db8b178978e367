// The web page end to end: built with emscripten, served on 127.0.0.1 and
// played in Debian's headless chromium, against the renderer's own frames.
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { accessSync, constants, copyFileSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync,
         writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { createPageServer } from '../serve.mjs';
import { HEIGHT, WIDTH, referenceFrame, rendersSingleFrames, rgbOf, runRenderer } from './reference_frames.mjs';
import { WEB_TOOLS, importTool, toolPath } from './web_tools.mjs';

const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), '../../..');
const CHROMIUM = process.env.CHROMIUM ?? '/usr/bin/chromium';
const RENDERER = process.env.KELVINOS_RENDER ?? join(ROOT, 'build/bin/kelvinos2-render');
const DATA_DIR = process.env.KELVINOS_DATA ?? join(ROOT, 'data');
const PICTURES = ['KELV2.PCX', 'GARRA.PCX', 'SCEN2.PCX'];
const TICK_MS = 65536 * 1000 / 1193182;
const TITLE_FIRST = 50;
const TITLE_LAST = 139;
// A frame with a caption in the bright scenery.
const BRIGHT_CAPTION_FRAME = 1300;
// The closing banner comes after the frame that reads ESC and its 15 dimming
// frames; the rest is a margin for a busy machine.
const ESC_TO_BANNER_MS = 16 * TICK_MS + 1500;

function isExecutable(path) {
  try {
    accessSync(path, constants.X_OK);
    return true;
  } catch {
    return false;
  }
}

// What this machine lacks for the test, or null.
async function missingTool() {
  if (spawnSync('em++', ['--version']).status !== 0) return 'em++ (Debian package emscripten)';
  if (!isExecutable(CHROMIUM)) return `chromium at ${CHROMIUM} (Debian package chromium, or set CHROMIUM)`;
  if (!isExecutable(RENDERER)) return `kelvinos2-render at ${RENDERER} (build it, or set KELVINOS_RENDER)`;
  if (!rendersSingleFrames(RENDERER)) return `a kelvinos2-render with --frame (${RENDERER} has none)`;
  const absent = PICTURES.filter((name) => !existsSync(join(DATA_DIR, name)));
  if (absent.length > 0) return `${absent.join(', ')} in ${DATA_DIR}`;
  try {
    await importTool('playwright-core');
    await importTool('pngjs');
  } catch {
    return `playwright-core and pngjs in ${WEB_TOOLS} (npm install --prefix ${WEB_TOOLS}, see web_tools.mjs)`;
  }
  return null;
}

const missing = await missingTool();
if (missing) {
  console.log(`skipped: the web page test needs ${missing}`);
  test('web page', { skip: `needs ${missing}` }, () => {});
}

// A screenshot of the scaled canvas, sampled at the centre of each of the
// 320 x 200 pixels it shows: RGB, 3 bytes a pixel.
function sampleScreenshot(PNG, png) {
  const image = PNG.sync.read(png);
  const rgba = Buffer.alloc(WIDTH * HEIGHT * 4);
  for (let y = 0; y < HEIGHT; ++y) {
    const from = Math.floor((y + 0.5) * image.height / HEIGHT) * image.width;
    for (let x = 0; x < WIDTH; ++x) {
      const at = (from + Math.floor((x + 0.5) * image.width / WIDTH)) * 4;
      image.data.copy(rgba, (y * WIDTH + x) * 4, at, at + 4);
    }
  }
  return { rgb: rgbOf(rgba), width: image.width, height: image.height };
}

// Where two RGB pictures first differ, or null.
function firstDifference(actual, expected) {
  for (let i = 0; i < WIDTH * HEIGHT; ++i) {
    const a = actual.subarray(i * 3, i * 3 + 3);
    const e = expected.subarray(i * 3, i * 3 + 3);
    if (!a.equals(e)) return `at (${i % WIDTH}, ${Math.floor(i / WIDTH)}) [${[...a]}], not [${[...e]}]`;
  }
  return null;
}

describe('web page', { skip: Boolean(missing) }, () => {
  let workDir;
  let server;
  let baseUrl;
  let browser;
  let launch;
  let PNG;

  before(async () => {
    workDir = mkdtempSync(join(tmpdir(), 'kelvinos-web-'));
    const pageDir = join(workDir, 'page');
    const build = spawnSync('bash', [join(ROOT, 'frontends/web/build.sh'), '--out', pageDir, '--data', DATA_DIR, '--werror'],
                            { encoding: 'utf8' });
    assert.equal(build.status, 0, `frontends/web/build.sh failed:\n${build.stdout}${build.stderr}`);
    console.log(build.stdout.trim());

    server = createPageServer(pageDir);
    await new Promise((done) => server.listen(0, '127.0.0.1', done));
    baseUrl = `http://127.0.0.1:${server.address().port}/`;

    ({ PNG } = await importTool('pngjs'));
    const { chromium } = await importTool('playwright-core');
    const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                  '--disable-component-update', '--disable-sync'];
    if (process.getuid?.() === 0) args.push('--no-sandbox');
    // A fresh profile in the test's own directory.
    // Service workers would answer the page's requests past the tests' own routes; the offline test has its own.
    launch = (profile, options = {}) => chromium.launchPersistentContext(join(workDir, profile), {
      executablePath: CHROMIUM, headless: true, args, viewport: { width: 1280, height: 800 }, ...options,
    });
    browser = await launch('profile', { serviceWorkers: 'block' });
  });

  after(async () => {
    await browser?.close();
    if (server) await new Promise((done) => server.close(done));
    if (workDir) rmSync(workDir, { recursive: true, force: true });
  });

  // A fresh page, ready for Play; `pictures` maps a picture's name to what the server gives instead.
  async function openPage(pictures = {}, query = '') {
    const page = await browser.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    for (const [name, response] of Object.entries(pictures)) {
      await page.route(`**/${name}`, (route) => route.fulfill(response));
    }
    await page.goto(baseUrl + query);
    await page.waitForFunction(() => window.kelvinosPage?.ready, null, { timeout: 30_000 });
    return { page, errors };
  }

  const frames = new Map();
  const reference = (frame) => {
    if (!frames.has(frame)) frames.set(frame, referenceFrame(PNG, RENDERER, DATA_DIR, workDir, frame));
    return frames.get(frame);
  };

  // The renderer's subtitles in `language`: [{start, end, text}], times in seconds.
  function renderedSubtitles(language) {
    const file = join(workDir, `subtitles-${language}.srt`);
    const run = runRenderer(RENDERER, DATA_DIR, ['--subtitles', file, '--subtitle-language', language]);
    assert.equal(run.status, 0, run.stderr);
    const seconds = (text) => {
      const [h, m, rest] = text.split(':');
      return Number(h) * 3600 + Number(m) * 60 + Number(rest.replace(',', '.'));
    };
    return readFileSync(file, 'utf8').trim().split(/\r?\n\r?\n/).map((block) => {
      const lines = block.split(/\r?\n/);
      const [start, end] = lines[1].split(' --> ');
      return { start: seconds(start), end: seconds(end), text: lines.slice(2).join('\n') };
    });
  }

  // Once the page has laid itself out after a change of size.
  const settled = (page) => page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
  const consoleText = (page) => page.locator('#console').textContent();
  const canvasHidden = (page) => page.locator('#canvas').evaluate((canvas) => canvas.hidden);
  const isVisible = (page, selector) => page.locator(selector).isVisible();
  const showEnded = (page, timeout) =>
    page.waitForFunction(() => kelvinosPage.exitStatus !== null, null, { timeout });

  test('plays the title as the renderer draws it, takes keys, and ends on ESC with the banner', async (t) => {
    const banner = runRenderer(RENDERER, DATA_DIR, ['--key', '0:27', '--trace', '/dev/null']).stdout.split('\n')[0];
    const { page, errors } = await openPage();
    assert.equal(await consoleText(page), '', 'the console before Play');
    assert.ok(await canvasHidden(page));

    await page.click('#play');
    assert.ok(!(await isVisible(page, '#cover')), 'the card is gone once the show plays');
    assert.ok(!(await isVisible(page, '#escape')), 'no on-screen ESC without a touch screen');
    await page.waitForFunction((frame) => kelvinosPage.presents > frame, TITLE_FIRST + 10, { timeout: 30_000 });
    const shownFrame = () => page.evaluate(() => kelvinosPage.presents - 1);
    const firstShot = await shownFrame();
    const screenshot = await page.locator('#canvas').screenshot();
    const lastShot = await shownFrame();
    const canvas = await page.evaluate(() => {
      const element = document.getElementById('canvas');
      const box = element.getBoundingClientRect();
      return {
        frame: kelvinosPage.presents - 1,
        rgba: [...element.getContext('2d').getImageData(0, 0, element.width, element.height).data],
        aspect: box.width / box.height,
        rendering: getComputedStyle(element).imageRendering,
        startMs: kelvinosPage.firstFrameAt - kelvinosPage.playedAt,
      };
    });
    t.diagnostic(`Play to the first frame: ${canvas.startMs.toFixed(1)} ms`);

    assert.ok(canvas.frame >= TITLE_FIRST && canvas.frame <= TITLE_LAST, `frame ${canvas.frame} is not in the title`);
    const expected = reference(canvas.frame);
    assert.ok(expected.some((value) => value !== 0), 'the renderer shows the title');
    assert.equal(firstDifference(rgbOf(canvas.rgba), expected), null, `the canvas differs on frame ${canvas.frame}`);

    // On screen: 4:3, nearest-neighbour, one of the frames shown while the screenshot was taken.
    assert.ok(Math.abs(canvas.aspect - 4 / 3) < 0.01, `the canvas is ${canvas.aspect}:1, not 4:3`);
    assert.equal(canvas.rendering, 'pixelated');
    const shot = sampleScreenshot(PNG, screenshot);
    const differences = [];
    for (let frame = firstShot; frame <= lastShot; ++frame) differences.push(firstDifference(shot.rgb, reference(frame)));
    assert.ok(differences.includes(null),
              `the ${shot.width} x ${shot.height} screenshot is none of frames ${firstShot}..${lastShot}: ${differences}`);

    // Keys with a character give their byte; keys without one give 0 and their scan code.
    // Function keys and Tab stay the browser's.
    assert.equal(await page.evaluate(() => document.activeElement.id), 'canvas', 'the picture has the keys');
    for (const key of ['F1', 'ArrowUp', 'a', 'Enter']) await page.keyboard.press(key);
    await page.waitForFunction(() => kelvinosPage.keysRead.length >= 4, null, { timeout: 5_000 });
    await page.waitForTimeout(3 * TICK_MS);
    assert.deepEqual(await page.evaluate(() => kelvinosPage.keysRead), [0, 72, 97, 13]);

    const escAt = Date.now();
    await page.keyboard.press('Escape');
    await showEnded(page, 10_000);
    const elapsed = Date.now() - escAt;
    assert.ok(elapsed < ESC_TO_BANNER_MS, `the show took ${elapsed} ms to end after ESC`);
    assert.equal(await consoleText(page), `${banner}\n`);
    assert.ok(await canvasHidden(page));
    assert.equal(await page.evaluate(() => kelvinosPage.exitStatus), 0);
    assert.equal(await page.locator('#play').textContent(), 'Play again');
    assert.ok(await isVisible(page, '#play'));
    assert.deepEqual(errors, []);
    await page.close();
  });

  test('before Play: the title, a line on the show, and a large Play in the middle of the monitor', async (t) => {
    const { page } = await openPage();
    for (const viewport of [{ width: 1280, height: 800 }, { width: 390, height: 844 }, { width: 800, height: 360 },
                            { width: 320, height: 568 }, { width: 320, height: 200 }]) {
      await t.test(`${viewport.width} x ${viewport.height}`, async () => {
        await page.setViewportSize(viewport);
        await settled(page);
        assert.equal(await page.locator('#cover-title').textContent(), 'Kelvinos 2');
        assert.match(await page.locator('#cover-text').textContent(), /PC of the 1990s/);
        assert.ok(!(await isVisible(page, '#console')), 'no bare console before Play');
        const boxes = await page.evaluate(() => {
          const box = (selector) => document.querySelector(selector).getBoundingClientRect().toJSON();
          return { display: box('.display'), play: box('#play'), title: box('#cover-title'), text: box('#cover-text') };
        });
        const { display, play } = boxes;
        const centre = (box) => ({ x: box.x + box.width / 2, y: box.y + box.height / 2 });
        assert.ok(Math.abs(centre(play).x - centre(display).x) < 1, `Play is not centred: ${JSON.stringify(boxes)}`);
        // A small monitor stacks the three in its middle instead.
        if (display.height > 250) {
          assert.ok(Math.abs(centre(play).y - centre(display).y) < 1, `Play is not in the middle: ${JSON.stringify(boxes)}`);
        }
        assert.ok(play.width >= Math.max(display.width * 0.2, 100) && play.height >= 44, `Play is small: ${play.width}`);
        for (const name of ['title', 'text', 'play']) {
          const box = boxes[name];
          assert.ok(box.x >= display.x && box.y >= display.y && box.x + box.width <= display.x + display.width &&
                    box.y + box.height <= display.y + display.height, `the ${name} leaves the monitor`);
        }
      });
    }
    // Enter on the focused Play starts the show.
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => kelvinosPage.playedAt !== null, null, { timeout: 5_000 });
    await page.close();
  });

  test('on a touch screen an on-screen ESC ends the show, and the end leaves fullscreen', async () => {
    const banner = runRenderer(RENDERER, DATA_DIR, ['--key', '0:27', '--trace', '/dev/null']).stdout.split('\n')[0];
    const { page, errors } = await openPage();
    const cdp = await browser.newCDPSession(page);
    await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    assert.ok(!(await isVisible(page, '#escape')), 'no ESC before Play');
    await page.click('#fullscreen');
    await page.waitForFunction(() => document.fullscreenElement?.id === 'player');
    await page.click('#play');
    await page.waitForFunction((frame) => kelvinosPage.presents > frame, TITLE_FIRST, { timeout: 30_000 });
    assert.ok(await isVisible(page, '#escape'), 'the ESC button in fullscreen');
    await page.click('#escape');
    await showEnded(page, ESC_TO_BANNER_MS);
    assert.equal(await page.evaluate(() => kelvinosPage.exitStatus), 0);
    assert.equal(await consoleText(page), `${banner}\n`);
    assert.ok(await page.evaluate(() => kelvinosPage.keysRead.includes(27)), 'the show read ESC');
    await page.waitForFunction(() => document.fullscreenElement === null, null, { timeout: 5_000 });
    assert.ok(!(await isVisible(page, '#escape')), 'no ESC after the end');
    assert.deepEqual(errors, []);
    await page.close();
  });

  // The canvas and the frame it shows, read at one moment.
  const canvasNow = (page) => page.evaluate(() => {
    const element = document.getElementById('canvas');
    return {
      frame: kelvinosPage.frame,
      rgba: [...element.getContext('2d').getImageData(0, 0, element.width, element.height).data],
    };
  });
  const frameNow = (page) => page.evaluate(() => kelvinosPage.frame);
  // Where on the progress bar a frame is, for a click.
  const lastFrame = (page) => page.evaluate(() => Module._kelvinos_end_frame());
  const barPoint = async (page, fraction) => {
    const box = await page.locator('#progress').boundingBox();
    const x = Math.round(box.x + fraction * box.width);
    return { x, y: box.y + box.height / 2, frame: Math.round(((x - box.x) / box.width) * (await lastFrame(page))) };
  };
  const pauseAndSettle = async (page) => {
    await page.click('#pause');
    await page.waitForFunction(() => kelvinosPage.paused);
    // One tick for the frame in hand to reach the canvas.
    await page.waitForTimeout(3 * TICK_MS);
  };

  test('the progress bar: pause holds the picture, a click seeks to that frame, and the player\'s keys', async (t) => {
    const { page, errors } = await openPage();
    await page.click('#play');
    await page.waitForFunction((frame) => kelvinosPage.frame > frame, TITLE_FIRST, { timeout: 30_000 });

    await t.test('pause and resume', async () => {
      await pauseAndSettle(page);
      const held = await canvasNow(page);
      const time = await page.locator('#time').textContent();
      await page.waitForTimeout(1000);
      assert.equal(await frameNow(page), held.frame, 'the show went on while paused');
      assert.equal(await page.locator('#time').textContent(), time);
      assert.equal(await page.locator('#pause').textContent(), 'Resume');
      assert.ok(await isVisible(page, '#pause-mark'), 'the pause mark');
      assert.equal(firstDifference(rgbOf(held.rgba), reference(held.frame)), null, `paused on ${held.frame}`);
      await page.click('#pause');
      await page.waitForFunction((frame) => kelvinosPage.frame > frame + 5, held.frame, { timeout: 5_000 });
    });

    await t.test('a click on the bar while paused shows exactly that frame, and stays paused', async () => {
      await pauseAndSettle(page);
      for (const fraction of [0.5, 0.1, 0.9]) {
        const { x, y, frame } = await barPoint(page, fraction);
        await page.mouse.click(x, y);
        await page.waitForFunction((target) => kelvinosPage.frame === target, frame, { timeout: 10_000 });
        await page.waitForTimeout(3 * TICK_MS);
        const shown = await canvasNow(page);
        assert.equal(shown.frame, frame);
        assert.equal(firstDifference(rgbOf(shown.rgba), reference(frame)), null, `after a seek to ${frame}`);
        await page.waitForTimeout(300);
        assert.equal(await frameNow(page), frame, 'the show went on after a seek while paused');
      }
      await page.click('#pause');
    });

    await t.test('a click while playing goes on from there', async () => {
      const { x, y, frame } = await barPoint(page, 0.4);
      await page.mouse.click(x, y);
      await page.waitForFunction((target) => kelvinosPage.frame >= target && kelvinosPage.frame < target + 30, frame,
                                 { timeout: 10_000 });
      await page.waitForFunction((target) => kelvinosPage.frame > target + 5, frame, { timeout: 10_000 });
    });

    await t.test('Space pauses, Left and Right go 5 s, Home to the start; none reaches the show', async () => {
      const keysBefore = await page.evaluate(() => kelvinosPage.keysRead.length);
      await page.focus('#canvas');
      await page.keyboard.press('Space');
      await page.waitForFunction(() => kelvinosPage.paused);
      await page.waitForTimeout(3 * TICK_MS);
      const from = await frameNow(page);
      const fiveSeconds = Math.round(5 * 1000 / TICK_MS);
      await page.keyboard.press('ArrowLeft');
      await page.waitForFunction((target) => kelvinosPage.frame === target, from - fiveSeconds, { timeout: 10_000 });
      await page.keyboard.press('ArrowRight');
      await page.keyboard.press('ArrowRight');
      await page.waitForFunction((target) => kelvinosPage.frame === target, from + fiveSeconds, { timeout: 10_000 });
      // Home while paused shows the first frame, as any seek shows its own.
      await page.keyboard.press('Home');
      await page.waitForFunction(() => kelvinosPage.frame === 0, null, { timeout: 10_000 });
      await page.waitForTimeout(3 * TICK_MS);
      const first = await canvasNow(page);
      assert.equal(first.frame, 0);
      assert.equal(firstDifference(rgbOf(first.rgba), reference(0)), null, 'after Home');
      // Comma and full stop: one frame back and forward, paused.
      await page.keyboard.press('Space');
      await page.waitForFunction(() => !kelvinosPage.paused && kelvinosPage.frame > 40, null, { timeout: 5_000 });
      await page.keyboard.press('.');
      await page.waitForFunction(() => kelvinosPage.paused);
      await page.waitForTimeout(3 * TICK_MS);
      const stepped = await frameNow(page);
      await page.keyboard.press('.');
      await page.keyboard.press('.');
      await page.waitForFunction((target) => kelvinosPage.frame === target, stepped + 2, { timeout: 10_000 });
      await page.keyboard.press(',');
      await page.waitForFunction((target) => kelvinosPage.frame === target, stepped + 1, { timeout: 10_000 });
      await page.keyboard.press('Space');
      await page.waitForFunction(() => !kelvinosPage.paused, null, { timeout: 5_000 });
      assert.equal(await page.evaluate(() => kelvinosPage.keysRead.length), keysBefore, 'a player key reached the show');
    });

    await t.test('the end is a place: End, or Right held past it, shows the end frame paused', async () => {
      const end = await lastFrame(page);
      await page.focus('#canvas');
      await page.keyboard.press('End');
      await page.waitForFunction((target) => kelvinosPage.frame === target, end, { timeout: 10_000 });
      assert.ok(await page.evaluate(() => kelvinosPage.paused));
      for (let i = 0; i < 20; ++i) await page.keyboard.press('ArrowRight');
      await page.waitForTimeout(1000);
      assert.deepEqual(await page.evaluate(() => [kelvinosPage.frame, kelvinosPage.paused, kelvinosPage.exitStatus]),
                       [end, true, null]);
      assert.equal(await page.locator('#time').textContent(), '2:12 / 2:13');
      const shown = await canvasNow(page);
      assert.equal(firstDifference(rgbOf(shown.rgba), reference(end)), null, 'the end frame');
      await page.keyboard.press('Home');
      await page.waitForFunction(() => kelvinosPage.frame === 0, null, { timeout: 10_000 });
      await page.keyboard.press('Space');
    });

    // Esc while paused ends the show at once.
    await page.keyboard.press('Space');
    await page.waitForFunction(() => kelvinosPage.paused);
    await page.keyboard.press('Escape');
    await showEnded(page, ESC_TO_BANNER_MS);
    assert.equal(await page.locator('#pause').isDisabled(), true, 'the pause button after the end');
    // However often the show ran again unseen, the console ends with one banner.
    const banner = runRenderer(RENDERER, DATA_DIR, ['--key', '0:27', '--trace', '/dev/null']).stdout.split('\n')[0];
    assert.equal(await consoleText(page), `${banner}\n`);
    assert.equal(await page.evaluate(() => kelvinosPage.exitStatus), 0);

    // Play again plays from the start at once, on the same page.
    await page.click('#play');
    await page.waitForFunction(() => kelvinosPage.runs === 2 && kelvinosPage.frame > 5, null, { timeout: 10_000 });
    assert.ok((await page.evaluate(() => kelvinosPage.firstFrame)) < 5);
    const again = await canvasNow(page);
    assert.equal(firstDifference(rgbOf(again.rgba), reference(again.frame)), null, `again on ${again.frame}`);
    assert.deepEqual(errors, []);
    await page.close();
  });

  test('?start= in the address starts there, as a player\'s --start; a time that is none is said', async (t) => {
    const sixtySeconds = Math.floor(60_000 / TICK_MS);
    for (const start of ['60', '1:00', '60.0']) {
      await t.test(start, async () => {
        const { page, errors } = await openPage({}, `?start=${encodeURIComponent(start)}`);
        assert.equal(await page.locator('#play').textContent(), 'Play from 1:00');
        assert.equal(await page.locator('#time').textContent(), '1:00 / 2:13', 'the bar before Play');
        await page.click('#play');
        await page.waitForFunction(() => kelvinosPage.frame >= 0, null, { timeout: 30_000 });
        const shown = await canvasNow(page);
        assert.equal(await page.evaluate(() => kelvinosPage.firstFrame), sixtySeconds);
        assert.ok(shown.frame >= sixtySeconds && shown.frame < sixtySeconds + 30, `frame ${shown.frame}`);
        assert.equal(firstDifference(rgbOf(shown.rgba), reference(shown.frame)), null, `frame ${shown.frame}`);
        assert.deepEqual(errors, []);
        await page.close();
      });
    }
    // The end as the bar gives it, and every time up to it: the end frame, paused.
    for (const start of ['2:13', '132.6', '2:12.9']) {
      await t.test(`${start} is the end`, async () => {
        const { page, errors } = await openPage({}, `?start=${encodeURIComponent(start)}`);
        assert.equal(await page.locator('#play').textContent(), 'Play from the end');
        assert.equal(await page.locator('#time').textContent(), '2:12 / 2:13');
        await page.click('#play');
        const end = await lastFrame(page);
        await page.waitForFunction((target) => kelvinosPage.frame === target, end, { timeout: 30_000 });
        await page.waitForTimeout(1000);
        assert.deepEqual(await page.evaluate(() => [kelvinosPage.frame, kelvinosPage.paused, kelvinosPage.exitStatus]),
                         [end, true, null]);
        assert.deepEqual(errors, []);
        await page.close();
      });
    }
    for (const start of ['soon', '1:75', '-5', '9:00', '2:13.1', '1\0garbage', ' 5', '5 ', 'x'.repeat(3000)]) {
      await t.test(`${JSON.stringify(start.slice(0, 20))} is no time in the show`, async () => {
        const { page } = await openPage({}, `?start=${encodeURIComponent(start)}`);
        assert.equal(await page.locator('#play').textContent(), 'Play');
        const shown = start.length > 24 ? `${start.slice(0, 24)}…` : start;
        const status = await page.locator('#status').textContent();
        assert.ok(status.startsWith(`The address's start=${shown} is not a time in the show (`), status);
        assert.match(status, /Play starts at the beginning\.$/);
        const width = await page.locator('#status').evaluate((element) => element.getBoundingClientRect().width);
        assert.ok(width <= 1280, `the status line is ${width} px wide`);
        await page.close();
      });
    }
  });

  test('the caption line speaks the show\'s words at the title and in the bright scenery, in both languages',
       async () => {
    const subtitles = { pt: renderedSubtitles('pt'), en: renderedSubtitles('en') };
    // The renderer's subtitle for a frame, taken in its middle so that no rounding decides.
    const expectedAt = (language, frame) =>
      subtitles[language].find(({ start, end }) => start <= (frame + 0.5) * TICK_MS / 1000 &&
                                                   (frame + 0.5) * TICK_MS / 1000 < end)?.text ?? '';
    const captionNow = (page) => page.evaluate(() => {
      const line = document.getElementById('caption');
      return { frame: kelvinosPage.frame, text: line.textContent, lang: line.lang, hidden: line.hidden };
    });
    const { page, errors } = await openPage();
    const button = page.locator('#captions');
    assert.equal(await page.locator('#speech').getAttribute('aria-live'), 'polite');
    assert.equal(await button.textContent(), 'Captions: off');
    await page.click('#captions');
    assert.equal(await button.textContent(), 'Captions: Português');
    await page.click('#play');

    // At the title.
    await page.waitForFunction((frame) => kelvinosPage.frame > frame, TITLE_FIRST + 10, { timeout: 30_000 });
    const title = await captionNow(page);
    assert.ok(title.frame < TITLE_LAST - 10, `frame ${title.frame} is past the title`);
    assert.notEqual(expectedAt('pt', title.frame), '', `no subtitle at the title (frame ${title.frame})`);
    assert.deepEqual(title, { frame: title.frame, text: expectedAt('pt', title.frame), lang: 'pt', hidden: false });

    // In the bright scenery, reached by a click on the progress bar while paused.
    await pauseAndSettle(page);
    const { y, x: left } = await barPoint(page, 0);
    const { x: right } = await barPoint(page, 1);
    await page.mouse.click(left + (right - left) * BRIGHT_CAPTION_FRAME / (await lastFrame(page)), y);
    await page.waitForFunction((low) => kelvinosPage.frame >= low, BRIGHT_CAPTION_FRAME - 3, { timeout: 10_000 });
    const bright = await captionNow(page);
    assert.match(expectedAt('pt', bright.frame), /garrafa/);
    assert.deepEqual(bright, { frame: bright.frame, text: expectedAt('pt', bright.frame), lang: 'pt', hidden: false });

    await page.click('#captions');
    assert.equal(await button.textContent(), 'Captions: English');
    const english = await captionNow(page);
    assert.equal(english.frame, bright.frame, 'paused');
    assert.deepEqual(english, { frame: english.frame, text: expectedAt('en', english.frame), lang: 'en', hidden: false });
    assert.notEqual(english.text, bright.text);

    await page.click('#captions');
    assert.equal(await button.textContent(), 'Captions: off');
    assert.deepEqual({ ...(await captionNow(page)), frame: 0 }, { frame: 0, text: '', lang: 'en', hidden: true });
    assert.deepEqual(errors, []);
    await page.close();
  });

  test('a missing or damaged picture: the show\'s own message in the console, and what to fix', async (t) => {
    const cases = [
      { name: 'missing', picture: 'GARRA.PCX', damage: () => null,
        advice: /^The show could not be loaded: GARRA\.PCX did not arrive \(the server answered 404 for it\)\. Check your connection and reload this page\.$/,
        console: /^GARRA\.PCX: the server answered 404 for it\. Build the page again with frontends\/web\/build\.sh --data DIR/ },
      { name: 'cut short', picture: 'SCEN2.PCX', damage: (bytes) => bytes.subarray(0, 200),
        advice: /^SCEN2\.PCX arrived damaged, or is not a picture the show can read\. Reload this page/,
        console: /^SCEN2\.PCX on the server is damaged or not a picture the show can read\. Build the page again/ },
      { name: 'not a picture', picture: 'KELV2.PCX', damage: () => Buffer.from('not a picture\n'),
        advice: /^KELV2\.PCX arrived damaged/, console: /^KELV2\.PCX on the server is damaged/ },
    ];
    for (const { name, picture, damage, advice, console: builderAdvice } of cases) {
      await t.test(`${picture} ${name}`, async () => {
        // The renderer, given the same pictures, tells what the console must show.
        const faultDir = join(workDir, `fault-${picture}`);
        mkdirSync(faultDir, { recursive: true });
        for (const each of PICTURES) copyFileSync(join(DATA_DIR, each), join(faultDir, each));
        const damaged = damage(readFileSync(join(DATA_DIR, picture)));
        if (damaged) {
          writeFileSync(join(faultDir, picture), damaged);
        } else {
          rmSync(join(faultDir, picture));
        }
        const expected = runRenderer(RENDERER, faultDir, ['--trace', '/dev/null']).stdout;
        assert.match(expected, new RegExp(picture.replace('.', '\\.')), 'the renderer names the picture');

        const { page, errors } = await openPage({
          [picture]: damaged ? { status: 200, body: damaged } : { status: 404, body: 'not found\n' },
        });
        const warnings = [];
        page.on('console', (message) => { if (message.type() === 'warning') warnings.push(message.text()); });
        await page.click('#play');
        await showEnded(page, 10_000);
        assert.equal(await consoleText(page), expected);
        assert.equal(await page.evaluate(() => kelvinosPage.exitStatus), 1);
        assert.equal(await page.evaluate(() => kelvinosPage.presents), 0);
        assert.ok(await canvasHidden(page));
        // What to fix, and no Play that would only meet the same failure.
        assert.equal(await page.locator('#cover-title').textContent(), 'The show could not start');
        assert.match(await page.locator('#cover-text').textContent(), advice);
        assert.ok(!(await isVisible(page, '#play')), 'Play after a start-up failure');
        assert.ok(warnings.some((text) => builderAdvice.test(text)), `the builder's advice: ${warnings}`);
        assert.deepEqual(errors, []);
        await page.close();
      });
    }
  });

  test('the picture at the largest whole multiple that fits, the caption line right under it, then the progress bar',
       async (t) => {
    const { page } = await openPage();
    const boxes = () => page.evaluate(() => {
      const box = (selector) => document.querySelector(selector).getBoundingClientRect().toJSON();
      return { display: box('.display'), screen: box('#screen'), caption: box('#caption'), controls: box('.controls'),
               timeline: box('#timeline'), pause: box('#pause'), progress: box('#progress'), time: box('#time'),
               captionShown: !document.getElementById('caption').hidden };
    });
    // Every subtitle of the show, in both languages, put in the caption line in turn:
    // those that do not fit it, wrapped or not.
    const texts = ['pt', 'en'].flatMap((language) => renderedSubtitles(language).map(({ text }) => text));
    const subtitlesCut = () => page.evaluate((all) => {
      const line = document.getElementById('caption');
      const kept = line.textContent;
      const cut = all.filter((text) => {
        line.textContent = text;
        return line.scrollHeight > line.clientHeight + 1 || line.scrollWidth > line.clientWidth + 1;
      });
      line.textContent = kept;
      return cut;
    }, texts);
    // The caption line, where shown, is right under the picture, centred, as wide as it or
    // as the longest line where the picture is narrower, and holds every subtitle whole;
    // the two together are the largest that fit.
    const assertFits = async ({ display, screen, caption, captionShown }, where) => {
      where = `${where}: ${JSON.stringify({ display, screen, caption })}`;
      const below = captionShown ? caption.height : 0;
      assert.ok(Math.abs(display.width / display.height - 4 / 3) < 0.01, where);
      assert.ok(display.width <= screen.width + 0.5 && display.height + below <= screen.height + 0.5, where);
      // Whole multiples of 320 x 240 (device pixels are CSS pixels here), the largest that fits;
      // where not even one fits, the largest 4:3 box.
      if (display.width >= 319.5) {
        assert.ok(Math.abs(display.width / 320 - Math.round(display.width / 320)) < 0.001, `not whole: ${where}`);
        assert.ok(display.width + 320 > screen.width + 0.5 || display.height + 240 + below > screen.height + 0.5,
                  `not the largest: ${where}`);
      } else {
        assert.ok(screen.width - display.width < 1 || screen.height - display.height - below < 1,
                  `not the largest: ${where}`);
      }
      if (captionShown) {
        assert.ok(Math.abs(caption.top - display.bottom) < 0.5, `the caption line is not right under: ${where}`);
        assert.ok(caption.width >= display.width - 0.5 && caption.width <= screen.width + 0.5, where);
        assert.ok(Math.abs(caption.x + caption.width / 2 - (display.x + display.width / 2)) < 0.5, where);
        assert.deepEqual(await subtitlesCut(), [], `subtitles cut off: ${where}`);
      }
    };
    // The show's length as the page has it: 2,415 frames of 1 / 18.2065 s.
    const showSeconds = Math.round(((await lastFrame(page)) + 1) * TICK_MS / 1000);
    const length = `${Math.floor(showSeconds / 60)}:${String(showSeconds % 60).padStart(2, '0')}`;
    assert.equal(await page.locator('#time').textContent(), `0:00 / ${length}`);
    const viewports = [{ width: 1280, height: 800 }, { width: 500, height: 900 }, { width: 900, height: 420 }];
    for (const captions of ['off', 'Português']) {
      if (captions !== 'off') await page.click('#captions');
      for (const viewport of viewports) {
        await t.test(`${viewport.width} x ${viewport.height}, captions ${captions}`, async () => {
          await page.setViewportSize(viewport);
          await settled(page);
          const at = await boxes();
          assert.equal(at.captionShown, captions !== 'off');
          await assertFits(at, `${viewport.width} x ${viewport.height}`);
          // Under the monitor the progress bar (pause, bar, time), then the controls; all on the page.
          const where = JSON.stringify(at);
          assert.ok(at.timeline.top >= at.screen.bottom - 0.5 && at.controls.top >= at.timeline.bottom - 0.5, where);
          assert.ok(at.controls.bottom <= viewport.height + 0.5, where);
          for (const part of [at.pause, at.progress, at.time]) {
            assert.ok(part.width > 0 && part.top >= at.timeline.top - 0.5 && part.bottom <= at.timeline.bottom + 0.5,
                      where);
          }
          assert.ok(at.progress.width >= viewport.width * 0.35, `the progress bar is short: ${where}`);
        });
      }
    }

    const fullscreenId = () => page.evaluate(() => document.fullscreenElement?.id ?? null);
    await page.click('#fullscreen');
    await page.waitForFunction(() => document.fullscreenElement?.id === 'player');
    await settled(page);
    await assertFits(await boxes(), 'fullscreen with captions');
    assert.ok(await isVisible(page, '#pause'), 'the controls in fullscreen');
    await page.keyboard.press('Alt+Enter');
    await page.waitForFunction(() => document.fullscreenElement === null);
    await page.click('#captions');
    await page.click('#captions');
    await page.keyboard.press('F11');
    await page.waitForFunction(() => document.fullscreenElement !== null);
    assert.equal(await fullscreenId(), 'player');
    await settled(page);
    await assertFits(await boxes(), 'fullscreen without captions');
    await page.close();
  });
  // axe-core's findings on the page as it is now: [] when it finds none.
  const AXE = toolPath('axe-core/axe.min.js');
  async function axeViolations(page) {
    await page.addScriptTag({ path: AXE });
    return page.evaluate(async () => {
      const { violations } = await axe.run(document, { resultTypes: ['violations'] });
      return violations.map(({ id, nodes }) => `${id}: ${nodes.map((node) => node.target.join(' ')).join(', ')}`);
    });
  }

  test('axe finds nothing at the title card, playing, paused with captions, the end, a bad ?start and on touch',
       async (t) => {
    const states = [
      { name: 'the title card', query: '', act: async () => {} },
      { name: 'playing', query: '', act: async (page) => {
        await page.click('#play');
        await page.waitForFunction((frame) => kelvinosPage.frame > frame, TITLE_FIRST, { timeout: 30_000 });
      } },
      { name: 'paused with captions', query: '?start=30', act: async (page) => {
        await page.click('#captions');
        await page.click('#play');
        await page.waitForFunction(() => kelvinosPage.frame > 550, null, { timeout: 30_000 });
        await page.click('#pause');
        await page.waitForFunction(() => kelvinosPage.paused);
        assert.ok(await isVisible(page, '#caption'));
      } },
      { name: 'the end', query: '', act: async (page) => {
        await page.click('#play');
        await page.waitForFunction(() => kelvinosPage.frame > 5, null, { timeout: 30_000 });
        await page.keyboard.press('Escape');
        await showEnded(page, ESC_TO_BANNER_MS);
      } },
      { name: 'a bad ?start', query: '?start=soon', act: async () => {} },
      { name: 'touch playing', query: '', touch: true, act: async (page) => {
        await page.click('#play');
        await page.waitForFunction((frame) => kelvinosPage.frame > frame, TITLE_FIRST, { timeout: 30_000 });
        assert.ok(await isVisible(page, '#escape'));
      } },
    ];
    for (const { name, query, touch, act } of states) {
      await t.test(name, async () => {
        const { page, errors } = await openPage({}, query);
        if (touch) {
          const cdp = await browser.newCDPSession(page);
          await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
        }
        await act(page);
        assert.deepEqual(await axeViolations(page), []);
        assert.equal(await page.locator('h1').count(), 1, 'one h1');
        assert.equal(await page.locator('h1').textContent(), 'Kelvinos 2');
        assert.deepEqual(errors, []);
        await page.close();
      });
    }
  });

  test('keyboard only: Tab reaches every control during the show, Enter does what it says and keeps focus, F5 is the browser\'s',
       async () => {
    const { page, errors } = await openPage();
    await page.keyboard.press('Enter');  // Play has the focus once the page is ready
    await page.waitForFunction((frame) => kelvinosPage.frame > frame, TITLE_FIRST, { timeout: 30_000 });
    assert.equal(await page.evaluate(() => document.activeElement.id), 'canvas');
    const reached = new Set();
    for (let i = 0; i < 12; ++i) {
      await page.keyboard.press('Tab');
      reached.add(await page.evaluate(() => document.activeElement.id));
    }
    for (const id of ['canvas', 'pause', 'progress', 'fullscreen', 'captions', 'described']) {
      assert.ok(reached.has(id), `Tab never reached #${id}: ${[...reached]}`);
    }
    const enterOn = async (id) => {
      await page.focus(`#${id}`);
      await page.keyboard.press('Enter');
      assert.equal(await page.evaluate(() => document.activeElement.id), id, `focus left #${id}`);
    };
    await enterOn('pause');
    await page.waitForFunction(() => kelvinosPage.paused);
    await enterOn('pause');
    await page.waitForFunction(() => !kelvinosPage.paused);
    const captionsBefore = await page.locator('#captions').textContent();
    await enterOn('captions');
    assert.notEqual(await page.locator('#captions').textContent(), captionsBefore);
    await enterOn('fullscreen');
    await page.waitForFunction(() => document.fullscreenElement?.id === 'player');
    await enterOn('fullscreen');
    await page.waitForFunction(() => document.fullscreenElement === null);
    // The slider: its keys while it has focus, none of them the show's.
    const keysBefore = await page.evaluate(() => kelvinosPage.keysRead.length);
    await page.focus('#progress');
    await page.keyboard.press('End');
    const end = await lastFrame(page);
    await page.waitForFunction((target) => kelvinosPage.frame === target && kelvinosPage.paused, end,
                               { timeout: 10_000 });
    await page.keyboard.press('Home');
    await page.waitForFunction(() => kelvinosPage.frame === 0, null, { timeout: 10_000 });
    await page.keyboard.press('PageUp');
    await page.waitForFunction((target) => kelvinosPage.frame === target, 6 * Math.floor(5000 / TICK_MS),
                               { timeout: 10_000 });
    assert.equal(await page.locator('#progress').getAttribute('aria-valuenow'), '30');
    assert.equal(await page.evaluate(() => kelvinosPage.keysRead.length), keysBefore);
    assert.deepEqual(errors, []);
    // F5 (and every function key) is the browser's: nothing on the page cancels it or gives it to the show.
    // (Headless chromium has no reload key of its own to press.)
    const taken = await page.evaluate(() => ['F5', 'F6', 'F7'].map((key) => !document.getElementById('canvas')
      .dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true }))));
    assert.deepEqual(taken, [false, false, false], 'a function key was cancelled');
    await page.waitForTimeout(3 * TICK_MS);
    assert.equal(await page.evaluate(() => kelvinosPage.keysRead.length), keysBefore);
    await page.close();
  });

  test('a screen reader hears each line once over 26-33 s, nothing while seeking, and the new place once', async () => {
    const cues = renderedSubtitles('en');
    const { page, errors } = await openPage({}, '?start=25');
    await page.evaluate(() => localStorage.setItem('kelvinos2.captions', 'en'));
    await page.reload();
    await page.waitForFunction(() => window.kelvinosPage?.ready, null, { timeout: 30_000 });
    // What the live region is given, each change with the time it came.
    await page.evaluate(() => {
      window.spoken = [];
      new MutationObserver(() => {
        const text = document.getElementById('speech').textContent;
        if (text) window.spoken.push({ frame: kelvinosPage.frame, text });
      }).observe(document.getElementById('speech'), { childList: true, characterData: true, subtree: true });
    });
    assert.equal(await page.locator('#captions').textContent(), 'Captions: English');
    await page.click('#play');
    const framesAt = (seconds) => Math.floor(seconds * 1000 / TICK_MS);
    await page.waitForFunction((frame) => kelvinosPage.frame >= frame, framesAt(33.2), { timeout: 30_000 });
    const spoken = await page.evaluate(() => window.spoken);
    const heard = spoken.flatMap(({ text }) => text.split('\n'));
    const expected = [...new Set(cues.filter(({ start, end }) => end > 26 && start < 33.2)
      .flatMap(({ text }) => text.split('\n')))];
    assert.ok(expected.includes('It\'s pitch black in here.') && expected.length >= 3, JSON.stringify(expected));
    for (const line of expected) {
      assert.equal(heard.filter((each) => each === line).length, 1, `"${line}" in ${JSON.stringify(spoken)}`);
    }

    // Eight quick moves: silence, then the words at the new place once.
    await page.focus('#canvas');
    await page.evaluate(() => { window.spoken = []; });
    for (let i = 0; i < 8; ++i) await page.keyboard.press('ArrowLeft');
    await page.waitForTimeout(200);
    assert.deepEqual(await page.evaluate(() => window.spoken), [], 'spoken while seeking');
    await page.waitForTimeout(1500);
    const settled = await page.evaluate(() => window.spoken);
    assert.ok(settled.length <= 1, JSON.stringify(settled));
    assert.deepEqual(errors, []);
    await page.close();
  });

  test('reloaded offline after a first visit, the page plays', async () => {
    const context = await launch('profile-offline');
    try {
      const page = await context.newPage();
      await page.goto(baseUrl);
      await page.waitForFunction(() => window.kelvinosPage?.ready, null, { timeout: 30_000 });
      await page.evaluate(() => navigator.serviceWorker.ready);
      await context.setOffline(true);
      await page.reload();
      await page.waitForFunction(() => window.kelvinosPage?.ready, null, { timeout: 30_000 });
      await page.click('#play');
      await page.waitForFunction((frame) => kelvinosPage.frame > frame, TITLE_FIRST, { timeout: 30_000 });
      const shown = await canvasNow(page);
      assert.equal(firstDifference(rgbOf(shown.rgba), reference(shown.frame)), null, `offline, frame ${shown.frame}`);
      const description = await context.newPage();
      await description.goto(`${baseUrl}description.html`);
      await description.waitForFunction(() => document.querySelectorAll('.words li').length > 10, null,
                                        { timeout: 30_000 });
    } finally {
      await context.close();
    }
  });

  test('the text description: every scene in both languages, with the show\'s own words', async () => {
    const page = await browser.newPage();
    await page.goto(`${baseUrl}description.html`);
    await page.waitForFunction(() => document.querySelectorAll('.words li').length > 10, null, { timeout: 30_000 });
    const words = await page.evaluate(() => Object.fromEntries(['pt', 'en'].map((language) => [language,
      [...document.querySelectorAll(`#${language} .words li`)].map((item) => item.textContent)])));
    for (const language of ['pt', 'en']) {
      const lines = new Set(renderedSubtitles(language).flatMap(({ text }) => text.split('\n')));
      assert.deepEqual(new Set(words[language]), lines, `${language}: every line, once a scene`);
    }
    assert.deepEqual(await axeViolations(page), []);
    assert.ok(await page.locator('main a[href="./"]').count(), 'a way back');
    await page.close();
    const { page: player } = await openPage();
    assert.equal(await player.locator('#described').getAttribute('href'), 'description.html');
    assert.equal(await player.locator('#canvas').getAttribute('aria-describedby'), 'described');
    await player.close();
  });

  test('Lighthouse gives 100 in all four categories', async () => {
    // Not spawnSync: this process serves the page Lighthouse loads.
    const lighthouse = () => new Promise((done) => {
      const child = spawn(process.execPath, [join(ROOT, 'frontends/web/tests/lighthouse_run.mjs'), baseUrl],
                          { env: { ...process.env, CHROMIUM }, stdio: ['ignore', 'pipe', 'pipe'] });
      let stdout = '';
      let stderr = '';
      child.stdout.on('data', (chunk) => { stdout += chunk; });
      child.stderr.on('data', (chunk) => { stderr += chunk; });
      const timer = setTimeout(() => child.kill(), 240_000);
      child.on('close', (status) => { clearTimeout(timer); done({ status, stdout, stderr }); });
    });
    const perfect = { performance: 1, accessibility: 1, 'best-practices': 1, seo: 1 };
    // The performance score is timed on this machine, so a busy one (the rest
    // of the suite runs beside it) can cost it a point: the best of up to three
    // runs counts. The other three categories do not depend on the load.
    let result;
    for (let attempt = 0; attempt < 3; attempt += 1) {
      const run = await lighthouse();
      assert.equal(run.status, 0, run.stderr);
      result = JSON.parse(run.stdout.trim().split('\n').pop());
      if (result.scores.performance === 1) break;
    }
    assert.deepEqual(result.scores, perfect, JSON.stringify(result.costs));
  });

  test('on every screen: nothing cut off, no sideways scrolling, pixel columns of equal width', async (t) => {
    const shots = process.env.KELVINOS_SCREENSHOTS;
    const screens = [
      { name: '1280x800', viewport: { width: 1280, height: 800 }, scale: 1 },
      { name: '390x844', viewport: { width: 390, height: 844 }, scale: 3, mobile: true },
      { name: '844x390', viewport: { width: 844, height: 390 }, scale: 3, mobile: true },
      // 200 % and 400 % zoom of a 1280 x 800 window.
      { name: 'zoom-200', viewport: { width: 640, height: 400 }, scale: 2 },
      { name: 'zoom-400', viewport: { width: 320, height: 200 }, scale: 4 },
    ];
    for (const { name, viewport, scale, mobile } of screens) {
      await t.test(name, async () => {
        const context = await launch(`profile-${name}`, { viewport, deviceScaleFactor: scale, isMobile: Boolean(mobile),
                                                          hasTouch: Boolean(mobile), serviceWorkers: 'block' });
        try {
          const page = context.pages()[0] ?? await context.newPage();
          await page.goto(`${baseUrl}?start=60`);
          await page.waitForFunction(() => window.kelvinosPage?.ready, null, { timeout: 30_000 });
          if (shots) await page.screenshot({ path: join(shots, `${name}-title.png`), fullPage: true });
          const overflow = () => page.evaluate(() => {
            const cut = [...document.querySelectorAll('#cover-title, #cover-text, #play, .chrome button, .chrome a')]
              .filter((element) => element.checkVisibility())
              .map((element) => [element.id || element.className, element.getBoundingClientRect()])
              .filter(([, box]) => box.left < -0.5 || box.top + scrollY < -0.5 ||
                                   box.right > document.documentElement.clientWidth + 0.5)
              .map(([id]) => id);
            return { cut, sideways: document.documentElement.scrollWidth > document.documentElement.clientWidth };
          });
          assert.deepEqual(await overflow(), { cut: [], sideways: false }, 'the title card');
          await page.click('#captions');
          await page.click('#play');
          await page.waitForFunction(() => kelvinosPage.frame > 1100, null, { timeout: 30_000 });
          await page.click('#pause');
          await page.waitForFunction(() => kelvinosPage.paused);
          await page.waitForTimeout(3 * TICK_MS);
          if (shots) await page.screenshot({ path: join(shots, `${name}-paused.png`), fullPage: true });
          assert.deepEqual(await overflow(), { cut: [], sideways: false }, 'the paused show');
          // The canvas covers a whole number of device pixels per column, from a whole device pixel.
          const box = await page.locator('#canvas').evaluate((element) => element.getBoundingClientRect().toJSON());
          const columns = (box.width * scale) / 320;
          const whole = Math.abs(columns - Math.round(columns)) < 0.01 && columns >= 1;
          assert.ok(whole, `columns ${columns} device pixels wide: ${JSON.stringify(box)}`);
          // Within the layout's own unit, 1/64 px.
          assert.ok(Math.abs(box.x * scale - Math.round(box.x * scale)) <= scale / 64, `starts at ${box.x * scale}`);
          if (mobile && viewport.width < 600) {
            const bar = await page.locator('#progress').boundingBox();
            assert.ok(bar.width >= viewport.width - 2 * 16 - 1, `the bar is ${bar.width} px wide`);
          }
        } finally {
          await context.close();
        }
      });
    }
  });
});
