// Serves a built web page on this machine only, for trying it in a browser:
//   node web/serve.mjs [DIR] [--port N]
// DIR defaults to build-web in the source tree; the port to 8080 (0: any free one).
import { createReadStream, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const CONTENT_TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.pcx': 'image/x-pcx',
};

// An HTTP server for the files under `root`; nothing outside it is served.
export function createPageServer(root) {
  const base = resolve(root);
  return createServer((request, response) => {
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      response.writeHead(405, { Allow: 'GET, HEAD' }).end();
      return;
    }
    let path;
    try {
      path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    } catch {
      response.writeHead(400).end();
      return;
    }
    let file = resolve(join(base, path));
    if (file !== base && !file.startsWith(base + sep)) {
      response.writeHead(403).end();
      return;
    }
    let stats = statSync(file, { throwIfNoEntry: false });
    if (stats?.isDirectory()) {
      file = join(file, 'index.html');
      stats = statSync(file, { throwIfNoEntry: false });
    }
    if (!stats?.isFile()) {
      response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
      return;
    }
    response.writeHead(200, {
      'Content-Type': CONTENT_TYPES[extname(file).toLowerCase()] ?? 'application/octet-stream',
      'Content-Length': stats.size,
      'Cache-Control': 'no-cache',
    });
    if (request.method === 'HEAD') {
      response.end();
    } else {
      createReadStream(file).pipe(response);
    }
  });
}

function main(args) {
  let dir = resolve(fileURLToPath(import.meta.url), '../../build-web');
  let port = 8080;
  for (let i = 0; i < args.length; ++i) {
    if (args[i] === '--help' || args[i] === '-h') {
      console.error('usage: node web/serve.mjs [DIR] [--port N]\n' +
                    'Serves the web page in DIR (default: build-web) on http://127.0.0.1:PORT/ (default 8080).');
      return;
    } else if (args[i] === '--port') {
      port = Number(args[++i]);
      if (!Number.isInteger(port) || port < 0 || port > 65535) {
        console.error(`serve.mjs: --port wants a number from 0 to 65535, not "${args[i]}"`);
        process.exit(2);
      }
    } else {
      dir = resolve(args[i]);
    }
  }
  if (!statSync(join(dir, 'index.html'), { throwIfNoEntry: false })) {
    console.error(`serve.mjs: no page in ${dir}; build it first with web/build.sh`);
    process.exit(2);
  }
  const server = createPageServer(dir);
  server.on('error', (error) => {
    console.error(`serve.mjs: ${error.message}`);
    process.exit(1);
  });
  server.listen(port, '127.0.0.1', () => {
    console.error(`Serving ${dir} at http://127.0.0.1:${server.address().port}/ (Ctrl-C stops)`);
  });
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  main(process.argv.slice(2));
}
