// What the browser tests share: a static server for build-web/, Debian's Chromium started
// headless through puppeteer-core, the desktop program run headless for reference screenshots
// and scene dumps, the canvas mapping, and comparisons of pictures.
"use strict";

const assert = require("node:assert/strict");
const { execFileSync } = require("node:child_process");
const fs = require("node:fs");
const http = require("node:http");
const os = require("node:os");
const path = require("node:path");
const puppeteer = require("puppeteer-core");

const WEB_DIR = process.env.TINGLI_WEB_DIR;
const BIN_DIR = process.env.TINGLI_BIN_DIR;
const CHROMIUM = process.env.TINGLI_CHROMIUM || "/usr/bin/chromium";

const TYPES = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
  ".data": "application/octet-stream", ".png": "image/png", ".webmanifest": "application/manifest+json",
};

// Serves build-web/ on 127.0.0.1 at a free port, with byte ranges; resolves to { url, close }.
// `hook(req, res, name, file)` may answer a request itself (returning true): the tests' dropped
// connections.
function serve({ dir = WEB_DIR, hook = null } = {}) {
  if (!dir || !fs.existsSync(path.join(dir, "sw.js"))) {
    throw new Error(`no browser build in ${dir} (run scripts/web-build.sh)`);
  }
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, "http://x").pathname);
    const file = path.join(dir, name === "/" ? "index.html" : name);
    if (!file.startsWith(dir) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      res.end();
      return;
    }
    if (hook && hook(req, res, name, file)) return;
    const type = TYPES[path.extname(file)] || "application/octet-stream";
    const size = fs.statSync(file).size;
    const range = /^bytes=(\d+)-$/.exec(req.headers.range || "");
    if (range && Number(range[1]) < size) {
      const from = Number(range[1]);
      res.writeHead(206, { "Content-Type": type, "Content-Range": `bytes ${from}-${size - 1}/${size}`,
                           "Content-Length": size - from });
      fs.createReadStream(file, { start: from }).pipe(res);
      return;
    }
    res.writeHead(200, { "Content-Type": type, "Content-Length": size });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => {
    server.listen(0, "127.0.0.1", () => {
      resolve({ url: `http://127.0.0.1:${server.address().port}/`,
                close: () => { server.close(); server.closeAllConnections(); } });
    });
  });
}

// Folders of this run (browser profiles, the desktop's outputs): removed when the run ends
// well, kept for a look when it fails.
const made = [];
function tempDir(tag) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), `tingli-web-${tag}-`));
  made.push(dir);
  return dir;
}
process.on("exit", (code) => {
  if (code !== 0) return;
  for (const dir of made) fs.rmSync(dir, { recursive: true, force: true });
});

// Headless Chromium with its own profile (one profile = one player's browser). Sound plays to
// no device, and may start without a gesture only where the page itself allows it. The
// browser's languages (navigator.languages) are Chinese unless told, as the desktop's
// reference pictures are.
async function launch(profile, { languages = "zh-CN,zh" } = {}) {
  return puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    userDataDir: profile,
    args: [`--accept-lang=${languages}`, "--no-sandbox", "--disable-gpu", "--mute-audio", "--no-first-run",
           "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
           "--disable-backgrounding-occluded-windows"],
  });
}

// A page at `url` with the given viewport; the console's lines are kept for a failure's report.
async function open(browser, url, viewport) {
  const page = await browser.newPage();
  page.lines = [];
  page.on("console", (m) => page.lines.push(m.text()));
  page.on("pageerror", (e) => page.lines.push("page error: " + e.message));
  await page.setViewport(viewport);
  await page.goto(url, { waitUntil: "load" });
  return page;
}

async function waitState(page, state, timeout = 60000) {
  try {
    await page.waitForFunction((s) => window.tingliPage && window.tingliPage.state === s,
                               { timeout, polling: 50 }, state);
  } catch (e) {
    const now = await page.evaluate(() => window.tingliPage && window.tingliPage.state);
    throw new Error(`the page did not reach "${state}" (it is "${now}"):\n${page.lines.join("\n")}`);
  }
}

// Loads the page, waits for "tap to start" and taps it (by touch on a touch viewport).
async function start(page) {
  await waitState(page, "ready");
  const box = await (await page.$("#start")).boundingBox();
  await tapAt(page, box.x + box.width / 2, box.y + box.height / 2);
  await waitState(page, "running", 5000);
}

async function tapAt(page, x, y) {
  if (page.viewport().hasTouch) await page.touchscreen.tap(x, y);
  else await page.mouse.click(x, y);
}

// The desktop program run headless on a script (lines); returns the folder with its outputs.
function desktopRun(lines, tag, dataDir) {
  const dir = tempDir(tag);
  const script = path.join(dir, "script.txt");
  fs.writeFileSync(script, lines.map((l) => l.replaceAll("$OUT", dir)).join("\n") + "\n");
  execFileSync(path.join(BIN_DIR, "tingli"),
               ["--headless", "--seed", "1", "--data-dir", dataDir || path.join(dir, "data"),
                "--script", script],
               { stdio: ["ignore", "pipe", "pipe"], env: { ...process.env, SDL_AUDIODRIVER: "dummy" } });
  return dir;
}

// The shown objects of a scene dump, each with its path of names (canvas first) and its
// rectangle {x, y, w, h} on the 1920 x 1080 canvas, y down.
function dumpObjects(file) {
  return objectsOf(JSON.parse(fs.readFileSync(file, "utf8")));
}
// The same of what the game in the page shows now.
async function sceneObjects(page) {
  return objectsOf(await page.evaluate(() => window.tingliPage.scene()));
}
function objectsOf(dump) {
  const byId = new Map(dump.objects.map((o) => [o.id, o]));
  const pathOf = (o) => (o.parent == null ? o.name : pathOf(byId.get(o.parent)) + "/" + o.name);
  return dump.objects.map((o) => ({
    ...o, path: pathOf(o), box: { x: o.rect[0], y: o.rect[1], w: o.rect[2], h: o.rect[3] },
  }));
}

// The one shown button whose path ends in `tail` (a name, or names joined by "/").
function button(objects, tail) {
  const found = objects.filter((o) => o.button && (o.path === tail || o.path.endsWith("/" + tail)));
  assert.equal(found.length, 1, `buttons matching ${tail}: ${found.map((o) => o.path).join(", ")}`);
  return found[0];
}

// The canvas letterboxed into a w x h page, as the game maps it: canvas boxes to page pixels.
function mapping(w, h) {
  const scale = Math.min(w / 1920, h / 1080);
  const ox = (w - 1920 * scale) / 2, oy = (h - 1080 * scale) / 2;
  return {
    scale,
    box: (b) => ({ x: ox + b.x * scale, y: oy + b.y * scale, w: b.w * scale, h: b.h * scale }),
    centre: (b) => ({ x: ox + (b.x + b.w / 2) * scale, y: oy + (b.y + b.h / 2) * scale }),
  };
}

// Compares the game's canvas with a PNG of the 1920 x 1080 canvas, drawn where the game puts its
// canvas (letterboxed, scaled to the canvas's pixels): the share of those pixels whose largest
// channel difference is over `tolerance`, and the mean difference. The browser decodes the PNG.
async function compareCanvas(page, pngFile, tolerance = 24) {
  const png = fs.readFileSync(pngFile).toString("base64");
  return page.evaluate(async (data, tol) => {
    const canvas = document.getElementById("canvas");
    const W = canvas.width, H = canvas.height;
    const scale = Math.min(W / 1920, H / 1080);
    const x0 = Math.round((W - 1920 * scale) / 2), y0 = Math.round((H - 1080 * scale) / 2);
    const w = Math.round(1920 * scale), h = Math.round(1080 * scale);
    const img = new Image();
    img.src = "data:image/png;base64," + data;
    await img.decode();
    const ref = new OffscreenCanvas(w, h);
    const rc = ref.getContext("2d");
    rc.imageSmoothingQuality = "high";
    rc.drawImage(img, 0, 0, w, h);
    const a = rc.getImageData(0, 0, w, h).data;
    const game = new OffscreenCanvas(W, H);
    const gc = game.getContext("2d");
    gc.drawImage(canvas, 0, 0);
    const b = gc.getImageData(x0, y0, w, h).data;
    let over = 0, sum = 0;
    for (let i = 0; i < a.length; i += 4) {
      const d = Math.max(Math.abs(a[i] - b[i]), Math.abs(a[i + 1] - b[i + 1]), Math.abs(a[i + 2] - b[i + 2]));
      sum += d;
      if (d > tol) over++;
    }
    const n = a.length / 4;
    return { width: W, height: H, cssWidth: canvas.clientWidth, cssHeight: canvas.clientHeight,
             overShare: over / n, meanDiff: sum / n };
  }, png, tolerance);
}

// Waits until the canvas matches the PNG (the game may still be loading a screen).
async function waitForPicture(page, pngFile, { maxShare = 0.002, timeout = 20000 } = {}) {
  const until = Date.now() + timeout;
  let last;
  while (Date.now() < until) {
    last = await compareCanvas(page, pngFile);
    if (last.overShare <= maxShare) return last;
    await new Promise((r) => setTimeout(r, 200));
  }
  assert.fail(`the canvas does not show ${path.basename(pngFile)}: ${JSON.stringify(last)}\n` +
              page.lines.join("\n"));
}

// Runs the case named on the command line (node FILE.js CASE) from `cases`, and exits 1 on a failure.
function runCases(cases, file) {
  const name = process.argv[2];
  if (!cases[name]) {
    console.error(`usage: node ${file} ${Object.keys(cases).join("|")}`);
    process.exit(2);
  }
  cases[name]().then(() => console.log(`${name}: passed`), (e) => {
    console.error(e && e.stack ? e.stack : e);
    process.exit(1);
  });
}

module.exports = {
  runCases, serve, launch, open, start, waitState, tapAt, desktopRun, dumpObjects, sceneObjects, button, mapping, compareCanvas,
  waitForPicture, tempDir, BIN_DIR, WEB_DIR,
};
