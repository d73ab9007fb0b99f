// The page's loader, the first script to run: it checks that the browser can draw the game
// (WebGL 2) before anything large is downloaded, then fetches the program (.wasm) and its data
// package (.data) side by side, counting their bytes into the loading bar, compiles the program
// as it streams in, starts the game's script once the data is in, says "Starting…" while the
// game starts, and takes the loading screen away at the game's first frame. Then it registers
// the service worker that keeps this build for offline visits. See docs/web.md.
'use strict';

(function () {
  const build = JSON.parse(document.getElementById('sitework-build').textContent);
  const params = new URLSearchParams(window.location.search);
  const loading = document.getElementById('loading');
  const bar = document.getElementById('loading-bar');
  const step = document.getElementById('loading-step');
  // A scenario played in the page is a test driver's headless run; a benchmark measures the
  // page without a service worker between it and the network.
  const scenario = params.has('scenario');
  const offlineCopy = !scenario && !params.has('bench') && 'serviceWorker' in navigator;

  const Module = (window.Module = window.Module || {});
  Module.locateFile = (path, prefix) => prefix + (build.files[path] || path);

  function stop(text) {
    loading.classList.add('hidden');
    document.getElementById('message-text').textContent = text;
    document.getElementById('message').classList.remove('hidden');
  }

  // WebGL 2 is checked on the game's own canvas, once the loading screen is painted, with the
  // attributes the game asks for (app/web/web_front_end.cpp): the context made is the one the
  // game then gets, so it is made once. A worker makes a context first where the browser lets
  // it (an OffscreenCanvas): the browser's first context takes a tenth of a second on a slow
  // phone to set up its drawing, which the worker's thread then spends instead of the page's.
  // Its answer decides nothing: a browser may draw in a worker and not on the page.
  function warmUpInWorker() {
    const ask = `try { new OffscreenCanvas(1, 1).getContext('webgl2'); } catch (e) {}
      postMessage(true);`;
    return new Promise((done) => {
      let worker;
      try {
        const url = URL.createObjectURL(new Blob([ask], { type: 'text/javascript' }));
        worker = new Worker(url);
        URL.revokeObjectURL(url);
      } catch (e) {
        done();
        return;
      }
      const end = () => {
        worker.terminate();
        done();
      };
      worker.onmessage = end;
      worker.onerror = end;
    });
  }
  function hasWebGL2() {
    const canvas = document.getElementById('canvas');
    const ratio = window.devicePixelRatio || 1;
    canvas.width = Math.max(1, Math.round(canvas.clientWidth * ratio));
    canvas.height = Math.max(1, Math.round(canvas.clientHeight * ratio));
    try {
      return !!canvas.getContext('webgl2', {
        alpha: false, depth: false, stencil: false, antialias: false, premultipliedAlpha: false,
        preserveDrawingBuffer: false,
      });
    } catch (e) {
      return false;
    }
  }
  // After the browser has painted what the page shows now (a hidden tab paints nothing, so a
  // timer stands in for it there).
  function painted() {
    return new Promise((go) => {
      const later = () => setTimeout(go, 0);
      requestAnimationFrame(later);
      setTimeout(go, 250);
    });
  }
  function checkWebGL2() {
    return Promise.all([warmUpInWorker(), painted()]).then(hasWebGL2);
  }
  if (scenario) loading.classList.add('hidden');

  // ---- the downloads, counted ----------------------------------------------------------------
  // The bytes as the file has them (the browser has undone the compression), against the
  // files' sizes from the build.
  const total = build.sizes.wasm + build.sizes.data;
  let received = 0;
  function progress(bytes) {
    received += bytes;
    const percent = Math.min(100, Math.floor((100 * received) / total));
    if (percent <= bar.value) return;
    bar.value = percent;
    step.textContent = `Loading… ${percent}%`;
  }
  // Gives the response as soon as its headers are in, and `whole`, kept when its last byte is:
  // the program's response is handed to the compiler long before its body has arrived.
  function download(name, type) {
    let arrived;
    const whole = new Promise((resolve) => (arrived = resolve));
    const response = fetch(build.files[name]).then((response) => {
      if (!response.ok) throw new Error(`${name}: HTTP ${response.status}`);
      if (!response.body) {
        arrived();
        return response;
      }
      const reader = response.body.getReader();
      const counted = new ReadableStream({
        async pull(controller) {
          const { done, value } = await reader.read();
          if (done) {
            controller.close();
            arrived();
            return;
          }
          progress(value.byteLength);
          controller.enqueue(value);
        },
        cancel(reason) {
          return reader.cancel(reason);
        },
      });
      return new Response(counted, { headers: { 'Content-Type': type } });
    });
    return { response, whole };
  }
  let failed = false;
  function downloadFailed(error) {
    if (failed) return;
    failed = true;
    console.warn('sitework: ' + error.message);
    stop('Sitework could not be downloaded. Check the connection and reload the page.');
  }

  // Compiled while it streams in; the game's script asks for it once it runs.
  let program = null;
  Module.instantiateWasm = (imports, ready) => {
    program
      .then((response) =>
        WebAssembly.instantiateStreaming
          ? WebAssembly.instantiateStreaming(response, imports)
          : response.arrayBuffer().then((bytes) => WebAssembly.instantiate(bytes, imports)))
      .then((made) => ready(made.instance, made.module))
      .catch(downloadFailed);
    return {};
  };

  function fetchGame() {
    const wasm = download('sitework-web.wasm', 'application/wasm');
    program = wasm.response;
    program.catch(downloadFailed);
    // The data package's script takes the package as it runs, so the game's script starts once
    // the package is in (the browser fetches the script meanwhile).
    const script = build.files['sitework-web.js'];
    const early = document.createElement('link');
    early.rel = 'preload';
    early.as = 'script';
    early.href = script;
    document.head.appendChild(early);
    download('sitework-web.data', 'application/octet-stream')
      .response.then((response) => response.arrayBuffer())
      .then((data) => {
        let held = data;
        Module.getPreloadedPackage = () => {
          const given = held;
          held = null;
          return given;
        };
        const element = document.createElement('script');
        element.src = script;
        element.onerror = () => downloadFailed(new Error(`${script}: not loaded`));
        document.body.appendChild(element);
        return wasm.whole;  // "Starting…" once the program's last byte is in, not its headers
      })
      .then(() => {
        bar.value = 100;
        step.textContent = 'Starting…';
      })
      .catch(downloadFailed);
  }

  // A scenario's driver needs no loading screen; a player's downloads begin once the screen is
  // painted, so the name and the bar come first on a busy phone.
  if (scenario) {
    fetchGame();
  } else {
    checkWebGL2().then((yes) => {
      if (yes) fetchGame();
      else stop('Sitework cannot run here: this browser cannot draw the game (WebGL 2 is not available).');
    });
  }

  // ---- the first frame -----------------------------------------------------------------------
  // The game starts over several animation frames and says when it has drawn its first; the
  // screen goes at the next one, by which the browser shows the game's.
  Module.siteworkFirstFrame = () => {
    if (scenario) return;
    requestAnimationFrame(() => {
      loading.classList.add('hidden');
      // The offline copy is made from what the browser has just downloaded (the hashed files
      // come from its cache), after the game started, so it costs the first visit no bytes.
      if (offlineCopy)
        navigator.serviceWorker.register('sw.js').catch((error) => console.warn('sitework: no offline copy: ' + error));
    });
  };
})();
