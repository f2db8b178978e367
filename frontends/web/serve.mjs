// Serves a built web page, for trying it in a browser:
//   node frontends/web/serve.mjs [DIR] [--port N] [--host ADDR]
// DIR defaults to build-web in the source tree; the port to 8080; the address
// to 127.0.0.1, this machine only (--host 0.0.0.0 lets a phone on the same
// network in).
import { constants, realpathSync, statSync } from 'node:fs';
import { open, realpath } from 'node:fs/promises';
import { createServer } from 'node:http';
import { isIP } from 'node:net';
import { extname, join, resolve, sep } from 'node:path';
import { pipeline } from 'node:stream/promises';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { brotliCompress, constants as zlibConstants, gzip } from 'node:zlib';

const DEFAULT_PORT = 8080;
const DEFAULT_HOST = '127.0.0.1';

const CONTENT_TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.pcx': 'image/x-pcx',
};

const REASONS = { 400: 'bad request', 403: 'forbidden', 404: 'not found', 405: 'method not allowed',
                  500: 'server error' };

// What is sent compressed, to a client that takes it: text and WebAssembly.
const COMPRESSIBLE = new Set(['.html', '.js', '.mjs', '.css', '.wasm', '.json', '.txt', '.svg']);
// Larger files go out as they are, streamed.
const COMPRESS_MAX_BYTES = 16 << 20;
const ENCODERS = {
  br: promisify((bytes, done) =>
    brotliCompress(bytes, { params: { [zlibConstants.BROTLI_PARAM_QUALITY]: 9,
                                      [zlibConstants.BROTLI_PARAM_SIZE_HINT]: bytes.length } }, done)),
  gzip: promisify((bytes, done) => gzip(bytes, { level: 9 }, done)),
};

// The encoding to send for an Accept-Encoding header: brotli where asked for,
// else gzip, else none; a coding given q=0 is refused, as is every coding
// "*;q=0" leaves unnamed.
export function chooseEncoding(header) {
  const weights = new Map();
  for (const part of (header ?? '').split(',')) {
    const [name, ...parameters] = part.trim().toLowerCase().split(';').map((each) => each.trim());
    if (!name) continue;
    const q = parameters.find((each) => each.startsWith('q='));
    const weight = q === undefined ? 1 : Number(q.slice(2));
    weights.set(name === 'x-gzip' ? 'gzip' : name, Number.isFinite(weight) ? weight : 0);
  }
  const weightOf = (name) => weights.get(name) ?? weights.get('*') ?? 0;
  const best = ['br', 'gzip'].filter((name) => weightOf(name) > 0)
    .sort((a, b) => weightOf(b) - weightOf(a))[0];
  return best ?? null;
}

// Compressed copies, made once per version of a file (its inode, size and
// modification time) and encoding.
const compressed = new Map();
async function compressedCopy(file, stats, encoding) {
  const key = `${file.real}\0${encoding}`;
  const version = `${stats.ino}-${stats.size}-${stats.mtimeMs}`;
  const kept = compressed.get(key);
  if (kept?.version === version) return kept.bytes;
  // Requests that come together share one compression.
  const bytes = file.handle.readFile().then((raw) => ENCODERS[encoding](raw));
  compressed.set(key, { version, bytes });
  try {
    return await bytes;
  } catch (error) {
    if (compressed.get(key)?.bytes === bytes) compressed.delete(key);
    throw error;
  }
}

// The answer for a file system error on the way to a file.
function statusForError(error) {
  switch (error?.code) {
    case 'ENOENT':
    case 'ENOTDIR':
    case 'ELOOP':
      return 404;
    case 'EACCES':
    case 'EPERM':
      return 403;
    case 'ENAMETOOLONG':
      return 400;
    default:
      return 500;
  }
}

class Refusal extends Error {
  constructor(status) {
    super(REASONS[status]);
    this.status = status;
  }
}

// The request's path inside `base`, or a Refusal: '..' and encoded
// separators are resolved here, before anything touches the disk.
function requestedPath(base, url) {
  let path;
  try {
    path = decodeURIComponent(new URL(url, 'http://localhost').pathname);
  } catch {
    throw new Refusal(400);
  }
  if (path.includes('\0')) throw new Refusal(400);
  const file = resolve(join(base, path));
  if (file !== base && !file.startsWith(base + sep)) throw new Refusal(403);
  return file;
}

// The real location of `file` once every symlink is resolved; refused if that
// is outside `base`, which is itself a real path.
async function realPathInside(base, file) {
  const real = await realpath(file);
  if (real !== base && !real.startsWith(base + sep)) throw new Refusal(403);
  return real;
}

// An open regular file for the request, found through symlinks only within
// `base`, with a directory standing for its index.html.
async function openRequested(base, url) {
  let real = await realPathInside(base, requestedPath(base, url));
  // A FIFO or a device must not hold up the server at open: only regular files are served.
  const flags = constants.O_RDONLY | constants.O_NOFOLLOW | constants.O_NONBLOCK;
  let handle = await open(real, flags);
  try {
    let stats = await handle.stat();
    if (stats.isDirectory()) {
      await handle.close();
      handle = null;
      real = await realPathInside(base, join(real, 'index.html'));
      handle = await open(real, flags);
      stats = await handle.stat();
    }
    if (!stats.isFile()) throw new Refusal(404);
    return { handle, real, size: stats.size, stats };
  } catch (error) {
    await handle?.close();
    throw error;
  }
}

function refuse(response, status) {
  if (response.headersSent) {
    response.destroy();
    return;
  }
  const headers = { 'Content-Type': 'text/plain; charset=utf-8' };
  if (status === 405) headers.Allow = 'GET, HEAD';
  response.writeHead(status, headers).end(`${REASONS[status]}\n`);
}

async function answer(base, request, response) {
  if (request.method !== 'GET' && request.method !== 'HEAD') {
    refuse(response, 405);
    return;
  }
  let file;
  try {
    file = await openRequested(base, request.url);
  } catch (error) {
    refuse(response, error instanceof Refusal ? error.status : statusForError(error));
    return;
  }
  try {
    const extension = extname(file.real).toLowerCase();
    const compressible = COMPRESSIBLE.has(extension) && file.size <= COMPRESS_MAX_BYTES;
    const encoding = compressible ? chooseEncoding(request.headers['accept-encoding']) : null;
    // The page's files keep their names from build to build: a browser may
    // keep them, but asks each time whether they are still the same.
    const { stats } = file;
    const tag = `"${stats.size.toString(36)}-${Math.floor(stats.mtimeMs).toString(36)}${encoding ? `-${encoding}` : ''}"`;
    const headers = {
      'Content-Type': CONTENT_TYPES[extension] ?? 'application/octet-stream',
      'Cache-Control': 'no-cache',
      ETag: tag,
      'Last-Modified': stats.mtime.toUTCString(),
    };
    if (compressible) headers.Vary = 'Accept-Encoding';
    if (notModified(request, tag, stats.mtime)) {
      response.writeHead(304, headers).end();
      return;
    }
    if (encoding) {
      const bytes = await compressedCopy(file, stats, encoding);
      headers['Content-Encoding'] = encoding;
      headers['Content-Length'] = bytes.length;
      response.writeHead(200, headers);
      response.end(request.method === 'HEAD' ? undefined : bytes);
      return;
    }
    headers['Content-Length'] = file.size;
    response.writeHead(200, headers);
    if (request.method === 'HEAD') {
      response.end();
    } else {
      await pipeline(file.handle.createReadStream({ autoClose: false }), response);
    }
  } finally {
    await file.handle.close();
  }
}

// The client's copy is this one: If-None-Match names its tag (or *), or, with
// no If-None-Match, If-Modified-Since is not before the file's time.
function notModified(request, tag, modified) {
  const match = request.headers['if-none-match'];
  if (match !== undefined) {
    return match.split(',').map((each) => each.trim().replace(/^W\//, '')).some((each) => each === tag || each === '*');
  }
  const since = Date.parse(request.headers['if-modified-since'] ?? '');
  return Number.isFinite(since) && Math.floor(modified.getTime() / 1000) * 1000 <= since;
}

// An HTTP server for the files under `root`; nothing outside it is served,
// and no request, however odd, stops it.
export function createPageServer(root) {
  const base = realpathSync(resolve(root));
  return createServer((request, response) => {
    answer(base, request, response).catch(() => {
      // A read that failed after the headers went, or a client that left: only this answer ends.
      refuse(response, 500);
    });
  });
}

const USAGE = 'usage: node frontends/web/serve.mjs [DIR] [--port N] [--host ADDR]\n' +
              `Serves the web page in DIR (default: build-web) on http://ADDR:PORT/ (default ${DEFAULT_PORT}).\n` +
              `ADDR is an IP address to listen on (default ${DEFAULT_HOST}, this machine only; 0.0.0.0 or ::\n` +
              'for every network the machine is on, such as a phone\'s on the same Wi-Fi).';

function fail(message) {
  console.error(`serve.mjs: ${message}`);
  process.exit(2);
}

// A port number as a person types it: decimal digits, 1 to 65535.
export function parsePort(text) {
  const port = /^[0-9]{1,5}$/.test(text ?? '') ? Number(text) : NaN;
  return port >= 1 && port <= 65535 ? port : null;
}

// An address to listen on: an IPv4 or IPv6 address, or "localhost".
export function parseHost(text) {
  if (text === 'localhost') return text;
  return isIP(text ?? '') !== 0 ? text : null;
}

const isLoopback = (host) => host === 'localhost' || host === '::1' || /^127\./.test(host);
const urlHost = (host) => (isIP(host) === 6 ? `[${host}]` : host);

// What went wrong with listening, in one line that says what to do.
function listenFailure(error, port, host) {
  if (error.code === 'EADDRINUSE') return `port ${port} is in use; choose another with --port N`;
  if (error.code === 'EACCES') return `port ${port} needs more rights; choose one from 1024 up with --port N`;
  if (error.code === 'EADDRNOTAVAIL') return `${host} is no address of this machine; choose another with --host ADDR`;
  return `cannot listen on ${host} port ${port} (${error.message}); choose another with --port N or --host ADDR`;
}

function isFile(path) {
  try {
    return statSync(path).isFile();
  } catch {
    return false;
  }
}

function main(args) {
  let dir = null;
  let port = DEFAULT_PORT;
  let host = DEFAULT_HOST;
  for (let i = 0; i < args.length; ++i) {
    if (args[i] === '--help' || args[i] === '-h') {
      console.error(USAGE);
      return;
    } else if (args[i] === '--port') {
      if (i + 1 >= args.length) fail('--port needs a value');
      port = parsePort(args[++i]);
      if (port === null) fail(`--port wants a decimal number from 1 to 65535, not "${args[i]}"`);
    } else if (args[i] === '--host') {
      if (i + 1 >= args.length) fail('--host needs a value');
      host = parseHost(args[++i]);
      if (host === null) fail(`--host wants an IP address (127.0.0.1, 0.0.0.0, ::1), not "${args[i]}"`);
    } else if (args[i].startsWith('-')) {
      fail(`unknown option "${args[i]}"\n${USAGE}`);
    } else if (dir !== null) {
      fail(`one page folder only, not "${dir}" and "${args[i]}"`);
    } else {
      dir = args[i];
    }
  }
  dir = resolve(dir ?? resolve(fileURLToPath(import.meta.url), '../../../build-web'));
  if (!isFile(join(dir, 'index.html'))) fail(`no page in ${dir}; build it first with frontends/web/build.sh`);
  const server = createPageServer(dir);
  server.on('error', (error) => {
    console.error(`serve.mjs: ${listenFailure(error, port, host)}`);
    process.exit(1);
  });
  server.listen(port, host, () => {
    console.error(`Serving ${dir} at http://${urlHost(host)}:${server.address().port}/ (Ctrl-C stops)`);
    if (!isLoopback(host)) {
      console.error('serve.mjs: other machines on the network can see the page too; ' +
                    'use this machine\'s own address from them');
    }
  });
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  main(process.argv.slice(2));
}
