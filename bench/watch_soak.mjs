// The watch soak: COUNT saved matches written into a watched folder over SECONDS, while 50 clients hold
// /events open and a steady stream of page requests runs on loopback. Most files are renamed into place
// whole; some are written in two halves, some renamed again after being taken, some copied again under
// a new name, some broken. Checks that every good match comes once on /events, each broken file is
// reported once, no request fails, and korvel-host's peak memory stays under the bound; prints the
// latency from a file being complete to its event (every client's), as percentiles.
// Usage: node bench/watch_soak.mjs KORVEL_HOST SOAK_FILES_TOOL WORK [COUNT] [SECONDS]
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { performance } from 'node:perf_hooks';

const [host, filesTool, work, countText = '10000', secondsText = '600'] = process.argv.slice(2);
const count = Number(countText);
const seconds = Number(secondsText);
const kClients = 50;
const kMemoryBoundKb = 256 * 1024;

fs.rmSync(work, { recursive: true, force: true });
const staging = path.join(work, 'staging');
const folder = path.join(work, 'matches');
fs.mkdirSync(folder, { recursive: true });
execFileSync(filesTool, [staging, String(count)]);

const watch = spawn(host, ['watch', folder, '--serve', '127.0.0.1:0', '--config', path.join(work, 'none.cfg')], {
  stdio: ['ignore', 'pipe', 'pipe'],
});
let output = '';
let errors = '';
watch.stderr.on('data', (chunk) => (errors += chunk));
const port = await new Promise((resolve, reject) => {
  watch.stdout.on('data', (chunk) => {
    output += chunk;
    const found = output.match(/serving http:\/\/127\.0\.0\.1:(\d+)\//);
    if (found) resolve(Number(found[1]));
  });
  watch.on('exit', (code) => reject(new Error(`watch ended (${code}): ${errors}`)));
});
const agent = new http.Agent({ keepAlive: true, maxSockets: 8 });

// When each file became complete, by the name it was completed under.
const completedAt = new Map();
const latencies = [];
const seen = Array.from({ length: kClients }, () => new Map());
let requestFailures = 0;
const failureKinds = new Map();
function failed(kind) {
  ++requestFailures;
  failureKinds.set(kind, (failureKinds.get(kind) ?? 0) + 1);
}
let requests = 0;

const connected = new Set();
function openEvents(client) {
  let lastId = null;
  const connect = () => {
    const headers = lastId ? { 'Last-Event-ID': lastId } : {};
    const request = http.get({ host: '127.0.0.1', port, path: '/events', headers }, (response) => {
      if (response.statusCode !== 200) {
        failed(`/events: ${response.statusCode}`);
        return;
      }
      let buffer = '';
      response.setEncoding('utf8');
      response.on('data', (chunk) => {
        connected.add(client);
        buffer += chunk;
        let end;
        while ((end = buffer.indexOf('\n\n')) >= 0) {
          const block = buffer.slice(0, end);
          buffer = buffer.slice(end + 2);
          const id = block.match(/^id: (\d+)$/m);
          const data = block.match(/^data: (.*)$/m);
          if (!id || !data || !/^event: match$/m.test(block)) continue;
          lastId = id[1];
          // A match renamed or copied before watch took it arrives under its new name: the same match.
          const file = path.basename(JSON.parse(data[1]).file).replace(/^(?:renamed|copy)(\d+)\.replay$/, 'm$1.replay');
          seen[client].set(file, (seen[client].get(file) ?? 0) + 1);
          const complete = completedAt.get(file);
          if (complete !== undefined) latencies.push(performance.now() - complete);
        }
      });
      response.on('end', () => !stopping && connect());
    });
    request.on('error', () => !stopping && setTimeout(connect, 200));
  };
  connect();
}
let stopping = false;
for (let c = 0; c < kClients; ++c) openEvents(c);

// Page requests, a few a second, each expected to succeed.
const pages = ['/overlay', '/session.json', '/', '/overlay?rows=session'];
const pageLoop = setInterval(() => {
  const pagePath = pages[requests % pages.length];
  ++requests;
  http
    .get({ host: '127.0.0.1', port, path: pagePath, agent }, (response) => {
      if (response.statusCode !== 200) failed(`${pagePath}: ${response.statusCode}`);
      response.resume();
    })
    .on('error', (error) => failed(`${pagePath}: ${error.code ?? error.message}`));
}, 50);

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
// Every client holds its stream before the first file: a client new to the stream starts from now.
while (connected.size < kClients) await sleep(100);
const good = new Set();
const broken = new Set();
const halves = [];
const start = performance.now();
for (let i = 0; i < count; ++i) {
  const name = `m${i}.replay`;
  const source = path.join(staging, name);
  const kind = i % 20;
  if (kind === 7) {
    // Broken: the right size's worth of junk, never fixed.
    const junk = `broken${i}.replay`;
    fs.writeFileSync(path.join(folder, junk), Buffer.alloc(fs.statSync(source).size, 0x5a));
    broken.add(junk);
  } else if (kind === 11) {
    // In two halves, the second a little later: complete when the second is written.
    const bytes = fs.readFileSync(source);
    const target = path.join(folder, name);
    fs.writeFileSync(target, bytes.subarray(0, bytes.length >> 1));
    halves.push(
      sleep(300).then(() => {
        fs.appendFileSync(target, bytes.subarray(bytes.length >> 1));
        completedAt.set(name, performance.now());
      }),
    );
    good.add(name);
  } else {
    fs.copyFileSync(source, path.join(folder, `${name}.part`));
    fs.renameSync(path.join(folder, `${name}.part`), path.join(folder, name));
    completedAt.set(name, performance.now());
    good.add(name);
    if (kind === 3 && i >= 20) {
      // An earlier match renamed, and another copied under a new name: neither is new.
      fs.renameSync(path.join(folder, `m${i - 20}.replay`), path.join(folder, `renamed${i - 20}.replay`));
      fs.copyFileSync(path.join(staging, `m${i - 19}.replay`), path.join(folder, `copy${i - 19}.replay`));
    }
  }
  const due = start + ((i + 1) * seconds * 1000) / count;
  const wait = due - performance.now();
  if (wait > 0) await sleep(wait);
}
await Promise.all(halves);

// Wait for the last events and the broken files' give-up time.
const deadline = performance.now() + 60000;
while (performance.now() < deadline) {
  const done = seen.every((map) => [...good].every((name) => map.has(name)));
  const reported = [...broken].every((name) => errors.includes(name));
  if (done && reported) break;
  await sleep(500);
}
await sleep(1000);
const status = fs.readFileSync(`/proc/${watch.pid}/status`, 'utf8');
const peakKb = Number(status.match(/^VmHWM:\s+(\d+)/m)[1]);
stopping = true;
clearInterval(pageLoop);
watch.kill('SIGTERM');
const code = await new Promise((resolve) => watch.on('exit', resolve));
agent.destroy();

const problems = [];
for (let c = 0; c < kClients; ++c) {
  for (const name of good) {
    const times = seen[c].get(name) ?? 0;
    if (times !== 1) problems.push(`client ${c}: ${name} came ${times} times`);
  }
  for (const [name, times] of seen[c]) if (!good.has(name)) problems.push(`client ${c}: unexpected ${name} (${times})`);
}
for (const name of broken) {
  const times = errors.split(name).length - 1;
  if (times !== 1) problems.push(`${name} reported ${times} times`);
}
if (requestFailures !== 0) problems.push(`${requestFailures} failed requests: ${JSON.stringify([...failureKinds])}`);
if (peakKb > kMemoryBoundKb) problems.push(`peak memory ${peakKb} kB over ${kMemoryBoundKb} kB`);
if (code !== 0) problems.push(`watch ended with ${code}`);

const sorted = latencies.sort((a, b) => a - b);
const at = (q) => Math.round(sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))]);
console.log(
  JSON.stringify({
    files: count,
    seconds,
    goodMatches: good.size,
    broken: broken.size,
    sseClients: kClients,
    pageRequests: requests,
    failedRequests: requestFailures,
    events: latencies.length,
    latencyMs: { p50: at(0.5), p90: at(0.9), p95: at(0.95), p99: at(0.99), max: at(1) },
    peakRssKb: peakKb,
  }),
);
if (problems.length > 0) {
  console.error(problems.slice(0, 20).join('\n'));
  process.exit(1);
}
