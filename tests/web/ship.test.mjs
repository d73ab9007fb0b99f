// The page as it ships, served by the static server the project configures (web/Caddyfile) to
// a phone (844x390, ratio 3, touch), as a new player meets it: the first visit on a slow line
// (compressed, content-named files, a loading bar that rises with the bytes), the page
// installable, a second visit with the network off that still plays, a new build picked up
// whole at the next visit, and a browser that cannot draw told so before the large downloads.
//   node tests/web/ship.test.mjs [--page-dir DIR] [--built DIR] [--out DIR]
import assert from 'node:assert/strict';
import { appendFileSync, copyFileSync, mkdirSync, mkdtempSync, rmSync, symlinkSync, renameSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { after, before, test } from 'node:test';

import { pack } from '../../web/pack.mjs';
import {
  launch, openPage, options, screenshot, serveStatic, sourceDir, toFirstLevel, toMenu, until,
} from './harness.mjs';

const o = options();
const work = mkdtempSync(join(tmpdir(), 'sitework-ship-'));
const site = join(work, 'site');  // what the server serves: a link to one build, then another
let server, browser, watch;

function pointSiteAt(dir) {
  const link = join(work, 'site.new');
  rmSync(link, { force: true });
  symlinkSync(dir, link);
  renameSync(link, site);
}

before(async () => {
  mkdirSync(o.out, { recursive: true });
  pointSiteAt(o.pageDir);
  [server, browser] = await Promise.all([serveStatic(site), launch(o)]);
  watch = await openPage(browser);
});
after(async () => {
  await browser?.close();
  await server?.close();
  rmSync(work, { recursive: true, force: true });
});

const shot = (name) => screenshot(watch.page, join(o.out, `${name}.png`));
const buildOf = (page) => page.evaluate(() => JSON.parse(document.getElementById('sitework-build').textContent));

test('a first visit on a slow line: compressed files and a bar that rises with the bytes', async () => {
  const { page, cdp } = watch;
  const responses = new Map();  // request id -> { url, headers, bytes on the wire }
  await cdp.send('Network.enable');
  cdp.on('Network.responseReceived', (e) => responses.set(e.requestId, { url: e.response.url, headers: e.response.headers }));
  cdp.on('Network.loadingFinished', (e) => {
    if (responses.has(e.requestId)) responses.get(e.requestId).bytes = e.encodedDataLength;
  });
  // 1.6 Mbit/s down, 750 kbit/s up, 150 ms: a slow phone line.
  await cdp.send('Network.emulateNetworkConditions', {
    offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8,
  });
  const start = Date.now();
  await page.goto(server.url, { waitUntil: 'domcontentloaded' });
  const seen = [];
  let shown = true;
  while (shown && Date.now() - start < 90000) {
    const now = await page.evaluate(() => ({
      value: document.getElementById('loading-bar').value,
      step: document.getElementById('loading-step').textContent,
      shown: !document.getElementById('loading').classList.contains('hidden'),
    }));
    shown = now.shown;
    if (shown) seen.push(now);
    if (seen.length === 8) await shot('1-loading');
    await sleep(150);
  }
  const firstFrame = (Date.now() - start) / 1000;
  assert.equal(shown, false, `the loading screen was still up after ${firstFrame} s`);
  // The bar only rises, through several steps, and says "Starting…" once everything is in.
  const values = seen.map((s) => s.value);
  assert.deepEqual(values, [...values].sort((a, b) => a - b), 'the bar went back');
  assert.ok(new Set(values.filter((v) => v > 0 && v < 100)).size >= 4, `too few steps: ${values}`);
  assert.ok(seen.every((s) => s.value === 100 || s.step.startsWith('Loading')), 'a step before the end said more');
  await until(page, 'shown Canvas/PrivacyPanel/Window/AcceptButton', (v) => v === 'true', 30);
  await shot('2-privacy');

  const build = await buildOf(page);
  const got = [...responses.values()];
  const total = got.reduce((sum, r) => sum + (r.bytes || 0), 0);
  console.log(`# first drawn frame after ${firstFrame.toFixed(1)} s at 1.6 Mbit/s, 150 ms; ${total} bytes on the wire`);
  assert.ok(total <= 1.5e6, `${total} bytes on the wire to the privacy notice`);
  const header = (name, key) => {
    const r = got.find((g) => g.url.endsWith(`/${name}`));
    assert.ok(r, `${name} was not downloaded`);
    const value = Object.entries(r.headers).find(([k]) => k.toLowerCase() === key)?.[1];
    return value;
  };
  assert.equal(header('', 'cache-control'), 'no-cache');
  for (const name of ['sitework-web.wasm', 'sitework-web.data', 'sitework-web.js']) {
    assert.match(build.files[name], /\.[0-9a-f]{10}\./);
    assert.equal(header(build.files[name], 'content-encoding'), 'br', name);
    assert.match(header(build.files[name], 'cache-control'), /immutable/, name);
  }
  assert.equal(header(build.files['sitework-web.wasm'], 'content-type'), 'application/wasm');
  await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  assert.deepEqual(watch.errors, []);
});

async function offlineCopyMade(page) {
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(async () => {
    const build = JSON.parse(document.getElementById('sitework-build').textContent);
    const names = await caches.keys();
    if (names.length !== 1 || names[0] !== `sitework-${build.id}`) return false;
    const kept = await (await caches.open(names[0])).keys();
    return kept.length === Object.keys(build.files).length + 1;  // and the page itself
  }, { timeout: 60000, polling: 200 });
}

test('installable: a manifest with its icons, a service worker', async () => {
  const { page, cdp } = watch;
  await offlineCopyMade(page);
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors, []);
  const manifest = await cdp.send('Page.getAppManifest');
  assert.deepEqual(manifest.errors, []);
  const parsed = JSON.parse(manifest.data);
  assert.equal(parsed.display, 'fullscreen');
  assert.equal(parsed.orientation, 'landscape');
  assert.deepEqual(parsed.icons.map((i) => `${i.sizes} ${i.purpose}`), ['192x192 any', '512x512 any', '512x512 maskable']);
  assert.deepEqual(watch.errors, []);
});

test('a second visit with the network off plays the first level', async () => {
  const { page } = watch;
  await offlineCopyMade(page);
  await server.close();
  server = null;
  await page.reload();
  await toMenu(watch, { onPrivacy: () => shot('3-offline-privacy') });
  await toFirstLevel(watch);
  await shot('4-offline-level');
  assert.deepEqual(watch.errors, []);
});

test('a new build is picked up whole at the next visit', async () => {
  const { page } = watch;
  const old = await buildOf(page);
  // Another build: the same program with one more line in its script.
  const from = join(work, 'built');
  mkdirSync(from);
  for (const ext of ['js', 'wasm', 'data']) copyFileSync(join(o.built, `sitework-web.${ext}`), join(from, `sitework-web.${ext}`));
  appendFileSync(join(from, 'sitework-web.js'), '\n// another build\n');
  const next = pack({ from, icon: join(sourceDir, 'packaging/sitework.svg'), out: join(work, 'next') });
  assert.notEqual(next.id, old.id);
  pointSiteAt(join(work, 'next'));
  server = await serveStatic(site, { port: Number(new URL(page.url()).port) });
  await page.goto(server.url);
  await toMenu(watch);
  assert.equal((await buildOf(page)).id, next.id);
  // Every file the page ran is the new build's.
  const used = await page.evaluate(() => [
    ...performance.getEntriesByType('resource').map((e) => new URL(e.name).pathname.slice(1)),
    ...[...document.scripts].map((s) => s.src && new URL(s.src).pathname.slice(1)).filter(Boolean),
  ]);
  const mine = new Set(Object.values(next.files));
  const stale = used.filter((name) => /\.[0-9a-f]{10}\./.test(name) && !mine.has(name));
  assert.deepEqual(stale, []);
  assert.ok(used.includes(next.files['sitework-web.wasm']) && used.includes(next.files['sitework-web.js']));
  // The new worker took over and dropped the old build's copy.
  await offlineCopyMade(page);
  assert.deepEqual(watch.errors, []);
});

// A browser may make a WebGL 2 context in a worker and not on the page (as chromium with its 3D
// APIs off does): the page's own canvas decides.
test('a browser that cannot draw says so and downloads neither the program nor its data', async () => {
  const blind = await launch(o, ['--disable-3d-apis']);
  try {
    const page = await blind.newPage();
    const asked = [];
    page.on('request', (request) => asked.push(new URL(request.url()).pathname));
    await page.goto(server.url);
    await page.waitForFunction(() => !document.getElementById('message').classList.contains('hidden'), {
      timeout: 20000,
    });
    assert.equal(await page.evaluate(() => document.getElementById('message-text').textContent),
      'Sitework cannot run here: this browser cannot draw the game (WebGL 2 is not available).');
    assert.equal(await page.evaluate(() => document.getElementById('loading').classList.contains('hidden')), true);
    await sleep(500);
    assert.deepEqual(asked.filter((path) => /\.(wasm|data)$/.test(path) || path.includes('sitework-web')), []);
  } finally {
    await blind.close();
  }
});
