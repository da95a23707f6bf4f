// Shared by the overlay's page tests and benchmark: starts Debian's headless chromium through
// puppeteer-core, reads the /overlay page's drawing back from its elements, and reads a draw log.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';

// Exits 77 (skipped) when chromium or puppeteer-core is missing; under CI=true that is a failure (exit 1).
export async function launchChromium() {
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
  return launchChromiumAt(chromium, puppeteer);
}

// Debian's chromium at CHROMIUM, headless, as every page test starts it.
export async function launchChromiumAt(chromium, puppeteer) {
  const driver = puppeteer ?? (await import('puppeteer-core')).default;
  return driver.launch({
    executablePath: chromium,
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--no-first-run'],
  });
}

// A new page of BROWSER at WIDTH x HEIGHT, with every console message and page error it shows collected in `messages`.
export async function watchedPage(browser, width, height) {
  const page = await browser.newPage();
  const messages = [];
  page.on('console', (message) => messages.push(`${message.type()}: ${message.text()}`));
  page.on('pageerror', (error) => messages.push(`page error: ${error.message}`));
  await page.setViewport({width, height});
  return {page, messages};
}

// What the page shows, as elements: each box with its pixel corners and colour, each text with its
// top-left corner, pixel height, colour and characters.
export async function pageDrawing(page) {
  return page.$eval('#screen', (screen) => {
    const colour = (css) => {
      const m = css.match(/^rgba?\((\d+), (\d+), (\d+)(?:, ([\d.]+))?\)$/);
      return m ? [Number(m[1]), Number(m[2]), Number(m[3]), Math.round(255 * (m[4] === undefined ? 1 : Number(m[4])))] : css;
    };
    const origin = screen.getBoundingClientRect();
    const shapes = [];
    for (const node of screen.children) {
      const style = getComputedStyle(node);
      if (node.className === 'rect') {
        const r = node.getBoundingClientRect();
        shapes.push({ kind: 'rect', from: [r.left - origin.left, r.top - origin.top],
          to: [r.right - origin.left, r.bottom - origin.top], rgba: colour(style.backgroundColor) });
      } else {
        shapes.push({ kind: 'text', at: [node.offsetLeft, node.offsetTop], pixels: parseFloat(style.fontSize),
          rgba: colour(style.color), text: node.textContent, bidi: style.unicodeBidi });
      }
    }
    return { change: Number(screen.dataset.change), source: screen.dataset.source,
      width: screen.clientWidth, height: screen.clientHeight, shapes };
  });
}

// The draw log (NAME.draws.txt) as the shapes a canvas shows: boxes whose end is past their start,
// texts at the position with the colour then current.
export function logDrawing(text) {
  const shapes = [];
  let rgba = [255, 255, 255, 255];
  let at = [0, 0];
  for (const line of text.split('\n')) {
    const [call, ...rest] = line.split(' ');
    if (call === 'color') rgba = rest.map(Number);
    else if (call === 'position') at = rest.map(Number);
    else if (call === 'rect') {
      const [x0, y0, x1, y1] = rest.map(Number);
      if (x1 > x0 && y1 > y0) shapes.push({ kind: 'rect', from: [x0, y0], to: [x1, y1], rgba });
    } else if (call === 'text') {
      const quoted = line.slice(line.indexOf('"') + 1, -1);
      // The log's escapes back to bytes, then to the characters a UTF-8 reader shows.
      const bytes = [];
      for (let i = 0; i < quoted.length; ++i) {
        if (quoted[i] === '\\' && quoted[i + 1] === 'x') {
          bytes.push(parseInt(quoted.slice(i + 2, i + 4), 16));
          i += 3;
        } else if (quoted[i] === '\\') {
          bytes.push(quoted.charCodeAt(++i));
        } else {
          bytes.push(quoted.charCodeAt(i));
        }
      }
      const shown = new TextDecoder('utf-8').decode(new Uint8Array(bytes));
      shapes.push({ kind: 'text', at, pixels: 13 * Number(rest[1]), rgba, text: shown });
    }
  }
  return shapes;
}

// Differences between what the page shows and what the log drew, one line each; none when they agree.
export function compareDrawings(label, page, log) {
  const problems = [];
  if (page.shapes.length !== log.length) problems.push(`${label}: ${page.shapes.length} shapes drawn, the log has ${log.length}`);
  const near = (a, b) => Math.abs(a - b) < 0.01;
  for (let i = 0; i < Math.min(page.shapes.length, log.length); ++i) {
    const got = page.shapes[i];
    const want = log[i];
    const where = `${label}: shape ${i}`;
    if (got.kind !== want.kind) {
      problems.push(`${where}: a ${got.kind}, the log draws a ${want.kind}`);
      continue;
    }
    if (JSON.stringify(got.rgba) !== JSON.stringify(want.rgba)) problems.push(`${where}: colour ${got.rgba} not ${want.rgba}`);
    if (got.kind === 'rect') {
      if (![0, 1].every((k) => near(got.from[k], want.from[k]) && near(got.to[k], want.to[k])))
        problems.push(`${where}: box ${got.from}-${got.to} not ${want.from}-${want.to}`);
    } else {
      if (!near(got.at[0], want.at[0]) || !near(got.at[1], want.at[1])) problems.push(`${where}: text at ${got.at} not ${want.at}`);
      if (!near(got.pixels, want.pixels)) problems.push(`${where}: text ${got.pixels} px high, not ${want.pixels}`);
      if (got.text !== want.text) problems.push(`${where}: text ${JSON.stringify(got.text)} not ${JSON.stringify(want.text)}`);
      if (got.bidi !== 'bidi-override') problems.push(`${where}: text laid out with unicode-bidi ${got.bidi}`);
    }
  }
  return problems;
}

export function readText(file) {
  return fs.readFileSync(file, 'utf8');
}
