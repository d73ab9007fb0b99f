// An opt-in trace of the input the tests send the browser (SITEWORK_INPUT_TRACE, off by default):
// every CDP Input call with the time the browser took to acknowledge it, and, when one is held
// back, what the browser was doing then: whether the page's main thread answers, which of the
// browser's processes are alive (the GPU process above all), chromium's last stderr lines and
// the page's last console messages. It exists to tell a stall in the browser from one in the page
// or in the test driver, the kind of fault that cannot be reproduced at will. Its readings of
// the browser's processes also serve the harness's diagnosis of a held touch, traced or not.
//   SITEWORK_INPUT_TRACE=1      lines to stderr
//   SITEWORK_INPUT_TRACE=FILE   lines appended to FILE (several runs can share one)
import { appendFileSync, readdirSync, readFileSync } from 'node:fs';
import { basename } from 'node:path';
import { monitorEventLoopDelay } from 'node:perf_hooks';
import { setTimeout as sleep } from 'node:timers/promises';

const setting = process.env.SITEWORK_INPUT_TRACE || '';
export const tracing = setting !== '' && setting !== '0';

// A call not acknowledged in this time has the browser's state taken (the call goes on waiting).
const kStallAfter = 5000;
const kStderrLines = 300;

// The driver's own event loop: a starved test process would make every call look late.
let loopDelay;
function driverLag() {
  if (!loopDelay) return null;
  const lag = { maxMs: Math.round(loopDelay.max / 1e6), p99Ms: Math.round(loopDelay.percentile(99) / 1e6) };
  loopDelay.reset();
  return lag;
}

export function record(entry) {
  if (!tracing) return;
  const line = JSON.stringify({ at: new Date().toISOString(), test: basename(process.argv[1] || ''), pid: process.pid, ...entry });
  if (setting === '1') process.stderr.write(`input-trace ${line}\n`);
  else appendFileSync(setting, `${line}\n`);
}

// Chromium's stderr, its last lines kept with the time each came (puppeteer reads the pipe all
// along, so a second reader misses nothing and blocks nothing).
export function watchBrowser(browser) {
  if (!tracing) return;
  if (!loopDelay) {
    loopDelay = monitorEventLoopDelay({ resolution: 20 });
    loopDelay.enable();
  }
  const lines = [];
  let partial = '';
  browser.process()?.stderr?.on('data', (chunk) => {
    const parts = (partial + chunk).split('\n');
    partial = parts.pop();
    for (const text of parts) if (text.trim()) lines.push(`${new Date().toISOString()} ${text}`);
    if (lines.length > kStderrLines) lines.splice(0, lines.length - kStderrLines);
  });
  browser.siteworkStderr = lines;
  record({ event: 'browser', browserPid: browser.process()?.pid });
}

// The browser's processes as the system sees them: every descendant of the browser's own
// process, with its chromium type (--type=gpu-process, renderer, ...) and its state (R, S, D, Z).
export function processTree(rootPid) {
  const all = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      // Chromium rewrites its children's command lines into one string, so the type is searched.
      const cmdline = readFileSync(`/proc/${name}/cmdline`, 'utf8');
      const type = (cmdline.match(/--type=([a-z-]+)/) || [, 'browser'])[1];
      all.set(Number(name), { pid: Number(name), ppid: Number(fields[1]), state: fields[0], type });
    } catch (e) {
      // gone while listed
    }
  }
  const tree = [];
  const wanted = new Set([rootPid]);
  for (let grew = true; grew; ) {
    grew = false;
    for (const p of all.values()) {
      if (!wanted.has(p.pid) && wanted.has(p.ppid)) {
        wanted.add(p.pid);
        grew = true;
      }
    }
  }
  for (const pid of wanted) if (all.has(pid)) tree.push(all.get(pid));
  return tree;
}

// A process's threads with what each did in one second: its state and the CPU time it used (a
// thread that waits on a lock or a pipe uses none). Tells a GPU process that is starved or stuck
// from one that is busy. Empty when the process is gone.
export async function threadProgress(pid) {
  const sample = () => {
    const threads = new Map();
    try {
      for (const tid of readdirSync(`/proc/${pid}/task`)) {
        try {
          const stat = readFileSync(`/proc/${pid}/task/${tid}/stat`, 'utf8');
          const name = stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')'));
          const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
          threads.set(tid, { name, state: f[0], ticks: Number(f[11]) + Number(f[12]) });
        } catch (e) {
          // a thread that ended meanwhile
        }
      }
    } catch (e) {
      // the process is gone
    }
    return threads;
  };
  const before = sample();
  await sleep(1000);
  // Linux counts CPU time in hundredths of a second.
  return [...sample()].map(([tid, t]) => ({
    name: t.name, tid, state: t.state, cpuMs: (t.ticks - (before.get(tid)?.ticks ?? t.ticks)) * 10,
  }));
}

function within(promise, ms) {
  return Promise.race([promise, sleep(ms).then(() => ({ late: true }))]);
}

// What the browser is doing while an input call waits.
export async function browserState(watch) {
  const state = {};
  const started = Date.now();
  const answer = await within(
    watch.cdp.send('Runtime.evaluate', { expression: 'performance.now()', returnByValue: true }).then(
      () => ({ ms: Date.now() - started }), (e) => ({ error: e.message })), 5000);
  state.mainThread = answer.late ? 'no answer in 5 s' : answer.error ? `failed: ${answer.error}` : `answered in ${answer.ms} ms`;
  const browser = watch.browser;
  const pid = browser?.process()?.pid;
  if (pid) state.processes = processTree(pid);
  try {
    const session = await within(browser.target().createCDPSession(), 5000);
    if (session.late) {
      state.processInfo = 'the browser did not open a session in 5 s';
    } else {
      const info = await within(session.send('SystemInfo.getProcessInfo'), 5000);
      state.processInfo = info.late ? 'no answer in 5 s' : info.processInfo.map((p) => `${p.type} ${p.id} cpu ${p.cpuTime.toFixed(1)} s`);
      session.detach().catch(() => {});
    }
  } catch (e) {
    state.processInfo = `failed: ${e.message}`;
  }
  const gpu = state.processes?.find((p) => p.type === 'gpu-process');
  state.gpuProcess = gpu ? `pid ${gpu.pid}, state ${gpu.state}` : 'none';
  if (gpu) state.gpuThreads = (await threadProgress(gpu.pid)).map((t) => `${t.name}/${t.tid} ${t.state} ${t.cpuMs} ms`);
  const stderr = browser?.siteworkStderr || [];
  state.stderrNotable = stderr.filter((l) => /gpu|watchdog|context lost|crash|lost|oom|killed/i.test(l)).slice(-30);
  state.stderrLast = stderr.slice(-20);
  state.console = watch.console.slice(-20).map((m) => `${m.at || ''} ${m.type}: ${m.text}`);
  state.driverLag = driverLag();
  return state;
}

// `send` for the input calls of a CDP session, timed: each call's acknowledgement is recorded,
// and a call held back for more than a few seconds has the browser's state recorded as well.
// Calls still open are listed with each record, so that overlapping sequences show.
export function traceInput(watch, session) {
  if (!tracing || session.siteworkTraced) return;
  session.siteworkTraced = true;
  const send = session.send.bind(session);
  const open = watch.openInput || (watch.openInput = new Set());
  session.send = (method, params, ...rest) => {
    if (!method.startsWith('Input.')) return send(method, params, ...rest);
    const call = { method, type: params?.type, points: params?.touchPoints?.map((p) => p.id), sentAt: Date.now() };
    const openBefore = [...open].map((c) => `${c.method} ${c.type || ''} ${Date.now() - c.sentAt} ms`);
    open.add(call);
    const stall = setTimeout(async () => {
      record({ event: 'stall', ...call, waitedMs: Date.now() - call.sentAt, state: await browserState(watch) });
    }, kStallAfter);
    const sent = send(method, params, ...rest);
    const done = (outcome) => {
      clearTimeout(stall);
      open.delete(call);
      record({ event: 'input', method, type: call.type, points: call.points, ackMs: Date.now() - call.sentAt, outcome,
        openBefore: openBefore.length ? openBefore : undefined, driverLag: driverLag() });
    };
    sent.then(() => done('ok'), (e) => done(`failed: ${e.message}`));
    return sent;
  };
}
