// Where the page's test tools (frontends/web/package.json: playwright-core,
// pngjs, axe-core, Lighthouse) are: installed in the build folder, not the
// source tree. sh tools/setup.sh test does it; by hand:
//   cmake -S . -B BUILD && npm install --prefix BUILD/web-tools
// (configuring puts package.json there). KELVINOS_WEB_TOOLS names the folder.
import { createRequire } from 'node:module';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), '../../..');
export const WEB_TOOLS = process.env.KELVINOS_WEB_TOOLS ?? join(ROOT, 'build-test/web-tools');

const toolRequire = createRequire(join(WEB_TOOLS, 'package.json'));

// A tool's file, e.g. toolPath('axe-core/axe.min.js'); throws where it is not installed.
export const toolPath = (name) => toolRequire.resolve(name);

// A tool's module, CommonJS or ES: a CommonJS module's exports are also its
// named ones, where Node's import cannot tell them.
export async function importTool(name) {
  const module = await import(pathToFileURL(toolRequire.resolve(name)).href);
  return { ...(typeof module.default === 'object' ? module.default : {}), ...module };
}
