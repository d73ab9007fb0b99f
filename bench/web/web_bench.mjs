// The page in headless chromium, served from this machine:
//   - download: everything the page fetches up to its first frame and a few seconds more, each
//     response gzip-compressed (level 9) as a server would send it; goal under 5 MB;
//   - first frame: from navigation to the first frame in which the game drew on its canvas (the
//     next animation frame after its first WebGL draw call), fresh tab, cache off; goal < 1 s;
//   - frames in a level: the first level reached by taps, the gas held, at 844x390 CSS pixels and
//     pixel ratio 1 on the software renderer, 600 frames: what each frame costs (the page's
//     animation-frame callback, the game's frame, and then its drawing finished with glFinish),
//     goal median < 16.7 ms; and the time between frames the page shows (the display's 60 Hz);
//     the car, driving circles, must still be moving at the end, or the bench fails (so does a
//     missing target);
//   - memory at the end of that: the page's renderer process (resident), with the JavaScript heap
//     and the WebAssembly memory inside it, and the GPU process beside it; goal under 300 MB.
//   node bench/web/web_bench.mjs [--page-dir DIR] [--runs N]
import { readFileSync } from 'node:fs';
import { setTimeout as sleep } from 'node:timers/promises';
import { gzipSync } from 'node:zlib';

import {
  centreOf, launch, openPage, options, phone, query, serve, toFirstLevel, toMenu, touchEnd, touchStart,
} from '../../tests/web/harness.mjs';

const argv = process.argv.slice(2);
let runs = 5;
const at = argv.indexOf('--runs');
if (at >= 0) {
  runs = Number(argv[at + 1]);
  argv.splice(at, 2);
}
const o = options(argv);
const server = await serve(o.pageDir);

// Marks the first animation frame after the game's first WebGL draw call: by then that frame has
// been handed to the compositor.
function markFirstFrame() {
  const mark = () => {
    if (globalThis.__firstDraw !== undefined) return;
    globalThis.__firstDraw = performance.now();
    requestAnimationFrame((t) => {
      globalThis.__firstFrame = performance.now();
    });
  };
  for (const name of ['drawArrays', 'drawElements', 'drawArraysInstanced', 'drawElementsInstanced']) {
    const original = WebGL2RenderingContext.prototype[name];
    WebGL2RenderingContext.prototype[name] = function (...args) {
      mark();
      return original.apply(this, args);
    };
  }
}

// Times the game's frames: each animation-frame callback that drew, with its GPU work finished
// (glFinish on the canvas's context), so that a frame's cost includes the software renderer's.
function timeFrames() {
  let gl = null;
  const getContext = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (...args) {
    const context = getContext.apply(this, args);
    if (args[0] === 'webgl2' && context) gl = context;
    return context;
  };
  // Only the callbacks that drew are the game's frames (the page's script has others).
  let drew = false;
  for (const name of ['drawArrays', 'drawElements']) {
    const draw = WebGL2RenderingContext.prototype[name];
    WebGL2RenderingContext.prototype[name] = function (...args) {
      drew = true;
      return draw.apply(this, args);
    };
  }
  globalThis.__frameCosts = [];
  globalThis.__frameStarts = [];
  const request = globalThis.requestAnimationFrame;
  globalThis.requestAnimationFrame = (callback) =>
    request((time) => {
      const start = performance.now();
      drew = false;
      callback(time);
      if (gl) gl.finish();
      if (globalThis.__timing && drew) {
        globalThis.__frameCosts.push(performance.now() - start);
        globalThis.__frameStarts.push(start);
      }
    });
}

const median = (values) => {
  const s = [...values].sort((a, b) => a - b);
  return s[Math.floor((s.length - 1) / 2)];
};
const quantile = (values, q) => {
  const s = [...values].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.round(q * (s.length - 1)))];
};
const mb = (bytes) => (bytes / 1e6).toFixed(1);

async function downloadAndFirstFrame() {
  const browser = await launch(o);
  try {
    const firsts = [];
    let files = [];
    for (let i = 0; i < runs; ++i) {
      const watch = await openPage(browser, phone);
      await watch.page.setCacheEnabled(false);
      await watch.page.evaluateOnNewDocument(markFirstFrame);
      const bodies = [];
      if (i === 0) watch.page.on('response', (r) => bodies.push(r.buffer().then((b) => ({ url: r.url(), b }), () => null)));
      await watch.page.goto(server.url);
      await watch.page.waitForFunction(() => globalThis.__firstFrame !== undefined, { timeout: 30000, polling: 20 });
      firsts.push(await watch.page.evaluate(() => globalThis.__firstFrame));
      if (i === 0) {
        await sleep(3000); // anything fetched after the first frame counts too
        files = (await Promise.all(bodies)).filter(Boolean);
      }
      if (watch.errors.length) throw new Error(watch.errors.join('\n'));
      await watch.page.close();
    }
    let raw = 0;
    let zipped = 0;
    for (const { url, b } of files) {
      const z = url.startsWith('data:') ? 0 : gzipSync(b, { level: 9 }).length;
      raw += b.length;
      zipped += z;
      console.log(`  ${new URL(url).pathname}: ${b.length} bytes, ${z} gzip-compressed`);
    }
    console.log(`download: ${files.length} files, ${mb(raw)} MB, ${mb(zipped)} MB gzip-compressed (goal < 5 MB)`);
    console.log(`first frame: median ${median(firsts).toFixed(0)} ms over ${runs} fresh loads (${firsts.map((t) => t.toFixed(0)).join(', ')}; goal < 1000 ms)`);
  } finally {
    await browser.close();
  }
}

// Resident memory of a process in bytes, from /proc.
function resident(pid) {
  const line = readFileSync(`/proc/${pid}/status`, 'utf8').split('\n').find((l) => l.startsWith('VmRSS:'));
  return Number(line.split(/\s+/)[1]) * 1024;
}

async function levelFramesAndMemory() {
  const browser = await launch(o);
  try {
    const watch = await openPage(browser, { ...phone, deviceScaleFactor: 1 });
    await watch.page.evaluateOnNewDocument(timeFrames);
    await watch.page.goto(server.url);
    await toMenu(watch);
    await toFirstLevel(watch);
    // Gas held by a finger through the measurement, the steering held right (the arrow key) so
    // that the car drives circles rather than reach the end of the level's first stretch, where
    // the level takes the controls and the car stands after 6 s: the vehicle, its physics and
    // the moving view at work. A car standing still measures nothing worth having, so the bench
    // stops rather than report it.
    const gasPedal = 'Canvas/playerbtns/Pedals/Gas';
    const car = '@Gamemanager.car';
    if ((await query(watch.page, `shown ${gasPedal}`)) !== 'true') throw new Error(`${gasPedal} is not on the screen`);
    const gas = await centreOf(watch.page, gasPedal);
    await touchStart(watch.cdp, [{ id: 1, ...gas }]);
    await watch.page.keyboard.down('ArrowRight');
    await sleep(2000);
    const position = async () => (await query(watch.page, `position ${car}`)).split(' ').map(Number);
    const from = await position();
    const timed = Date.now();
    await watch.page.evaluate(() => (globalThis.__timing = true));
    await watch.page.waitForFunction(() => globalThis.__frameCosts.length >= 600, { timeout: 120000, polling: 100 });
    const { costs, starts } = await watch.page.evaluate(() => {
      globalThis.__timing = false;
      return { costs: globalThis.__frameCosts.slice(0, 600), starts: globalThis.__frameStarts.slice(0, 600) };
    });
    const to = await position();
    const seconds = (Date.now() - timed) / 1000;
    const speed = Number(await query(watch.page, 'field VehicleController.speedKmh'));
    await watch.page.keyboard.up('ArrowRight');
    await touchEnd(watch.cdp);
    const moved = Math.hypot(to[0] - from[0], to[2] - from[2]);
    console.log(`the car with the gas held: ${speed.toFixed(0)} km/h at the end of ${seconds.toFixed(1)} s, ${moved.toFixed(1)} m from where it was`);
    if (speed < 10 || moved < 1) throw new Error(`the car stands (${speed} km/h, ${moved.toFixed(2)} m) with the gas held`);
    const intervals = starts.slice(1).map((t, i) => t - starts[i]);
    const { width, height } = await watch.page.evaluate(() => {
      const c = document.querySelector('canvas');
      return { width: c.width, height: c.height };
    });
    const describe = (values) =>
      `median ${median(values).toFixed(2)} ms, p90 ${quantile(values, 0.9).toFixed(2)} ms, ` +
      `p99 ${quantile(values, 0.99).toFixed(2)} ms, max ${Math.max(...values).toFixed(2)} ms`;
    console.log(`level frames at ${width}x${height} canvas pixels, ${costs.length} frames (goal median < 16.7 ms):`);
    console.log(`  cost of a frame, drawing finished: ${describe(costs)}`);
    console.log(`  between frames shown: ${describe(intervals)}`);

    const heap = await watch.page.evaluate(() => ({
      js: performance.memory.usedJSHeapSize,
      wasm: globalThis.sitework.memoryBytes(),
    }));
    const browserCdp = await browser.target().createCDPSession();
    const { processInfo } = await browserCdp.send('SystemInfo.getProcessInfo');
    const renderers = processInfo.filter((p) => p.type === 'renderer').map((p) => resident(p.id));
    const gpu = processInfo.filter((p) => p.type === 'GPU').map((p) => resident(p.id));
    console.log(
      `memory in the level: page renderer ${mb(Math.max(...renderers))} MB resident (JavaScript heap ${mb(heap.js)} MB, ` +
        `WebAssembly memory ${mb(heap.wasm)} MB), GPU process ${mb(gpu.reduce((a, b) => a + b, 0))} MB (goal page < 300 MB)`,
    );
    if (watch.errors.length) throw new Error(watch.errors.join('\n'));
  } finally {
    await browser.close();
  }
}

try {
  await downloadAndFirstFrame();
  await levelFramesAndMemory();
} catch (e) {
  console.error(`web_bench: ${e.message}`);
  process.exitCode = 1;
} finally {
  server.close();
}
