// The browser build played in headless Chromium as a player meets it: the home screen against
// the desktop's offscreen screenshot, a pitch level heard from the captured sound and answered by
// touch, the record after a reload read by tingli-save, free play and the history, phone
// viewports, a second tab on the same profile, the browser's language, the first visit's bytes
// and a timbre fetched when chosen. Usage: node web_test.js CASE
"use strict";

const assert = require("node:assert/strict");
const { execFileSync } = require("node:child_process");
const fs = require("node:fs");
const path = require("node:path");
const h = require("./harness");
const { heardKey, onsets } = require("./heard");

const DESKTOP = { width: 1920, height: 1080, deviceScaleFactor: 1 };
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The desktop program's home screen: its screenshot and its dump (every button's place).
function desktopHome() {
  const dir = h.desktopRun(["wait 0.5", "screenshot $OUT/home.png", "dump $OUT/home.json", "quit"], "home");
  return { png: path.join(dir, "home.png"), objects: h.dumpObjects(path.join(dir, "home.json")) };
}

async function withBrowser(run, options) {
  const server = await h.serve();
  const profile = h.tempDir("profile");
  let browser = await h.launch(profile, options);
  const ctx = {
    url: server.url, profile,
    get browser() { return browser; },
    async restart() { await browser.close(); browser = await h.launch(profile, options); },
  };
  try {
    await run(ctx);
  } finally {
    await browser.close();
    server.close();
  }
}

async function tapButton(page, objects, tail) {
  const vp = page.viewport();
  const c = h.mapping(vp.width, vp.height).centre(h.button(objects, tail).box);
  await h.tapAt(page, c.x, c.y);
}

// The desktop's screenshot and dump of the screen a home button leads to.
function desktopScreen(buttonName) {
  const dir = h.desktopRun([`click ${buttonName}`, "wait 0.5", "screenshot $OUT/screen.png",
                            "dump $OUT/screen.json", "quit"], "screen");
  return { png: path.join(dir, "screen.png"), objects: h.dumpObjects(path.join(dir, "screen.json")) };
}

const PHONES = {
  portrait: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
  landscape: { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true },
};

// On a phone: the canvas covers the page exactly at the device's pixel density, nothing
// scrolls, every home button lies inside the screen, and touch reaches them: the history opens
// and its back button returns home (each screen told apart by the desktop's pictures of both).
async function phone(viewport) {
  const home = desktopHome();
  const history = desktopScreen("历史成绩");
  await withBrowser(async (b) => {
    const page = await h.open(b.browser, b.url, viewport);
    await h.start(page);
    const fit = await page.evaluate(() => {
      const c = document.getElementById("canvas").getBoundingClientRect();
      const e = document.scrollingElement;
      return { x: c.x, y: c.y, w: c.width, h: c.height, pw: document.getElementById("canvas").width,
               scrollW: e.scrollWidth, scrollH: e.scrollHeight, dpr: devicePixelRatio,
               innerW: innerWidth, innerH: innerHeight };
    });
    assert.deepEqual([fit.x, fit.y, fit.w, fit.h], [0, 0, viewport.width, viewport.height], "the canvas fills the page");
    assert.ok(fit.scrollW <= fit.innerW && fit.scrollH <= fit.innerH, `nothing scrolls: ${JSON.stringify(fit)}`);
    assert.equal(fit.pw, viewport.width * viewport.deviceScaleFactor, "drawn at the device's pixel density");
    const m = h.mapping(viewport.width, viewport.height);
    const buttons = home.objects.filter((o) => o.button);
    assert.ok(buttons.length >= 6);
    for (const o of buttons) {
      const r = m.box(o.box);
      assert.ok(r.x >= 0 && r.y >= 0 && r.x + r.w <= viewport.width && r.y + r.h <= viewport.height,
                `${o.path} lies on the screen: ${JSON.stringify(r)}`);
    }
    // Scaled pictures differ more than the desktop's own: a screen is told by which picture is nearer.
    const nearer = async (want, other) => {
      const until = Date.now() + 15000;
      let a, c;
      do {
        await sleep(300);
        a = await h.compareCanvas(page, want.png);
        c = await h.compareCanvas(page, other.png);
      } while (!(a.meanDiff < c.meanDiff / 2 && a.overShare < 0.05) && Date.now() < until);
      assert.ok(a.meanDiff < c.meanDiff / 2 && a.overShare < 0.05,
                `the screen shown is ${path.basename(want.png)}: ${JSON.stringify({ want: a, other: c })}`);
      return a;
    };
    const shown = await nearer(home, history);
    await tapButton(page, home.objects, "历史成绩");
    await nearer(history, home);
    await tapButton(page, history.objects, "返回");
    await nearer(home, history);
    console.log(`${viewport.width}x${viewport.height}: home differs in ${(shown.overShare * 100).toFixed(2)}% of pixels`);
  });
}

// Listens as a player waits to answer: until the fourth note (the countdown's three and the
// level's one) has sounded and a beat more has passed, in the sound's own time, so that a screen
// opened late on a busy machine is not answered before its keys take answers.
async function listenUntilAnswerable(page) {
  const until = Date.now() + 30000;
  for (;;) {
    await sleep(500);
    const rec = await page.evaluate(() => {
      const t = window.tingliPage.audio;
      const n = t.chunks.reduce((s, c) => s + c.data.length, 0);
      if (n < t.rate * 4) return { rate: t.rate, n };
      return { rate: t.rate, n, samples: t.chunks.flatMap((c) => Array.from(c.data)) };
    });
    if (rec.samples) {
      const at = onsets(Float32Array.from(rec.samples), rec.rate);
      if (at.length >= 4 && rec.n - at[at.length - 1] >= rec.rate) return;
    }
    assert.ok(Date.now() < until, `the level's note not heard in 30 s: ${rec.n / rec.rate} s of sound`);
  }
}

// A page opened with every response's bytes on the wire counted (Chromium's own figure, headers
// and body as received), per URL.
async function openCounting(browser, url, viewport) {
  const page = await browser.newPage();
  page.lines = [];
  page.on("console", (m) => page.lines.push(m.text()));
  page.on("pageerror", (e) => page.lines.push("page error: " + e.message));
  const cdp = await page.createCDPSession();
  await cdp.send("Network.enable");
  await cdp.send("Network.setCacheDisabled", { cacheDisabled: true });
  const urls = new Map();
  page.received = new Map();
  // Pictures the test itself draws from data: URLs never cross the wire.
  cdp.on("Network.responseReceived", (e) => {
    if (e.response.url.startsWith("http")) urls.set(e.requestId, e.response.url);
  });
  cdp.on("Network.loadingFinished", (e) => {
    if (!urls.has(e.requestId)) return;
    const u = decodeURIComponent(new URL(urls.get(e.requestId)).pathname);
    page.received.set(u, (page.received.get(u) || 0) + e.encodedDataLength);
  });
  page.bytes = () => [...page.received.values()].reduce((a, b) => a + b, 0);
  await page.setViewport(viewport);
  await page.goto(url, { waitUntil: "load" });
  return page;
}

const cases = {
  // The first visit: the page, the program and its data package up to the home screen are at
  // most 8 MB on the wire; no other timbre is fetched before it is chosen.
  async FirstLoadBytes() {
    const home = desktopHome();
    await withBrowser(async (b) => {
      const page = await openCounting(b.browser, b.url, DESKTOP);
      await h.start(page);
      await h.waitForPicture(page, home.png);
      await sleep(2000); // anything the home screen would still fetch
      const total = page.bytes();
      for (const [u, n] of [...page.received].sort((x, y) => y[1] - x[1]))
        console.log(`  ${String(n).padStart(9)} ${u}`);
      console.log(`first load: ${total} bytes (${(total / 1048576).toFixed(2)} MB)`);
      assert.ok(total <= 8 * 1024 * 1024, `the first load is ${total} bytes, over 8 MB`);
      const packs = [...page.received.keys()].filter((u) => u.endsWith(".pack"));
      assert.deepEqual(packs, [], "no timbre fetched before it is chosen");
    });
  },

  // A timbre chosen in the settings is fetched then (its file only after the tap) and its note
  // heard: the preview on A4 sounds after the file arrived; the piano's preview before it.
  async TimbreFetchedWhenChosen() {
    const home = desktopHome();
    const settings = desktopScreen("设置");
    await withBrowser(async (b) => {
      const page = await openCounting(b.browser, b.url, DESKTOP);
      await h.start(page);
      await h.waitForPicture(page, home.png);
      await page.waitForFunction(() => window.tingliPage.audio, { timeout: 5000 });
      await tapButton(page, home.objects, "设置");
      await h.waitForPicture(page, settings.png);
      const pack = "/音感/吉他.pack";
      assert.equal(page.received.has(pack), false, "the guitar is not fetched before it is chosen");
      await page.evaluate(() => window.tingliPage.audio.start());
      await tapButton(page, settings.objects, "吉他");
      const until = Date.now() + 30000;
      while (!page.received.has(pack)) {
        assert.ok(Date.now() < until, "the guitar's file was not fetched after the tap");
        await sleep(100);
      }
      console.log(`fetched ${pack}: ${page.received.get(pack)} bytes`);
      let heard;
      for (;;) {
        await sleep(500);
        const rec = await page.evaluate(() => {
          const t = window.tingliPage.audio;
          return { rate: t.rate, samples: t.chunks.flatMap((c) => Array.from(c.data)) };
        });
        heard = heardKey(Float32Array.from(rec.samples), rec.rate);
        if (heard.onsets >= 1 && rec.samples.length - heard.onsetTimes[0] * rec.rate > rec.rate) break;
        assert.ok(Date.now() < until, `the guitar's note not heard: ${JSON.stringify(heard)}\n${page.lines.join("\n")}`);
      }
      console.log(`heard ${heard.onsets} note(s), key ${heard.key} (${heard.frequency.toFixed(1)} Hz)`);
      assert.equal(heard.onsets, 1, "one preview note");
      assert.equal(heard.key, 17, "the preview plays A4");
      // The choice is kept: after a reload the guitar is fetched again at start.
      await page.reload({ waitUntil: "load" });
      page.received.clear();
      await h.start(page);
      const again = Date.now() + 30000;
      while (!page.received.has(pack)) {
        assert.ok(Date.now() < again, "the chosen guitar was not fetched at start");
        await sleep(100);
      }
    });
  },

  // The first screen a player sees, pixel for pixel as the desktop draws it.
  async HomeScreen() {
    const home = desktopHome();
    await withBrowser(async (b) => {
      const page = await h.open(b.browser, b.url, DESKTOP);
      await h.start(page);
      const r = await h.waitForPicture(page, home.png);
      assert.equal(r.width, 1920);
      assert.equal(r.height, 1080);
      console.log(`home screen: ${(r.overShare * 100).toFixed(3)}% of pixels differ, mean ${r.meanDiff.toFixed(3)}`);
    });
  },

  // Level 1 of the pitch test: the note is found in the sound the page played, its key tapped,
  // the answer submitted; the saved record (read by tingli-save) holds the pass after a reload
  // and after the browser itself was restarted.
  async PitchByEarSurvivesReload() {
    const home = desktopHome();
    const dir = h.desktopRun(["click 闯关模式", "wait 4", "dump $OUT/pitch.json", "quit"], "pitch");
    const pitch = h.dumpObjects(path.join(dir, "pitch.json"));
    await withBrowser(async (b) => {
      const page = await h.open(b.browser, b.url, DESKTOP);
      await h.start(page);
      await h.waitForPicture(page, home.png);
      await page.waitForFunction(() => window.tingliPage.audio, { timeout: 5000 });
      await page.evaluate(() => window.tingliPage.audio.start());
      await tapButton(page, home.objects, "闯关模式");
      await listenUntilAnswerable(page);
      const rec = await page.evaluate(async () => {
        const r = await window.tingliPage.audio.stop();
        return { rate: r.rate, samples: Array.from(r.samples) };
      });
      const samples = Float32Array.from(rec.samples);
      const heardDir = h.tempDir("heard"); // kept when the case fails
      fs.writeFileSync(path.join(heardDir, `heard-${rec.rate}.f32`), Buffer.from(samples.buffer));
      const heard = heardKey(samples, rec.rate);
      console.log(`heard ${heard.onsets} onsets, the last at key ${heard.key} (${heard.frequency.toFixed(1)} Hz); ` +
                  `${(heard.stutters * 100).toFixed(0)}% of the sound was blocks the browser played again`);
      // A page that holds its thread between frames starves the sound: most of it was blocks
      // played again (78% when the frame loop waited for its slot), where a few are the machine's.
      assert.ok(heard.stutters < 0.5, "the page's sound is not made in time: it stutters");
      assert.equal(heard.onsets, 4, `three countdown notes and the level's note, heard at ${heard.onsetTimes}`);
      assert.equal(heard.countdownKey, 15, "the countdown plays on key 15");
      const writes = await page.evaluate(() => window.tingliPage.writes);
      const key = pitch.find((o) => o.button && new RegExp(`/键盘/[^/]+/${heard.key}$`).test(o.path));
      assert.ok(key, `key ${heard.key} on the pitch screen`);
      const c = h.mapping(1920, 1080).centre(key.box);
      await h.tapAt(page, c.x, c.y);
      await sleep(300);
      await tapButton(page, pitch, "提交");
      await sleep(500);
      // The same button now says "确定": on to level 2, the pass saved and written to IndexedDB.
      await tapButton(page, pitch, "提交");
      // The pass also sets a preference, written on its own: wait for the record itself, once
      // every write asked for since it was replaced has finished.
      await page.waitForFunction((w) => {
        try { Module.FS.stat("/tingli/cd.txt"); } catch (e) { return false; }
        return window.tingliPage.writes > w && !window.tingliPage.writing;
      }, { timeout: 30000 }, writes).catch(async () => {
        await page.screenshot({ path: path.join(heardDir, "screen.png") });
        assert.fail(`no save written after the answer, key ${heard.key}: a wrong answer (a wrong ear) saves ` +
                    `nothing; what was heard and the screen are in ${heardDir}`);
      });
      const readRecord = async (p) => {
        const bytes = await p.evaluate(() => Array.from(Module.FS.readFile("/tingli/cd.txt")));
        const file = path.join(h.tempDir("record"), "cd.txt");
        fs.writeFileSync(file, Buffer.from(bytes));
        return JSON.parse(execFileSync(path.join(h.BIN_DIR, "tingli-save"), ["show", file], { encoding: "utf8" }));
      };
      const before = await readRecord(page);
      const runs = before["闯关字典"];
      assert.equal(runs.length, 1, "one challenge run recorded");
      assert.equal(runs[0]["音感测试最高成绩"], 1, "level 1 of the pitch test passed");
      await page.reload({ waitUntil: "load" });
      await h.start(page);
      assert.deepEqual(await readRecord(page), before, "the record after a reload");
      await page.close();
      await b.restart();
      const again = await h.open(b.browser, b.url, DESKTOP);
      await h.start(again);
      assert.deepEqual(await readRecord(again), before, "the record after the browser restarted");
      console.log("record: " + JSON.stringify(before).slice(0, 300));
    });
  },

  // Free play and the history open from the home screen by taps and return by their back
  // buttons, each screen as the desktop draws it.
  async FreePlayAndHistory() {
    const home = desktopHome();
    const screens = { 自由体验: desktopScreen("自由体验"), 历史成绩: desktopScreen("历史成绩") };
    await withBrowser(async (b) => {
      const page = await h.open(b.browser, b.url, DESKTOP);
      await h.start(page);
      await h.waitForPicture(page, home.png);
      for (const [name, screen] of Object.entries(screens)) {
        await tapButton(page, home.objects, name);
        const r = await h.waitForPicture(page, screen.png);
        console.log(`${name}: ${(r.overShare * 100).toFixed(3)}% of pixels differ`);
        await tapButton(page, screen.objects, "返回");
        await h.waitForPicture(page, home.png);
      }
    });
  },

  // A browser without WebAssembly, or without Web Audio, is told so instead of a game that
  // cannot run or cannot be heard.
  async MissingBrowserFeatures() {
    await withBrowser(async (b) => {
      for (const [feature, removal, words] of [
        ["WebAssembly", () => { delete window.WebAssembly; }, /WebAssembly/],
        ["Web Audio", () => { delete window.AudioContext; delete window.webkitAudioContext; }, /Web Audio/],
      ]) {
        const page = await b.browser.newPage();
        await page.evaluateOnNewDocument(removal);
        await page.goto(b.url, { waitUntil: "load" });
        await h.waitState(page, "unsupported", 10000);
        const text = await page.$eval("#message", (e) => (e.offsetParent ? e.textContent : ""));
        assert.match(text, words, `the message for a browser without ${feature}`);
        assert.equal(await page.$eval("#start", (e) => e.hidden), true, "no start button");
        await page.close();
      }
    });
  },

  // The browser's languages choose the game's (the settings' 跟随系统, the first start's): the
  // home screen's title in English for an English browser, Chinese for a Chinese one, and
  // Chinese for a Chinese browser that also lists English after it.
  async BrowserLanguage() {
    for (const [languages, title] of [["en-US,en", "Ear Training"], ["zh-CN,zh", "听力训练"],
                                      ["zh-CN,en-US", "听力训练"], ["fr-FR,en-GB", "Ear Training"]]) {
      await withBrowser(async (b) => {
        const page = await h.open(b.browser, b.url, DESKTOP);
        assert.equal(await page.evaluate(() => navigator.languages.join(",")), languages);
        await h.start(page);
        let shown = [];
        const until = Date.now() + 15000;
        do {
          await sleep(200);
          shown = (await h.sceneObjects(page)).map((o) => o.text).filter(Boolean);
        } while (!shown.includes(title) && Date.now() < until);
        assert.ok(shown.includes(title), `${languages}: the home screen shows ${JSON.stringify(shown)}`);
        console.log(`${languages}: ${shown.slice(0, 3).join(" / ")}`);
      }, { languages });
    }
  },

  PhonePortrait: () => phone(PHONES.portrait),
  PhoneLandscape: () => phone(PHONES.landscape),

  // A second tab on the same profile is refused while the first plays, and starts once the
  // first is closed.
  async SecondTab() {
    await withBrowser(async (b) => {
      const first = await h.open(b.browser, b.url, DESKTOP);
      await h.start(first);
      const second = await h.open(b.browser, b.url, DESKTOP);
      await h.waitState(second, "refused", 20000);
      const text = await second.$eval("#message", (e) => (e.offsetParent ? e.textContent : ""));
      assert.match(text, /另一个标签页/);
      // The lock goes with the first tab's page, a moment after the tab closes.
      await first.close();
      const until = Date.now() + 20000;
      let state;
      do {
        await second.reload({ waitUntil: "load" });
        await second.waitForFunction(() => ["ready", "refused"].includes(window.tingliPage.state),
                                     { timeout: 60000 });
        state = await second.evaluate(() => window.tingliPage.state);
      } while (state === "refused" && Date.now() < until);
      await h.start(second);
    });
  },

  // A timbre whose file cannot be fetched is said to be so, nothing is heard, the piano stays
  // chosen; chosen again once the file can be fetched, it comes and is heard.
  async TimbreFetchFailsThenRetries() {
    const home = desktopHome();
    const settings = desktopScreen("设置");
    await withBrowser(async (b) => {
      const page = await openCounting(b.browser, b.url, DESKTOP);
      let refuse = true;
      // The site's service worker would fetch the pack itself, past the page's interception.
      await page.setBypassServiceWorker(true);
      await page.setRequestInterception(true);
      page.on("request", (r) => (refuse && r.url().endsWith(".pack") ? r.abort() : r.continue()));
      await h.start(page);
      await h.waitForPicture(page, home.png);
      await page.waitForFunction(() => window.tingliPage.audio, { timeout: 5000 });
      await tapButton(page, home.objects, "设置");
      await h.waitForPicture(page, settings.png);
      await page.evaluate(() => window.tingliPage.audio.start());
      await tapButton(page, settings.objects, "吉他");
      const until = Date.now() + 20000;
      while (!page.lines.some((l) => l.includes("the timbre 吉他 could not be fetched"))) {
        assert.ok(Date.now() < until, `no line about the failed fetch:\n${page.lines.join("\n")}`);
        await sleep(100);
      }
      await sleep(1000);
      const silent = await page.evaluate(() => {
        const t = window.tingliPage.audio;
        return { rate: t.rate, samples: t.chunks.flatMap((c) => Array.from(c.data)) };
      });
      assert.equal(heardKey(Float32Array.from(silent.samples), silent.rate).onsets, 0,
                   "nothing sounds for a timbre that did not come");
      refuse = false;
      await tapButton(page, settings.objects, "吉他");
      let heard;
      const again = Date.now() + 30000;
      for (;;) {
        await sleep(500);
        const rec = await page.evaluate(() => {
          const t = window.tingliPage.audio;
          return { rate: t.rate, samples: t.chunks.flatMap((c) => Array.from(c.data)) };
        });
        heard = heardKey(Float32Array.from(rec.samples), rec.rate);
        if (heard.onsets >= 1 && rec.samples.length - heard.onsetTimes[0] * rec.rate > rec.rate) break;
        assert.ok(Date.now() < again, `the guitar's note not heard on the second try: ${JSON.stringify(heard)}`);
      }
      assert.equal(heard.key, 17, "the preview plays A4");
      console.log(`second try: heard key ${heard.key} (${heard.frequency.toFixed(1)} Hz)`);
    });
  },
};

h.runCases(cases, "web_test.js");
