// The page in headless chromium, served from this machine:
//   - download: everything the page fetches up to its first frame and a few seconds more, each
//     response gzip-compressed (level 9) as a server would send it; goal under 5 MB;
//   - first frame: from navigation to the first frame in which the game drew on its canvas (the
//     next animation frame after its first WebGL draw call), fresh tab, cache off; goal < 1 s;
// Frames in a level and the memory there: bench/web/frames_bench.mjs.
//   node bench/web/web_bench.mjs [--page-dir DIR] [--runs N]
import { setTimeout as sleep } from 'node:timers/promises';
import { gzipSync } from 'node:zlib';

import {
  launch, openPage, options, phone, serve,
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

const median = (values) => {
  const s = [...values].sort((a, b) => a - b);
  return s[Math.floor((s.length - 1) / 2)];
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
      await watch.page.goto(`${server.url}?bench`);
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

try {
  await downloadAndFirstFrame();
} catch (e) {
  console.error(`web_bench: ${e.message}`);
  process.exitCode = 1;
} finally {
  server.close();
}
