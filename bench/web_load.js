// How long the browser build takes to load over a modest link: headless Chromium throttled to
// 10 Mbit/s with 40 ms latency, the site served as a host serves it (scripts/web_serve.py,
// compressed). The first visit (a new profile) and the second (the service worker's copy): from
// the navigation to "tap to start", and the bytes the first visit sent.
// Usage (bench/web_load.sh): node web_load.js [RUNS]
"use strict";

const fs = require("node:fs");
const path = require("node:path");
const h = require("../tests/web/harness");
const { serveAsHost } = require("../tests/web/host");

const DESKTOP = { width: 1920, height: 1080, deviceScaleFactor: 1 };
const LINK = { download: (10e6 / 8), upload: (10e6 / 8), latency: 40 }; // bytes/s, ms

function stats(xs) {
  const s = [...xs].sort((a, b) => a - b);
  return `median ${s[s.length >> 1].toFixed(0)}, min ${s[0].toFixed(0)}, max ${s[s.length - 1].toFixed(0)}`;
}

// Navigates a throttled page to url; resolves to the milliseconds until "tap to start".
async function visit(browser, url) {
  const page = await browser.newPage();
  page.lines = [];
  page.on("console", (m) => page.lines.push(m.text()));
  await page.setViewport(DESKTOP);
  await page.emulateNetworkConditions(LINK);
  const t0 = Date.now();
  await page.goto(url, { waitUntil: "domcontentloaded" });
  await h.waitState(page, "ready", 180000);
  return { page, ms: Date.now() - t0 };
}

async function main() {
  const runs = Number(process.argv[2] || 5);
  const version = fs.readFileSync(path.join(h.WEB_DIR, "version.txt"), "utf8").trim();
  const first = [], second = [], bytes = [];
  for (let run = 0; run < runs; run++) {
    const server = await serveAsHost(h.WEB_DIR);
    const browser = await h.launch(h.tempDir("load"));
    try {
      const a = await visit(browser, server.url);
      first.push(a.ms);
      try {
        await a.page.waitForFunction(async (name) => {
          const reg = await navigator.serviceWorker.getRegistration();
          return !!(reg && reg.active) && (await caches.keys()).includes(name);
        }, { timeout: 60000, polling: 200 }, "tingli-" + version);
      } catch (e) {
        const state = await a.page.evaluate(async () => {
          const reg = await navigator.serviceWorker.getRegistration();
          return JSON.stringify({ reg: !!reg, installing: !!(reg && reg.installing), waiting: !!(reg && reg.waiting),
                                  active: !!(reg && reg.active), caches: await caches.keys() });
        });
        throw new Error(`no service worker copy: ${state}\n${JSON.stringify(server.requests)}\n${a.page.lines.join("\n")}`);
      }
      bytes.push(server.bytes());
      await a.page.close();
      const b = await visit(browser, server.url);
      second.push(b.ms);
      await b.page.close();
      console.log(`run ${run + 1}: first visit ${a.ms} ms (${server.bytes()} bytes), second ${b.ms} ms`);
    } finally {
      await browser.close();
      await server.close();
    }
  }
  console.log(`link: 10 Mbit/s, 40 ms latency; ${runs} runs`);
  console.log(`first visit to "tap to start" (ms): ${stats(first)}; sent ${stats(bytes)} bytes`);
  console.log(`second visit to "tap to start" (ms): ${stats(second)}`);
}

main().catch((e) => {
  console.error(e && e.stack ? e.stack : e);
  process.exit(1);
});
