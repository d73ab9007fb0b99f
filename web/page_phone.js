// What a phone's player expects of a game in the browser (linked into sitework-web.js ahead of
// the program, beside web/page.js): the first tap takes the page full screen and locks it in
// landscape (and again at a tap after the player left full screen); the back button pauses
// instead of leaving; the screen stays awake while the game asks for it; a game button's press
// gives a short buzz where the browser can. None of it in a ?scenario= run. See docs/web.md.
'use strict';

(function () {
  if (new URLSearchParams(window.location.search).has('scenario')) return;
  const canvas = document.getElementById('canvas');

  // ---- full screen and landscape ---------------------------------------------------------------
  // Both need the player's gesture; a browser may refuse either (a desktop cannot turn, an
  // installed app is full screen already), which is no fault.
  function lockLandscape() {
    if (screen.orientation && screen.orientation.lock) screen.orientation.lock('landscape').catch(() => {});
  }
  function fillScreen() {
    const page = document.documentElement;
    if (document.fullscreenElement || !page.requestFullscreen) {
      lockLandscape();
      return;
    }
    page.requestFullscreen({ navigationUI: 'hide' }).then(lockLandscape, () => {});
  }

  // ---- the back button -----------------------------------------------------------------------
  // A history entry of the page's own stands in front of the page; the back button takes it
  // away, and the game hears Escape (in a level: the pause panel; over a full-screen ad: the
  // ad's own use of it; in the menus: nothing). Browsers pass over entries pushed without a
  // gesture, so the entry is put back at the player's next tap.
  let guarded = false;
  function guardBack() {
    if (guarded) return;
    history.pushState({ sitework: 'back' }, '');
    guarded = true;
  }
  window.addEventListener('popstate', () => {
    if (!guarded || !Module.siteworkRunning) return;
    guarded = false;
    // Let go two animation frames later: the game's frame between sees the press.
    if (_sw_back(1)) requestAnimationFrame(() => requestAnimationFrame(() => _sw_back(0)));
  });

  canvas.addEventListener('pointerup', (event) => {
    if (!Module.siteworkRunning) return;
    guardBack();
    if (event.pointerType !== 'mouse') fillScreen();  // a finger's tap; a mouse's page stays as it is
  });

  // ---- the screen kept awake -----------------------------------------------------------------
  // While the game asks for it (a level or an ad playing) and the page is shown; the browser
  // drops the lock itself when the page is hidden, so it is asked again when shown.
  let wakeLock = null;
  let asking = false;
  function keepAwake(wanted) {
    if (!('wakeLock' in navigator)) return;
    if (wanted && !wakeLock && !asking && document.visibilityState === 'visible') {
      asking = true;
      navigator.wakeLock
        .request('screen')
        .then((lock) => {
          wakeLock = lock;
          lock.addEventListener('release', () => {
            if (wakeLock === lock) wakeLock = null;
          });
        })
        .catch(() => {})
        .finally(() => {
          asking = false;
        });
    } else if (!wanted && wakeLock) {
      const lock = wakeLock;
      wakeLock = null;
      lock.release().catch(() => {});
    }
  }
  Module.siteworkKeepAwake = (wanted) => keepAwake(!!wanted);
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'visible' && Module.siteworkRunning) keepAwake(!!_sw_wants_awake());
  });
  Module.siteworkWakeLock = () => wakeLock !== null;

  // The messages and the loading screen keep the browser's long-press menu out, as the canvas does.
  for (const id of ['message', 'loading'])
    document.getElementById(id).addEventListener('contextmenu', (event) => event.preventDefault());

  // ---- a buzz for a button ---------------------------------------------------------------------
  // A press the game took (a button, a pedal, the wheel).
  Module.siteworkBuzz = () => {
    if (navigator.vibrate) navigator.vibrate(12);
  };
})();
