// What a phone gives the game, in the page served as it ships (web/Caddyfile) at 844x390,
// ratio 3, touch, on a phone with a notch on the left and a home bar (safe-area insets left 34,
// bottom 16 through CDP): the first tap takes the page full screen and locks landscape, again
// after the player left full screen, and a press the game takes buzzes; every control of the first level lies inside the insets;
// the back button pauses the level and the page stays; over a full-screen ad the back button
// and Escape go to the ad; the screen is kept awake in the level, let go while hidden and asked
// again when shown.
//   node tests/web/phone.test.mjs [--page-dir DIR] [--out DIR]
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { after, before, test } from 'node:test';

import {
  closeAds, launch, openPage, options, query, screenshot, serveStatic, settle, tap, tapAt, toFirstLevel, toMenu,
  until,
} from './harness.mjs';

const o = options();
const notch = { left: 34, top: 0, right: 0, bottom: 16 };
let server, browser, watch;

// Records the page's requests to lock the orientation (headless chromium refuses them, as a
// desktop browser does; the page must take the refusal quietly) and to vibrate.
function recordLocks() {
  globalThis.__locks = [];
  globalThis.__buzzes = [];
  navigator.vibrate = (ms) => globalThis.__buzzes.push(ms) > 0;
  const original = screen.orientation.lock.bind(screen.orientation);
  screen.orientation.lock = (how) => {
    globalThis.__locks.push(how);
    return original(how);
  };
}

before(async () => {
  mkdirSync(o.out, { recursive: true });
  [server, browser] = await Promise.all([serveStatic(o.pageDir), launch(o)]);
  const cdp = await browser.target().createCDPSession();
  await cdp.send('Browser.grantPermissions', { origin: server.url.replace(/\/$/, ''), permissions: ['wakeLockScreen'] });
  watch = await openPage(browser);
  await watch.cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: notch });
  await watch.page.evaluateOnNewDocument(recordLocks);
});
after(async () => {
  await browser?.close();
  await server?.close();
});

const shot = (name) => screenshot(watch.page, join(o.out, `${name}.png`));
const fullScreen = () => watch.page.evaluate(() => document.fullscreenElement !== null);

test('the first tap goes full screen and locks landscape, and again after leaving', async () => {
  const { page } = watch;
  await page.goto(server.url);
  await toMenu(watch);  // the privacy notice's Accept is the first tap
  await page.waitForFunction(() => document.fullscreenElement !== null, { timeout: 5000 });
  await page.waitForFunction(() => globalThis.__locks.length === 1, { timeout: 5000 });
  await page.evaluate(() => document.exitFullscreen());
  await page.waitForFunction(() => document.fullscreenElement === null, { timeout: 5000 });
  await tapAt(watch, { x: 17, y: 200 });  // under the notch, where no control is: nothing reacts
  await page.waitForFunction(() => document.fullscreenElement !== null, { timeout: 5000 });
  assert.deepEqual(await page.evaluate(() => globalThis.__locks), ['landscape', 'landscape']);
  assert.ok(await fullScreen());
  // The Accept button's press buzzed; the tap under the notch, which took nothing, did not.
  assert.deepEqual(await page.evaluate(() => globalThis.__buzzes), [12]);
  assert.deepEqual(watch.errors, []);
});

test('the controls of the first level lie inside the safe area', async () => {
  const { page } = watch;
  await toFirstLevel(watch);
  await sleep(500);
  await shot('1-level-notch');
  const { width, height } = await page.evaluate(() => ({ width: innerWidth, height: innerHeight }));
  for (const control of ['Canvas/HUD/PauseBtn', 'Canvas/playerbtns/SteeringStyle/SteeringWheel',
    'Canvas/playerbtns/Pedals/Gas', 'Canvas/playerbtns/Pedals/Brake']) {
    const [x, y, w, h] = (await query(page, `screen-rect ${control}`)).split(' ').map(Number);
    assert.ok(x >= notch.left - 0.5 && y >= notch.top - 0.5 && x + w <= width - notch.right + 0.5 &&
      y + h <= height - notch.bottom + 0.5, `${control} at ${x} ${y} ${w} ${h}`);
  }
  // The layout check, which knows the insets the page gave the game, finds every control clear.
  assert.equal(await query(page, 'layout'), '0');
  // The game draws and takes taps where it says its controls are: the pause button, moved clear
  // of the notch, answers a tap at its reported centre.
  await tap(watch, 'Canvas/HUD/PauseBtn');
  await until(page, 'shown @Gamemanager.pausepanel', (v) => v === 'true', 10);
  await closeAds(watch);  // the interstitial a pause may bring
  await tap(watch, 'Canvas/pausepanel/Resume');
  await until(page, 'shown @Gamemanager.pausepanel', (v) => v === 'false', 10);
  await settle(watch);
  assert.deepEqual(watch.errors, []);
});

test('the screen is kept awake in the level, let go while hidden, asked again when shown', async () => {
  const { page } = watch;
  const held = () => page.evaluate(() => Module.siteworkWakeLock());
  await page.waitForFunction(() => Module.siteworkWakeLock(), { timeout: 5000 });
  const other = await browser.newPage();
  await page.waitForFunction(() => !Module.siteworkWakeLock(), { timeout: 5000 });
  await other.close();
  await page.bringToFront();
  await page.waitForFunction(() => Module.siteworkWakeLock(), { timeout: 5000 });
  assert.equal(await held(), true);
  await settle(watch);  // the app-open ad of the return, if one came
  assert.deepEqual(watch.errors, []);
});

test('the back button pauses the level and the page stays', async () => {
  const { page } = watch;
  const url = page.url();
  for (let round = 0; round < 2; ++round) {
    await page.goBack();
    await until(page, 'shown @Gamemanager.pausepanel', (v) => v === 'true', 10);
    assert.equal(page.url(), url);
    assert.equal(await query(page, 'scene'), 'GamePlay');
    if (round === 0) await shot('2-back-paused');
    // Resume is a tap, which puts the page's history entry back for the next press of back.
    await closeAds(watch);  // the interstitial a pause may bring
    await tap(watch, 'Canvas/pausepanel/Resume');
    await until(page, 'shown @Gamemanager.pausepanel', (v) => v === 'false', 10);
    await settle(watch);
  }
  assert.deepEqual(watch.errors, []);
});

// A pause brings an interstitial when one is loaded: the test pauses until one is up.
async function pauseUnderAnAd(page) {
  for (let tries = 0; tries < 4; ++tries) {
    await tap(watch, 'Canvas/HUD/PauseBtn');
    await until(page, 'shown @Gamemanager.pausepanel', (v) => v === 'true', 10);
    try {
      return await until(page, 'sdk open', (v) => v !== 'none', 5);
    } catch (e) {
      await tap(watch, 'Canvas/pausepanel/Resume');  // no ad this time
      await until(page, 'shown @Gamemanager.pausepanel', (v) => v === 'false', 10);
      await settle(watch);
    }
  }
  throw new Error('no full-screen ad came with four pauses');
}

test('over a full-screen ad the back button and Escape go to the ad, not to the game', async () => {
  const { page } = watch;
  const url = page.url();
  for (const [how, press] of [['back', () => page.goBack()], ['Escape', () => page.keyboard.press('Escape')]]) {
    const ad = await pauseUnderAnAd(page);
    assert.match(ad, /interstitial/, `${how}: the ad a pause brings`);
    await press();
    await until(page, 'sdk open', (v) => v === 'none', 10);
    // The game beneath heard nothing: its pause panel is still up, and the page stayed.
    await sleep(300);
    assert.equal(await query(page, 'shown @Gamemanager.pausepanel'), 'true', how);
    assert.equal(page.url(), url, how);
    await tap(watch, 'Canvas/pausepanel/Resume');
    await until(page, 'shown @Gamemanager.pausepanel', (v) => v === 'false', 10);
    await settle(watch);
  }
  assert.deepEqual(watch.errors, []);
});
