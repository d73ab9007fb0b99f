// Frames the page shows in a level, and what each costs, in headless chromium on the software
// renderer, against an empty WebGL 2 page in the same browser, the two alternated:
//   - the game: the first level reached by taps, the gas held with the wheel turned so that the
//     car keeps driving (it must still be moving at the end, or the bench fails), on a phone of
//     844x390 CSS pixels at pixel ratio 3, 2 and 1 and a tablet of 1180x820 at ratio 2;
//   - the empty page: a canvas of the phone's pixels at ratio 3, cleared every animation frame.
// For each, first the frames as shown: the time between the animation frames that drew (they
// include the drawing: the browser draws a frame before it starts the next), goal median
// <= 17.5 ms and p99 <= 25 ms, with the processor time the GPU process and the renderers used
// a frame meanwhile (which a loaded machine changes far less than the times); then the true cost of a frame: the animation-frame callback and
// a 1x1 readPixels after it, which waits until the frame's drawing is done (told apart: the
// callback's own time, which is the page's work, and the wait, which is the drawing). The game's render
// scale (the 3D view's buffer pixels per screen pixel, which it picks from its frame times) is
// read at the end of each; so is the memory: the page's renderer process resident, with the
// JavaScript heap and the WebAssembly memory inside it, and the GPU process.
// Each round measures every case once, each game case after an empty one; the figures are the
// medians over the rounds.
// `--cases peer` measures the peer instead: the game on the phone at ratio 3 with its render
// scale fixed (--render-scale, else the top it would draw at), and then the same frames drawn by
// three.js (bench/web/peer/: the draw lists the game recorded while driving, replayed at the
// same scale on a canvas of the same size), each after an empty page; it prints the ratio of
// the peer's cost to the game's.
// --baseline DIR plays each game case a second time with the page in DIR (a build from before a
// change); --baseline-args "ARGS" gives the baseline the game's options ARGS (with no DIR, the
// same page: an option's cost measured in one build, e.g. "--shadow-cache off"); --game-args
// "ARGS" gives them to the game itself, --render-scale S fixes its scale (both to either).
//   node bench/web/frames_bench.mjs [--page-dir DIR] [--rounds N] [--frames N] [--cases WORD]
//     [--baseline DIR] [--baseline-args ARGS] [--game-args ARGS] [--render-scale S]
import { mkdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';

import {
  centreOf, launch, openPage, options, phone, query, serve, sourceDir, toFirstLevel, toMenu, touchEnd, touchStart,
} from '../../tests/web/harness.mjs';
import { emptyPage } from './blank_pages.mjs';

const argv = process.argv.slice(2);
const take = (name, fallback) => {
  const at = argv.indexOf(name);
  if (at < 0) return fallback;
  const value = Number(argv[at + 1]);
  argv.splice(at, 2);
  return value;
};
const rounds = take('--rounds', 2);
const frames = take('--frames', 600);
const fixedScale = take('--render-scale', null);
const only = (() => {
  const at = argv.indexOf('--cases');
  if (at < 0) return '';
  const word = argv[at + 1];
  argv.splice(at, 2);
  return word;
})();
const word = (name) => {
  const at = argv.indexOf(name);
  if (at < 0) return null;
  const value = argv[at + 1];
  argv.splice(at, 2);
  return value;
};
const baselineDir = word('--baseline');
const words = (text) => (text ?? '').split(/\s+/).filter(Boolean);
const gameArgs = words(word('--game-args'));
const baselineArgs = words(word('--baseline-args'));
const withBaseline = baselineDir !== null || baselineArgs.length > 0;
const o = options(argv);
mkdirSync(o.out, { recursive: true });  // the peer's screenshots

const tablet = { width: 1180, height: 820, deviceScaleFactor: 2, isMobile: true, hasTouch: true, isLandscape: true };
const allCases = [
  { name: 'phone 844x390 at ratio 3', viewport: phone },
  { name: 'phone 844x390 at ratio 2', viewport: { ...phone, deviceScaleFactor: 2 } },
  { name: 'tablet 1180x820 at ratio 2', viewport: tablet },
  { name: 'phone 844x390 at ratio 1', viewport: { ...phone, deviceScaleFactor: 1 } },
];
const peerCase = { name: 'three.js peer, phone 844x390 at ratio 3', viewport: phone, peer: true };
// The peer only when asked for by name: it is slow, and the other cases' output stays as it was.
const cases = only === 'peer' ? [peerCase] : allCases.filter((c) => c.name.includes(only));
const recordedFrames = 120;  // draw lists the peer replays, round and round
// The game's highest render scale on a screen (render_scale.h's TopRenderScale for the page: at
// most 2 pixels to a CSS pixel and 1.4 million pixels), what a player gets when frames keep time.
const topScale = (v) => Math.min(1, 2 / v.deviceScaleFactor, Math.sqrt(1.4e6 / (v.width * v.height * v.deviceScaleFactor ** 2)));

// The program's arguments in the page, before its script runs (the page passes none itself).
function giveArguments(args) {
  globalThis.Module = { arguments: args };
}

// Runs in the page before its scripts: every animation-frame callback that drew (a WebGL draw
// or clear) is a frame. While __mode is 'shown' the times of those frames are kept; while it
// is 'cost', each such callback's time with a 1x1 readPixels after it.
function timeFrames() {
  let gl = null;
  const getContext = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (...args) {
    const context = getContext.apply(this, args);
    if (args[0] === 'webgl2' && context) gl = context;
    return context;
  };
  let drew = false;
  for (const name of ['drawArrays', 'drawElements', 'drawArraysInstanced', 'drawElementsInstanced', 'clear']) {
    const original = WebGL2RenderingContext.prototype[name];
    WebGL2RenderingContext.prototype[name] = function (...args) {
      drew = true;
      return original.apply(this, args);
    };
  }
  const pixel = new Uint8Array(4);
  globalThis.__mode = 'off';
  globalThis.__shown = [];
  globalThis.__costs = [];
  globalThis.__callbacks = [];
  const request = globalThis.requestAnimationFrame;
  globalThis.requestAnimationFrame = (callback) =>
    request((time) => {
      const start = performance.now();
      drew = false;
      callback(time);
      const called = performance.now() - start;
      if (!drew) return;
      if (globalThis.__mode === 'shown') {
        globalThis.__shown.push(time);
      } else if (globalThis.__mode === 'cost' && gl) {
        gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
        globalThis.__costs.push(performance.now() - start);
        globalThis.__callbacks.push(called);
      }
    });
}


const sorted = (values) => [...values].sort((a, b) => a - b);
const median = (values) => sorted(values)[Math.floor((values.length - 1) / 2)];
const quantile = (values, q) => sorted(values)[Math.min(values.length - 1, Math.round(q * (values.length - 1)))];
const mb = (bytes) => (bytes / 1e6).toFixed(1);
const ms = (v) => v.toFixed(1);

function resident(pid) {
  const line = readFileSync(`/proc/${pid}/status`, 'utf8').split('\n').find((l) => l.startsWith('VmRSS:'));
  return Number(line.split(/\s+/)[1]) * 1024;
}

async function memory(browser, page, game) {
  const heap = await page.evaluate((g) => ({
    js: performance.memory.usedJSHeapSize,
    wasm: g ? globalThis.sitework.memoryBytes() : 0,
  }), game);
  const cdp = await browser.target().createCDPSession();
  const { processInfo } = await cdp.send('SystemInfo.getProcessInfo');
  await cdp.detach();
  const renderers = processInfo.filter((p) => p.type === 'renderer').map((p) => resident(p.id));
  const gpu = processInfo.filter((p) => p.type === 'GPU').map((p) => resident(p.id));
  return { renderer: Math.max(...renderers), js: heap.js, wasm: heap.wasm, gpu: gpu.reduce((a, b) => a + b, 0) };
}

// Processor time so far of the GPU process and of the renderers, in ms: on a loaded machine a
// frame's work in CPU time stays put where the time it takes to be shown does not.
async function cpuTimes(browser) {
  const cdp = await browser.target().createCDPSession();
  const { processInfo } = await cdp.send('SystemInfo.getProcessInfo');
  await cdp.detach();
  const sum = (type) => processInfo.filter((p) => p.type === type).reduce((a, p) => a + p.cpuTime * 1000, 0);
  return { gpu: sum('GPU'), renderer: sum('renderer') };
}

// Frames as shown, then frames with their cost, of the page as it is now.
async function measure(page, browser) {
  await page.evaluate(() => {
    globalThis.__shown = [];
    globalThis.__mode = 'shown';
  });
  const cpuFrom = await cpuTimes(browser);
  await page.waitForFunction((n) => globalThis.__shown.length > n, { timeout: 180000, polling: 200 }, frames);
  const shown = await page.evaluate(() => {
    globalThis.__mode = 'off';
    return globalThis.__shown;
  });
  const cpuTo = await cpuTimes(browser);
  // Over every animation frame of the time, those that drew and those that did not.
  const cpu = {
    gpu: (cpuTo.gpu - cpuFrom.gpu) / shown.length,
    renderer: (cpuTo.renderer - cpuFrom.renderer) / shown.length,
  };
  const intervals = shown.slice(1, frames + 1).map((t, i) => t - shown[i]);
  const scaleShown = await readScale(page);
  const costFrames = Math.max(60, frames / 2);
  await page.evaluate(() => {
    globalThis.__costs = [];
    globalThis.__callbacks = [];
    globalThis.__mode = 'cost';
  });
  await page.waitForFunction((n) => globalThis.__costs.length >= n, { timeout: 180000, polling: 200 }, costFrames);
  const { costs, callbacks } = await page.evaluate(() => {
    globalThis.__mode = 'off';
    return { costs: globalThis.__costs, callbacks: globalThis.__callbacks };
  });
  return { intervals, costs: costs.slice(0, costFrames), callbacks: callbacks.slice(0, costFrames), scaleShown, cpu };
}

async function readScale(page) {
  try {
    return Number(await query(page, 'render-scale'));
  } catch {
    return null;  // the empty page
  }
}

async function emptyCase(browser) {
  const watch = await openPage(browser, phone);
  try {
    await watch.page.evaluateOnNewDocument(timeFrames);
    await watch.page.goto(emptyPage);
    await sleep(1000);
    const m = await measure(watch.page, browser);
    return { ...m, memory: await memory(browser, watch.page, false) };
  } finally {
    await watch.page.close();
  }
}

// Draw lists of the next frames the game draws (after the ones timed: keeping them costs a copy a
// frame), each once, and the 3D view's fixed content.
function recordDrawLists(count) {
  return new Promise((resolve) => {
    const frames = [];
    globalThis.sitework.drawList();  // starts keeping them
    const next = () => {
      const list = globalThis.sitework.drawList();
      if (list && list.frame !== frames[frames.length - 1]?.frame) frames.push(list);
      if (frames.length < count) requestAnimationFrame(next);
      else resolve({ frames, assets: globalThis.sitework.sceneAssets() });
    };
    requestAnimationFrame(next);
  });
}

async function gameCase(browser, server, viewport, { scale = fixedScale, record = 0, extra = [] } = {}) {
  const watch = await openPage(browser, viewport);
  try {
    await watch.page.evaluateOnNewDocument(timeFrames);
    const args = [...(scale !== null ? ['--render-scale', String(scale)] : []), ...extra];
    if (args.length) await watch.page.evaluateOnNewDocument(giveArguments, args);
    await watch.page.goto(`${server.url}?bench`);  // no service worker between the page and the network
    await toMenu(watch);
    await toFirstLevel(watch);
    // The gas held by a finger, the steering held right (the arrow key), so that the car drives
    // circles rather than reach the end of the level's first stretch, where the level takes the
    // controls and the car stands.
    const gasPedal = 'Canvas/playerbtns/Pedals/Gas';
    const car = '@Gamemanager.car';
    if ((await query(watch.page, `shown ${gasPedal}`)) !== 'true') throw new Error(`${gasPedal} is not on the screen`);
    await touchStart(watch.cdp, [{ id: 1, ...(await centreOf(watch.page, gasPedal)) }]);
    await watch.page.keyboard.down('ArrowRight');
    await sleep(3000);  // up to speed; the render scale settles
    const position = async () => (await query(watch.page, `position ${car}`)).split(' ').map(Number);
    const from = await position();
    const m = await measure(watch.page, browser);
    const to = await position();
    const speed = Number(await query(watch.page, 'field VehicleController.speedKmh'));
    const drawn = await readScale(watch.page);
    const recording = record ? await watch.page.evaluate(recordDrawLists, record) : null;
    if (record) await watch.page.screenshot({ path: join(o.out, 'frames_bench-game.png') });
    const canvas = await watch.page.evaluate(() => {
      const c = document.querySelector('canvas');
      return `${c.width}x${c.height}`;
    });
    const mem = await memory(browser, watch.page, true);
    await watch.page.keyboard.up('ArrowRight');
    await touchEnd(watch.cdp);
    const moved = Math.hypot(to[0] - from[0], to[2] - from[2]);
    if (speed < 10 || moved < 1) throw new Error(`the car stands (${speed} km/h, ${moved.toFixed(2)} m) with the gas held`);
    if (watch.errors.length) throw new Error(watch.errors.join('\n'));
    return { ...m, scale: drawn, canvas, speed, memory: mem, recording };
  } finally {
    await watch.page.close();
  }
}

// The peer page drawing the recorded frames.
async function peerPage(browser, server, viewport, recording) {
  const watch = await openPage(browser, viewport);
  try {
    await watch.page.evaluateOnNewDocument(timeFrames);
    await watch.page.goto(server.url);
    await watch.page.waitForFunction(() => globalThis.peer, { timeout: 60000 });
    await watch.page.evaluate((r) => globalThis.peer.play(r.frames, r.assets), recording);
    await sleep(3000);  // as the game's: its programs made, its shadow map drawn
    const m = await measure(watch.page, browser);
    const info = await watch.page.evaluate(() => globalThis.peer.info());
    // The frame the game's screenshot shows (it was taken as the recording ended).
    await watch.page.evaluate(() => globalThis.peer.hold(-1));
    await sleep(500);
    await watch.page.screenshot({ path: join(o.out, 'frames_bench-peer.png') });
    const mem = await memory(browser, watch.page, false);
    if (!info.calls || !info.items) throw new Error(`the peer drew nothing (${JSON.stringify(info)})`);
    if (watch.errors.length) throw new Error(watch.errors.join('\n'));
    return { ...m, info, memory: mem };
  } finally {
    await watch.page.close();
  }
}

function describe(name, runs) {
  const pick = (f) => median(runs.map(f));
  const line = [
    `${name}:`,
    `shown median ${ms(pick((r) => median(r.intervals)))} / p99 ${ms(pick((r) => quantile(r.intervals, 0.99)))} ms`,
    `(rounds: ${runs.map((r) => `${ms(median(r.intervals))}/${ms(quantile(r.intervals, 0.99))}`).join(', ')});`,
    `cost median ${ms(pick((r) => median(r.costs)))} / p99 ${ms(pick((r) => quantile(r.costs, 0.99)))} ms`,
    `(rounds: ${runs.map((r) => `${ms(median(r.costs))}/${ms(quantile(r.costs, 0.99))}`).join(', ')}),`,
    `of which the callback ${ms(pick((r) => median(r.callbacks)))} ms and the wait for the drawing ${ms(pick((r) => median(r.costs) - median(r.callbacks)))} ms;`,
    `CPU a frame shown: GPU process ${ms(pick((r) => r.cpu.gpu))} ms, renderers ${ms(pick((r) => r.cpu.renderer))} ms`,
    `(rounds: ${runs.map((r) => `${ms(r.cpu.gpu)}+${ms(r.cpu.renderer)}`).join(', ')})`,
  ];
  if (runs[0].canvas) {
    line.push(`; canvas ${runs[0].canvas}, render scale while shown ${runs.map((r) => (r.scaleShown ?? NaN).toFixed(3)).join(', ')}` +
      `, after the cost frames ${runs.map((r) => (r.scale ?? NaN).toFixed(3)).join(', ')}; car at ${runs.map((r) => r.speed.toFixed(0)).join(', ')} km/h`);
  }
  const m = runs[runs.length - 1].memory;
  line.push(`; memory: renderer ${mb(m.renderer)} MB (JavaScript heap ${mb(m.js)} MB, WebAssembly memory ${mb(m.wasm)} MB), GPU process ${mb(m.gpu)} MB`);
  console.log(line.join(' '));
}

const server = await serve(o.pageDir);
const peerServer = only === 'peer'
  ? await serve(join(sourceDir, 'bench/web/peer'), [['/three/', join(sourceDir, 'node_modules/three/build')]])
  : null;
const baseline = baselineDir ? await serve(baselineDir) : withBaseline ? server : null;
const browser = await launch(o);
try {
  const empty = 'empty WebGL 2 page, 844x390 at ratio 3';
  const results = new Map([[empty, []]]);
  const peerScale = fixedScale ?? topScale(peerCase.viewport);
  const peerGame = `phone 844x390 at ratio 3, render scale fixed at ${peerScale.toFixed(3)}, beside the peer`;
  if (peerServer) results.set(peerGame, []);
  for (const c of cases) {
    results.set(c.name, []);
    if (withBaseline && !c.peer) results.set(`${c.name}, baseline`, []);
  }
  for (let round = 1; round <= rounds; ++round) {
    for (const c of cases) {
      results.get(empty).push(await emptyCase(browser));
      if (c.peer) {
        const game = await gameCase(browser, server, c.viewport, { scale: peerScale, record: recordedFrames });
        results.get(peerGame).push(game);
        results.get(c.name).push(await peerPage(browser, peerServer, c.viewport, game.recording));
        process.stderr.write(`round ${round}: ${c.name} done\n`);
        continue;
      }
      results.get(c.name).push(await gameCase(browser, server, c.viewport, { extra: gameArgs }));
      if (withBaseline) {
        results.get(`${c.name}, baseline`).push(await gameCase(browser, baseline, c.viewport, { extra: baselineArgs }));
      }
      process.stderr.write(`round ${round}: ${c.name} done\n`);
    }
  }
  if (fixedScale !== null) console.log(`the game's render scale fixed at ${fixedScale}`);
  if (gameArgs.length) console.log(`the game's options: ${gameArgs.join(' ')}`);
  if (withBaseline) {
    console.log(`baseline: ${baselineDir ?? 'the same page'}${baselineArgs.length ? `, options ${baselineArgs.join(' ')}` : ''}`);
  }
  console.log(`${frames} frames shown and ${Math.max(60, frames / 2)} costed a case, medians of ${rounds} rounds; ` +
    `goal at ratio 3 and 2: shown median <= 17.5 ms, p99 <= 25 ms`);
  for (const [name, runs] of results) describe(name, runs);
  if (peerServer) {
    const game = results.get(peerGame), peer = results.get(peerCase.name);
    const ratio = (f) => peer.map((p, i) => f(p) / f(game[i]));
    const cost = ratio((r) => median(r.costs)), shown = ratio((r) => median(r.intervals));
    const i = peer[peer.length - 1].info;
    console.log(`three.js peer: ${i.items} items a frame (${i.casters} casting shadows), ${i.calls} draw calls, ` +
      `${i.triangles} triangles, its 3D buffer ${i.buffer} on a canvas of ${i.canvas}`);
    console.log(`peer cost / game cost, true cost: ${median(cost).toFixed(2)} (rounds: ${cost.map((v) => v.toFixed(2)).join(', ')}); ` +
      `frames shown: ${median(shown).toFixed(2)} (rounds: ${shown.map((v) => v.toFixed(2)).join(', ')}); goal >= 2`);
  }
} catch (e) {
  console.error(`frames_bench: ${e.message}`);
  process.exitCode = 1;
} finally {
  await browser.close();
  server.close();
  if (baseline && baseline !== server) baseline.close();
  if (peerServer) peerServer.close();
}
