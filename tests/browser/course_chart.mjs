// The match course chart read on a phone, in Debian's chromium driven by puppeteer-core: at 390 px wide
// no text of the chart overlaps another or runs off the screen, the clock and rating axes are labelled,
// each goal is marked with the score after it, and the legend and goal list name the players.
// Usage: node course_chart.mjs CHROMIUM REPORT_DIR. Prints what failed; exit 1 then.
import { launchChromiumAt, watchedPage } from './overlay_drawing.mjs';
import fs from 'node:fs';
import path from 'node:path';
import {pathToFileURL} from 'node:url';

const [chromium, reportDir] = process.argv.slice(2);
const failures = [];
const expect = (ok, what) => { if (!ok) failures.push(what); };

// From the sample matches' own listing (expected.tsv): the header's players and each one's goals.
const samples = {
  'bx_good_181d6.replay': {score: '10\u20130', goals: {Jck123: 8, S1Theroux95: 2},
    names: ['Jck123', 'S1Theroux95', 'HandyGrog', 'SneakyDominus', 'AnnualAftershock', 'Mountain']},
  'bx_good_3d07e.replay': {score: '5\u20134',
    goals: {comagoosie: 2, 'Grim Reefer': 2, TheGoldenGarp: 3, Doomsayer2050: 1, 'PUT YOUR WEIGHT ON IT': 1},
    names: ['comagoosie', 'Grim Reefer', 'TheGoldenGarp', 'Doomsayer2050', 'PUT YOUR WEIGHT ON IT', 'TrUeLiFe98']},
};

const report = JSON.parse(fs.readFileSync(path.join(reportDir, 'report.json'), 'utf8'));
const browser = await launchChromiumAt(chromium);
try {
  const {page, messages} = await watchedPage(browser, 390, 800);
  for (const [file, wanted] of Object.entries(samples)) {
    const index = report.matches.findIndex((m) => path.basename(m.file) === file);
    expect(index >= 0, `${file} is in the report`);
    if (index < 0) continue;
    await page.goto(pathToFileURL(path.join(reportDir, 'matches', `${index + 1}.html`)).href, {waitUntil: 'load'});
    const seen = await page.evaluate(() => {
      const box = (e) => { const r = e.getBoundingClientRect(); return {left: r.left, right: r.right, top: r.top, bottom: r.bottom, height: r.height}; };
      const svg = document.querySelector('svg.course');
      if (!svg) return null;
      const texts = [...svg.querySelectorAll('text')].map((t) => ({cls: t.getAttribute('class'), text: t.firstChild ? t.firstChild.textContent : '', box: box(t)}));
      const parts = [...document.querySelectorAll('figure.course, figure.course svg, figure.course li')].map(box);
      return {
        width: document.documentElement.clientWidth,
        scroll: document.documentElement.scrollWidth,
        texts, parts,
        legend: [...document.querySelectorAll('ul.course-legend li bdi')].map((b) => b.textContent),
        scorers: [...document.querySelectorAll('ol.goal-list li bdi')].map((b) => b.textContent),
      };
    });
    expect(seen !== null, `${file}: no course chart`);
    if (seen === null) continue;
    expect(seen.scroll <= seen.width, `${file}: the page scrolls sideways at 390 (${seen.scroll})`);
    for (const part of seen.parts)
      expect(part.left >= 0 && part.right <= seen.width + 0.5, `${file}: a part runs off the screen: ${JSON.stringify(part)}`);
    for (const t of seen.texts) {
      expect(t.box.left >= 0 && t.box.right <= seen.width + 0.5, `${file}: "${t.text}" runs off the screen`);
      expect(t.box.height >= 10, `${file}: "${t.text}" is ${t.box.height.toFixed(1)} px high`);
    }
    for (let i = 0; i < seen.texts.length; ++i) {
      for (let j = i + 1; j < seen.texts.length; ++j) {
        const a = seen.texts[i].box, b = seen.texts[j].box;
        const across = Math.min(a.right, b.right) - Math.max(a.left, b.left);
        const down = Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top);
        expect(across <= 0.5 || down <= 0.5, `${file}: "${seen.texts[i].text}" overlaps "${seen.texts[j].text}"`);
      }
    }
    const of = (cls) => seen.texts.filter((t) => t.cls === cls).map((t) => t.text);
    const clock = of('clock-tick');
    expect(clock.length >= 4 && clock.every((c) => /^\+?\d+:\d\d$/.test(c)), `${file}: clock ticks ${clock}`);
    expect(clock[0] === '5:00' && clock.includes('0:00'), `${file}: the clock runs from 5:00 to 0:00: ${clock}`);
    expect(JSON.stringify(of('rating-tick')) === JSON.stringify(['0', '50', '100']), `${file}: rating ticks ${of('rating-tick')}`);
    expect(JSON.stringify(of('axis')) === JSON.stringify(['match clock']), `${file}: axis ${of('axis')}`);
    const labels = of('goal-label');
    const goalCount = Object.values(wanted.goals).reduce((a, b) => a + b, 0);
    expect(labels.length === goalCount && labels[labels.length - 1] === wanted.score,
      `${file}: goal labels ${labels}, want ${goalCount} ending ${wanted.score}`);
    const counted = {};
    for (const name of seen.scorers) counted[name] = (counted[name] || 0) + 1;
    expect(JSON.stringify(Object.keys(counted).sort().map((n) => [n, counted[n]])) ===
           JSON.stringify(Object.keys(wanted.goals).sort().map((n) => [n, wanted.goals[n]])),
      `${file}: scorers ${JSON.stringify(counted)}`);
    for (const name of wanted.names) expect(seen.legend.includes(name), `${file}: the legend lacks ${name}: ${seen.legend}`);
  }
  expect(messages.length === 0, `console: ${messages.join(' | ')}`);
} finally {
  await browser.close();
}
console.log(failures.length ? failures.join('\n') : 'ok');
process.exit(failures.length ? 1 : 0);
