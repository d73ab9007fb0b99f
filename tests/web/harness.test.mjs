// The harness's own diagnosis of a touch the browser holds back, on a small page of its own: for
// each thing that can hold a touch (the page in the background, the page's thread busy, the GPU
// process not running) the tap fails within seconds saying which (its touchStart or its touchEnd,
// whichever the browser held), and once that is over the next tap is acknowledged as usual.
//   node tests/web/harness.test.mjs [--page-dir DIR]
import assert from 'node:assert/strict';
import { setTimeout as sleep } from 'node:timers/promises';
import { after, before, test } from 'node:test';

import { processTree } from './input_trace.mjs';
import { launch, openPage, options, setTouchAckWithin, tapAt, touchEnd } from './harness.mjs';

const o = options();
let browser, watch;
before(async () => {
  browser = await launch(o);
  watch = await openPage(browser);
  await watch.page.setContent(`<body style="margin:0;height:100vh;touch-action:none"><script>
    window.taps = 0;
    document.body.addEventListener('pointerup', () => ++window.taps);
  </script></body>`);
});
after(async () => {
  await browser?.close();
});

const at = { x: 100, y: 100 };
const gpuProcess = () => processTree(browser.process().pid).find((p) => p.type === 'gpu-process').pid;

const cases = [
  {
    name: 'the page in the background',
    hold: async () => {
      const other = await browser.newPage();
      await other.bringToFront();
      return async () => {
        await watch.page.bringToFront();
        await other.close();
      };
    },
    says: /the page is hidden: the browser holds touches until it is shown again/,
  },
  {
    name: "the page's thread busy",
    hold: async () => {
      const busy = watch.page.evaluate(() => {
        const end = performance.now() + 12000;
        while (performance.now() < end);
      });
      await sleep(100);
      return () => busy;
    },
    says: /the page's main thread does not answer either: the page is blocked/,
  },
  {
    name: 'the GPU process stopped',
    hold: async () => {
      const pid = gpuProcess();
      process.kill(pid, 'SIGSTOP');
      return () => process.kill(pid, 'SIGCONT');
    },
    says: /the GPU process \(pid \d+\) did not run for a second/,
  },
];

for (const c of cases) {
  test(`a touch held by ${c.name} fails saying so, and the next tap goes through`, async () => {
    const release = await c.hold();
    setTouchAckWithin(2000);
    try {
      await assert.rejects(tapAt(watch, at), c.says);
    } finally {
      setTouchAckWithin(30000);
      await release();
    }
    // The finger the failed tap left down, when it was its touchStart that was held.
    await touchEnd(watch.cdp).catch((e) => assert.match(e.message, /Must send a TouchStart first/));
    const before = await watch.page.evaluate(() => window.taps);
    await tapAt(watch, at);
    await watch.page.waitForFunction((n) => window.taps > n, { timeout: 5000 }, before);
  });
}
