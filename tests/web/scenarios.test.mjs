// Scenario files played in the page through ?scenario=PATH: the records on the console, the
// lines on stderr and the exit code must be the native program's for the same file, byte for
// byte. A few files that between them cover the menu, a level with driving and contacts, the
// app leaving and coming back, an expectation failing and a bad file.
//   node tests/web/scenarios.test.mjs [--page-dir DIR] [--native FILE] [--out DIR]
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, dirname, join } from 'node:path';
import { after, before, test } from 'node:test';
import { promisify } from 'node:util';

import { exitCode, launch, openPage, options, serve, sourceDir } from './harness.mjs';

const scenarios = [
  'levels/pause.scn',
  'machines/crane_wheels.scn',
  'ads/appopen_shown.scn',
  'desktop/screenshot_headless.scn', // exit 1: no window to take it from
  'ads/bad_network_command.scn', // exit 2: refused when the file is read
];

const o = options();
let server, browser;
before(async () => {
  mkdirSync(o.out, { recursive: true });
  [server, browser] = await Promise.all([serve(o.pageDir), launch(o)]);
});
after(async () => {
  await browser?.close();
  server?.close();
});

// The native program on the same file, run from the file's folder as the scenario tests run it.
async function native(file) {
  const data = mkdtempSync(join(tmpdir(), 'sitework-web-'));
  try {
    const run = await promisify(execFile)(o.native, ['--scenario', basename(file), '--data-dir', join(data, 'data')], {
      cwd: join(sourceDir, 'tests/scenarios', dirname(file)),
      maxBuffer: 64 << 20,
    }).then((r) => ({ ...r, code: 0 }), (e) => (typeof e.code === 'number' ? e : Promise.reject(e)));
    return { stdout: run.stdout, stderr: run.stderr, code: run.code };
  } finally {
    rmSync(data, { recursive: true, force: true });
  }
}

async function inPage(file) {
  const watch = await openPage(browser);
  try {
    await watch.page.goto(`${server.url}index.html?scenario=${encodeURIComponent(`tests/scenarios/${file}`)}`);
    const code = await exitCode(watch.page);
    const lines = (type) => watch.console.filter((m) => m.type === type).map((m) => `${m.text}\n`).join('');
    return { stdout: lines('log'), stderr: lines('warn'), code, errors: watch.errors };
  } finally {
    await watch.page.close();
  }
}

for (const file of scenarios) {
  test(file, async () => {
    const [want, got] = await Promise.all([native(file), inPage(file)]);
    writeFileSync(join(o.out, `${file.replaceAll('/', '_')}.page.txt`), got.stdout + got.stderr);
    assert.deepEqual(got.errors, [], 'the page logged errors');
    assert.equal(got.code, want.code, 'exit code');
    assert.equal(got.stderr, want.stderr, 'stderr');
    assert.equal(got.stdout, want.stdout, 'records');
  });
}

test('a scenario from another site or with options the page does not take is refused', async () => {
  for (const [search, message] of [
    ['scenario=https://example.invalid/x.scn', 'sitework: https://example.invalid/x.scn: not a file of this site'],
    ['scenario=tests/scenarios/shell/quit.scn&args=--data-dir%20/x', 'sitework: the page takes --fps, --seed and --screen, not --data-dir'],
    ['scenario=tests/scenarios/no-such.scn', 'sitework: tests/scenarios/no-such.scn: cannot fetch the scenario (HTTP 404)'],
    // Words that name a property of every JavaScript object are options like any other.
    ...['toString', '__proto__', 'constructor', 'hasOwnProperty'].map((word) =>
      [`scenario=tests/scenarios/shell/quit.scn&args=${word}`, `sitework: the page takes --fps, --seed and --screen, not ${word}`]),
    [`scenario=tests/scenarios/shell/quit.scn&args=--${'x'.repeat(100)}`,
      `sitework: the page takes --fps, --seed and --screen, not --${'x'.repeat(58)}...`],
  ]) {
    const watch = await openPage(browser);
    await watch.page.goto(`${server.url}index.html?${search}`);
    assert.equal(await exitCode(watch.page), 2, search);
    assert.deepEqual(watch.console.filter((m) => m.type === 'warn').map((m) => m.text), [message], search);
    await watch.page.close();
  }
});
