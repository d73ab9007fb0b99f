// The page's memory on a phone (844x390 at ratio 3) in headless chromium on the software
// renderer, each page in a browser of its own so that no other tab's process is counted:
//   - an empty WebGL 2 page (a canvas of the phone's pixels, cleared every animation frame):
//     the browser's own share;
//   - a minimal WebAssembly page: the same canvas cleared from a module of 64 KiB of memory;
//   - the game, in the first level with the gas held for a few seconds, and with --baseline DIR
//     a build from before a change, the two alternated round by round.
// For each: the renderer process (resident, its peak, proportional and private: shared library
// pages count in the first two only), the JavaScript heap, the WebAssembly memory and the GPU
// process, each after a garbage collection in the page. For the game, also its own breakdown (window.sitework.memory(), where the build has
// it): the WebAssembly heap by owner and the GL buffers and textures by kind.
//   node bench/web/memory_bench.mjs [--page-dir DIR] [--baseline DIR] [--rounds N] [--drive S]
import { readFileSync } from 'node:fs';
import { setTimeout as sleep } from 'node:timers/promises';

import {
  centreOf, launch, openPage, options, phone, query, serve, toFirstLevel, toMenu, touchEnd, touchStart,
} from '../../tests/web/harness.mjs';
import { canvasPage, emptyPage } from './blank_pages.mjs';

const argv = process.argv.slice(2);
function take(name, fallback, parse = (v) => v) {
  const at = argv.indexOf(name);
  if (at < 0) return fallback;
  const value = argv[at + 1];
  argv.splice(at, 2);
  return parse(value);
}
const rounds = take('--rounds', 3, Number);
const drive = take('--drive', 5, Number);
const baselineDir = take('--baseline', null);
const o = options(argv);

// A module of one 64 KiB page that counts a byte in its memory each frame; the page clears to it.
const tinyModule = Buffer.from([
  0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00,  // magic, version
  0x01, 0x05, 0x01, 0x60, 0x00, 0x01, 0x7f,  // type: () -> i32
  0x03, 0x02, 0x01, 0x00,  // one function
  0x05, 0x03, 0x01, 0x00, 0x01,  // memory: 1 page
  0x07, 0x0b, 0x02, 0x01, 0x66, 0x00, 0x00, 0x03, 0x6d, 0x65, 0x6d, 0x02, 0x00,  // exports f, mem
  0x0a, 0x16, 0x01, 0x14, 0x00,  // code
  0x41, 0x00, 0x41, 0x00, 0x2d, 0x00, 0x00, 0x41, 0x01, 0x6a, 0x3a, 0x00, 0x00,  // mem[0] += 1
  0x41, 0x00, 0x2d, 0x00, 0x00, 0x0b,  // return mem[0]
]).toString('base64');
const wasmPage = canvasPage(`
const bytes = Uint8Array.from(atob('${tinyModule}'), (c) => c.charCodeAt(0));
WebAssembly.instantiate(bytes).then(({ instance }) => {
  globalThis.wasmBytes = instance.exports.mem.buffer.byteLength;
  function frame() {
    gl.clearColor(instance.exports.f() / 255, 0.5, 0.5, 1);
    gl.clear(gl.COLOR_BUFFER_BIT);
    requestAnimationFrame(frame);
  }
  requestAnimationFrame(frame);
});`);

const mb = (bytes) => (bytes / 1e6).toFixed(1);
const sorted = (values) => [...values].sort((a, b) => a - b);
const median = (values) => sorted(values)[Math.floor((values.length - 1) / 2)];

// The process's figures from /proc, in bytes.
function processMemory(pid) {
  const field = (text, name) => {
    const line = text.split('\n').find((l) => l.startsWith(`${name}:`));
    return line ? Number(line.split(/\s+/)[1]) * 1024 : 0;
  };
  const status = readFileSync(`/proc/${pid}/status`, 'utf8');
  const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
  return {
    resident: field(status, 'VmRSS'),
    peak: field(status, 'VmHWM'),
    proportional: field(rollup, 'Pss'),
    private: field(rollup, 'Private_Clean') + field(rollup, 'Private_Dirty'),
  };
}

// The process's resident memory by mapping name (a file, [heap], a shared memory segment;
// unnamed mappings as "anonymous" with their access), the largest first.
function mappings(pid) {
  const by = new Map();
  let name = '';
  for (const line of readFileSync(`/proc/${pid}/smaps`, 'utf8').split('\n')) {
    const head = line.match(/^[0-9a-f]+-[0-9a-f]+ (\S+) \S+ \S+ \S+\s*(.*)$/);
    if (head) {
      // Unnamed mappings by their access: executable ones are compiled code.
      name = head[2].replace(/\(deleted\)$/, '').replace(/[0-9]+$/, '#').trim() || `anonymous ${head[1]}`;
      continue;
    }
    const rss = line.match(/^Rss:\s+([0-9]+) kB/);
    if (rss) by.set(name, (by.get(name) || 0) + Number(rss[1]) * 1024);
  }
  return [...by].sort((a, b) => b[1] - a[1]).slice(0, 8).map(([n, b]) => `${n} ${mb(b)}`).join(', ');
}

async function processes(browser) {
  const cdp = await browser.target().createCDPSession();
  const { processInfo } = await cdp.send('SystemInfo.getProcessInfo');
  await cdp.detach();
  const of = (type) => processInfo.filter((p) => p.type === type).map((p) => ({ ...processMemory(p.id), maps: mappings(p.id) }));
  // The page's renderer is the largest (a browser may keep a spare one ready).
  const renderer = of('renderer').sort((a, b) => b.resident - a.resident)[0];
  const gpu = of('GPU')[0];
  return { renderer, gpu };
}

// After a garbage collection in the page, so that what is measured is what the page holds.
async function pageMemory(browser, page, cdp) {
  await cdp.send('HeapProfiler.collectGarbage');
  await sleep(500);
  const inPage = await page.evaluate(() => ({
    js: performance.memory.usedJSHeapSize,
    jsTotal: performance.memory.totalJSHeapSize,
    wasm: globalThis.sitework ? globalThis.sitework.memoryBytes() : globalThis.wasmBytes || 0,
    breakdown: globalThis.sitework && globalThis.sitework.memory ? globalThis.sitework.memory() : null,
  }));
  return { ...inPage, ...(await processes(browser)) };
}

async function staticCase(html) {
  const browser = await launch(o, ['--enable-precise-memory-info']);
  try {
    const watch = await openPage(browser, phone);
    await watch.page.goto(html);
    await sleep(3000);
    return await pageMemory(browser, watch.page, watch.cdp);
  } finally {
    await browser.close();
  }
}

async function gameCase(server) {
  const browser = await launch(o, ['--enable-precise-memory-info']);
  try {
    const watch = await openPage(browser, phone);
    await watch.page.goto(`${server.url}?bench`);
    await toMenu(watch);
    await toFirstLevel(watch);
    await touchStart(watch.cdp, [{ id: 1, ...(await centreOf(watch.page, 'Canvas/playerbtns/Pedals/Gas')) }]);
    await watch.page.keyboard.down('ArrowRight');
    await sleep(drive * 1000);
    const speed = Number(await query(watch.page, 'field VehicleController.speedKmh'));
    const m = await pageMemory(browser, watch.page, watch.cdp);
    await watch.page.keyboard.up('ArrowRight');
    await touchEnd(watch.cdp);
    if (speed < 10) throw new Error(`the car stands (${speed} km/h) with the gas held`);
    if (watch.errors.length) throw new Error(watch.errors.join('\n'));
    return m;
  } finally {
    await browser.close();
  }
}

function describe(name, runs) {
  const pick = (f) => mb(median(runs.map(f)));
  const all = (f) => runs.map((r) => mb(f(r))).join(', ');
  console.log(`${name}: renderer resident ${pick((r) => r.renderer.resident)} MB (rounds: ${all((r) => r.renderer.resident)}), ` +
    `peak ${pick((r) => r.renderer.peak)}, proportional ${pick((r) => r.renderer.proportional)}, ` +
    `private ${pick((r) => r.renderer.private)} MB; JavaScript heap ${pick((r) => r.js)} MB ` +
    `(of ${pick((r) => r.jsTotal)}), WebAssembly memory ${pick((r) => r.wasm)} MB; ` +
    `GPU process resident ${pick((r) => r.gpu.resident)}, private ${pick((r) => r.gpu.private)} MB`);
  const breakdown = runs[runs.length - 1].breakdown;
  console.log(`  ${name}, renderer's resident memory by mapping (last round, MB): ${runs[runs.length - 1].renderer.maps}`);
  if (breakdown) console.log(`  ${name}, its own account (last round): ${JSON.stringify(breakdown)}`);
}

const server = await serve(o.pageDir);
const baseline = baselineDir ? await serve(baselineDir) : null;
try {
  const results = new Map([['empty WebGL 2 page', []], ['minimal WebAssembly page', []], ['game', []]]);
  if (baseline) results.set('game, baseline', []);
  for (let round = 1; round <= rounds; ++round) {
    const games = [['game', server]];
    if (baseline) games.push(['game, baseline', baseline]);
    if (round % 2 === 0) games.reverse();
    results.get('empty WebGL 2 page').push(await staticCase(emptyPage));
    results.get('minimal WebAssembly page').push(await staticCase(wasmPage));
    for (const [name, s] of games) results.get(name).push(await gameCase(s));
    process.stderr.write(`round ${round} done\n`);
  }
  console.log(`phone 844x390 at ratio 3, the game after ${drive} s driving in the first level; medians of ${rounds} rounds`);
  for (const [name, runs] of results) describe(name, runs);
} catch (e) {
  console.error(`memory_bench: ${e.stack || e.message}`);
  process.exitCode = 1;
} finally {
  server.close();
  if (baseline) baseline.close();
}
