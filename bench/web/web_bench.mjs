// The page in headless chromium, served from this machine:
//   - download: everything the page fetches up to its first frame and a few seconds more, each
//     response gzip-compressed (level 9) as a server would send it; goal under 5 MB;
//   - first frame: from navigation to the first frame in which the game drew on its canvas (the
//     next animation frame after its first WebGL draw call), fresh tab, cache off; goal < 1 s;
//   - frames in a level: the first level reached by taps, the gas held, at 844x390 CSS pixels and
//     pixel ratio 1 on the software renderer with the frame-rate cap lifted, the time between
//     animation frames over 600 frames; goal median < 16.7 ms;
//   - memory at the end of that: the page's renderer process (resident), with the JavaScript heap
//     and the WebAssembly memory inside it, and the GPU process beside it; goal under 300 MB.
//   node bench/web/web_bench.mjs [--page-dir DIR] [--runs N]
import { readFileSync } from 'node:fs';
import { setTimeout as sleep } from 'node:timers/promises';
import { gzipSync } from 'node:zlib';

import { launch, openPage, options, phone, serve, touchEnd, touchStart, centreOf, toFirstLevel } from '../../tests/web/harness.mjs';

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
  // No frame-rate cap and no vsync: the time between frames is what a frame costs.
  const browser = await launch(o, ['--disable-frame-rate-limit', '--disable-gpu-vsync']);
  try {
    const watch = await openPage(browser, { ...phone, deviceScaleFactor: 1 });
    await watch.page.goto(server.url);
    await toFirstLevel(watch);
    // Gas held through the measurement: the vehicle and its physics at work.
    const gas = await centreOf(watch.page, 'Canvas/Pedals/Gas');
    await touchStart(watch.cdp, [{ id: 1, ...gas }]);
    await sleep(2000);
    const frames = await watch.page.evaluate(
      (n) =>
        new Promise((done) => {
          const times = [];
          const step = (t) => {
            times.push(t);
            if (times.length > n) done(times.slice(1).map((x, i) => x - times[i]));
            else requestAnimationFrame(step);
          };
          requestAnimationFrame(step);
        }),
      600,
    );
    await touchEnd(watch.cdp);
    const { width, height } = await watch.page.evaluate(() => {
      const c = document.querySelector('canvas');
      return { width: c.width, height: c.height };
    });
    console.log(
      `level frames at ${width}x${height} canvas pixels: median ${median(frames).toFixed(2)} ms, p90 ${quantile(frames, 0.9).toFixed(2)} ms, ` +
        `p99 ${quantile(frames, 0.99).toFixed(2)} ms, max ${Math.max(...frames).toFixed(2)} ms over ${frames.length} frames (goal median < 16.7 ms)`,
    );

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
} finally {
  server.close();
}
