// Fetching the game's big files for the page (shell.js): each file by its content-hashed name
// from the table the build wrote into index.html, a dropped connection retried with back-off and
// resumed where it broke (a Range request), the bytes checked against the name's hash; also the
// manifest in the browser's language and the service worker that keeps the game for offline play.
"use strict";

(function () {
  const table = JSON.parse(document.getElementById("tingli-files").textContent);
  const RETRY_DELAYS_MS = [500, 1000, 2000, 4000]; // tries without a byte of progress, then give up

  // The manifest's names in the browser's language (the Chinese one is the default).
  if (/^en\b/i.test(navigator.language || "") && table.manifests && table.manifests.en) {
    const link = document.querySelector('link[rel="manifest"]');
    if (link) link.href = table.manifests.en;
  }

  const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
  function hex(buffer) {
    return Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, "0")).join("");
  }

  // One file's download, kept across failures: what has arrived stays, and a later start()
  // (the cover's 重试) continues from there.
  function Download(name) {
    const entry = table.files[name];
    if (!entry) throw new Error("index.html names no file " + name);
    this.name = name;
    this.url = entry.url;
    this.size = entry.size;
    this.buffer = new Uint8Array(entry.size);
    this.got = 0;
    this.attempts = 0; // requests made, for the tests
    this.resumes = 0;  // requests that continued a broken one from its offset
    this.onprogress = null;
  }
  // One run at a time: a start() while one runs (or after one succeeded) gets that run's promise.
  Download.prototype.start = function () {
    if (!this.running) {
      this.running = this.run();
      this.running.catch(() => { this.running = null; });
    }
    return this.running;
  };
  Download.prototype.run = async function () {
    let failures = 0;
    for (;;) {
      const before = this.got;
      try {
        await this.fetchOnce();
        if (this.got !== this.size) throw new Error(`${this.got} of ${this.size} bytes`);
        if (!(await this.matchesName())) {
          this.got = 0; // a resumed piece that does not fit: fetch it whole once more
          throw new Error("the bytes do not match the file's name");
        }
        keep(this.url, this.buffer);
        return this.buffer;
      } catch (e) {
        if (this.got > before) failures = 0; // a connection that delivered is not a failure
        console.warn(`tingli: ${this.name}: ${e && e.message ? e.message : e}`);
        if (failures >= RETRY_DELAYS_MS.length) throw e;
        await sleep(RETRY_DELAYS_MS[failures++]);
      }
    }
  };
  Download.prototype.fetchOnce = async function () {
    this.attempts++;
    const headers = {};
    if (this.got > 0) {
      headers.Range = `bytes=${this.got}-`;
      this.resumes++;
    }
    const res = await fetch(this.url, { headers });
    if (this.got > 0 && res.status === 206) {
      const m = /^bytes (\d+)-/.exec(res.headers.get("Content-Range") || "");
      if (!m || Number(m[1]) !== this.got) throw new Error("the server resumed at the wrong place");
    } else if (res.ok) {
      this.got = 0; // a whole file (the server or cache ignored the range): from the start
    } else {
      throw new Error("HTTP " + res.status);
    }
    const reader = res.body.getReader();
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      if (this.got + value.length > this.size) throw new Error("the file is larger than its entry");
      this.buffer.set(value, this.got);
      this.got += value.length;
      if (this.onprogress) this.onprogress();
    }
  };
  // The hashed name carries the start of the file's SHA-256 (where the browser can compute it).
  Download.prototype.matchesName = async function () {
    const m = /\.([0-9a-f]{16})\.[^.]+$/.exec(this.url);
    if (!m || !(window.crypto && crypto.subtle)) return true;
    return hex(await crypto.subtle.digest("SHA-256", this.buffer)).startsWith(m[1]);
  };

  // A checked file into this version's cache (web/sw.js), so that the service worker need not
  // download it again; a browser that refuses (no room, private mode) just gets no offline copy.
  const TYPES = { js: "text/javascript", wasm: "application/wasm", data: "application/octet-stream" };
  const kept = [];
  function keep(url, bytes) {
    if (!window.caches || !table.cache) return Promise.resolve();
    const type = TYPES[url.split(".").pop()] || "application/octet-stream";
    const done = caches.open(table.cache)
      .then((c) => c.put(url, new Response(bytes, { headers: { "Content-Type": type } })))
      .catch((e) => console.warn(`tingli: ${url} not kept for offline play: ${e}`));
    kept.push(done);
    return done;
  }

  const downloads = {};
  // Fetches the named files at once; onprogress(loaded, total) over all of them. Resolves to
  // { name: Uint8Array }; rejects when one cannot be had even after its retries.
  async function fetchAll(names, onprogress) {
    for (const n of names) if (!downloads[n]) downloads[n] = new Download(n);
    const list = names.map((n) => downloads[n]);
    const total = list.reduce((s, d) => s + d.size, 0);
    const report = () => onprogress && onprogress(list.reduce((s, d) => s + d.got, 0), total);
    for (const d of list) d.onprogress = report;
    report();
    const buffers = await Promise.all(list.map((d) => d.start()));
    const out = {};
    names.forEach((n, i) => { out[n] = buffers[i]; });
    return out;
  }

  // After the game has loaded and its big files are in the cache.
  async function keepOffline() {
    if (!("serviceWorker" in navigator)) return null;
    await Promise.all(kept);
    return navigator.serviceWorker.register("sw.js").catch((e) => {
      console.warn("tingli: no offline copy: " + e);
      return null;
    });
  }

  // Forgets finished downloads (their bytes are the game's now).
  function release(names) {
    for (const n of names) delete downloads[n];
  }

  window.tingliLoader = {
    url: (name) => (table.files[name] ? table.files[name].url : name),
    fetchAll, release, keepOffline,
  };
})();
