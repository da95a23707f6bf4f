// The live overlay's speed, on loopback: this script is the game's feed (raw TCP), `korvel-host watch --feed`
// follows it, and headless chromium shows /overlay.
//   latency: from a state's last byte written to the page drawing it (each state renames one player, so
//            every state is a new drawing), at RATE states a second with 8 players: percentiles;
//   cpu:     korvel-host's processor time over that run (feed client, the plugin at 60 frames a second,
//            the page server), as a share of one core; and `korvel-host feed`'s alone (the client on the
//            terminal) at the same rate;
//   soak:    an hour of feed (RATE states a second, a new match every 5 minutes) sent at SPEED times its
//            pace, the page connected: korvel-host's resident memory sampled each second.
// Usage: node overlay_feed_bench.mjs KORVEL_HOST WORK_FOLDER [RATE=120] [SECONDS=20] [SPEED=100] [FEED_SECONDS=3600]
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import { performance } from 'node:perf_hooks';
import { launchChromium } from '../tests/browser/overlay_drawing.mjs';

const [host, work, rateText = '120', secondsText = '20', speedText = '100', feedSecondsText = '3600'] = process.argv.slice(2);
const feedSeconds = Number(feedSecondsText);
const rate = Number(rateText);
const seconds = Number(secondsText);
const speed = Number(speedText);
fs.rmSync(work, { recursive: true, force: true });
fs.mkdirSync(work, { recursive: true });
const config = path.join(work, 'settings.cfg');
fs.writeFileSync(config, 'kr_alwaysOn "1"\n');  // the box shows all match long

const now = () => performance.timeOrigin + performance.now();  // ms since the epoch, as the page's clock
const guidOf = (n) => n.toString(16).toUpperCase().padStart(32, '0');
const envelope = (event, data) => JSON.stringify({ Event: event, Data: JSON.stringify(data) });
function state(guid, seq, time) {
  const players = [];
  for (let i = 0; i < 8; ++i) {
    players.push({ Name: i === 0 ? `S${seq}` : `Player${i}`, PrimaryId: `Steam|${i + 1}|0`, Shortcut: i + 1,
      TeamNum: i % 2, Score: seq % 500, Goals: (seq >> 6) % 5, Shots: (seq >> 5) % 9, Assists: i % 3, Saves: i % 2 });
  }
  return envelope('UpdateState', { MatchGuid: guid, Players: players, Game: {
    Teams: [{ Name: 'Blue', TeamNum: 0, Score: 1 }, { Name: 'Orange', TeamNum: 1, Score: 2 }],
    TimeSeconds: time, bOvertime: false, bReplay: false, Arena: 'Park_Day_P', PlaylistId: 11 } });
}

// The feed's server: one client at a time, as the game's port.
async function feedServer() {
  let socket = null;
  let connected;
  const ready = new Promise((resolve) => { connected = resolve; });
  const server = net.createServer((s) => {
    s.setNoDelay(true);
    s.on('error', () => {});
    socket = s;
    connected();
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { port: server.address().port, ready, write: (text) => new Promise((resolve) => socket.write(text, resolve)),
    close: () => { socket?.destroy(); server.close(); } };
}

function cpuSeconds(pid) {
  const fields = fs.readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
  return (Number(fields[11]) + Number(fields[12])) / 100;  // utime + stime, in clock ticks of 1/100 s
}
const residentKb = (pid) => Number(fs.readFileSync(`/proc/${pid}/status`, 'utf8').match(/VmRSS:\s+(\d+)/)[1]);

function startHost(args) {
  const child = spawn(host, args, { stdio: ['ignore', 'pipe', 'pipe'] });
  child.stderr.on('data', () => {});
  return child;
}
const serving = (child) => new Promise((resolve, reject) => {
  let output = '';
  child.stdout.on('data', (chunk) => {
    output += chunk;
    const found = output.match(/serving http:\/\/127\.0\.0\.1:(\d+)\//);
    if (found) resolve(Number(found[1]));
  });
  child.on('exit', (code) => reject(new Error(`korvel-host ended (${code}): ${output}`)));
});
const sleepUntil = async (t) => { while (now() < t) await new Promise((r) => setTimeout(r, Math.min(4, t - now()))); };
// A match opened, then SECONDS of states at RATE a second on the clock; `onSent` sees each state's number.
async function sendMatch(feed, guid, onSent = () => {}) {
  await feed.write(envelope('MatchCreated', { MatchGuid: guid }) + envelope('MatchInitialized', { MatchGuid: guid }));
  const total = Math.round(rate * seconds);
  const start = now();
  for (let seq = 0; seq < total; ++seq) {
    await sleepUntil(start + (seq * 1000) / rate);
    await feed.write(state(guid, seq, 300 - Math.floor(seq / rate)));
    onSent(seq);
  }
  return { total, elapsed: (now() - start) / 1000 };
}
const percentile = (sorted, q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];

const results = { rate, players: 8 };
const browser = await launchChromium();
try {
  // Latency and watch's processor time.
  {
    const feed = await feedServer();
    const watch = startHost(['watch', '--feed', `127.0.0.1:${feed.port}`, '--serve', '127.0.0.1:0', '--config', config]);
    const port = await serving(watch);
    const page = await browser.newPage();
    await page.setViewport({ width: 1920, height: 1080 });
    await page.goto(`http://127.0.0.1:${port}/overlay`, { waitUntil: 'load' });
    // Each first sight of a state's name, stamped by the page's clock.
    await page.evaluate(() => {
      window.seen = new Map();
      new MutationObserver(() => {
        const t = performance.timeOrigin + performance.now();
        for (const node of document.querySelectorAll('#screen .text')) {
          const m = node.textContent.match(/^S(\d+):/);
          if (m && !window.seen.has(m[1])) window.seen.set(m[1], t);
        }
      }).observe(document.getElementById('screen'), { childList: true, subtree: true, characterData: true });
    });
    await feed.ready;
    const sent = new Map();
    const cpuBefore = cpuSeconds(watch.pid);
    const { total, elapsed } = await sendMatch(feed, guidOf(1), (seq) => sent.set(String(seq), now()));
    const cpu = cpuSeconds(watch.pid) - cpuBefore;
    await new Promise((r) => setTimeout(r, 500));
    const seen = new Map(await page.evaluate(() => [...window.seen.entries()]));
    const latencies = [];
    for (const [seq, at] of sent) if (seen.has(seq)) latencies.push(seen.get(seq) - at);
    latencies.sort((a, b) => a - b);
    Object.assign(results, {
      states: total, shown: latencies.length,
      latencyMs: { p50: +percentile(latencies, 0.5).toFixed(1), p95: +percentile(latencies, 0.95).toFixed(1),
        p99: +percentile(latencies, 0.99).toFixed(1), max: +latencies[latencies.length - 1].toFixed(1) },
      watchCpuPercentOfOneCore: +((100 * cpu) / elapsed).toFixed(2),
    });
    await page.close();
    feed.close();
    watch.kill('SIGTERM');
  }
  // The terminal client alone at the same rate.
  {
    const feed = await feedServer();
    const client = startHost(['feed', `127.0.0.1:${feed.port}`]);
    client.stdout.on('data', () => {});
    await feed.ready;
    const cpuBefore = cpuSeconds(client.pid);
    const { elapsed } = await sendMatch(feed, guidOf(2));
    results.feedCpuPercentOfOneCore = +((100 * (cpuSeconds(client.pid) - cpuBefore)) / elapsed).toFixed(2);
    feed.close();
    client.kill('SIGTERM');
  }
  // The soak: an hour of feed at SPEED times its pace, the page connected.
  {
    const feed = await feedServer();
    const watch = startHost(['watch', '--feed', `127.0.0.1:${feed.port}`, '--serve', '127.0.0.1:0', '--config', config]);
    const port = await serving(watch);
    const page = await browser.newPage();
    await page.goto(`http://127.0.0.1:${port}/overlay`, { waitUntil: 'load' });
    await feed.ready;
    const total = rate * feedSeconds;
    const perMatch = rate * 300;
    const start = now();
    const samples = [];
    let nextSample = start;
    for (let seq = 0; seq < total; ++seq) {
      const guid = guidOf(100 + Math.floor(seq / perMatch));
      let text = '';
      if (seq % perMatch === 0) {
        if (seq > 0) text += envelope('MatchEnded', { MatchGuid: guidOf(99 + seq / perMatch), WinnerTeamNum: 1 }) +
          envelope('MatchDestroyed', { MatchGuid: guidOf(99 + seq / perMatch) });
        text += envelope('MatchCreated', { MatchGuid: guid }) + envelope('MatchInitialized', { MatchGuid: guid });
      }
      text += state(guid, seq, 300 - Math.floor((seq % perMatch) / rate));
      await feed.write(text);
      if (seq % 256 === 0) await sleepUntil(start + (seq * 1000) / (rate * speed));
      if (now() >= nextSample) {
        samples.push(residentKb(watch.pid));
        nextSample += 1000;
      }
    }
    samples.push(residentKb(watch.pid));
    await new Promise((r) => setTimeout(r, 3000));
    const settledKb = residentKb(watch.pid);
    const tenth = Math.max(1, Math.floor(samples.length / 10));
    const mean = (xs) => Math.round(xs.reduce((a, b) => a + b, 0) / xs.length);
    results.soak = { feedSeconds, speed, wallSeconds: +((now() - start) / 1000).toFixed(1), states: total,
      residentKb: { firstTenth: mean(samples.slice(0, tenth)), lastTenth: mean(samples.slice(-tenth)),
        peak: Math.max(...samples), samples: samples.length, threeSecondsAfter: settledKb } };
    await page.close();
    feed.close();
    watch.kill('SIGTERM');
  }
} finally {
  await browser.close();
}
console.log(JSON.stringify(results, null, 1));
