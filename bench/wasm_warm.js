// Plays the WebAssembly build's program several times in one Node process and prints the wall
// milliseconds of each play, one a line, on standard error. V8 keeps a module's compiled code for
// as long as the process lives, so from the second play on, the program starts from code that is
// already compiled and optimised: the plays after the first measure the game's own speed, without
// the one-off compiling that a fresh process pays for.
// Usage: node --no-experimental-fetch bench/wasm_warm.js SITEWORK_JS PLAYS ARGS...
// Each play gets ARGS as its command line; a --data-dir in them is emptied before each play.
'use strict';
const fs = require('fs');
const path = require('path');
const vm = require('vm');

const [script, playsText, ...args] = process.argv.slice(2);
const plays = Number(playsText);
if (!script || !(plays >= 1)) {
  process.stderr.write('usage: wasm_warm.js SITEWORK_JS PLAYS ARGS...\n');
  process.exit(2);
}
const dataDir = args.includes('--data-dir') ? args[args.indexOf('--data-dir') + 1] : null;

// The script as Node would load it, but with a Module object of ours: each play is a new
// instance of the same module, with its own memory.
const file = path.resolve(script);
const load = vm.runInThisContext(
  `(function (Module, require, module, __filename, __dirname) {${fs.readFileSync(file, 'utf8')}\n})`,
  { filename: file });

for (let play = 1; play <= plays; ++play) {
  if (dataDir) fs.rmSync(dataDir, { recursive: true, force: true });
  let status = null;
  const module = {
    arguments: args,
    // The runtime stays up after main returns: shutting it down would close the process's own
    // standard streams, which the next play writes to.
    noExitRuntime: true,
    quit(code, reason) {
      status = code;
      throw reason;
    },
  };
  const start = process.hrtime.bigint();
  try {
    load(module, require, undefined, file, path.dirname(file));
  } catch (e) {
    if (status === null) throw e;
  }
  const ms = Number(process.hrtime.bigint() - start) / 1e6;
  if (status !== 0) {
    process.stderr.write(`wasm_warm: play ${play} exited with ${status}\n`);
    process.exit(status || 1);
  }
  process.stderr.write(`${ms.toFixed(3)}\n`);
}
