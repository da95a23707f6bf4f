// The session page in Debian's headless chromium while `korvel-host watch` runs: a match arriving after
// the page is open is shown by the page's own script from /session.json, and a name holding a
// bidirectional control reaches the rows without it, in a <bdi> of its own, as the served page has it;
// each match line has its date, arena and result, and the session its record.
// Usage: node session_page.mjs CHROMIUM PAGE_URL STAGED_MATCH MATCH_FOLDER. Prints what failed; exit 1 then.
import { launchChromiumAt } from './overlay_drawing.mjs';
import fs from 'node:fs';
import path from 'node:path';

const [chromium, url, staged, folder] = process.argv.slice(2);
const failures = [];
const expect = (ok, what) => { if (!ok) failures.push(what); };
const kControls = /[\u202A-\u202E\u2066-\u2069]/;

const browser = await launchChromiumAt(chromium);
try {
  const page = await browser.newPage();
  const messages = [];
  page.on('console', (message) => messages.push(`${message.type()}: ${message.text()}`));
  page.on('pageerror', (error) => messages.push(`page error: ${error.message}`));
  await page.goto(url, {waitUntil: 'load'});
  // The event stream is open once the page has loaded; the match comes after that.
  await new Promise((resolve) => setTimeout(resolve, 300));
  fs.renameSync(staged, path.join(folder, path.basename(staged)));
  await page.waitForFunction(() => document.body.dataset.event === '1', {timeout: 30000});

  const rows = await page.$$eval('#players tr', (trs) => trs.map((tr) => ({
    text: tr.textContent,
    isolated: tr.cells[0].querySelector('bdi')?.textContent ?? null,
  })));
  expect(rows.length === 3, `three players: ${JSON.stringify(rows)}`);
  for (const row of rows) {
    expect(!kControls.test(row.text), `no bidirectional control in a row: ${JSON.stringify(row.text)}`);
    expect(row.isolated !== null && row.isolated !== '', `the name in a <bdi>: ${JSON.stringify(row)}`);
  }
  const lines = await page.$$eval('#matches li', (lis) => lis.map((li) => ({
    text: li.textContent, names: li.querySelectorAll('bdi:not(.arena)').length,
    when: li.querySelector('.when')?.textContent, arena: li.querySelector('bdi.arena')?.textContent,
    result: li.querySelector('.result')?.textContent })));
  expect(lines.length === 2 && lines.every((l) => l.names === 2), `two match lines, each name isolated: ${JSON.stringify(lines)}`);
  // The match's date in the page's form, the arena's shown name, and the result for the session's player.
  expect(lines.length === 2 && lines[0].when === '2024-03-03 20:00' && lines[0].arena === 'DFH Stadium' &&
         lines[0].result === 'win' && lines[1].when === '2024-03-03 19:50' && lines[1].result === 'loss',
         `the matches' dates, arena and results, newest first: ${JSON.stringify(lines)}`);
  const record = await page.$eval('#record', (p) => ({hidden: p.hidden, text: p.textContent,
    isolated: p.querySelector('bdi')?.textContent ?? null}));
  // The served page said "1 loss" of the earlier match; the script's refresh adds the new one.
  expect(!record.hidden && record.text === 'For \uFFFDBA: 1 win and 1 loss; the last match a win.' &&
         record.isolated === '\uFFFDBA', `the session's record: ${JSON.stringify(record)}`);
  expect(lines.every((l) => !kControls.test(l.text)), `no bidirectional control in a match line: ${JSON.stringify(lines)}`);
  expect(messages.length === 0, `console: ${messages.join(' | ')}`);
} finally {
  await browser.close();
}
for (const failure of failures) console.log(failure);
process.exit(failures.length ? 1 : 0);
