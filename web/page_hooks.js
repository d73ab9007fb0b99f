// The page's hooks for tests and tools, run before the game's module starts (linked with
// --pre-js). Two of them:
//   index.html?scenario=PATH  plays the scenario file fetched from PATH instead of the game, on
//     the virtual clock, as `sitework --scenario` does: its records go to the console one a line
//     (console.log; what the program writes to stderr goes to console.warn), and
//     window.siteworkExit holds the exit code once the run has ended. `&args=...` adds options
//     of the command line, the few that mean the same in the page: --fps N, --seed N,
//     --screen WxH. The run keeps its files in a fresh folder in memory: the player's stored
//     progress is never touched (window.sitework.scenario, set in this mode, tells the page's
//     own script to leave the store and the one-tab lock alone).
//   window.sitework.query(EXPR)  returns what `print EXPR` would print after "EXPR = " in the
//     live game, between frames; it throws an Error saying why when nothing can be read.
// window.sitework.memoryBytes() gives the size of the game's WebAssembly memory, for the
// benchmarks. window.sitework.drawList() gives what the 3D view drew in the last frame (the
// first call starts keeping it, and gives null until a frame has drawn), sceneAssets() the
// view's fixed content: for the peer benchmark, which draws the same with another renderer.
// window.sitework.memory() gives what the WebAssembly memory, the graphics memory and the
// page's in-memory files hold, by owner (docs/web.md).

(function () {
  var params = new URLSearchParams(location.search);
  var scenario = params.get('scenario');
  var api = (globalThis.sitework = globalThis.sitework || {});

  // A query is a line of the scenario language: a few dozen characters. A longer one could not be
  // handed to the game (its text goes through the module's small stack).
  var kMaxQuery = 4096;
  // At most 60 characters of what was given, as the program quotes input.
  function excerpt(text) {
    return text.length > 60 ? text.slice(0, 60) + '...' : text;
  }
  api.query = function (expression) {
    var text = String(expression);
    var shown = excerpt(text);
    if (text.length > kMaxQuery)
      throw new Error(shown + ': a query is at most ' + kMaxQuery + ' characters long, this one ' + text.length);
    if (text.indexOf('\0') >= 0) throw new Error(shown.replace(/\0/g, '\\0') + ': a query holds no NUL character');
    if (!runtimeInitialized) throw new Error(text + ': the game is not running yet');
    var answer = Module.ccall('sitework_query', 'string', ['string'], [text]);
    if (answer.charAt(0) !== '=') throw new Error(String(expression) + ': ' + answer.slice(1));
    return answer.slice(1);
  };
  api.memoryBytes = function () {
    return HEAP8.length;
  };
  api.drawList = function () {
    if (!runtimeInitialized) return null;
    var text = Module.ccall('sitework_draw_list', 'string', [], []);
    return text ? JSON.parse(text) : null;
  };
  api.sceneAssets = function () {
    if (!runtimeInitialized) throw new Error('the game is not running yet');
    return JSON.parse(Module.ccall('sitework_scene_assets', 'string', [], []));
  };
  // The in-memory files (the data package's scenes, font and atlas, the data folder), and the
  // buffers behind them: a file cut from a larger buffer keeps all of it.
  function files() {
    var bytes = 0;
    var buffers = new Set();
    (function walk(node) {
      if (FS.isDir(node.mode)) {
        for (var name in node.contents) walk(node.contents[name]);
      } else if (FS.isFile(node.mode) && node.contents) {
        bytes += node.usedBytes || 0;
        if (node.contents.buffer) buffers.add(node.contents.buffer);
      }
    })(FS.root);
    var held = 0;
    buffers.forEach(function (buffer) {
      if (buffer !== HEAP8.buffer) held += buffer.byteLength;
    });
    return { bytes: bytes, buffers: held };
  }
  api.memory = function () {
    if (!runtimeInitialized) throw new Error('the game is not running yet');
    var report = JSON.parse(Module.ccall('sitework_memory', 'string', [], []));
    report.files = files();
    if (performance.memory) report['js-heap'] = performance.memory.usedJSHeapSize;
    return report;
  };
  if (scenario === null) return;

  // Options that mean the same in the page as on the command line; paths would name files of
  // the page's own file system, so none of the options that take one is passed on.
  // A map, not an object: a word such as "toString" or "__proto__" names nothing in it.
  var allowed = new Map([['--fps', /^[0-9]+$/], ['--seed', /^[0-9]+$/], ['--screen', /^[0-9]+x[0-9]+$/]]);
  var extra = (params.get('args') || '').split(/\s+/).filter(Boolean);
  var problem = null;
  for (var i = 0; i < extra.length && !problem; i += 2) {
    var value = extra[i + 1];
    if (!allowed.has(extra[i])) problem = 'the page takes --fps, --seed and --screen, not ' + excerpt(extra[i]);
    else if (value === undefined || !allowed.get(extra[i]).test(value)) problem = extra[i] + ' needs a value';
  }
  // The scenario comes from this page's own site: a link cannot make the page run a script
  // from elsewhere.
  var url = new URL(scenario, location.href);
  if (!problem && url.origin !== location.origin) problem = scenario + ': not a file of this site';
  var name = url.pathname.slice(url.pathname.lastIndexOf('/') + 1) || 'scenario.scn';
  var folder = '/scenario';

  api.scenario = scenario;
  // The program's command line: paths relative to the scenario's folder, as the scenario tests
  // run the native program, so that messages name the file alike.
  Module.arguments = ['--scenario', name, '--data-dir', '/scenario-data'].concat(extra);

  function fail(message) {
    // As the program reports a bad input: one line on stderr, exit code 2; the game never starts.
    console.warn('sitework: ' + message);
    globalThis.siteworkExit = 2;
  }
  if (problem) {
    Module.preRun = [].concat(Module.preRun || [], function () {
      addRunDependency('scenario');  // never removed: main does not run
      fail(problem);
    });
    return;
  }

  Module.preRun = [].concat(Module.preRun || [], function () {
    addRunDependency('scenario');
    fetch(url.href, { cache: 'no-store' })
      .then(function (response) {
        if (!response.ok) throw new Error('cannot fetch the scenario (HTTP ' + response.status + ')');
        return response.arrayBuffer();
      })
      .then(function (body) {
        FS.mkdirTree(folder);
        FS.writeFile(folder + '/' + name, new Uint8Array(body));
        FS.chdir(folder);
        removeRunDependency('scenario');
      })
      .catch(function (error) {
        fail(scenario + ': ' + error.message);
      });
  });
  // main has returned (or called exit): its status is the run's exit code.
  Module.postRun = [].concat(Module.postRun || [], function () {
    globalThis.siteworkExit = EXITSTATUS;
  });
})();
