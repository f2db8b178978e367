// The web page end to end: built with emscripten, served on 127.0.0.1 and
// played in Debian's headless chromium, against the renderer's own frames.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { accessSync, constants, copyFileSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync,
         writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { createPageServer } from '../serve.mjs';
import { HEIGHT, WIDTH, referenceFrame, rendersSingleFrames, rgbOf, runRenderer } from './reference_frames.mjs';

const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const CHROMIUM = process.env.CHROMIUM ?? '/usr/bin/chromium';
const RENDERER = process.env.KELVINOS_RENDER ?? join(ROOT, 'build/frontends/render/kelvinos2-render');
const DATA_DIR = process.env.KELVINOS_DATA ?? join(ROOT, 'data');
const PICTURES = ['KELV2.PCX', 'GARRA.PCX', 'SCEN2.PCX'];
const TICK_MS = 65536 * 1000 / 1193182;
const TITLE_FIRST = 50;
const TITLE_LAST = 139;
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
    await import('playwright-core');
    await import('pngjs');
  } catch {
    return 'playwright-core and pngjs (npm install --prefix web)';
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
  let PNG;

  before(async () => {
    workDir = mkdtempSync(join(tmpdir(), 'kelvinos-web-'));
    const pageDir = join(workDir, 'page');
    const build = spawnSync('bash', [join(ROOT, 'web/build.sh'), '--out', pageDir, '--data', DATA_DIR, '--werror'],
                            { encoding: 'utf8' });
    assert.equal(build.status, 0, `web/build.sh failed:\n${build.stdout}${build.stderr}`);
    console.log(build.stdout.trim());

    server = createPageServer(pageDir);
    await new Promise((done) => server.listen(0, '127.0.0.1', done));
    baseUrl = `http://127.0.0.1:${server.address().port}/`;

    ({ PNG } = await import('pngjs'));
    const { chromium } = await import('playwright-core');
    const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                  '--disable-component-update', '--disable-sync'];
    if (process.getuid?.() === 0) args.push('--no-sandbox');
    // A fresh profile in the test's own directory.
    browser = await chromium.launchPersistentContext(join(workDir, 'profile'), {
      executablePath: CHROMIUM, headless: true, args, viewport: { width: 1280, height: 800 },
    });
  });

  after(async () => {
    await browser?.close();
    if (server) await new Promise((done) => server.close(done));
    if (workDir) rmSync(workDir, { recursive: true, force: true });
  });

  // A fresh page, ready for Play; `pictures` maps a picture's name to what the server gives instead.
  async function openPage(pictures = {}) {
    const page = await browser.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    for (const [name, response] of Object.entries(pictures)) {
      await page.route(`**/${name}`, (route) => route.fulfill(response));
    }
    await page.goto(baseUrl);
    await page.waitForFunction(() => window.kelvinosPage?.ready, null, { timeout: 30_000 });
    return { page, errors };
  }

  const consoleText = (page) => page.locator('#console').textContent();
  const canvasHidden = (page) => page.locator('#canvas').evaluate((canvas) => canvas.hidden);
  const isVisible = (page, selector) => page.locator(selector).isVisible();
  const showEnded = (page, timeout) =>
    page.waitForFunction(() => kelvinosPage.exitStatus !== null, null, { timeout });

  test('plays the title as the renderer draws it, takes keys, and ends on ESC with the banner', async (t) => {
    const banner = runRenderer(RENDERER, DATA_DIR, ['--key', '0:27']).stdout.split('\n')[0];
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
    const frames = new Map();
    const reference = (frame) => {
      if (!frames.has(frame)) frames.set(frame, referenceFrame(PNG, RENDERER, DATA_DIR, workDir, frame));
      return frames.get(frame);
    };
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
    for (const key of ['F1', 'ArrowUp', 'a', 'Enter']) await page.keyboard.press(key);
    await page.waitForFunction(() => kelvinosPage.keysRead.length >= 6, null, { timeout: 5_000 });
    assert.deepEqual(await page.evaluate(() => kelvinosPage.keysRead), [0, 59, 0, 72, 97, 13]);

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
    for (const viewport of [{ width: 1280, height: 800 }, { width: 390, height: 844 }, { width: 800, height: 360 }]) {
      await t.test(`${viewport.width} x ${viewport.height}`, async () => {
        await page.setViewportSize(viewport);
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
        assert.ok(Math.abs(centre(play).y - centre(display).y) < 1, `Play is not in the middle: ${JSON.stringify(boxes)}`);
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
    const banner = runRenderer(RENDERER, DATA_DIR, ['--key', '0:27']).stdout.split('\n')[0];
    const { page, errors } = await openPage();
    const cdp = await browser.newCDPSession(page);
    await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    assert.ok(!(await isVisible(page, '#escape')), 'no ESC before Play');
    await page.click('#fullscreen');
    await page.waitForFunction(() => document.fullscreenElement?.id === 'screen');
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

  test('a missing or damaged picture: the show\'s own message in the console, and what to fix', async (t) => {
    const cases = [
      { name: 'missing', picture: 'GARRA.PCX', damage: () => null,
        advice: /^GARRA\.PCX is missing from the page: the server answered 404 for it\. Build the page again with web\/build\.sh --data DIR/ },
      { name: 'cut short', picture: 'SCEN2.PCX', damage: (bytes) => bytes.subarray(0, 200),
        advice: /^SCEN2\.PCX on the server is damaged or not a picture the show can read\. Build the page again/ },
      { name: 'not a picture', picture: 'KELV2.PCX', damage: () => Buffer.from('not a picture\n'),
        advice: /^KELV2\.PCX on the server is damaged/ },
    ];
    for (const { name, picture, damage, advice } of cases) {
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
        const expected = runRenderer(RENDERER, faultDir).stdout;
        assert.match(expected, new RegExp(picture.replace('.', '\\.')), 'the renderer names the picture');

        const { page, errors } = await openPage({
          [picture]: damaged ? { status: 200, body: damaged } : { status: 404, body: 'not found\n' },
        });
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
        assert.deepEqual(errors, []);
        await page.close();
      });
    }
  });

  test('the screen is the largest 4:3 box that fits, in the window and in fullscreen', async () => {
    const { page } = await openPage();
    const boxes = () => page.evaluate(() => {
      const box = (selector) => {
        const { width, height } = document.querySelector(selector).getBoundingClientRect();
        return { width, height };
      };
      return { display: box('.display'), screen: box('#screen') };
    });
    const assertFits = ({ display, screen }, where) => {
      assert.ok(Math.abs(display.width / display.height - 4 / 3) < 0.01, `${where}: ${JSON.stringify(display)}`);
      assert.ok(display.width <= screen.width + 0.5 && display.height <= screen.height + 0.5, where);
      assert.ok(screen.width - display.width < 1 || screen.height - display.height < 1, `${where}: not the largest`);
    };
    for (const viewport of [{ width: 1280, height: 800 }, { width: 500, height: 900 }]) {
      await page.setViewportSize(viewport);
      assertFits(await boxes(), `${viewport.width} x ${viewport.height} window`);
    }

    const fullscreenId = () => page.evaluate(() => document.fullscreenElement?.id ?? null);
    await page.click('#fullscreen');
    await page.waitForFunction(() => document.fullscreenElement?.id === 'screen');
    assertFits(await boxes(), 'fullscreen');
    await page.keyboard.press('Alt+Enter');
    await page.waitForFunction(() => document.fullscreenElement === null);
    await page.keyboard.press('F11');
    await page.waitForFunction(() => document.fullscreenElement !== null);
    assert.equal(await fullscreenId(), 'screen');
    await page.close();
  });
});
