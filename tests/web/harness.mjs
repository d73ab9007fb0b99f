// What the browser tests and benchmarks share: the page served from this machine, Debian's
// chromium driven by puppeteer-core (it downloads no browser), a phone's viewport, the console
// watched for errors, taps and drags as CDP touch events, the page's query hook, and screenshots
// checked for content.
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { createReadStream, existsSync, mkdtempSync, rmSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';

import puppeteer from 'puppeteer-core';

import { processTree, threadProgress, traceInput, tracing, watchBrowser } from './input_trace.mjs';

export const sourceDir = resolve(new URL('../..', import.meta.url).pathname);

// The options every test and benchmark takes: --page-dir DIR (the built page, default
// build/web), --out DIR (screenshots and logs), --native FILE (the native sitework),
// --built DIR (the WebAssembly build's sitework-web.js, .wasm and .data, which the page was
// packed from) and --chromium FILE.
export function options(argv = process.argv.slice(2)) {
  const o = {
    pageDir: join(sourceDir, 'build/web'),
    out: join(sourceDir, 'build/web-tests'),
    native: join(sourceDir, 'build/release/app/sitework'),
    built: join(sourceDir, 'build/wasm/app'),
    chromium: process.env.CHROMIUM || '/usr/bin/chromium',
  };
  for (let i = 0; i < argv.length; i += 2) {
    const key = {
      '--page-dir': 'pageDir', '--out': 'out', '--native': 'native', '--chromium': 'chromium', '--built': 'built',
    }[argv[i]];
    if (!key || argv[i + 1] === undefined) throw new Error(`unknown option ${argv[i]}`);
    o[key] = resolve(argv[i + 1]);
  }
  if (!existsSync(join(o.pageDir, 'index.html')))
    throw new Error(`${o.pageDir}/index.html is missing: build the page first (scripts/web.sh --build-only)`);
  return o;
}

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.wasm': 'application/wasm', '.json': 'application/json', '.data': 'application/octet-stream',
  '.png': 'image/png', '.css': 'text/css', '.ttf': 'font/ttf', '.svg': 'image/svg+xml',
  '.scn': 'text/plain; charset=utf-8', '.txt': 'text/plain; charset=utf-8',
};

// Serves the page's folder at / and the source tree's scenario files at /tests/scenarios/, on a
// free port of the loopback address, and any more folders given as [prefix, folder] pairs. Only
// files under those folders are ever sent.
export async function serve(pageDir, more = []) {
  const roots = [...more, ['/tests/scenarios/', join(sourceDir, 'tests/scenarios')], ['/', pageDir]];
  const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    const [prefix, root] = roots.find(([p]) => path.startsWith(p));
    let file = normalize(join(root, path.slice(prefix.length)));
    if (file !== root && !file.startsWith(root + sep)) file = null;
    if (file && existsSync(file) && statSync(file).isDirectory()) file = join(file, 'index.html');
    if (!file || !existsSync(file)) {
      response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
      return;
    }
    response.writeHead(200, {
      'Content-Type': types[extname(file)] || 'application/octet-stream',
      'Content-Length': statSync(file).size,
      'Cache-Control': 'no-cache',
    });
    createReadStream(file).pipe(response);
  });
  server.listen(0, '127.0.0.1');
  await once(server, 'listening');
  return { url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close() };
}

// The page as a host serves it: Debian's caddy with the project's web/Caddyfile (precompressed
// files, cache headers by path) on a free port of the loopback address, serving `root`.
// Several test runs share the machine, so the port is one the system has just handed out;
// should another program take it first, a new one is tried.
export async function serveStatic(root, { port: wanted = 0 } = {}) {
  const home = mkdtempSync(join(tmpdir(), 'sitework-caddy-'));  // caddy's own files, per server
  for (let attempt = 1; ; ++attempt) {
    const free = createServer();
    free.listen(wanted, '127.0.0.1');
    await once(free, 'listening');
    const port = free.address().port;
    await new Promise((done) => free.close(done));
    const caddy = spawn('caddy', ['run', '--adapter', 'caddyfile', '--config', join(sourceDir, 'web/Caddyfile')], {
      env: { ...process.env, SITEWORK_PAGE: root, PORT: String(port), HOME: home, XDG_CONFIG_HOME: home, XDG_DATA_HOME: home },
      stdio: ['ignore', 'ignore', 'pipe'],
    });
    let log = '';
    caddy.stderr.on('data', (chunk) => { log += chunk; });
    const url = `http://127.0.0.1:${port}/`;
    const up = await waitForServer(url, caddy);
    if (up) {
      return {
        url,
        port,
        close: async () => {
          caddy.kill();
          if (caddy.exitCode === null) await once(caddy, 'exit');
          rmSync(home, { recursive: true, force: true });
        },
      };
    }
    caddy.kill();
    if (attempt === 3) throw new Error(`caddy did not serve on ${url}: ${log}`);
  }
}

async function waitForServer(url, child) {
  for (let i = 0; i < 100 && child.exitCode === null; ++i) {
    try {
      if ((await fetch(url, { method: 'HEAD' })).status < 500) return true;
    } catch (e) {
      // not listening yet
    }
    await sleep(50);
  }
  return false;
}

// Headless chromium with WebGL2 on the software renderer. extraArgs: more switches (the frame
// benchmark lifts the frame-rate cap).
export async function launch(o, extraArgs = []) {
  const browser = await puppeteer.launch({
    executablePath: o.chromium,
    headless: true,
    // Root needs --no-sandbox; SwiftShader through ANGLE gives WebGL2 without a GPU.
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--mute-audio',
      '--autoplay-policy=user-gesture-required', ...extraArgs],
    protocolTimeout: 120000,
    dumpio: !!process.env.SITEWORK_DUMPIO,
  });
  watchBrowser(browser);
  return browser;
}

// A phone held in landscape: 844x390 CSS pixels at 3 device pixels each, touch only.
export const phone = { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true };

// A tab whose console is kept. Errors (console.error, uncaught exceptions, failed requests)
// are collected in `errors`; tests end by checking it is empty. `owner` is the browser or one of
// its contexts.
export async function openPage(owner, viewport = phone) {
  const page = await owner.newPage();
  await page.setViewport(viewport);
  const browser = typeof owner.process === 'function' ? owner : owner.browser();
  const watch = { page, browser, console: [], errors: [] };
  page.on('console', (m) => {
    watch.console.push({ type: m.type(), text: m.text(), at: new Date().toISOString() });
    if (m.type() === 'error') watch.errors.push(`console.error: ${m.text()}`);
  });
  page.on('pageerror', (e) => watch.errors.push(`uncaught: ${e.message}`));
  page.on('error', (e) => watch.errors.push(`the page crashed: ${e.message}`));
  page.on('requestfailed', (r) => watch.errors.push(`request failed: ${r.url()} ${r.failure()?.errorText}`));
  page.on('response', (r) => {
    if (r.status() >= 400) watch.errors.push(`HTTP ${r.status()}: ${r.url()}`);
  });
  watch.cdp = await page.createCDPSession();
  watchOfSession.set(watch.cdp, watch);
  if (tracing) {
    traceInput(watch, watch.cdp);
    // The keyboard's calls go through the page's own session, a driver internal: traced when
    // this version of the driver has it.
    if (typeof page._client === 'function') traceInput(watch, page._client());
  }
  return watch;
}

// window.sitework.query(EXPR) in the page: what `print EXPR` would print, or an Error.
export async function query(page, expression) {
  return page.evaluate((e) => globalThis.sitework.query(e), expression);
}

// Waits until test(value of EXPR) holds, querying every 50 ms; a target that does not resolve
// yet counts as not holding. Throws after `within` seconds with the last answer.
export async function until(page, expression, test, within = 20) {
  const deadline = Date.now() + within * 1000;
  let last;
  for (;;) {
    try {
      last = await query(page, expression);
      if (test(last)) return last;
    } catch (e) {
      last = e.message;
    }
    if (Date.now() > deadline) throw new Error(`${expression}: still ${JSON.stringify(last)} after ${within} s`);
    await sleep(50);
  }
}

// The centre of a widget in CSS pixels, from `screen-rect TARGET` ("x y w h", y down).
export async function centreOf(page, target) {
  const [x, y, w, h] = (await query(page, `screen-rect ${target}`)).split(' ').map(Number);
  return { x: x + w / 2, y: y + h / 2 };
}

// Touch points as CDP sends them; each finger keeps its id from down to up.
function point(finger, at) {
  return { x: at.x, y: at.y, id: finger, radiusX: 4, radiusY: 4, force: 1 };
}

// A touch the browser has not acknowledged in this time fails at once, saying what held it
// (`whyHeld`), rather than waiting for the driver's own timeout without a word. Tests of the
// harness itself shorten it.
let touchAckWithin = 30000;
export function setTouchAckWithin(ms) {
  touchAckWithin = ms;
}
const watchOfSession = new WeakMap();  // a tab's CDP session -> its watch, for the diagnosis
const unanswered = Symbol('unanswered');

async function dispatchTouch(cdp, type, points) {
  const sent = cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  sent.catch(() => {});  // a late failure, after this one has been reported
  let timer;
  const late = new Promise((resolve) => { timer = setTimeout(() => resolve(unanswered), touchAckWithin); });
  try {
    if ((await Promise.race([sent, late])) !== unanswered) return;
  } finally {
    clearTimeout(timer);
  }
  throw new Error(`a ${type} was not acknowledged in ${touchAckWithin / 1000} s: ${await whyHeld(cdp)}`);
}

// What holds a touch back, in the order the browser needs them to acknowledge one: a page shown
// (the browser keeps the touches of a page in the background until it is shown again), its main
// thread free (it runs the page's handlers), and the GPU process running (it routes every touch:
// while it does not run, no touch is acknowledged, on any page).
async function whyHeld(cdp) {
  const answer = await Promise.race([
    cdp.send('Runtime.evaluate', { expression: 'document.visibilityState', returnByValue: true }).then(
      (r) => r.result.value, () => null),
    sleep(5000).then(() => null)]);
  if (answer === null) return "the page's main thread does not answer either: the page is blocked";
  if (answer !== 'visible') return `the page is ${answer}: the browser holds touches until it is shown again`;
  const browser = watchOfSession.get(cdp)?.browser;
  const gpu = browser?.process() && processTree(browser.process().pid).find((p) => p.type === 'gpu-process');
  if (gpu) {
    const threads = await threadProgress(gpu.pid);
    if (threads.length && threads.every((t) => t.state === 'T' || t.cpuMs === 0)) {
      return `the page answers, but the GPU process (pid ${gpu.pid}) did not run for a second ` +
        '(stopped, or every thread waiting): the browser holds every touch until it runs';
    }
  }
  return "the page's main thread answers, the page is shown and the GPU process runs: the browser held the touch back";
}

export async function touchStart(cdp, fingers) {
  await dispatchTouch(cdp, 'touchStart', fingers.map((f) => point(f.id, f)));
}
export async function touchMove(cdp, fingers) {
  await dispatchTouch(cdp, 'touchMove', fingers.map((f) => point(f.id, f)));
}
// Lifts the given fingers; `held` are those that stay down (CDP lists the points still touching).
export async function touchEnd(cdp, held = []) {
  await dispatchTouch(cdp, 'touchEnd', held.map((f) => point(f.id, f)));
}

// A finger's tap at a point in CSS pixels: down, a short hold, up, as a person taps.
export async function tapAt(watch, at) {
  await touchStart(watch.cdp, [{ id: 1, ...at }]);
  await sleep(60);
  await touchEnd(watch.cdp);
  return at;
}

// A tap at the centre of TARGET.
export async function tap(watch, target) {
  return tapAt(watch, await centreOf(watch.page, target));
}

// The Close button of the simulated network's full-screen ad, where the page draws it: centred,
// 150 to 250 units below the middle of the screen, a unit being the screen's size over 1920x1080
// (app/render/ads_view.cpp). The ad is the front end's drawing, not a scene object, so it has
// no screen-rect; a player finds the button by looking, the test by its place.
async function adCloseButton(page) {
  const { w, h } = await page.evaluate(() => {
    const canvas = document.querySelector('canvas');
    return { w: canvas.clientWidth, h: canvas.clientHeight };
  });
  const unit = Math.min(w / 1920, h / 1080);
  return { x: w / 2, y: h / 2 + 200 * unit };
}

// Closes the full-screen ads that are up, as a player does, with their Close buttons (a
// rewarded one's shows once its reward is earned: tapped again until it closes). For screens
// that hold the game's time still (the pause panel), where settle would wait for ever.
export async function closeAds(watch, within = 30) {
  const deadline = Date.now() + within * 1000;
  while ((await query(watch.page, 'sdk open')) !== 'none') {
    if (Date.now() > deadline) throw new Error(`an ad was still open after ${within} s`);
    await tapAt(watch, await adCloseButton(watch.page));
    await sleep(900);
  }
}

// Waits, as a player waits, for what a tap set off to settle: the game's time running again
// (an ad's countdown holds it) and, when a full-screen ad opens, that ad closed with its Close
// button (a rewarded one's after its reward). Settled once both hold for half a second.
export async function settle(watch, within = 30) {
  const page = watch.page;
  const deadline = Date.now() + within * 1000;
  for (let calm = 0; calm < 5; ) {
    if (Date.now() > deadline) throw new Error(`the game did not settle in ${within} s`);
    await sleep(100);
    if ((await query(page, 'sdk open')) !== 'none') {
      // A rewarded ad shows its button once the reward is earned: tap again until it closes.
      await tapAt(watch, await adCloseButton(page));
      await sleep(900);
      calm = 0;
    } else if ((await query(page, 'timescale')) !== '1.000') {
      calm = 0;
    } else {
      ++calm;
    }
  }
}

// The number of distinct colours in a PNG, counted by the browser's own decoder in the page
// itself (a tab of its own would come to the front and hide the game).
export async function distinctColours(page, png) {
  return page.evaluate(async (b64) => {
    const image = new Image();
    image.src = `data:image/png;base64,${b64}`;
    await image.decode();
    const canvas = new OffscreenCanvas(image.width, image.height);
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const pixels = new Uint32Array(context.getImageData(0, 0, image.width, image.height).data.buffer);
    return new Set(pixels).size;
  }, Buffer.from(png).toString('base64'));
}

// Saves a screenshot of the page to FILE and checks it shows something: more than a few
// distinct colours (a blank or single-colour canvas has one or two).
export async function screenshot(page, file, atLeast = 16) {
  const png = await page.screenshot({ path: file, type: 'png' });
  const colours = await distinctColours(page, png);
  if (colours < atLeast) throw new Error(`${file}: ${colours} distinct colours, a blank page`);
  return colours;
}

// Waits for window.siteworkExit to be set (a scenario played in the page has ended).
export async function exitCode(page, within = 120) {
  await page.waitForFunction(() => globalThis.siteworkExit !== undefined, { timeout: within * 1000, polling: 50 });
  return page.evaluate(() => globalThis.siteworkExit);
}

// From launch to the main menu as a first-time player gets there: the splash and logo, the
// privacy notice accepted with a tap. onPrivacy runs while the notice is up (a screenshot).
export async function toMenu(watch, { onPrivacy } = {}) {
  const page = watch.page;
  await until(page, 'shown Canvas/PrivacyPanel/Window/AcceptButton', (v) => v === 'true', 30);
  if (onPrivacy) await onPrivacy();
  await tap(watch, 'Canvas/PrivacyPanel/Window/AcceptButton');
  await until(page, 'scene', (v) => v === 'Mainmanu', 15);
  await until(page, 'shown Canvas/LevelPanel/Level1', (v) => v === 'true', 5);
}

// The profile panel of the main menu answered as a player does, when it is up (it asks at every
// launch): a country, an avatar, the name and age typed, saved (the game stores them).
export async function answerProfile(watch, name = 'Ann', age = '12') {
  const page = watch.page;
  if ((await query(page, 'shown @Mainmanu.Profile')) !== 'true') return;
  await settle(watch);
  await tap(watch, 'Canvas/ProfilePanel/CountryPanel/Country1');
  await tap(watch, 'Canvas/ProfilePanel/CountryPanel/NextButton');
  await settle(watch);
  await until(page, 'shown Canvas/ProfilePanel/AvatarPanel/NextButton', (v) => v === 'true', 10);
  await tap(watch, 'Canvas/ProfilePanel/AvatarPanel/Avatar2');
  await tap(watch, 'Canvas/ProfilePanel/AvatarPanel/NextButton');
  await settle(watch);
  await until(page, 'shown Canvas/ProfilePanel/NamePanel/SaveButton', (v) => v === 'true', 10);
  await tap(watch, 'Canvas/ProfilePanel/NamePanel/NameField');
  await page.keyboard.type(name);
  await tap(watch, 'Canvas/ProfilePanel/NamePanel/AgeField');
  await page.keyboard.type(age);
  await tap(watch, 'Canvas/ProfilePanel/NamePanel/SaveButton');
  await settle(watch);
  await until(page, 'shown @Mainmanu.Profile', (v) => v === 'false', 10);
}

// From the main menu into the first level, driving: the profile panel answered, the first
// level's button, its intro skipped, the engine started, closing the ads that come up on the way.
export async function toFirstLevel(watch) {
  const page = watch.page;
  await answerProfile(watch);
  await tap(watch, 'Canvas/LevelPanel/Level1');
  await until(page, 'scene', (v) => v === 'GamePlay', 30);
  await settle(watch);
  await until(page, 'shown @Gamemanager.skipLevel1', (v) => v === 'true', 20);
  await tap(watch, 'Canvas/skipLevel1');
  await settle(watch);
  await until(page, 'shown Canvas/Start_engine', (v) => v === 'true', 20);
  await tap(watch, 'Canvas/Start_engine');
  await until(page, 'shown Canvas/playerbtns/Pedals/Gas', (v) => v === 'true', 10);
}
