// The page's web server as a process: hostile requests each get an answer and
// leave it serving, nothing outside its folder is given out, and its options
// are checked.
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { chmodSync, mkdirSync, mkdtempSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { request as httpRequest } from 'node:http';
import { createServer as createTcpServer, connect } from 'node:net';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { brotliDecompressSync, gunzipSync } from 'node:zlib';

const SERVE = join(dirname(fileURLToPath(import.meta.url)), '../serve.mjs');
const INDEX = '<!doctype html><title>index</title>\n';
const SECRET = 'secret outside the page\n';
const BIG_BYTES = 32 << 20;
// Compressible, as the program is.
const WASM = Buffer.from(Array.from({ length: 20000 }, (_, i) => `${i % 97} `).join(''));

// A port that was free a moment ago.
function freePort() {
  return new Promise((done, fail) => {
    const probe = createTcpServer().once('error', fail);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => done(port));
    });
  });
}

// serve.mjs run with `args`; resolves once it listens (with its port) or ends.
function startServer(args, options = {}) {
  const child = spawn(process.execPath, [SERVE, ...args], { stdio: ['ignore', 'ignore', 'pipe'], ...options });
  let stderr = '';
  child.stderr.setEncoding('utf8');
  const started = new Promise((done) => {
    child.stderr.on('data', (text) => {
      stderr += text;
      const listening = /http:\/\/[^ ]+:(\d+)\//.exec(stderr);
      if (listening) done({ child, port: Number(listening[1]) });
    });
    child.on('exit', (status) => done({ child, status, stderr }));
  });
  return started;
}

// One request sent byte for byte as given; resolves with the status and the body.
function rawRequest(port, head, { hangUpAfter, host = '127.0.0.1' } = {}) {
  return new Promise((done, fail) => {
    const socket = connect(port, host);
    const chunks = [];
    let received = 0;
    socket.on('connect', () => socket.write(head));
    socket.on('data', (chunk) => {
      chunks.push(chunk);
      received += chunk.length;
      if (hangUpAfter !== undefined && received >= hangUpAfter) {
        socket.destroy();
        done({ status: Number(/^HTTP\/1\.1 (\d{3})/.exec(Buffer.concat(chunks).toString('latin1'))?.[1]) });
      }
    });
    socket.on('error', fail);
    socket.on('close', () => {
      const text = Buffer.concat(chunks).toString('latin1');
      const split = text.indexOf('\r\n\r\n');
      done({ status: Number(/^HTTP\/1\.1 (\d{3})/.exec(text)?.[1]), body: text.slice(split + 4) });
    });
    socket.setTimeout(5000, () => fail(new Error(`no answer within 5 s to ${JSON.stringify(head)}`)));
  });
}

// A request with `headers`; resolves with the status, the headers and the body's bytes as sent.
function fetchRaw(port, target, headers = {}, method = 'GET') {
  return new Promise((done, fail) => {
    const request = httpRequest({ host: '127.0.0.1', port, path: target, method, headers }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => done({ status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks) }));
    });
    request.on('error', fail);
    request.end();
  });
}

const get = (port, target, method = 'GET') =>
  rawRequest(port, `${method} ${target} HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n`);

describe('web server', () => {
  let workDir;
  let pageDir;
  let server;

  before(async () => {
    workDir = mkdtempSync(join(tmpdir(), 'kelvinos-serve-'));
    pageDir = join(workDir, 'page');
    const outside = join(workDir, 'outside');
    mkdirSync(join(pageDir, 'sub'), { recursive: true });
    mkdirSync(join(pageDir, 'empty'));
    mkdirSync(outside);
    writeFileSync(join(pageDir, 'index.html'), INDEX);
    writeFileSync(join(pageDir, 'sub', 'index.html'), 'sub\n');
    writeFileSync(join(pageDir, 'page.js'), 'page\n');
    writeFileSync(join(pageDir, 'big.bin'), Buffer.alloc(BIG_BYTES, 1));
    writeFileSync(join(pageDir, 'show.wasm'), WASM);
    writeFileSync(join(pageDir, 'unreadable.js'), 'hidden\n', { mode: 0o000 });
    writeFileSync(join(outside, 'secret.txt'), SECRET);
    symlinkSync(join(outside, 'secret.txt'), join(pageDir, 'secret.txt'));
    symlinkSync(outside, join(pageDir, 'outside'));
    symlinkSync('../outside/secret.txt', join(pageDir, 'sub', 'relative.txt'));
    symlinkSync('page.js', join(pageDir, 'alias.js'));
    symlinkSync('loop-b', join(pageDir, 'loop-a'));
    symlinkSync('loop-a', join(pageDir, 'loop-b'));
    assert.equal(spawnSync('mkfifo', [join(pageDir, 'fifo.js')]).status, 0, 'mkfifo');
    // The server runs as a plain user, as a person would run it, so that file modes count.
    const asUser = process.getuid?.() === 0 ? { uid: 65534, gid: 65534 } : {};
    for (const dir of [workDir, pageDir, join(pageDir, 'sub'), outside]) chmodSync(dir, 0o755);
    server = await startServer([pageDir, '--port', String(await freePort())], asUser);
    assert.ok(server.port, `serve.mjs did not start: ${server.stderr}`);
  });

  after(() => {
    server?.child.kill();
    if (workDir) rmSync(workDir, { recursive: true, force: true });
  });

  test('answers every hostile request and keeps serving index.html', async (t) => {
    const long = 'a'.repeat(300);
    const cases = [
      { name: 'a file taken for a folder', target: '/index.html/x', status: 404 },
      { name: 'a 300-character name', target: `/${long}`, status: 400 },
      { name: 'a 300-character folder', target: `/${long}/x`, status: 400 },
      { name: 'an encoded NUL', target: '/index.html%00.js', status: 400 },
      { name: 'a broken escape', target: '/%E0%A4%A', status: 400 },
      { name: 'a symlink loop', target: '/loop-a', status: 404 },
      { name: 'an unreadable file', target: '/unreadable.js', status: 403 },
      { name: 'a FIFO', target: '/fifo.js', status: 404 },
      { name: 'a symlink to a file outside', target: '/secret.txt', status: 403 },
      { name: 'a symlink to a folder outside', target: '/outside/secret.txt', status: 403 },
      { name: 'a relative symlink out', target: '/sub/relative.txt', status: 403 },
      { name: 'encoded dots and slashes', target: '/..%2f..%2foutside%2fsecret.txt', status: 403 },
      { name: 'encoded dots', target: '/%2e%2e/outside/secret.txt', status: 403 },
      { name: 'backslashes', target: '/..\\outside\\secret.txt', status: 403 },
      { name: 'a folder without an index', target: '/empty/', status: 404 },
      { name: 'a missing file', target: '/missing.js', status: 404 },
      { name: 'POST', target: '/index.html', method: 'POST', status: 405 },
      { name: 'DELETE', target: '/index.html', method: 'DELETE', status: 405 },
      { name: 'an absolute URL', target: 'http://elsewhere.example/page.js', status: 200, body: 'page\n' },
      { name: 'a symlink within the page', target: '/alias.js', status: 200, body: 'page\n' },
      { name: 'a folder with an index', target: '/sub', status: 200, body: 'sub\n' },
      { name: 'a query', target: '/page.js?x=../../outside', status: 200, body: 'page\n' },
      { name: 'HEAD', target: '/page.js', method: 'HEAD', status: 200, body: '' },
    ];
    for (const { name, target, method, status, body } of cases) {
      await t.test(name, async () => {
        const reply = await get(server.port, target, method);
        assert.equal(reply.status, status, `${target}: ${reply.status} ${reply.body}`);
        assert.ok(!reply.body.includes(SECRET.trim()), `${target} gave out the file outside`);
        if (body !== undefined) assert.equal(reply.body, body);
        assert.deepEqual(await get(server.port, '/index.html'), { status: 200, body: INDEX });
      });
    }

    const malformed = [
      { name: 'a request line of garbage', head: 'GARBAGE\r\n\r\n' },
      { name: 'a bare NUL in the path', head: 'GET /index.html\0 HTTP/1.1\r\nHost: x\r\n\r\n' },
      { name: 'an oversized header', head: `GET / HTTP/1.1\r\nHost: x\r\nX: ${'y'.repeat(20000)}\r\n\r\n` },
    ];
    for (const { name, head } of malformed) {
      await t.test(name, async () => {
        const reply = await rawRequest(server.port, head);
        assert.ok(reply.status >= 400 && reply.status < 500, `${JSON.stringify(head.slice(0, 30))}: ${reply.status}`);
        assert.deepEqual(await get(server.port, '/index.html'), { status: 200, body: INDEX });
      });
    }

    await t.test('a client that leaves in the middle of a large file', async () => {
      const head = 'GET /big.bin HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n';
      for (let i = 0; i < 5; ++i) assert.equal((await rawRequest(server.port, head, { hangUpAfter: 1 })).status, 200);
      assert.deepEqual(await get(server.port, '/index.html'), { status: 200, body: INDEX });
    });
    assert.equal(server.child.exitCode, null, 'the server is still running');
  });

  test('compresses text and WebAssembly for a client that takes it, and says so to caches', async (t) => {
    const cases = [
      { accept: 'gzip, deflate, br', encoding: 'br', decode: brotliDecompressSync },
      { accept: 'gzip', encoding: 'gzip', decode: gunzipSync },
      { accept: 'br;q=0, gzip;q=0.5', encoding: 'gzip', decode: gunzipSync },
      { accept: '*', encoding: 'br', decode: brotliDecompressSync },
      { accept: 'identity', encoding: undefined, decode: (bytes) => bytes },
      { accept: '*;q=0', encoding: undefined, decode: (bytes) => bytes },
      { accept: undefined, encoding: undefined, decode: (bytes) => bytes },
    ];
    for (const { accept, encoding, decode } of cases) {
      await t.test(`Accept-Encoding: ${accept}`, async () => {
        const reply = await fetchRaw(server.port, '/show.wasm', accept === undefined ? {} : { 'Accept-Encoding': accept });
        assert.equal(reply.status, 200);
        assert.equal(reply.headers['content-encoding'], encoding);
        assert.equal(reply.headers.vary, 'Accept-Encoding');
        assert.equal(reply.headers['content-type'], 'application/wasm');
        assert.equal(Number(reply.headers['content-length']), reply.body.length);
        assert.ok(encoding === undefined || reply.body.length < WASM.length / 2, `${encoding} saved little`);
        assert.ok(decode(reply.body).equals(WASM));
        const head = await fetchRaw(server.port, '/show.wasm', accept === undefined ? {} : { 'Accept-Encoding': accept },
                                    'HEAD');
        assert.equal(head.headers['content-length'], reply.headers['content-length']);
        assert.equal(head.body.length, 0);
      });
    }
    await t.test('each encoding has its own tag; a tag the client holds gives 304 with no body', async () => {
      const tags = new Set();
      for (const accept of ['br', 'gzip', 'identity']) {
        const first = await fetchRaw(server.port, '/show.wasm', { 'Accept-Encoding': accept });
        assert.equal(first.headers['cache-control'], 'no-cache');
        tags.add(first.headers.etag);
        const again = await fetchRaw(server.port, '/show.wasm',
                                     { 'Accept-Encoding': accept, 'If-None-Match': first.headers.etag });
        assert.equal(again.status, 304);
        assert.equal(again.body.length, 0);
        assert.equal(again.headers.etag, first.headers.etag);
        assert.equal(again.headers.vary, 'Accept-Encoding');
      }
      assert.equal(tags.size, 3);
      const other = await fetchRaw(server.port, '/show.wasm', { 'If-None-Match': '"something-else"' });
      assert.equal(other.status, 200);
    });
    await t.test('a picture goes as it is, with no Vary', async () => {
      const reply = await fetchRaw(server.port, '/big.bin', { 'Accept-Encoding': 'gzip, br' }, 'HEAD');
      assert.equal(reply.headers['content-encoding'], undefined);
      assert.equal(reply.headers.vary, undefined);
      assert.equal(Number(reply.headers['content-length']), BIG_BYTES);
    });
  });

  test('--host: an IP address to listen on, loopback unless given', async (t) => {
    await t.test('::1 or 127.0.0.2 are served and named in the address it prints', async () => {
      const other = await startServer([pageDir, '--port', String(await freePort()), '--host', '127.0.0.2']);
      try {
        assert.ok(other.port, other.stderr);
        const reply = await rawRequest(other.port, 'GET / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n',
                                       { host: '127.0.0.2' });
        assert.equal(reply.status, 200);
        await assert.rejects(rawRequest(other.port, 'GET / HTTP/1.1\r\nHost: x\r\n\r\n'), /ECONNREFUSED/,
                             'it listens on 127.0.0.1 too');
      } finally {
        other.child.kill();
      }
    });
    for (const host of ['', 'example.org', '1.2.3', '::g', '127.0.0.1 ']) {
      await t.test(`refuses ${JSON.stringify(host)}`, () => {
        const run = spawnSync(process.execPath, [SERVE, pageDir, '--host', host], { encoding: 'utf8', timeout: 5000 });
        assert.equal(run.status, 2, run.stderr);
        assert.match(run.stderr, /^serve\.mjs: --host wants an IP address/);
      });
    }
    const missing = spawnSync(process.execPath, [SERVE, pageDir, '--host'], { encoding: 'utf8', timeout: 5000 });
    assert.match(missing.stderr, /--host needs a value/);
    const absent = await startServer([pageDir, '--port', String(await freePort()), '--host', '192.0.2.1']);
    assert.equal(absent.status, 1);
    assert.match(absent.stderr, /192\.0\.2\.1 is no address of this machine; choose another with --host ADDR/);
  });

  test('takes only a decimal port from 1 to 65535', async (t) => {
    for (const port of ['0', '65536', '99999', '-1', '0x50', '1e3', '80.0', ' 80', '', 'http']) {
      await t.test(JSON.stringify(port), () => {
        const run = spawnSync(process.execPath, [SERVE, pageDir, '--port', port], { encoding: 'utf8', timeout: 5000 });
        assert.equal(run.status, 2, run.stderr);
        assert.match(run.stderr, /^serve\.mjs: --port wants a decimal number from 1 to 65535/);
      });
    }
    const noValue = spawnSync(process.execPath, [SERVE, pageDir, '--port'], { encoding: 'utf8', timeout: 5000 });
    assert.equal(noValue.status, 2);
    assert.match(noValue.stderr, /--port needs a value/);
  });

  test('a busy port gives one line that names --port', async () => {
    const busy = await startServer([pageDir, '--port', String(server.port)]);
    assert.equal(busy.status, 1);
    assert.equal(busy.stderr, `serve.mjs: port ${server.port} is in use; choose another with --port N\n`);
  });

  test('refuses a folder without a page and unknown options', () => {
    const cases = [
      { args: [join(workDir, 'outside')], message: /no page in .*outside; build it first/ },
      { args: [join(pageDir, 'index.html')], message: /no page in/ },
      { args: [pageDir, '--verbose'], message: /unknown option "--verbose"/ },
      { args: [pageDir, pageDir], message: /one page folder only/ },
    ];
    for (const { args, message } of cases) {
      const run = spawnSync(process.execPath, [SERVE, ...args], { encoding: 'utf8', timeout: 5000 });
      assert.equal(run.status, 2, `${args}: ${run.stderr}`);
      assert.match(run.stderr, message);
    }
  });
});
