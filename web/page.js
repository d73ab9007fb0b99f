// The page around the game (linked into sitework-web.js ahead of the program, so it reaches the
// module's file system and memory). It holds the game's Web Lock, mounts the data folder on the
// browser's storage and reads it back before the game starts, copies it back after writes and
// when the page is hidden or left, hands the player's fingers, mouse and keys to the game, tells
// it when the page is hidden and shown, and plays its sound through Web Audio from the first
// touch. See docs/web.md.
'use strict';

(function () {
  const params = new URLSearchParams(window.location.search);
  const message = document.getElementById('message');
  const messageText = document.getElementById('message-text');

  function say(text) {
    messageText.textContent = text;
    message.classList.remove('hidden');
  }
  function unsay() {
    message.classList.add('hidden');
  }

  // A scenario played in the page (?scenario=) is the test driver's (web/page_hooks.js): no
  // lock, no stored settings, no live game here.
  if (params.has('scenario')) {
    Module.siteworkScenario = true;
    unsay();
    return;
  }

  // The player's game has the ads' test mode and their counter off; ?ad-test-mode=1 gives both
  // back (the program's --ad-test-mode).
  if (params.get('ad-test-mode') === '1') Module.arguments = (Module.arguments || []).concat(['--ad-test-mode']);

  const canvas = document.getElementById('canvas');
  const textEntry = document.getElementById('text-entry');
  const kLockName = 'sitework-game';
  const kSyncEvery = 5000;  // ms: a safety net for files other than the store (the analytics outbox)

  Module.canvas = canvas;
  Module.print = (text) => console.log(text);
  Module.printErr = (text) => console.warn(text);
  Module.setStatus = () => {};  // no download progress lines: the loader's bar shows the progress

  // ---- one game per browser ------------------------------------------------------------------
  // Two tabs of the game share one storage; each keeps its stored settings in memory and writes
  // whole values, so a second tab waits until the first is closed (the lock goes with its page).
  let releaseLock = null;
  function holdLock() {
    if (!navigator.locks || !navigator.locks.request) {
      console.warn('sitework: this browser has no Web Locks; play the game in one tab at a time');
      return Promise.resolve();
    }
    return new Promise((granted) => {
      const hold = () => {
        Module.siteworkLockHeld = true;
        granted();
        return new Promise((release) => { releaseLock = release; });
      };
      navigator.locks.request(kLockName, { ifAvailable: true }, (lock) => {
        if (lock) return hold();
        say('Sitework is open in another tab or window. It starts here as soon as that one is closed.');
        navigator.locks.request(kLockName, hold);
        return null;
      });
    });
  }

  // ---- the data package's files --------------------------------------------------------------
  // The files of the data package are cut from the one buffer it came in, which stays as long as
  // any of them does. Once the sprite atlas, most of the package, is in the graphics memory and
  // its file gone, the game calls this: each file still there gets a buffer of its own, and the
  // package's can go.
  function ownFiles(node) {
    if (FS.isDir(node.mode)) {
      for (const name in node.contents) ownFiles(node.contents[name]);
      return;
    }
    const contents = FS.isFile(node.mode) ? node.contents : null;
    if (!contents || !contents.buffer || contents.buffer === HEAP8.buffer) return;
    if (contents.byteOffset !== 0 || contents.buffer.byteLength !== contents.byteLength)
      node.contents = contents.slice(0, node.usedBytes);
  }
  Module.siteworkOwnFiles = () => ownFiles(FS.root);

  // ---- stored settings: the data folder read back and copied out (web/page_storage.js) -------
  const storage = Module.siteworkStorage;
  const mountData = () => storage.mount();

  Module.preRun = (Module.preRun || []).concat(() => {
    addRunDependency('sitework-storage');
    // Asked, not demanded: a browser may still clear the site's storage when it runs short.
    if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(() => {});
    holdLock()
      .then(mountData)
      .then(() => {
        unsay();  // the other tab's message, when this one waited
        removeRunDependency('sitework-storage');
      });
  });

  Module.onRuntimeInitialized = () => {
    unsay();
    setInterval(storage.request, kSyncEvery);
  };

  Module.siteworkEnded = (code, why) => {
    // A start-up that failed (why says what) wrote nothing worth keeping.
    if (!why) storage.copy();
    say(why ? 'Sitework cannot run here: ' + why : 'Sitework has closed. Reload the page to play again.');
    if (why) console.error('sitework: ' + why);
    if (releaseLock) releaseLock();
  };

  canvas.addEventListener('webglcontextlost', (event) => {
    event.preventDefault();
    say('The browser took the game\'s graphics away. Reload the page to go on playing.');
  });

  // ---- sound ---------------------------------------------------------------------------------
  // Browsers let a page make sound only once the player has touched it (a tap's release, a key).
  // The game mixes on the page's own thread (the build has no threads), a little ahead of the
  // audio clock, and posts the mixed buffers to a worklet that plays them; where there are no
  // worklets (a page not served from a secure origin), a script processor pulls the mix instead.
  const kAhead = 0.1;  // seconds of sound mixed ahead of what plays
  const kWorklet = `
    class SiteworkSound extends AudioWorkletProcessor {
      constructor() {
        super();
        this.queue = [];
        this.at = 0;
        this.port.onmessage = (event) => this.queue.push(event.data);
      }
      process(inputs, outputs) {
        const left = outputs[0][0], right = outputs[0][1] || left;
        for (let i = 0; i < left.length; i++) {
          const block = this.queue[0];
          if (!block) { left[i] = right[i] = 0; continue; }
          left[i] = block[this.at];
          right[i] = block[this.at + 1];
          this.at += 2;
          if (this.at >= block.length) { this.queue.shift(); this.at = 0; }
        }
        return true;
      }
    }
    registerProcessor('sitework-sound', SiteworkSound);`;
  let audio = null;
  let mixBuffer = 0;
  let mixFrames = 0;
  function mix(frames) {
    if (frames > mixFrames) {
      if (mixBuffer) _free(mixBuffer);
      mixBuffer = _malloc(frames * 2 * 4);
      mixFrames = frames;
    }
    _sw_audio_mix(mixBuffer, frames);
    return HEAPF32.subarray(mixBuffer >> 2, (mixBuffer >> 2) + frames * 2);
  }
  function pumpTo(node) {
    let made = 0;  // frames posted, on the audio clock
    const pump = () => {
      requestAnimationFrame(pump);
      if (audio.state !== 'running') return;
      const now = audio.currentTime * audio.sampleRate;
      if (made < now) made = now;  // fell behind (a busy or hidden page): start again from now
      const frames = Math.floor(now + kAhead * audio.sampleRate - made);
      if (frames < 128) return;
      const block = new Float32Array(mix(frames));
      node.port.postMessage(block, [block.buffer]);
      made += frames;
    };
    requestAnimationFrame(pump);
  }
  function pullFrom(context) {
    const node = context.createScriptProcessor(2048, 0, 2);
    node.onaudioprocess = (event) => {
      const out = event.outputBuffer;
      const mixed = mix(out.length);
      const left = out.getChannelData(0);
      const right = out.getChannelData(1);
      for (let i = 0; i < out.length; i++) {
        left[i] = mixed[2 * i];
        right[i] = mixed[2 * i + 1];
      }
    };
    node.connect(context.destination);
  }
  function startSound() {
    if (audio) {
      if (audio.state === 'suspended' && !document.hidden) audio.resume().catch(() => {});
      return;
    }
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context || !Module.siteworkRunning) return;
    try {
      audio = new Context();
    } catch (e) {
      return;
    }
    _sw_audio_start(audio.sampleRate, 2);
    if (audio.audioWorklet && window.AudioWorkletNode) {
      const url = URL.createObjectURL(new Blob([kWorklet], { type: 'text/javascript' }));
      audio.audioWorklet
        .addModule(url)
        .then(() => {
          const node = new AudioWorkletNode(audio, 'sitework-sound', { numberOfInputs: 0, outputChannelCount: [2] });
          node.connect(audio.destination);
          pumpTo(node);
        })
        .catch((error) => console.warn('sitework: no sound: ' + error));
    } else {
      pullFrom(audio);
    }
  }

  // ---- fingers, mouse, keys ------------------------------------------------------------------
  // Positions in CSS pixels from the canvas's corner; the game scales them to its pixels.
  function at(event) {
    const r = canvas.getBoundingClientRect();
    return [event.clientX - r.left, event.clientY - r.top];
  }
  const pressed = new Set();  // pointers down on the game
  function started() {
    return Module.siteworkRunning;
  }
  // An entry field took the press: the phone's keyboard comes up (only a focus inside the
  // player's gesture may bring it).
  function followEditing() {
    if (_sw_editing()) {
      if (document.activeElement !== textEntry) textEntry.focus({ preventScroll: true });
    } else if (document.activeElement === textEntry) {
      textEntry.blur();
    }
  }

  canvas.addEventListener('pointerdown', (event) => {
    if (!started() || (event.pointerType === 'mouse' && event.button !== 0)) return;
    const [x, y] = at(event);
    pressed.add(event.pointerId);
    try {
      canvas.setPointerCapture(event.pointerId);  // a drag off the canvas still ends on it
    } catch (e) {
      // a pointer the browser no longer knows
    }
    if (_sw_pointer_down(event.pointerId, x, y) && Module.siteworkBuzz) Module.siteworkBuzz();
    followEditing();
    event.preventDefault();
  });
  canvas.addEventListener('pointermove', (event) => {
    if (!started()) return;
    const [x, y] = at(event);
    // Every finger's move, not only the last of the frame's (a phone reports them coalesced).
    if (pressed.has(event.pointerId)) {
      const moves = event.getCoalescedEvents ? event.getCoalescedEvents() : [];
      for (const move of moves.length ? moves : [event]) {
        const [mx, my] = at(move);
        _sw_pointer_move(event.pointerId, mx, my);
      }
    } else if (event.pointerType === 'mouse') {
      _sw_hover(x, y);
    }
  });
  function release(event) {
    startSound();
    if (!pressed.delete(event.pointerId)) return;
    const [x, y] = at(event);
    _sw_pointer_up(event.pointerId, x, y);
    followEditing();
  }
  canvas.addEventListener('pointerup', release);
  canvas.addEventListener('pointercancel', (event) => {
    if (pressed.delete(event.pointerId)) _sw_pointer_cancel(event.pointerId);
  });
  canvas.addEventListener('lostpointercapture', (event) => {
    if (pressed.delete(event.pointerId)) _sw_pointer_cancel(event.pointerId);
  });
  canvas.addEventListener('contextmenu', (event) => event.preventDefault());

  const gameKeys = new Set();  // keys the game took, kept from the browser while held and repeated
  window.addEventListener('keydown', (event) => {
    startSound();
    if (!started() || event.ctrlKey || event.metaKey || event.altKey) return;
    if (event.target === textEntry) return;
    if (!event.repeat && ccall('sw_key', 'number', ['number', 'string'], [1, event.code])) gameKeys.add(event.code);
    if (gameKeys.has(event.code)) event.preventDefault();
  });
  window.addEventListener('keyup', (event) => {
    if (!started()) return;
    ccall('sw_key', 'number', ['number', 'string'], [0, event.code]);
    if (gameKeys.delete(event.code)) event.preventDefault();
  });
  // Keys and fingers let go while the page had no focus, or was hidden, would stay down: they
  // are let go of as the page loses it (a finger without a click, as a cancelled touch).
  function letGo() {
    for (const code of gameKeys) ccall('sw_key', 'number', ['number', 'string'], [0, code]);
    gameKeys.clear();
    for (const pointer of pressed) _sw_pointer_cancel(pointer);
    pressed.clear();
  }
  window.addEventListener('blur', () => {
    if (started()) letGo();
  });

  textEntry.addEventListener('input', () => {
    if (textEntry.value) ccall('sw_text', null, ['string'], [textEntry.value]);
    textEntry.value = '';
  });
  textEntry.addEventListener('keydown', (event) => {
    if (event.key === 'Backspace') {
      _sw_backspace();
      event.preventDefault();
    } else if (event.key === 'Enter' || event.key === 'Escape') {
      _sw_end_editing();
      textEntry.blur();
      event.preventDefault();
    }
  });

  // ---- the page hidden and shown: the app in the background and back ---------------------------
  function visible(shown) {
    if (!started()) return;
    if (!shown) letGo();
    _sw_page_visible(shown ? 1 : 0);
    if (!shown) {
      storage.copy();
      if (audio) audio.suspend().catch(() => {});
    } else if (audio) {
      audio.resume().catch(() => {});
    }
  }
  document.addEventListener('visibilitychange', () => visible(document.visibilityState === 'visible'));
  window.addEventListener('pagehide', () => visible(false));
  window.addEventListener('pageshow', (event) => {
    if (event.persisted) visible(document.visibilityState === 'visible');
  });
})();
