// Where the page keeps the game's data folder: IndexedDB through emscripten's IDBFS when the
// browser allows it, else memory only. Every write to IndexedDB is given up after a few seconds
// so that one stuck write does not hold every later save, and the game is told (through
// Module._tingli_page_storage) when nothing will be kept, when a private window will lose it,
// and how each write ended. window.tingliStorage is what shell.js uses and the tests read.
"use strict";

(function () {
  const READ_TIMEOUT_MS = 10000;  // reading the saved folder back at the start
  const WRITE_TIMEOUT_MS = 4000;  // one write of the folder
  // Private windows have been given far less room than a profile on disk (Chromium gives both
  // the same now, so there it cannot be told).
  const PRIVATE_QUOTA = 120 * 1024 * 1024;
  // The game's numbers for the news (engine/backend/web/page_storage.h, PageStorageNews).
  const NEWS = { unavailable: 1, private: 2, written: 3, full: 4, timedOut: 5, failed: 6 };

  const state = {
    mode: "loading",  // indexeddb, memory
    reason: "",       // why memory
    news: [],         // what the game was told, in order
    writes: 0,        // writes of the data folder to IndexedDB that have finished
    writeErrors: 0,   // that failed or were given up
    writing: false,   // a write is under way or asked for (a file replaced since is in it)
    persistence: "",  // what navigator.storage.persist() answered: granted, refused, none
  };

  let FS = null, dir = "", tellGame = null;
  const held = [];
  function tell(what) {
    state.news.push(what);
    if (tellGame) tellGame(NEWS[what]);
    else held.push(NEWS[what]);
  }

  // Calls run(done) and then after(err) once: with done's error, or "timeout" when done is not
  // called in time.
  function settle(ms, run, after) {
    let over = false;
    const finish = (err) => {
      if (over) return;
      over = true;
      clearTimeout(timer);
      after(err);
    };
    const timer = setTimeout(() => finish("timeout"), ms);
    try { run(finish); } catch (e) { finish(e); }
  }

  function describe(err) {
    return err && err.name ? err.name + ": " + err.message : String(err);
  }

  function inMemory(why, done) {
    state.mode = "memory";
    state.reason = why;
    console.warn("tingli: the progress is kept in memory only: " + why);
    tell("unavailable");
    done();
  }

  // Only a guess: a small quota that is not persisted.
  async function checkPrivate() {
    try {
      const s = navigator.storage;
      if (!s || !s.estimate) return;
      if (s.persisted && await s.persisted()) return;
      const { quota } = await s.estimate();
      if (quota && quota < PRIVATE_QUOTA) tell("private");
    } catch (e) {
      console.warn("tingli: cannot ask the storage's quota: " + describe(e));
    }
  }

  // The transactions IDBFS opens are marked with the write they belong to, and their errors and
  // aborts are caught on the way down to them (the capture phase, before IDBFS's own handlers):
  // IDBFS takes a request's error for success, and a full quota aborts a transaction without
  // one, which IDBFS never hears.
  let writeNumber = 0, current = 0, finishWrite = null;
  function watch(db) {
    if (!db || db.tingliWatched) return;
    db.tingliWatched = true;
    const transaction = db.transaction;
    db.transaction = function (...args) {
      const t = transaction.apply(this, args);
      t.tingliWrite = current;
      return t;
    };
    for (const type of ["error", "abort"]) {
      db.addEventListener(type, (e) => {
        const target = e.target;
        const t = target instanceof IDBTransaction ? target : target && target.transaction;
        if (!t || !t.tingliWrite || t.tingliWrite !== current || !finishWrite) return;
        // An aborted transaction's error is the cause (its requests' errors only say "aborted").
        finishWrite(t.error || (target && target.error) || type);
      }, true);
    }
  }

  // Mounts the data folder at `path` and reads it back; done() once the game may start.
  function mount(Module, path, done) {
    FS = Module.FS;
    dir = path;
    FS.mkdir(dir);
    let idb = null;
    try { idb = window.indexedDB; } catch (e) { return inMemory(describe(e), done); }
    if (!idb) return inMemory("this browser has no IndexedDB", done);
    FS.mount(Module.IDBFS, {}, dir);
    settle(READ_TIMEOUT_MS, (finish) => FS.syncfs(true, finish), async (err) => {
      if (err) {
        // What was read so far goes with the mount: the game starts afresh, in memory.
        try { FS.unmount(dir); } catch (e) { /* not mounted after all */ }
        return inMemory(describe(err), done);
      }
      state.mode = "indexeddb";
      watch(Module.IDBFS.dbs && Module.IDBFS.dbs[dir]);
      await checkPrivate();
      done();
    });
  }

  // At the first save: the browser is asked to keep the data even when space runs short.
  let asked = false;
  function askPersistence() {
    if (asked) return;
    asked = true;
    const s = navigator.storage;
    if (!s || !s.persist) { state.persistence = "none"; return; }
    s.persist().then((yes) => { state.persistence = yes ? "granted" : "refused"; },
                     (e) => { state.persistence = "none"; console.warn("tingli: " + describe(e)); });
  }

  // One write of the data folder at a time; a write asked for meanwhile follows it.
  let writing = false, again = false;
  function persist() {
    if (state.mode !== "indexeddb") return;
    askPersistence();
    state.writing = true;
    if (writing) { again = true; return; }
    writing = true;
    current = ++writeNumber;
    settle(WRITE_TIMEOUT_MS, (finish) => {
      finishWrite = finish;
      FS.syncfs(false, finish);
    }, (err) => {
      finishWrite = null;
      current = 0;
      writing = false;
      if (err) {
        state.writeErrors++;
        console.error("tingli: cannot write the progress: " + describe(err));
        tell(err === "timeout" ? "timedOut" : err.name === "QuotaExceededError" ? "full" : "failed");
      } else {
        state.writes++;
        tell("written");
      }
      if (again) { again = false; persist(); } else state.writing = false;
    });
  }

  window.tingliStorage = {
    state, mount, persist,
    // From now on the game hears the news (what came before is handed on at once).
    connect(fn) { tellGame = fn; held.splice(0).forEach(fn); },
  };
})();
