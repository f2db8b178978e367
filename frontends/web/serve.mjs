// Serves a built web page on this machine only, for trying it in a browser:
//   node frontends/web/serve.mjs [DIR] [--port N]
// DIR defaults to build-web in the source tree; the port to 8080.
import { constants, realpathSync, statSync } from 'node:fs';
import { open, realpath } from 'node:fs/promises';
import { createServer } from 'node:http';
import { extname, join, resolve, sep } from 'node:path';
import { pipeline } from 'node:stream/promises';
import { fileURLToPath } from 'node:url';

const DEFAULT_PORT = 8080;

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
    return { handle, real, size: stats.size };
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
    response.writeHead(200, {
      'Content-Type': CONTENT_TYPES[extname(file.real).toLowerCase()] ?? 'application/octet-stream',
      'Content-Length': file.size,
      'Cache-Control': 'no-cache',
    });
    if (request.method === 'HEAD') {
      response.end();
    } else {
      await pipeline(file.handle.createReadStream({ autoClose: false }), response);
    }
  } finally {
    await file.handle.close();
  }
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

const USAGE = 'usage: node frontends/web/serve.mjs [DIR] [--port N]\n' +
              `Serves the web page in DIR (default: build-web) on http://127.0.0.1:PORT/ (default ${DEFAULT_PORT}).`;

function fail(message) {
  console.error(`serve.mjs: ${message}`);
  process.exit(2);
}

// A port number as a person types it: decimal digits, 1 to 65535.
export function parsePort(text) {
  const port = /^[0-9]{1,5}$/.test(text ?? '') ? Number(text) : NaN;
  return port >= 1 && port <= 65535 ? port : null;
}

// What went wrong with listening, in one line that says what to do.
function listenFailure(error, port) {
  if (error.code === 'EADDRINUSE') return `port ${port} is in use; choose another with --port N`;
  if (error.code === 'EACCES') return `port ${port} needs more rights; choose one from 1024 up with --port N`;
  return `cannot listen on port ${port} (${error.message}); choose another with --port N`;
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
  for (let i = 0; i < args.length; ++i) {
    if (args[i] === '--help' || args[i] === '-h') {
      console.error(USAGE);
      return;
    } else if (args[i] === '--port') {
      if (i + 1 >= args.length) fail('--port needs a value');
      port = parsePort(args[++i]);
      if (port === null) fail(`--port wants a decimal number from 1 to 65535, not "${args[i]}"`);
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
    console.error(`serve.mjs: ${listenFailure(error, port)}`);
    process.exit(1);
  });
  server.listen(port, '127.0.0.1', () => {
    console.error(`Serving ${dir} at http://127.0.0.1:${server.address().port}/ (Ctrl-C stops)`);
  });
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  main(process.argv.slice(2));
}
