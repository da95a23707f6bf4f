// The overlay page in Debian's headless chromium while `korvel-host watch` runs: each saved match
// copied into the folder appears as the box's rows, with no console error (a blocked script or style
// under the page's policy would be one). Prints, per match, the milliseconds from the file being
// complete (renamed into the folder) to its rows in the DOM.
// Usage: node watch_overlay.mjs KORVEL_HOST REPLAY_FOLDER WORK_FOLDER [--screenshot PNG]
// Exit 77 (skipped) when chromium or puppeteer-core is missing; under CI=true that is a failure (exit 1).
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { performance } from 'node:perf_hooks';

const [host, replays, work, ...rest] = process.argv.slice(2);
const option = (name) => {
  const at = rest.indexOf(name);
  return at >= 0 ? rest[at + 1] : undefined;
};
const screenshot = option('--screenshot');

const skip = (why) => {
  const onCi = process.env.CI === 'true';
  console.log(`${onCi ? 'failed (CI=true)' : 'skipped'}: ${why}`);
  process.exit(onCi ? 1 : 77);
};
let chromium;
try {
  chromium = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
} catch {
  skip('chromium is not installed');
}
let puppeteer;
try {
  puppeteer = (await import('puppeteer-core')).default;
} catch {
  skip('puppeteer-core is not installed (KORVEL_DEPS=browser scripts/bootstrap-deps)');
}

fs.rmSync(work, { recursive: true, force: true });
const folder = path.join(work, 'matches');
fs.mkdirSync(folder, { recursive: true });
const watch = spawn(host, ['watch', folder, '--serve', '127.0.0.1:0', '--config', path.join(work, 'none.cfg')], {
  stdio: ['ignore', 'pipe', 'inherit'],
});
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
const browser = await puppeteer.launch({
  executablePath: chromium,
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--no-first-run'],
});
const latencies = [];
try {
  const page = await browser.newPage();
  page.on('console', (message) => {
    if (message.type() === 'error') failures.push(`console: ${message.text()}`);
  });
  page.on('pageerror', (error) => failures.push(`page: ${error.message}`));
  // A browser source's size: the box at its default 300 x 250 with room around it.
  await page.setViewport({ width: 360, height: 300 });
  await page.goto(`http://127.0.0.1:${port}/overlay`, { waitUntil: 'load' });
  await page.waitForSelector('#box h1');

  const files = fs.readdirSync(replays).filter((name) => name.endsWith('.replay')).sort();
  let event = 0;
  {
    for (const name of files) {
      const part = path.join(folder, `${name}.part`);
      fs.copyFileSync(path.join(replays, name), part);
      fs.renameSync(part, path.join(folder, name));
      const complete = performance.now();
      ++event;
      await page.waitForFunction(
        (n) => document.getElementById('box').dataset.event === String(n),
        { polling: 'mutation', timeout: 30000 },
        event,
      );
      latencies.push(performance.now() - complete);
      const rows = await page.$$eval('#rows .row', (nodes) => nodes.map((node) => node.textContent));
      if (rows.length === 0) failures.push(`${name}: no row`);
      for (const row of rows) {
        if (!/^.+: \d{1,3}\.\d\d$/.test(row)) failures.push(`${name}: row ${JSON.stringify(row)}`);
      }
    }
  }
  const title = await page.$eval('#box h1', (node) => node.textContent);
  if (title !== 'Korvel Rating') failures.push(`title ${JSON.stringify(title)}`);
  const background = await page.$eval('#box', (node) => getComputedStyle(node).backgroundColor);
  // The plugin's default opacity, 173 of 255 (the browser keeps alpha to 8 bits too).
  const alpha = Number(background.match(/^rgba\(0, 0, 0, ([\d.]+)\)$/)?.[1]);
  if (Math.round(alpha * 255) !== 173) failures.push(`box background ${background}`);
  if (screenshot) await page.screenshot({ path: screenshot, omitBackground: true });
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
