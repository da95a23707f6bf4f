// The overlay page in Debian's headless chromium while `korvel-host watch --feed` follows a live match that
// `korvel-host serve-feed` plays on loopback from a saved match: while the match is open the page draws the
// plugin's live frame, and at the match's end that drawing is, box for box and text for text, the draw log
// `play FILE.replay` writes at the match's end; after the match the page goes back to the saved end (none
// here). The session page shows the same rows as its live match meanwhile. No console error.
// Usage: node watch_live_overlay.mjs KORVEL_HOST FILE.replay WORK_FOLDER [WATCH_HOST]
// WATCH_HOST runs `watch` in place of KORVEL_HOST; a korvel-host.exe runs under wine (the Windows
// package's test), and is then only ended, since a Windows program takes no SIGTERM.
// Exit 77 (skipped) when chromium or puppeteer-core is missing; under CI=true that is a failure (exit 1).
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import { launchChromium, pageDrawing, logDrawing, compareDrawings, readText } from './overlay_drawing.mjs';

const [host, replay, work, watchHost = host] = process.argv.slice(2);
const underWine = watchHost.endsWith('.exe');
fs.rmSync(work, { recursive: true, force: true });
fs.mkdirSync(work, { recursive: true });

execFileSync(host, ['play', replay, '--out', path.join(work, 'play')], { stdio: 'ignore' });
const expected = logDrawing(readText(path.join(work, 'play', 'end.draws.txt')));

// A free loopback port for the feed.
const feedPort = await new Promise((resolve) => {
  const probe = net.createServer().listen(0, '127.0.0.1', () => {
    const { port } = probe.address();
    probe.close(() => resolve(port));
  });
});

const started = (child, pattern, what) => new Promise((resolve, reject) => {
  let output = '';
  child.stdout.on('data', (chunk) => {
    output += chunk;
    const found = output.match(pattern);
    if (found) resolve(found);
  });
  child.on('exit', (code) => reject(new Error(`${what} ended (${code}): ${output}`)));
});

// The browser first: a missing one ends the script (skipped), which must leave no child behind.
const browser = await launchChromium();
const watch = spawn(underWine ? 'wine' : watchHost, [...(underWine ? [watchHost] : []), 'watch', '--feed', `127.0.0.1:${feedPort}`, '--serve', '127.0.0.1:0',
  '--config', path.join(work, 'none.cfg')], { stdio: ['ignore', 'pipe', 'inherit'] });
const port = Number((await started(watch, /serving http:\/\/127\.0\.0\.1:(\d+)\//, 'korvel-host watch'))[1]);

const failures = [];
let server;
try {
  const page = await browser.newPage();
  page.on('console', (message) => {
    if (message.type() === 'error') failures.push(`console: ${message.text()}`);
  });
  page.on('pageerror', (error) => failures.push(`page: ${error.message}`));
  await page.setViewport({ width: 1920, height: 1080 });
  await page.goto(`http://127.0.0.1:${port}/overlay`, { waitUntil: 'load' });
  const sessionPage = await browser.newPage();
  sessionPage.on('console', (message) => {
    if (message.type() === 'error') failures.push(`session page console: ${message.text()}`);
  });
  await sessionPage.goto(`http://127.0.0.1:${port}/`, { waitUntil: 'load' });

  server = spawn(host, ['serve-feed', replay, '--listen', `127.0.0.1:${feedPort}`, '--speed', '4'],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  await page.waitForFunction(() => {
    const screen = document.getElementById('screen');
    return screen.dataset.source === 'live' && screen.querySelectorAll('.text').length >= 2;
  }, { polling: 'mutation', timeout: 60000 });
  const drawn = await pageDrawing(page);
  failures.push(...compareDrawings('live match end', drawn, expected));
  // The session page shows the same rows beside the saved matches while the match is open.
  const rows = expected.filter((s) => s.kind === 'text').slice(1).map((s) => s.text);
  try {
    await sessionPage.waitForFunction((want) => {
      const shown = [...document.querySelectorAll('#live-rows li')].map((li) => li.textContent);
      return !document.getElementById('live').hidden && JSON.stringify(shown) === JSON.stringify(want);
    }, { polling: 'mutation', timeout: 10000 }, rows);
  } catch {
    failures.push(`session page: live rows ${JSON.stringify(await sessionPage.$$eval('#live-rows li', (n) => n.map((x) => x.textContent)))}, not ${JSON.stringify(rows)}`);
  }
  await page.waitForFunction(() => document.getElementById('screen').dataset.source !== 'live',
    { polling: 'mutation', timeout: 60000 });
  const after = await pageDrawing(page);
  if (after.shapes.length !== 0) failures.push(`after the match: ${after.shapes.length} shapes (no saved match)`);
  console.log(JSON.stringify({ liveShapes: drawn.shapes.length, change: drawn.change, afterSource: after.source }));
} finally {
  await browser.close();
  server?.kill('SIGTERM');
  watch.kill('SIGTERM');
}
const code = await new Promise((resolve) => (watch.exitCode !== null ? resolve(watch.exitCode) : watch.on('exit', resolve)));
if (code !== 0 && !underWine) failures.push(`korvel-host watch ended with ${code}`);
if (failures.length > 0) {
  console.error(failures.join('\n'));
  process.exit(1);
}
