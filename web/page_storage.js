// The game's data folder in the browser (linked into sitework-web.js ahead of web/page.js, which
// mounts it before the game starts and asks for copies). The folder lives in the module's memory
// file system; this copies its files to an IndexedDB database of the origin and reads them back
// at the next launch. The database keeps the layout the page has always used (database "/data",
// version 21, object store FILE_DATA, one record a file: {timestamp, mode, contents}), so what
// earlier versions of the page saved reads on. What the player is told in each case: docs/web.md.
//
// The copy is ours rather than the file system's own, so that it always finishes or fails (a full
// quota aborts the transaction; a connection the browser closed is opened again), every record is
// checked before it is used, and the player hears of what could not be saved on a line of the page.
'use strict';

(function () {
  if (new URLSearchParams(window.location.search).has('scenario')) return;  // the test driver's run keeps nothing

  const kFolder = '/data';
  const kDatabase = '/data';
  const kVersion = 21;
  const kFiles = 'FILE_DATA';
  const kAside = 'aside:';        // records that could not be used, kept under keys of their own
  const kAnswerWithin = 15000;    // ms: a copy the browser has not finished by then has failed
  const kSavedAgainFor = 6000;    // ms the line "saved again" stays up

  const S_IFMT = 0o170000;
  const S_IFREG = 0o100000;

  // ---- the line on the page ------------------------------------------------------------------
  // One sentence a topic (reading back, copying, the store's own files), shown together.
  let line = null;
  const shown = new Map();
  const timers = new Map();
  function tell(topic, text, forMs = 0) {
    if (!line) {
      line = document.createElement('p');
      line.id = 'storage-note';
      line.setAttribute('role', 'status');
      line.setAttribute('aria-live', 'polite');
      document.body.appendChild(line);
    }
    shown.set(topic, text);
    clearTimeout(timers.get(topic));
    if (forMs) {
      timers.set(topic, setTimeout(() => {
        shown.delete(topic);
        render();
      }, forMs));
    }
    render();
    console.warn('sitework: ' + text);
  }
  function render() {
    line.textContent = [...shown.values()].join(' ');
    line.classList.toggle('hidden', shown.size === 0);
  }

  const said = {
    full: 'This browser\'s storage for the game is full: your progress is not being saved. It is saved again as ' +
      'soon as there is room.',
    failing: (error) => `Your progress could not be saved in this browser (${error}). The page keeps trying.`,
    again: 'Your progress is saved again.',
    cleared: 'This browser\'s storage for the game was cleared while it was open; your progress has been saved again.',
    unusable: 'Part of the progress saved in this browser could not be read; it is kept aside, and the game goes ' +
      'on without it.',
    notKept: 'Part of the progress saved in this browser could not be read or set aside; to keep it, nothing is ' +
      'saved in this session.',
    noStorage: 'This browser keeps no storage for the game here: your progress will not be kept once the page is ' +
      'closed.',
    damaged: 'Part of the progress saved in this browser could not be used as it was; the game goes on with what ' +
      'could be read (the console says what).',
    notSaving: 'Your progress cannot be saved in this browser in this session (the console says why).',
  };

  // ---- the database ----------------------------------------------------------------------------
  function request(r) {
    return new Promise((resolve, reject) => {
      r.onsuccess = () => resolve(r.result);
      r.onerror = () => reject(r.error);
    });
  }

  function openDatabase(onLost) {
    return new Promise((resolve, reject) => {
      let opening;
      try {
        opening = indexedDB.open(kDatabase, kVersion);
      } catch (e) {
        reject(e);
        return;
      }
      opening.onupgradeneeded = () => {
        const db = opening.result;
        const files = db.objectStoreNames.contains(kFiles)
          ? opening.transaction.objectStore(kFiles)
          : db.createObjectStore(kFiles);
        if (!files.indexNames.contains('timestamp')) files.createIndex('timestamp', 'timestamp', { unique: false });
      };
      opening.onsuccess = () => {
        const db = opening.result;
        // The browser closes the connection when the site's data is cleared or evicted, and asks
        // for it when the database is deleted elsewhere: either way the next copy opens a new one.
        db.onclose = () => onLost(db);
        db.onversionchange = () => {
          db.close();
          onLost(db);
        };
        resolve(db);
      };
      opening.onerror = () => reject(opening.error);
      opening.onblocked = () => reject(new Error('the database is held open elsewhere'));
    });
  }

  // One transaction over the file records; resolves when it has been committed, rejects with the
  // reason when the browser aborts it (a full quota among them) or does not answer in time.
  function transact(db, mode, fill) {
    return new Promise((resolve, reject) => {
      let t;
      try {
        t = db.transaction([kFiles], mode);
      } catch (e) {
        reject(e);  // a connection that is closing
        return;
      }
      const timer = setTimeout(() => {
        reject(new Error('the browser did not finish the copy'));
        try {
          t.abort();
        } catch (e) {
          // already over
        }
      }, kAnswerWithin);
      let result;
      t.oncomplete = () => {
        clearTimeout(timer);
        resolve(result);
      };
      t.onabort = () => {
        clearTimeout(timer);
        reject(t.error || new Error('the copy was aborted'));
      };
      try {
        Promise.resolve(fill(t.objectStore(kFiles))).then((r) => { result = r; });
      } catch (e) {
        clearTimeout(timer);
        try {
          t.abort();
        } catch (ignored) {
          // already over
        }
        reject(e);
      }
    });
  }

  // Every record with its key, read from the store itself (not through its index, which leaves
  // out records without a timestamp).
  function readAll(db) {
    return transact(db, 'readonly', (files) => new Promise((resolve, reject) => {
      const records = [];
      const cursor = files.openCursor();
      cursor.onsuccess = () => {
        const at = cursor.result;
        if (!at) {
          resolve(records);
          return;
        }
        records.push({ key: at.key, value: at.value });
        at.continue();
      };
      cursor.onerror = () => reject(cursor.error);
    }));
  }

  // Why a record cannot be a file of the folder, or '' when it can.
  function unusable(key, value) {
    if (typeof key !== 'string' || !key.startsWith(kFolder + '/')) return 'not a file of the data folder';
    const name = key.slice(kFolder.length + 1);
    if (!name || name.includes('/') || name === '.' || name === '..') return 'not a file of the data folder';
    if (!value || typeof value !== 'object') return 'not a stored file';
    if (typeof value.mode !== 'number' || (value.mode & S_IFMT) !== S_IFREG) return 'not a regular file';
    if (!(value.contents instanceof Uint8Array)) return 'no contents';
    const time = value.timestamp instanceof Date ? value.timestamp.getTime() : value.timestamp;
    if (typeof time !== 'number' || !Number.isFinite(time)) return 'no time';
    return '';
  }

  // ---- reading the folder back, copying it out --------------------------------------------------
  let db = null;
  let lost = false;             // the connection went away: the database may have been cleared
  const remote = new Map();     // key -> the file's time as last copied (-1: copy it again)

  const storage = {
    mounted: false,
    busy: false,
    again: false,
    queued: false,
    failing: '',                // why the last copy failed, '' when it did not
    copies: 0,                  // copies committed, for tests
    setAside: 0,                // records kept aside at launch, for tests

    // Before the game starts: the folder read back from the database, each record checked. The
    // game starts whatever happens here.
    async mount() {
      try {
        await readBack();
      } catch (error) {
        storage.mounted = false;
        console.warn('sitework: the stored settings could not be read from this browser: ' + error);
        tell('read', said.noStorage);
      }
    },

    // A copy of what changed since the last one; one at a time, another after it when one was
    // asked for meanwhile. It always ends: committed, or failed and told.
    copy() {
      if (!storage.mounted) return;
      if (storage.busy) {
        storage.again = true;
        return;
      }
      storage.busy = true;
      copyChanges()
        .then((cleared) => {
          storage.copies++;
          if (cleared) tell('copy', said.cleared);
          else if (storage.failing) tell('copy', said.again, kSavedAgainFor);
          storage.failing = '';
        })
        .catch((error) => {
          const why = (error && (error.message || error.name)) || String(error);
          // A connection in a bad state is dropped: the next copy opens a new one.
          if (error && error.name !== 'QuotaExceededError') dropConnection();
          if (storage.failing !== why) {
            tell('copy', error && error.name === 'QuotaExceededError' ? said.full : said.failing(why));
            console.warn('sitework: the stored settings could not be saved in this browser: ' + error);
          }
          storage.failing = why;
        })
        .finally(() => {
          storage.busy = false;
          if (storage.again) {
            storage.again = false;
            storage.copy();
          }
        });
    },

    // From the game at its start, when the store had to say something as it opened (a damaged
    // log, a store moved aside: warnings; kept in memory only: an error).
    storeSaid(isError) {
      tell('store', isError ? said.notSaving : said.damaged);
    },

    // From the game after a write, and from the page every few seconds: a copy once the frame
    // that wrote is over. What a failed copy left is retried with it.
    request() {
      if (storage.queued) return;
      storage.queued = true;
      setTimeout(() => {
        storage.queued = false;
        storage.copy();
      }, 0);
    },
  };
  Module.siteworkStorage = storage;

  // The records read, checked, those that cannot be used set aside, the rest written into the folder.
  async function readBack() {
    try {
      FS.mkdir(kFolder);
    } catch (e) {
      // already there
    }
    let records;
    try {
      db = await openDatabase(connectionLost);
      records = await readAll(db);
    } catch (error) {
      console.warn('sitework: the stored settings could not be read from this browser: ' + error);
      tell('read', said.noStorage);
      return;
    }
    const bad = records.filter((r) => !(typeof r.key === 'string' && r.key.startsWith(kAside)) &&
      unusable(r.key, r.value));
    if (bad.length) {
      const stamp = new Date().toISOString();
      try {
        await transact(db, 'readwrite', (files) => {
          for (const r of bad) {
            files.put({ key: r.key, why: unusable(r.key, r.value), value: r.value }, `${kAside}${stamp}:${r.key}`);
            files.delete(r.key);
          }
        });
      } catch (error) {
        tell('read', said.notKept);
        console.warn('sitework: the unreadable records could not be set aside: ' + error);
        return;  // never mounted: nothing is copied over them
      }
      storage.setAside = bad.length;
      tell('read', said.unusable);
    }
    for (const r of records) {
      const key = r.key;
      const value = r.value;
      if ((typeof key === 'string' && key.startsWith(kAside)) || unusable(key, value)) continue;
      const time = value.timestamp instanceof Date ? value.timestamp.getTime() : value.timestamp;
      FS.writeFile(key, value.contents, { canOwn: true });
      FS.chmod(key, value.mode & 0o7777);
      FS.utime(key, time, time);
      remote.set(key, time);
    }
    storage.mounted = true;
  }

  function dropConnection() {
    if (!db) return;
    try {
      db.close();
    } catch (e) {
      // already closed
    }
    db = null;
    lost = true;
  }

  function connectionLost(which) {
    if (db !== which) return;
    db = null;
    lost = true;
    storage.request();  // write the whole folder back at once
  }

  // The files of the folder and their times; those that changed are read into one transaction
  // in the same task, so the database always holds the folder as it was at one moment.
  function snapshot(now) {
    const files = new Map();
    for (const name of FS.readdir(kFolder)) {
      if (name === '.' || name === '..') continue;
      const key = kFolder + '/' + name;
      const info = FS.lstat(key);
      if ((info.mode & S_IFMT) !== S_IFREG) continue;
      const time = info.mtime.getTime();
      // A file changed in this very millisecond could change again within it, unseen by its time.
      const copied = time >= now - 1 ? -1 : time;
      files.set(key, { copied, info });
    }
    return files;
  }

  async function copyChanges() {
    let cleared = false;
    if (!db) {
      db = await openDatabase(connectionLost);
      if (lost) {
        // What the database holds now is unknown: every file is written again, and what it holds
        // beyond them removed. Nothing there at all means the site's data was cleared.
        const keys = await transact(db, 'readonly', (files) => request(files.getAllKeys()));
        const ours = keys.filter((k) => typeof k === 'string' && k.startsWith(kFolder + '/'));
        cleared = remote.size > 0 && ours.length === 0;
        remote.clear();
        for (const key of ours) remote.set(key, -1);
        lost = false;
      }
    }
    const files = snapshot(Date.now());
    // (No destructuring in loops: the build's minifier mangles it.)
    const puts = [...files.keys()].filter((key) => files.get(key).copied === -1 ||
      remote.get(key) !== files.get(key).copied);
    const deletes = [...remote.keys()].filter((key) => !files.has(key));
    if (puts.length || deletes.length) {
      await transact(db, 'readwrite', (store) => {
        for (const key of puts) {
          const info = files.get(key).info;
          store.put({ timestamp: info.mtime, mode: info.mode, contents: FS.readFile(key) }, key);
        }
        for (const key of deletes) store.delete(key);
      });
      for (const key of puts) remote.set(key, files.get(key).copied);
      for (const key of deletes) remote.delete(key);
    }
    return cleared;
  }
})();
