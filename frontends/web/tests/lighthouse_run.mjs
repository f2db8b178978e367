// Lighthouse's four categories for a page address, in a chromium of its own:
//   node web/tests/lighthouse_run.mjs URL
// prints {"performance": 1, ...} (scores from 0 to 1) and, for each category
// under 1, the audits that cost it. The page's browser test runs it as a
// separate process, as Lighthouse wants a newer Node for some of its parts.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { importTool } from './web_tools.mjs';

const CHROMIUM = process.env.CHROMIUM ?? '/usr/bin/chromium';
const url = process.argv[2];
const { default: lighthouse } = await importTool('lighthouse');
const { launch } = await importTool('chrome-launcher');
const profile = mkdtempSync(join(tmpdir(), 'kelvinos-lighthouse-'));
const flags = ['--headless=new', '--disable-gpu', '--no-first-run', '--disable-background-networking',
               '--disable-component-update', '--disable-sync'];
if (process.getuid?.() === 0) flags.push('--no-sandbox');
const chrome = await launch({ chromePath: CHROMIUM, chromeFlags: flags, userDataDir: profile, logLevel: 'silent' });
try {
  const result = await lighthouse(url, { port: chrome.port, output: 'json', logLevel: 'error' }, {
    extends: 'lighthouse:default',
    settings: { onlyCategories: ['performance', 'accessibility', 'best-practices', 'seo'] },
  });
  const scores = {};
  const costs = {};
  for (const [name, category] of Object.entries(result.lhr.categories)) {
    scores[name] = category.score;
    if (category.score < 1) {
      costs[name] = category.auditRefs.map((ref) => result.lhr.audits[ref.id])
        .filter((audit) => audit.score !== null && audit.score < 1 && audit.scoreDisplayMode !== 'informative')
        .map((audit) => `${audit.id}: ${audit.displayValue ?? audit.score}`);
    }
  }
  console.log(JSON.stringify({ scores, costs }));
} finally {
  await chrome.kill();
  rmSync(profile, { recursive: true, force: true });
}
