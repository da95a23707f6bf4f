// The overlay page in Debian's headless chromium while `korvel-host watch` runs: each saved match copied
// into the folder is drawn on the page exactly as the plugin's draw log says (every box and text, its
// position, size, colour and characters), on the canvas size given, with the settings saved, and with no
// console error (a blocked script or style under the page's policy would be one). The draw log to compare
// with is made apart from watch: `rate --json` gives the match's players, `play` draws a scenario of them.
// Prints, per match, the milliseconds from the file being complete (renamed into the folder) to its drawing.
// Usage: node watch_overlay.mjs KORVEL_HOST REPLAY_FOLDER WORK_FOLDER [--defaults] [--screenshot PNG]
//   --defaults: the plugin's default settings on a 1920x1080 canvas; --screenshot: the page over the host's
//   stand-in game screen after the last match, as a streaming program would show it.
// Exit 77 (skipped) when chromium or puppeteer-core is missing; under CI=true that is a failure (exit 1).
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { performance } from 'node:perf_hooks';
import { launchChromium, pageDrawing, logDrawing, compareDrawings, readText } from './overlay_drawing.mjs';

const [host, replays, work, ...rest] = process.argv.slice(2);
const option = (name) => {
  const at = rest.indexOf(name);
  return at >= 0 ? rest[at + 1] : undefined;
};
const screenshot = option('--screenshot');
const defaults = rest.includes('--defaults');
const canvas = defaults ? [1920, 1080] : [1280, 720];
const settings = defaults ? {} : { kr_bgOpacity: '200', kr_bgX: '40', kr_bgY: '10', kr_bgWidth: '320' };

fs.rmSync(work, { recursive: true, force: true });
const folder = path.join(work, 'matches');
fs.mkdirSync(folder, { recursive: true });
const config = path.join(work, 'settings.cfg');
fs.writeFileSync(config, Object.entries(settings).map(([name, value]) => `${name} "${value}"\n`).join(''));

// The end of each match as `play` draws it, from the players `rate` reads.
function expectedDrawing(file) {
  const [rated] = JSON.parse(execFileSync(host, ['rate', '--json', file], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] }));
  const scenario = {
    canvas,
    settings,
    online: true,
    players: rated.players.map((p) => ({ name: p.name, team: p.team === 0 || p.team === 1 ? p.team : 255,
      goals: p.goals, assists: p.assists, saves: p.saves, shots: p.shots })),
    steps: [{ event: 'match-ended' }, { snapshot: 'end' }],
  };
  const name = path.basename(file, '.replay');
  const scenarioFile = path.join(work, `${name}.json`);
  fs.writeFileSync(scenarioFile, JSON.stringify(scenario));
  const out = path.join(work, `play-${name}`);
  execFileSync(host, ['play', scenarioFile, '--out', out], { stdio: 'ignore' });
  return logDrawing(readText(path.join(out, 'end.draws.txt')));
}

const files = fs.readdirSync(replays).filter((name) => name.endsWith('.replay')).sort();
const expected = new Map(files.map((name) => [name, expectedDrawing(path.join(replays, name))]));

// The browser first: a missing one ends the script (skipped), which must leave no child behind.
const browser = await launchChromium();
const watch = spawn(host, ['watch', folder, '--serve', '127.0.0.1:0', '--config', config,
  '--canvas', `${canvas[0]}x${canvas[1]}`], { stdio: ['ignore', 'pipe', 'inherit'] });
let output = '';
const port = await new Promise((resolve, reject) => {
  watch.stdout.on('data', (chunk) => {
    output += chunk;
    const found = output.match(/serving http:\/\/127\.0\.0\.1:(\d+)\//);
    if (found) resolve(Number(found[1]));
  });
  watch.on('exit', (code) => reject(new Error(`korvel-host watch ended (${code}): ${output}`)));
});

const failures = [];
const latencies = [];
try {
  const page = await browser.newPage();
  page.on('console', (message) => {
    if (message.type() === 'error') failures.push(`console: ${message.text()}`);
  });
  page.on('pageerror', (error) => failures.push(`page: ${error.message}`));
  await page.setViewport({ width: canvas[0], height: canvas[1] });
  await page.goto(`http://127.0.0.1:${port}/overlay`, { waitUntil: 'load' });
  await page.waitForFunction(() => document.getElementById('screen').dataset.source === 'none', { timeout: 10000 });
  const empty = await pageDrawing(page);
  if (empty.shapes.length !== 0) failures.push(`before any match: ${empty.shapes.length} shapes`);
  if (empty.width !== canvas[0] || empty.height !== canvas[1]) failures.push(`canvas ${empty.width}x${empty.height}`);

  let change = empty.change;
  for (const name of files) {
    const part = path.join(folder, `${name}.part`);
    fs.copyFileSync(path.join(replays, name), part);
    fs.renameSync(part, path.join(folder, name));
    const complete = performance.now();
    await page.waitForFunction(
      (n) => Number(document.getElementById('screen').dataset.change) > n,
      { polling: 'mutation', timeout: 30000 },
      change,
    );
    latencies.push(performance.now() - complete);
    const drawn = await pageDrawing(page);
    change = drawn.change;
    if (drawn.source !== 'saved') failures.push(`${name}: source ${drawn.source}`);
    failures.push(...compareDrawings(name, drawn, expected.get(name)));
    const texts = drawn.shapes.filter((s) => s.kind === 'text');
    if (texts[0]?.text !== 'Korvel Rating') failures.push(`${name}: no title first`);
    if (texts.length < 2) failures.push(`${name}: no row`);
  }

  if (screenshot) {
    // The host's stand-in game screen (the pitch, nothing drawn on it), the page over it as a browser source.
    const pitch = path.join(work, 'pitch');
    fs.writeFileSync(path.join(work, 'pitch.json'),
      JSON.stringify({ canvas, online: false, steps: [{ snapshot: 'pitch' }] }));
    execFileSync(host, ['play', path.join(work, 'pitch.json'), '--out', pitch], { stdio: 'ignore' });
    const scene = await browser.newPage();
    await scene.setViewport({ width: canvas[0], height: canvas[1] });
    const picture = fs.readFileSync(path.join(pitch, 'pitch.png')).toString('base64');
    await scene.setContent(`<body style="margin:0;width:${canvas[0]}px;height:${canvas[1]}px;background:url(data:image/png;base64,${picture})">` +
      `<iframe src="http://127.0.0.1:${port}/overlay" style="border:0;width:${canvas[0]}px;height:${canvas[1]}px"></iframe></body>`);
    const frame = await (await scene.waitForSelector('iframe')).contentFrame();
    await frame.waitForFunction(() => document.getElementById('screen')?.dataset.source === 'saved', { timeout: 10000 });
    await scene.screenshot({ path: screenshot });
  }
} finally {
  await browser.close();
  watch.kill('SIGTERM');
}
const code = await new Promise((resolve) => (watch.exitCode !== null ? resolve(watch.exitCode) : watch.on('exit', resolve)));
if (code !== 0) failures.push(`korvel-host watch ended with ${code}`);

const sorted = [...latencies].sort((a, b) => a - b);
const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
console.log(JSON.stringify({ matches: latencies.length, latencyMs: latencies.map((x) => Math.round(x)), p50: Math.round(at(0.5)), p95: Math.round(at(0.95)) }));
if (failures.length > 0) {
  console.error(failures.join('\n'));
  process.exit(1);
}
