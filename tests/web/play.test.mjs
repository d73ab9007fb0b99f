// The page played as a person plays it on a phone held in landscape (844x390 CSS pixels, pixel
// ratio 3, touch): from launch to the main menu and into the first level by taps at the centre
// of what `screen-rect` says; the gas held by one finger while another steers; a reload that
// finds the progress kept; the page hidden and shown again, and an app-open ad; the ads test mode
// off in a player's game and back with ?ad-test-mode=1; the memory report in the level.
// Screenshots of each stage are saved and checked not blank; the page must log no error.
//   node tests/web/play.test.mjs [--page-dir DIR] [--out DIR]
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { after, before, test } from 'node:test';

import {
  centreOf, launch, openPage, options, query, screenshot, serve, settle, tap, toFirstLevel, toMenu, touchEnd,
  touchMove, touchStart, until,
} from './harness.mjs';

const o = options();
let server, browser, watch;
before(async () => {
  mkdirSync(o.out, { recursive: true });
  [server, browser] = await Promise.all([serve(o.pageDir), launch(o)]);
  watch = await openPage(browser);
});
after(async () => {
  await browser?.close();
  server?.close();
});

const shot = (name) => screenshot(watch.page, join(o.out, `${name}.png`));
const vector = async (expression) => (await query(watch.page, expression)).split(' ').map(Number);

test('launch to the menu and into the first level by taps', async () => {
  await watch.page.goto(server.url);
  await toMenu(watch, { onPrivacy: () => shot('1-privacy') });
  // A first launch: no coins, only the first level open; a player's game, so no ads test mode and
  // no "Ad tests" button.
  assert.equal(await query(watch.page, 'text Canvas/TopBar/CoinsText'), '0');
  assert.equal(await query(watch.page, 'field AdsController.TestMode'), 'false');
  assert.equal(await query(watch.page, 'shown Canvas/AdTests/OpenButton'), 'false');
  assert.equal(await query(watch.page, 'interactable Canvas/LevelPanel/Level2'), 'false');
  // A path that names nothing is an Error in the runner's own words for it, as `print` fails.
  const missing = await watch.page.evaluate(() => {
    try {
      return { value: globalThis.sitework.query('screen-rect Canvas/LevelPanel/NoSuchLevel') };
    } catch (e) {
      return { name: e.name, message: e.message };
    }
  });
  assert.deepEqual(missing, {
    name: 'Error',
    message: 'screen-rect Canvas/LevelPanel/NoSuchLevel: Canvas/LevelPanel/NoSuchLevel: no such object',
  });
  await shot('2-menu');
  await toFirstLevel(watch);
  await shot('3-level');
  assert.deepEqual(watch.errors, []);
});

test('the gas held by one finger while another steers', async () => {
  const page = watch.page;
  const car = '@Gamemanager.car';
  const wheel = 'Canvas/playerbtns/SteeringStyle/SteeringWheel';
  const start = await vector(`position ${car}`);
  const heading = Number(await query(page, `euler.y ${car}`));
  const gas = await centreOf(page, 'Canvas/playerbtns/Pedals/Gas');
  const grip = await centreOf(page, wheel);
  const [, , wheelWidth] = await vector(`screen-rect ${wheel}`);

  // Finger 1 on the gas; a second later finger 2 takes the wheel and turns it right, both held.
  await touchStart(watch.cdp, [{ id: 1, ...gas }]);
  await sleep(1000);
  await touchStart(watch.cdp, [{ id: 1, ...gas }, { id: 2, ...grip }]);
  // Gripped at the hub, a finger's couple of pixels turn the wheel a little, not half-way.
  await touchMove(watch.cdp, [{ id: 1, ...gas }, { id: 2, x: grip.x + 2, y: grip.y }]);
  await sleep(50);
  const nudged = Number(await query(page, `value ${wheel}`));
  assert.ok(nudged > 0 && nudged < 0.1, `2 px at the hub turned the wheel to ${nudged}`);
  for (let step = 1; step <= 8; ++step) {
    await touchMove(watch.cdp, [{ id: 1, ...gas }, { id: 2, x: grip.x + (step * wheelWidth) / 16, y: grip.y }]);
    await sleep(50);
  }
  const turning = Number(await query(page, `value ${wheel}`));
  // On a loaded machine the touches come late and frames over a third of a second lose game
  // time, so the car's turn is waited for (up to 15 s) rather than timed.
  const headingChange = async () => ((Number(await query(page, `euler.y ${car}`)) - heading + 540) % 360) - 180;
  const until = Date.now() + 15000;
  await sleep(2500);
  while (Math.abs(await headingChange()) <= 5 && Date.now() < until) await sleep(250);
  await shot('4-driving');
  // The 3D view's scale, which the page picks from its frame times: at most 2 pixels to a CSS
  // pixel (2/3 of the screen's at ratio 3), and not below half of that.
  const scale = Number(await query(page, 'render-scale'));
  assert.ok(scale >= 0.35 && scale <= 2 / 3 + 0.001, `render scale ${scale}`);
  const end = await vector(`position ${car}`);
  const turned = Number(await query(page, `euler.y ${car}`));
  await touchEnd(watch.cdp, [{ id: 1, ...gas }]);
  await touchEnd(watch.cdp);

  const moved = Math.hypot(end[0] - start[0], end[2] - start[2]);
  assert.ok(turning > 0, `the wheel did not turn: ${turning}`);
  assert.ok(moved > 2, `the car moved ${moved.toFixed(2)} m with the gas held`);
  const change = ((turned - heading + 540) % 360) - 180;
  assert.ok(Math.abs(change) > 5, `the car's heading changed by ${change.toFixed(1)} degrees while steering`);
  assert.deepEqual(watch.errors, []);
});

test('the draw list tells what the 3D view drew, only once asked for', async () => {
  const page = watch.page;
  // Nothing is kept before the first call.
  assert.equal(await page.evaluate(() => globalThis.sitework.drawList()), null);
  await page.waitForFunction(() => globalThis.sitework.drawList() !== null, { timeout: 10000 });
  // Read between two frames, with the values of that same frame.
  const read = () => page.evaluate(() => ({
    list: globalThis.sitework.drawList(),
    car: globalThis.sitework.query('position @Gamemanager.car').split(' ').map(Number),
    scale: Number(globalThis.sitework.query('render-scale')),
    canvas: [document.querySelector('canvas').width, document.querySelector('canvas').height],
  }));
  const first = await read();
  await sleep(300);
  const { list, car, scale, canvas } = await read();
  assert.ok(list.frame > first.list.frame, `frame ${list.frame} after ${first.list.frame}`);
  // The view's own buffer: the canvas at the render scale (read as printed, so within a pixel).
  [list.width, list.height].forEach((n, i) =>
    assert.ok(Math.abs(n - canvas[i] * scale) <= 1, `3D view ${list.width}x${list.height} of ${canvas} at ${scale}`));
  assert.ok([2048, 1024].includes(list.shadow.mapSize), `shadow map ${list.shadow.mapSize}`);
  // The car's parts stand where the car is (a matrix's translation is its last column).
  const near = list.items.filter((item) => Math.hypot(item.model[12] - car[0], item.model[14] - car[2]) < 3);
  assert.ok(near.some((item) => item.castsShadow && !item.blended), `no solid caster at the car ${car}`);
  for (const item of list.items) assert.ok(['box', 'cylinder', 'sphere', 'plane', 'cone', 'wedge'].includes(item.primitive));

  const assets = await page.evaluate(() => globalThis.sitework.sceneAssets());
  assert.deepEqual(Object.keys(assets.primitives).sort(), ['box', 'cone', 'cylinder', 'plane', 'sphere', 'wedge']);
  assert.equal(assets.surfaces.length, 9);
  for (const s of assets.surfaces) assert.equal(Buffer.from(s.grey, 'base64').length, assets.textureSize ** 2);
  assert.ok(list.items.every((item) => item.surface >= 0 && item.surface < assets.surfaces.length));
  assert.deepEqual(watch.errors, []);
});

// In the level: the page's own account of its memory (window.sitework.memory()) adds up, and
// the page keeps no second copy of the sprite atlas: not its file, not the downloaded package
// it came in, not the whole picture on the heap while it was uploaded.
test('the memory report accounts for the level', async () => {
  const page = watch.page;
  const report = await page.evaluate(() => globalThis.sitework.memory());
  const canvas = await page.evaluate(() => [document.querySelector('canvas').width, document.querySelector('canvas').height]);
  assert.deepEqual(report['start-up'].map((s) => s.step),
    ['command line', 'registry', 'world', 'scenario', 'scenes', 'store', 'front end', 'drawing', 'run', 'first scene',
      'first frame']);
  const { heap, graphics, owners } = report;
  assert.ok(heap['in-use'] > 0 && heap['in-use'] + heap.free <= heap.reach + 4096, JSON.stringify(heap));
  assert.ok(report['static-and-stack'] + heap.reach <= report['wasm-memory'], JSON.stringify(report));
  assert.equal(graphics.canvas, canvas[0] * canvas[1] * 4);
  assert.ok([2048, 1024].some((side) => graphics['shadow map'] === side * side * 4), `shadow map ${graphics['shadow map']}`);
  assert.equal(graphics['kept shadow map'], graphics['shadow map'], 'the kept shadow map is as large as the shadow map');
  for (const kind of ['3D view buffer', 'sprite atlas', 'text pages', 'meshes and instances'])
    assert.ok(graphics[kind] > 0, `${kind}: ${graphics[kind]}`);
  assert.ok(owners['physics (Bullet)'] > 0 && owners['store (SQLite)'] > 0, JSON.stringify(owners));
  assert.ok(report.files.buffers < 2e6, `the in-memory files keep ${report.files.buffers} bytes of buffers`);
  const step = (name) => report['start-up'].find((s) => s.step === name).heap.reach;
  const atlasPeak = step('drawing') - step('front end');
  assert.ok(atlasPeak < 2e6, `the heap grew ${atlasPeak} bytes while the renderer was made`);
});

test('a reload finds the progress kept', async () => {
  // The player switches to the touch buttons in the level, and reloads the page 200 ms later;
  // the profile typed in the menu was stored before.
  const page = watch.page;
  assert.notEqual(await query(page, 'pref int control'), '1');
  await tap(watch, 'Canvas/ControlChoice/btnon');
  await until(page, 'pref int control', (v) => v === '1', 5);
  await sleep(200);
  await page.reload();
  await toMenu(watch);
  assert.equal(await query(page, 'pref int control'), '1');
  assert.equal(await query(page, 'shown Canvas/ControlPanel/ButtonsButton/Selected'), 'true');
  assert.equal(await query(page, 'pref string Name'), 'Ann');
  assert.equal(await query(page, 'pref string Age'), '12');
  assert.deepEqual(watch.errors, []);
});

test('the page hidden and shown again shows an app-open ad', async () => {
  const page = watch.page;
  await until(page, 'field AdmobManager._appOpenAd', (v) => v !== 'none', 30);
  assert.equal(await query(page, 'sdk open'), 'none');
  // Another tab in front hides the game's page, as switching apps does on a phone; bringing the
  // game back shows it again, and the app-open ad it held comes up.
  // The app hears that it went away while the page is hidden (which runs no frames), not only
  // when it comes back.
  const other = await browser.newPage();
  await other.bringToFront();
  await until(page, 'sdk foreground', (v) => v === 'false', 5);
  assert.equal(await page.evaluate(() => document.visibilityState), 'hidden');
  await page.bringToFront();
  await until(page, 'sdk foreground', (v) => v === 'true', 5);
  await until(page, 'sdk open', (v) => v === 'app_open', 5);
  await until(page, 'field AdmobManager.isShowingAppopen', (v) => v === 'true', 5);  // told a frame later
  await shot('5-app-open-ad');
  await settle(watch);
  assert.equal(await query(page, 'sdk open'), 'none');
  await other.close();
  assert.deepEqual(watch.errors, []);
});

test('?ad-test-mode=1 gives the ads test mode back', async () => {
  const page = watch.page;
  await page.goto(`${server.url}?ad-test-mode=1`);
  await until(page, 'field AdsController.TestMode', (v) => v === 'true', 30);
  await until(page, 'sdk last-unit app_open', (v) => v === 'ca-app-pub-3940256099942544/9257395921', 30);
  assert.deepEqual(watch.errors, []);
});
