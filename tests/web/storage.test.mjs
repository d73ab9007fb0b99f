// The saved progress in the browser when the browser's storage fails the page: a full quota, the
// site's data cleared while the game runs, records the page cannot use. Each time the player is
// told on the page's line, nothing is lost without a word, and what could be saved is saved once
// it can be. Each test plays in a fresh browser context of its own (its own storage).
//   node tests/web/storage.test.mjs [--page-dir DIR] [--out DIR]
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { after, before, test } from 'node:test';

import { answerProfile, launch, openPage, options, query, screenshot, serve, toMenu } from './harness.mjs';

const o = options();
let server, browser, origin;
before(async () => {
  mkdirSync(o.out, { recursive: true });
  [server, browser] = await Promise.all([serve(o.pageDir), launch(o)]);
  origin = new URL(server.url).origin;
});
after(async () => {
  await browser?.close();
  server?.close();
});

// A game in a browser context of its own, at the main menu.
async function freshGame() {
  const context = await browser.createBrowserContext();
  const watch = await openPage(context);
  watch.context = context;
  await watch.page.goto(server.url);
  await toMenu(watch);
  await waitFor(watch, (s) => s.copies >= 1 && !s.busy, 'the first copy');
  return watch;
}

// The page's storage state and its line, as the test reads them.
function storageState(page) {
  return page.evaluate(() => {
    const s = Module.siteworkStorage;
    const line = document.getElementById('storage-note');
    return {
      busy: s.busy, again: s.again, failing: s.failing, copies: s.copies, setAside: s.setAside,
      line: line && !line.classList.contains('hidden') ? line.textContent : '',
    };
  });
}

async function waitFor(watch, test, what, within = 20) {
  const deadline = Date.now() + within * 1000;
  for (;;) {
    const state = await storageState(watch.page);
    if (test(state)) return state;
    if (Date.now() > deadline) throw new Error(`${what}: not after ${within} s: ${JSON.stringify(state)}`);
    await sleep(100);
  }
}

// The records of the page's database, as {key: record}.
function records(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const opening = indexedDB.open('/data');
    opening.onerror = () => reject(opening.error);
    opening.onsuccess = () => {
      const t = opening.result.transaction(['FILE_DATA'], 'readonly');
      const files = t.objectStore('FILE_DATA');
      const keys = files.getAllKeys();
      const values = files.getAll();
      t.oncomplete = () => {
        const out = {};
        keys.result.forEach((key, i) => { out[String(key)] = values.result[i]; });
        opening.result.close();
        resolve(out);
      };
    };
  }));
}

// The player's profile answered and saved in the menu (stored settings).
async function saveProfile(watch, name) {
  await answerProfile(watch, name);
  assert.equal(await query(watch.page, 'pref string Name'), name);
}

// Chromium 156 keeps IndexedDB writes within an origin's quota set by CDP's
// Storage.overrideQuotaForOrigin no more (4 MB went in under a 15 KB quota), so the test makes
// the page's database full itself: every put refused with the browser's QuotaExceededError.
function fillTheQuota(page, full) {
  return page.evaluate((full) => {
    if (!globalThis.siteworkTestPut) {
      const put = IDBObjectStore.prototype.put;
      globalThis.siteworkTestPut = put;
      IDBObjectStore.prototype.put = function (...args) {
        if (globalThis.siteworkTestFull) throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
        return put.apply(this, args);
      };
    }
    globalThis.siteworkTestFull = full;
  }, full);
}

test('a full quota is told, and the progress is saved once there is room again', async () => {
  const watch = await freshGame();
  const page = watch.page;
  await fillTheQuota(page, true);
  await saveProfile(watch, 'Ann');
  // The copy ends (it never hangs busy) and the player reads why nothing is saved.
  const full = await waitFor(watch, (s) => s.failing !== '' && !s.busy, 'the failed copy');
  assert.match(full.line, /storage for the game is full: your progress is not being saved/);
  await screenshot(page, join(o.out, 'storage-full.png'));
  // Room again: the copies made every few seconds write what was pending, and say so.
  await fillTheQuota(page, false);
  const again = await waitFor(watch, (s) => s.failing === '' && !s.busy, 'the copy after space came back', 30);
  assert.equal(again.line, 'Your progress is saved again.');
  await page.reload();
  await toMenu(watch);
  assert.equal(await query(page, 'pref string Name'), 'Ann');
  assert.deepEqual(watch.errors, []);
  await watch.context.close();
});

test('the site\'s data cleared while the game runs is written back whole, and told', async () => {
  const watch = await freshGame();
  const page = watch.page;
  await watch.cdp.send('Storage.clearDataForOrigin', { origin, storageTypes: 'indexeddb' });
  const told = await waitFor(watch, (s) => s.line.includes('was cleared while it was open'), 'the line');
  assert.equal(told.failing, '');
  assert.ok('/data/settings.db' in (await records(page)), 'the store written back');
  // What is written after the clear is kept as well.
  await saveProfile(watch, 'Bea');
  const copies = (await storageState(page)).copies;
  await waitFor(watch, (s) => s.copies > copies && !s.busy, 'the copy after the write');
  await page.reload();
  await toMenu(watch);
  assert.equal(await query(page, 'pref string Name'), 'Bea');
  assert.deepEqual(watch.errors, []);
  await watch.context.close();
});

test('records the page cannot use are kept aside and told, and the game starts afresh', async () => {
  const watch = await freshGame();
  const page = watch.page;
  await saveProfile(watch, 'Cy');
  await waitFor(watch, (s) => s.failing === '' && !s.busy && s.copies >= 2, 'the copy of the profile');
  // The game closed, its records spoiled as another program or a damaged profile could leave
  // them: the store a folder, a string, a record without a mode; and the store's log a good
  // record of random bytes, which the store itself finds damaged.
  // (A page of the same site that leaves the storage alone: a scenario run.)
  await page.goto(`${server.url}index.html?scenario=tests/scenarios/shell/quit.scn`);
  const bad = {
    '/data/settings.db': { timestamp: 'date', mode: 0o40755 },
    '/data/notes': 'a string, not a record',
    '/data/outbox': { timestamp: 'date', contents: [1, 2, 3] },
  };
  await page.evaluate((bad) => new Promise((resolve, reject) => {
    const opening = indexedDB.open('/data');
    opening.onsuccess = () => {
      const t = opening.result.transaction(['FILE_DATA'], 'readwrite');
      for (const [key, value] of Object.entries(bad)) {
        const record = typeof value === 'string' ? value : { ...value, timestamp: new Date() };
        if (record.contents) record.contents = new Uint8Array(record.contents);
        t.objectStore('FILE_DATA').put(record, key);
      }
      const log = new Uint8Array(3 * 1048);
      crypto.getRandomValues(log);
      t.objectStore('FILE_DATA').put({ timestamp: new Date(), mode: 0o100600, contents: log }, '/data/settings.db-wal');
      t.oncomplete = () => { opening.result.close(); resolve(); };
      t.onabort = () => reject(t.error);
    };
    opening.onerror = () => reject(opening.error);
  }), bad);
  await page.goto(server.url);
  await toMenu(watch);
  const state = await waitFor(watch, (s) => s.copies >= 1 && !s.busy, 'a copy after the start');
  assert.equal(state.setAside, 3);
  assert.match(state.line, /could not be read; it is kept aside/);
  assert.match(state.line, /could not be used as it was/);
  assert.ok(watch.console.some((m) => /the log \/data\/settings.db-wal is damaged in its header/.test(m.text)));
  assert.equal(await query(page, 'pref string Name'), 'none');  // a fresh store
  assert.equal(state.failing, '');
  // Kept under keys of their own, as they were; the fresh store saved under its name.
  const stored = await records(page);
  const aside = Object.keys(stored).filter((k) => k.startsWith('aside:'));
  assert.deepEqual(aside.map((k) => stored[k].key).sort(), Object.keys(bad).sort());
  assert.equal(stored[aside.find((k) => stored[k].key === '/data/notes')].value, 'a string, not a record');
  assert.ok(stored['/data/settings.db'].contents instanceof Object);
  // Said once: the next launch finds nothing new to set aside.
  await page.reload();
  await toMenu(watch);
  assert.equal((await storageState(page)).setAside, 0);
  assert.deepEqual(watch.errors, []);
  await watch.context.close();
});

test('a query too long or holding a NUL is refused, and the game goes on', async () => {
  const context = await browser.createBrowserContext();
  const watch = await openPage(context);
  await watch.page.goto(server.url);
  await toMenu(watch);
  const refused = await watch.page.evaluate(() => ['x'.repeat(5e6), 'scene\0garbage'].map((q) => {
    try {
      return globalThis.sitework.query(q);
    } catch (e) {
      return e.message;
    }
  }));
  assert.equal(refused[0], `${'x'.repeat(60)}...: a query is at most 4096 characters long, this one 5000000`);
  assert.equal(refused[1], 'scene\\0garbage: a query holds no NUL character');
  assert.equal(await query(watch.page, 'scene'), 'Mainmanu');
  assert.deepEqual(watch.errors, []);
  await context.close();
});
