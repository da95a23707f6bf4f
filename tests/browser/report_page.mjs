// The report page as a person uses it, in Debian's chromium driven by puppeteer-core: no console
// message, sorting by a column header, the search box, a match's own page, no sideways scroll at
// a phone's width, and the charts' texts readable there. Usage: node report_page.mjs CHROMIUM REPORT_DIR. Prints what failed; exit 1 then.
import { launchChromiumAt, watchedPage } from './overlay_drawing.mjs';
import path from 'node:path';
import {pathToFileURL} from 'node:url';

const [chromium, reportDir] = process.argv.slice(2);
const failures = [];
const expect = (ok, what) => { if (!ok) failures.push(what); };

const browser = await launchChromiumAt(chromium);
try {
  const {page, messages} = await watchedPage(browser, 1280, 900);
  await page.goto(pathToFileURL(path.join(reportDir, 'index.html')).href, {waitUntil: 'load'});

  const column = async (header) => page.$$eval('#players tbody tr',
    (rows, header) => rows.filter((r) => !r.hidden).map((r) => r.cells[header].getAttribute('data-value')), header);
  const clickHeader = async (index) => page.click(`#players thead th:nth-child(${index + 1})`);

  // Matches, twice: descending, so the one player of three matches comes first, and then last.
  await clickHeader(1);
  let matches = (await column(1)).map(Number);
  expect(matches[0] === 1 && matches[matches.length - 1] === 3, `matches ascending: ${matches}`);
  await clickHeader(1);
  matches = (await column(1)).map(Number);
  expect(matches[0] === 3 && matches[matches.length - 1] === 1, `matches descending: ${matches}`);
  expect(matches.every((m, i) => i === 0 || matches[i - 1] >= m), `matches in order: ${matches}`);

  // Names as people read: lower case beside upper case, not after "Z".
  await clickHeader(0);
  const names = await column(0);
  const latin = names.filter((n) => /^[A-Za-z]/.test(n));
  expect(JSON.stringify(latin) === JSON.stringify(['Ada', 'Bo', 'Dee', 'eve', 'Zed']), `names ascending: ${latin}`);
  await clickHeader(0);
  const reversed = (await column(0)).filter((n) => /^[A-Za-z]/.test(n));
  expect(JSON.stringify(reversed) === JSON.stringify(['Zed', 'eve', 'Dee', 'Bo', 'Ada']), `names descending: ${reversed}`);

  // The search box hides the rows whose names do not hold the text, in any case.
  await page.type('#player-search', 'bO');
  const shown = await column(0);
  expect(JSON.stringify(shown) === JSON.stringify(['Bo']), `search "bO" shows ${shown}`);

  // A match's link opens its page, with its player lines.
  await Promise.all([page.waitForNavigation({waitUntil: 'load'}), page.click('#match-1 h3 a')]);
  expect(page.url().endsWith('/matches/1.html'), `match link went to ${page.url()}`);
  const lines = await page.$$eval('tr.line', (rows) => rows.length);
  expect(lines > 0, 'the match page lists its players');

  // At a phone's width nothing scrolls sideways, on the report or on a match's page.
  for (const file of ['index.html', 'matches/1.html']) {
    await page.setViewport({width: 390, height: 800});
    await page.goto(pathToFileURL(path.join(reportDir, file)).href, {waitUntil: 'load'});
    const [scroll, client] = await page.evaluate(
      () => [document.documentElement.scrollWidth, document.documentElement.clientWidth]);
    expect(scroll <= client, `${file} at 390 wide scrolls sideways: ${scroll} > ${client}`);
  }
  // The charts' texts at a phone's width: each readable, inside the screen, none over another.
  await page.goto(pathToFileURL(path.join(reportDir, 'index.html')).href, {waitUntil: 'load'});
  const charts = await page.$$eval('svg.chart', (svgs) => svgs.filter((svg) => svg.getBoundingClientRect().width > 0)
    .map((svg) => [...svg.querySelectorAll('text')].map((t) => {
      const r = t.getBoundingClientRect();
      return {text: t.textContent, left: r.left, right: r.right, top: r.top, bottom: r.bottom, height: r.height};
    })));
  expect(charts.length >= 2, `the session chart and the open player chart: ${charts.length}`);
  for (const texts of charts) {
    for (const t of texts) {
      expect(t.height >= 10 && t.left >= 0 && t.right <= 390, `chart text "${t.text}" at 390: ${JSON.stringify(t)}`);
    }
    for (let i = 0; i < texts.length; ++i) {
      for (let j = i + 1; j < texts.length; ++j) {
        const a = texts[i], b = texts[j];
        const across = Math.min(a.right, b.right) - Math.max(a.left, b.left);
        const down = Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top);
        expect(across <= 0.5 || down <= 0.5, `chart texts "${a.text}" and "${b.text}" overlap at 390`);
      }
    }
  }
  expect(messages.length === 0, `console: ${messages.join(' | ')}`);
} finally {
  await browser.close();
}
console.log(failures.length ? failures.join('\n') : 'ok');
process.exit(failures.length ? 1 : 0);
