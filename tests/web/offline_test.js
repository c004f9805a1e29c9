// The browser build as a web app: served as a host serves it (compressed, typed, cached), kept by
// its service worker for a visit with the network off, replaced by a new version without losing
// the player's data, and loaded over a link that drops. Usage: node offline_test.js CASE
"use strict";

const assert = require("node:assert/strict");
const { execFileSync } = require("node:child_process");
const fs = require("node:fs");
const http = require("node:http");
const path = require("node:path");
const h = require("./harness");
const { serveAsHost } = require("./host");

const DESKTOP = { width: 1920, height: 1080, deviceScaleFactor: 1 };
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function get(url, headers = {}) {
  return new Promise((resolve, reject) => {
    http.get(url, { headers }, (res) => {
      const chunks = [];
      res.on("data", (c) => chunks.push(c));
      res.on("end", () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    }).on("error", reject);
  });
}

// The site's table of hashed files, as index.html carries it.
function siteTable(dir) {
  const html = fs.readFileSync(path.join(dir, "index.html"), "utf8");
  return JSON.parse(/<script id="tingli-files" type="application\/json">(.*?)<\/script>/s.exec(html)[1]);
}
const version = (dir) => fs.readFileSync(path.join(dir, "version.txt"), "utf8").trim();

// Waits until the service worker of this page is active and its cache is the only one kept.
async function waitKept(page, ver) {
  try {
    await page.waitForFunction(async (name) => {
      const reg = await navigator.serviceWorker.getRegistration();
      const keys = await caches.keys();
      return !!(reg && reg.active && reg.active.state === "activated") && keys.length === 1 && keys[0] === name;
    }, { timeout: 30000, polling: 200 }, "tingli-" + ver);
  } catch (e) {
    const keys = await page.evaluate(() => caches.keys());
    throw new Error(`the service worker did not keep version ${ver} (caches ${keys}):\n${page.lines.join("\n")}`);
  }
}

// The home screen as the desktop draws it.
function desktopHomePng() {
  return path.join(h.desktopRun(["wait 0.5", "screenshot $OUT/home.png", "quit"], "home"), "home.png");
}

// Every file of the player's data folder (IndexedDB) with its bytes in hex, read in the page.
const dataFolder = (page) => page.evaluate(() => {
  const FS = window.Module.FS, out = {};
  (function walk(dir) {
    for (const n of FS.readdir(dir)) {
      if (n === "." || n === "..") continue;
      const p = dir + "/" + n;
      if (FS.isDir(FS.stat(p).mode)) walk(p);
      else out[p] = Array.from(FS.readFile(p), (b) => b.toString(16).padStart(2, "0")).join("");
    }
  })("/tingli");
  return out;
});

// A second version of the site: the same game with a changed shell.js, so new names and hashes.
function secondVersion() {
  const web = h.tempDir("web-src");
  const src = path.join(__dirname, "..", "..", "web");
  for (const n of fs.readdirSync(src)) {
    if (fs.statSync(path.join(src, n)).isFile()) fs.copyFileSync(path.join(src, n), path.join(web, n));
  }
  fs.appendFileSync(path.join(web, "shell.js"), "// the second version\n");
  const out = h.tempDir("www2");
  execFileSync("/usr/bin/python3", [path.join(src, "make_site.py"), "--link", path.join(h.WEB_DIR, "..", "web-link"),
    "--web", web, "--icon", path.join(src, "..", "packaging", "icon.svg"),
    "--extra", path.join(h.WEB_DIR, "..", "web-packs"), "--out", out], { stdio: "ignore" });
  return out;
}

function copySite(from, to) {
  for (const n of fs.readdirSync(to)) fs.rmSync(path.join(to, n), { recursive: true, force: true });
  fs.cpSync(from, to, { recursive: true });
}

const cases = {
  // What a host must send: the compressed copy the browser takes, the right types, a year's
  // caching for hashed names and revalidation for the rest, ranges of the plain file; and a
  // manifest with both names and the icons it names.
  async ServedAsHost() {
    const dir = h.WEB_DIR;
    const table = siteTable(dir);
    const server = await serveAsHost(dir);
    try {
      for (const [name, type] of [["tingli.wasm", "application/wasm"], ["tingli.data", "application/octet-stream"],
                                  ["tingli.js", "text/javascript"], ["shell.js", "text/javascript"]]) {
        const url = server.url + table.files[name].url;
        const plain = fs.readFileSync(path.join(dir, table.files[name].url));
        for (const [accept, coding, ext] of [["gzip, deflate, br", "br", ".br"], ["gzip", "gzip", ".gz"], ["", undefined, ""]]) {
          const r = await get(url, { "Accept-Encoding": accept });
          assert.equal(r.status, 200, `${name} (${accept})`);
          assert.ok(r.headers["content-type"].startsWith(type), `${name}: ${r.headers["content-type"]}`);
          assert.equal(r.headers["cache-control"], "public, max-age=31536000, immutable", name);
          assert.equal(r.headers["content-encoding"], coding, `${name} with Accept-Encoding "${accept}"`);
          assert.deepEqual(r.body, fs.readFileSync(path.join(dir, table.files[name].url + ext)), name);
        }
        const part = await get(url, { "Accept-Encoding": "identity", Range: "bytes=1000-" });
        assert.equal(part.status, 206, `${name}: a range`);
        assert.equal(part.headers["content-range"], `bytes 1000-${plain.length - 1}/${plain.length}`);
        assert.deepEqual(part.body, plain.subarray(1000), `${name}: the range's bytes`);
      }
      for (const [file, type] of [["", "text/html"], ["sw.js", "text/javascript"],
                                  ["manifest.webmanifest", "application/manifest+json"]]) {
        const r = await get(server.url + file, { "Accept-Encoding": "br" });
        assert.ok(r.headers["content-type"].startsWith(type), `${file}: ${r.headers["content-type"]}`);
        assert.equal(r.headers["cache-control"], "no-cache", `${file || "index.html"} is revalidated`);
        const again = await get(server.url + file, { "If-None-Match": r.headers.etag });
        assert.equal(again.status, 304, `${file || "index.html"} unchanged: 304`);
      }
      assert.equal((await get(server.url + "tingli.wasm")).status, 404, "no file under its plain name");
      assert.equal((await get(server.url + "..%2f..%2fetc/passwd")).status, 404, "nothing outside the site");
      for (const [file, lang, name] of [["manifest.webmanifest", "zh-CN", "听力训练"], ["manifest.en.webmanifest", "en", "Ear Training"]]) {
        const m = JSON.parse((await get(server.url + file)).body.toString("utf8"));
        assert.deepEqual([m.lang, m.name, m.display, m.orientation], [lang, name, "fullscreen", "any"], file);
        assert.ok(m.theme_color && m.start_url, file);
        const sizes = [];
        for (const icon of m.icons) {
          const png = (await get(server.url + icon.src)).body;
          assert.equal(png.subarray(1, 4).toString(), "PNG", icon.src);
          sizes.push(`${png.readUInt32BE(16)}x${png.readUInt32BE(20)}`);
          assert.equal(icon.sizes, sizes[sizes.length - 1], icon.src);
        }
        assert.deepEqual(sizes, ["192x192", "512x512"], file);
      }
    } finally {
      await server.close();
    }
  },

  // The first visit goes compressed over the wire, about once for each file (the service worker
  // takes its copies from the browser's cache); the second visit, with the network off and the
  // server gone, starts the game from the kept copy and shows the home screen.
  async OfflineSecondVisit() {
    const dir = h.WEB_DIR;
    const table = siteTable(dir);
    const home = desktopHomePng();
    const server = await serveAsHost(dir);
    const profile = h.tempDir("profile");
    let browser = await h.launch(profile);
    try {
      const page = await h.open(browser, server.url, DESKTOP);
      await h.waitState(page, "ready");
      await waitKept(page, version(dir));
      await page.close();
      const plain = Object.values(table.files).reduce((s, f) => s + f.size, 0);
      const compressed = Object.values(table.files).reduce((s, f) => {
        const br = path.join(dir, f.url + ".br");
        return s + (fs.existsSync(br) ? fs.statSync(br).size : f.size);
      }, 0);
      const wire = server.bytes();
      console.log(`first visit: ${wire} bytes sent in ${server.requests.length} requests ` +
                  `(the game's files: ${plain} bytes, ${compressed} brotli-compressed)`);
      assert.ok(wire < compressed * 1.15, `the first visit sent ${wire} bytes, the compressed files are ${compressed}`);
      for (const f of Object.values(table.files)) {
        const n = server.requests.filter((r) => r.path === "/" + f.url && r.sent > 0).length;
        assert.equal(n, 1, `${f.url} went over the wire ${n} times`);
      }
      await server.close();
      await browser.close();
      browser = await h.launch(profile);
      const again = await browser.newPage();
      again.lines = [];
      again.on("console", (m) => again.lines.push(m.text()));
      await again.setViewport(DESKTOP);
      await again.setOfflineMode(true);
      await again.goto(server.url, { waitUntil: "load" });
      await h.start(again);
      await h.waitForPicture(again, home);
    } finally {
      await browser.close();
      await server.close();
    }
  },

  // A new version served is taken at the next visit: its page and files, and then its worker,
  // which drops the old version's cache; the player's data folder is the same before and after,
  // and the new version also starts offline.
  async NewVersionKeepsProgress() {
    const v2 = secondVersion();
    assert.notEqual(version(v2), version(h.WEB_DIR));
    const served = h.tempDir("served");
    copySite(h.WEB_DIR, served);
    const server = await serveAsHost(served);
    const profile = h.tempDir("profile");
    let browser = await h.launch(profile);
    try {
      let page = await h.open(browser, server.url, DESKTOP);
      await h.start(page);
      await waitKept(page, version(h.WEB_DIR));
      await sleep(1500); // the game writes its first files
      await page.evaluate(() => {
        window.Module.FS.writeFile("/tingli/kept.txt", "progress " + Date.now());
        window.Module.tingliPersist();
      });
      await page.waitForFunction(() => !window.tingliPage.writing && window.tingliPage.writes > 0, { timeout: 10000 });
      const before = await dataFolder(page);
      assert.ok(before["/tingli/kept.txt"], "the data folder holds what was written");
      console.log(`the data folder: ${Object.keys(before).join(", ")}`);
      await page.close();

      copySite(v2, served);
      page = await h.open(browser, server.url, DESKTOP);
      await h.waitState(page, "ready");
      const shell = await page.$eval("script[src^='shell.']", (e) => e.getAttribute("src"));
      assert.equal(shell, siteTable(v2).files["shell.js"].url, "the new version's page runs");
      await waitKept(page, version(v2));
      assert.deepEqual(await dataFolder(page), before, "the data folder after the update");
      await page.close();

      await server.close();
      await browser.close();
      browser = await h.launch(profile);
      page = await browser.newPage();
      page.lines = [];
      await page.setOfflineMode(true);
      await page.goto(server.url, { waitUntil: "load" });
      await h.waitState(page, "ready");
      assert.equal(await page.$eval("script[src^='shell.']", (e) => e.getAttribute("src")), shell, "offline: the new version");
      assert.deepEqual(await dataFolder(page), before, "the data folder offline");
    } finally {
      await browser.close();
      await server.close();
    }
  },

  // The data file's connection breaks halfway: the loading bar shows how far it got, the page
  // asks for the rest with a Range request and the game starts on the whole file (checked
  // against its hash by the page).
  async DroppedLinkResumes() {
    const dataUrl = "/" + siteTable(h.WEB_DIR).files["tingli.data"].url;
    const seen = [];
    const server = await h.serve({
      hook(req, res, name, file) {
        if (name !== dataUrl) return false;
        seen.push(req.headers.range || "whole");
        if (seen.length > 1) return false;
        const bytes = fs.readFileSync(file);
        res.writeHead(200, { "Content-Type": "application/octet-stream", "Content-Length": bytes.length });
        res.write(bytes.subarray(0, bytes.length >> 1), () => setTimeout(() => res.socket.destroy(), 300));
        return true;
      },
    });
    const browser = await h.launch(h.tempDir("profile"));
    try {
      const page = await h.open(browser, server.url, DESKTOP);
      // While the link is down (the pause, then the first back-off) the bar stands where the
      // bytes that came put it: every file but the second half of the data.
      const big = siteTable(h.WEB_DIR).files;
      const all = ["tingli.wasm", "tingli.data", "tingli.js"].reduce((n, f) => n + big[f].size, 0);
      const standing = 100 * (all - big["tingli.data"].size / 2) / all;
      await page.waitForFunction((at) => {
        const w = parseFloat(document.querySelector("#bar > div").style.width);
        return !document.getElementById("bar").hidden && Math.abs(w - at) < 10;
      }, { timeout: 20000, polling: 50 }, standing);
      await h.start(page);
      await waitKept(page, version(h.WEB_DIR)); // and the offline copy is the page's, no third download
      assert.equal(seen.length, 2, `requests for the data: ${seen}`);
      assert.equal(seen[0], "whole");
      assert.match(seen[1], /^bytes=\d+-$/, "the second request asks for the rest");
      const from = Number(/^bytes=(\d+)-$/.exec(seen[1])[1]);
      const size = fs.statSync(path.join(h.WEB_DIR, dataUrl)).size;
      console.log(`the data file (${size} bytes) broke off and was resumed from byte ${from}`);
      assert.ok(from > 0 && from <= size >> 1, `resumed from ${from} of ${size}`);
      assert.equal(await page.$eval("#message", (e) => e.textContent), "听力训练");
    } finally {
      await browser.close();
      server.close();
    }
  },

  // A link that keeps failing: a few tries with back-off, then the cover says the network broke
  // off and offers 重试, which loads the game once the link is back.
  async RetryAfterFailure() {
    const dataUrl = "/" + siteTable(h.WEB_DIR).files["tingli.data"].url;
    let failing = true, tries = 0;
    const server = await h.serve({
      hook(req, res, name, file) {
        if (name !== dataUrl || !failing) return false;
        tries++;
        // The answer starts, then the link breaks (before any answer the browser itself would
        // try again on a new connection, unseen by the page).
        res.writeHead(200, { "Content-Type": "application/octet-stream", "Content-Length": fs.statSync(file).size });
        res.flushHeaders();
        setTimeout(() => res.socket.destroy(), 50);
        return true;
      },
    });
    const browser = await h.launch(h.tempDir("profile"));
    try {
      const page = await h.open(browser, server.url, DESKTOP);
      await h.waitState(page, "offline", 30000);
      const cover = await page.evaluate(() => ({
        message: document.getElementById("message").textContent,
        retry: !document.getElementById("retry").hidden && !!document.getElementById("retry").offsetParent,
        start: !document.getElementById("start").hidden,
      }));
      assert.match(cover.message, /网络中断，无法加载/);
      assert.deepEqual([cover.retry, cover.start], [true, false], "重试 shown, no start button");
      assert.equal(tries, 5, "one try and four more with back-off");
      failing = false;
      const box = await (await page.$("#retry")).boundingBox();
      await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
      await h.start(page);
    } finally {
      await browser.close();
      server.close();
    }
  },
};

h.runCases(cases, "offline_test.js");
