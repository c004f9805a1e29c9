// The browser build's saves when the browser's storage fails: no IndexedDB, IndexedDB refused,
// a full quota, a write that never ends, a private window. In each the game starts, says so on
// its own screen (read from the game's scene dump), plays on, and a later save is not held
// behind a failed one. Usage: node storage_test.js CASE
"use strict";

const assert = require("node:assert/strict");
const path = require("node:path");
const h = require("./harness");

const DESKTOP = { width: 1920, height: 1080, deviceScaleFactor: 1 };
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// A browser on a fresh profile and the page, `prepare` run in it before its scripts.
async function withPage(prepare, run) {
  const server = await h.serve();
  const browser = await h.launch(h.tempDir("profile"));
  try {
    const page = await browser.newPage();
    page.lines = [];
    page.on("console", (m) => page.lines.push(m.text()));
    page.on("pageerror", (e) => page.lines.push("page error: " + e.message));
    if (prepare) await page.evaluateOnNewDocument(prepare);
    await page.setViewport(DESKTOP);
    await page.goto(server.url, { waitUntil: "load" });
    await h.start(page);
    await run(page, server.url);
  } finally {
    await browser.close();
    server.close();
  }
}

// Waits until the game shows every one of `texts`; keeps a screenshot of it (`tag`.png, in
// TINGLI_WEB_SHOTS when set, else in a folder kept when the run fails).
async function waitShown(page, texts, tag, timeout = 15000) {
  const until = Date.now() + timeout;
  let shown = [];
  while (Date.now() < until) {
    shown = (await h.sceneObjects(page)).map((o) => o.text).filter(Boolean);
    if (texts.every((t) => shown.includes(t))) {
      const file = path.join(process.env.TINGLI_WEB_SHOTS || h.tempDir("shot"), `${tag}.png`);
      await page.screenshot({ path: file });
      console.log(`${tag}: ${texts.join(" / ")} (${file})`);
      return;
    }
    await sleep(100);
  }
  const news = await page.evaluate(() => window.tingliStorage && window.tingliStorage.state.news);
  assert.fail(`the game does not show ${JSON.stringify(texts)}; it shows ${JSON.stringify(shown)}\n` +
              `the page told the game: ${JSON.stringify(news)}\n` + page.lines.join("\n"));
}

async function tap(page, tail, timeout = 10000) {
  const until = Date.now() + timeout;
  for (;;) {
    const found = (await h.sceneObjects(page)).filter((o) => o.button && o.path.endsWith("/" + tail));
    if (found.length === 1) {
      const c = h.mapping(DESKTOP.width, DESKTOP.height).centre(found[0].box);
      await h.tapAt(page, c.x, c.y);
      return;
    }
    assert.ok(Date.now() < until, `no button ${tail} on the screen`);
    await sleep(100);
  }
}

const storage = (page) => page.evaluate(() => JSON.parse(JSON.stringify(window.tingliStorage.state)));
// The instrument the data folder holds (the preference a tap on an instrument saves).
const instrument = (page) => page.evaluate(() => {
  try { return JSON.parse(Module.FS.readFile("/tingli/prefs.json", { encoding: "utf8" })).ints["音色"]; }
  catch (e) { return undefined; }
});
async function idle(page) {
  await page.waitForFunction(() => !window.tingliStorage.state.writing, { timeout: 30000 });
}

// Without IndexedDB, or with IndexedDB refused (site data blocked: the open throws, or its
// request fails), the game runs on memory, says at the start that nothing will be kept, and
// plays: the settings open and an instrument is chosen (and kept in memory) without a failure.
// (Arrows: the page is handed each function's text.)
const REFUSALS = {
  absent: () => { Object.defineProperty(window, "indexedDB", { value: undefined, configurable: true }); },
  throws: () => {
    IDBFactory.prototype.open = function () {
      throw new DOMException("The user denied permission to access the database.", "SecurityError");
    };
  },
  errors: () => {
    IDBFactory.prototype.open = function () {
      const request = { error: new DOMException("The user denied permission to access the database.", "UnknownError") };
      setTimeout(() => request.onerror && request.onerror({ target: request, preventDefault() {} }), 10);
      return request;
    };
  },
};

async function refused(kind) {
  await withPage(REFUSALS[kind], async (page) => {
    await waitShown(page, ["进度不会被保存", "浏览器不允许保存数据"], `refused-${kind}`);
    const s = await storage(page);
    assert.equal(s.mode, "memory", `kept in memory: ${s.reason}`);
    await tap(page, "设置");
    await tap(page, "吉他");
    await page.waitForFunction(() => {
      try { return JSON.parse(Module.FS.readFile("/tingli/prefs.json", { encoding: "utf8" })).ints["音色"] === 1; }
      catch (e) { return false; }
    }, { timeout: 10000 });
    const shown = (await h.sceneObjects(page)).map((o) => o.text);
    assert.ok(!shown.includes("进度未能保存"), "no failed write is reported: none is tried");
    assert.deepEqual((await storage(page)).news, ["unavailable"]);
    assert.equal(await page.evaluate(() => window.tingliPage.state), "running");
  });
}

const cases = {
  StorageAbsent: () => refused("absent"),
  StorageRefusedOpenThrows: () => refused("throws"),
  StorageRefusedOpenFails: () => refused("errors"),

  // The quota full (this Chromium ignores a quota override, so the page's writes are aborted
  // with QuotaExceededError as a full quota aborts them): the save is reported failed with the
  // reason; with room again the next save is written, said so, and there after a reload.
  async StorageFull() {
    await withPage(() => {
      const transaction = IDBDatabase.prototype.transaction;
      IDBDatabase.prototype.transaction = function (stores, mode, ...rest) {
        const t = transaction.call(this, stores, mode, ...rest);
        if (window.quotaFull && mode === "readwrite") {
          const full = new DOMException("The quota has been exceeded.", "QuotaExceededError");
          Object.defineProperty(t, "error", { get: () => full });
          setTimeout(() => t.abort(), 0);
        }
        return t;
      };
    }, async (page) => {
      await idle(page);
      await page.evaluate(() => { window.quotaFull = true; });
      await tap(page, "设置");
      await tap(page, "吉他");
      await waitShown(page, ["进度未能保存", "浏览器的存储空间已满"], "full");
      await idle(page);
      assert.ok((await storage(page)).writeErrors >= 1);
      await page.evaluate(() => { window.quotaFull = false; });
      await tap(page, "钢琴");
      await waitShown(page, ["进度已保存", "存档又能写入了"], "full-then-room");
      await idle(page);
      const s = await storage(page);
      assert.deepEqual(s.news.slice(-2), ["full", "written"]);
      await page.reload({ waitUntil: "load" });
      await h.start(page);
      assert.equal(await instrument(page), 0, "the piano chosen after the failure is kept");
    });
  },

  // A write that never ends (IDBFS never calls back) is given up after a few seconds and said
  // so; the next save is written at once rather than waiting behind it.
  async StorageWriteStuck() {
    await withPage(null, async (page) => {
      await idle(page);
      await tap(page, "设置");
      // A write the settings screen itself started must end first: only the next one sticks.
      await page.waitForFunction(() => !window.tingliStorage.state.writing, { timeout: 10000 });
      await page.evaluate(() => {
        window.realSyncfs = Module.FS.syncfs;
        Module.FS.syncfs = () => {};  // a write that never calls back
      });
      await tap(page, "吉他");
      await page.waitForFunction(() => window.tingliStorage.state.writing, { timeout: 10000 });
      await page.evaluate(() => { Module.FS.syncfs = window.realSyncfs; });
      const t0 = Date.now();
      await waitShown(page, ["进度未能保存", "浏览器几秒内没有写完，已放弃这次写入"], "stuck");
      const givenUp = (Date.now() - t0) / 1000;
      assert.ok(givenUp < 10, `given up in ${givenUp} s`);
      await tap(page, "钢琴");
      await waitShown(page, ["进度已保存"], "stuck-then-written", 5000);
      assert.deepEqual((await storage(page)).news.slice(-2), ["timedOut", "written"]);
      await page.reload({ waitUntil: "load" });
      await h.start(page);
      assert.equal(await instrument(page), 0, "the piano chosen after the stuck write is kept");
    });
  },

  // A private window, as far as a browser tells it (a small quota, not persisted): said at the
  // start; the game still saves there; the browser is asked to keep the data at the first save.
  async PrivateWindow() {
    await withPage(() => {
      window.persistAsked = 0;
      navigator.storage.estimate = async () => ({ quota: 100 * 1024 * 1024, usage: 0 });
      navigator.storage.persist = async () => { window.persistAsked++; return false; };
    }, async (page) => {
      await waitShown(page, ["关闭窗口后进度会丢失", "这似乎是浏览器的隐私窗口，数据只保留到窗口关闭"], "private");
      await idle(page);
      const before = await storage(page);
      await tap(page, "设置");
      await tap(page, "吉他");
      await page.waitForFunction((w) => window.tingliStorage.state.writes > w && !window.tingliStorage.state.writing,
                                 { timeout: 10000 }, before.writes);
      assert.equal(await page.evaluate(() => window.persistAsked), 1, "persistent storage asked for once");
      const s = await storage(page);
      assert.equal(s.persistence, "refused");
      assert.equal(s.news[0], "private");
      assert.equal(s.writeErrors, 0);
    });
  },

  // A normal profile: no notice at the start.
  async StorageNormal() {
    await withPage(null, async (page) => {
      await sleep(1500);
      const shown = (await h.sceneObjects(page)).map((o) => o.text).filter(Boolean);
      for (const t of ["进度不会被保存", "关闭窗口后进度会丢失", "进度未能保存"]) assert.ok(!shown.includes(t), `no "${t}"`);
      const s = await storage(page);
      assert.equal(s.mode, "indexeddb");
      assert.ok(!s.news.includes("private") && !s.news.includes("unavailable"), JSON.stringify(s.news));
    });
  },
};

h.runCases(cases, "storage_test.js");
