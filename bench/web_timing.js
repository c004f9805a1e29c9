// Sound timing of the browser build in headless Chromium, measured on the page's sound output
// (the tap in web/shell.js, numbered by the audio clock's frames):
//   - the countdown after a tap on 闯关模式: from the touch event to the first beep leaving the
//     browser (through getOutputTimestamp), and the steps between the beeps;
//   - the rhythm test's demonstration (free play, level 1): every drum onset against the 0.23 s
//     grid fitted to them.
// Usage (bench/web_timing.sh): node web_timing.js [RUNS]
"use strict";

const path = require("node:path");
const h = require("../tests/web/harness");
const { onsets } = require("../tests/web/heard");

const DESKTOP = { width: 1920, height: 1080, deviceScaleFactor: 1, hasTouch: true };
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function stats(xs) {
  const s = [...xs].sort((a, b) => a - b);
  const q = (p) => s[Math.min(s.length - 1, Math.floor(p * s.length))];
  return `median ${q(0.5).toFixed(2)}, min ${s[0].toFixed(2)}, max ${s[s.length - 1].toFixed(2)}`;
}

async function record(page, ms) {
  await page.evaluate(() => window.tingliPage.audio.start());
  await sleep(ms);
  return page.evaluate(async () => {
    const r = await window.tingliPage.audio.stop();
    return { rate: r.rate, startFrame: r.startFrame, gaps: r.gaps, samples: Array.from(r.samples),
             clock: window.tingliPage.audio.clock(), lastInput: window.tingliPage.lastInput };
  });
}

async function tap(page, objects, name) {
  const o = objects.find((x) => x.button && x.path.endsWith(name));
  const c = h.mapping(1920, 1080).centre(o.box);
  await page.touchscreen.tap(c.x, c.y);
}

async function main() {
  const runs = Number(process.argv[2] || 5);
  const homeDir = h.desktopRun(["wait 0.5", "dump $OUT/home.json", "quit"], "timing-home");
  const home = h.dumpObjects(path.join(homeDir, "home.json"));
  const lsDir = h.desktopRun(["click 自由体验", "wait 0.5", "dump $OUT/ls.json", "quit"], "timing-ls");
  const levels = h.dumpObjects(path.join(lsDir, "ls.json"));
  const rhythm1 = levels.filter((o) => o.button && o.path.endsWith("节奏感测试/关卡/体验按钮"))
    .sort((a, b) => a.box.y - b.box.y)[0];
  const server = await h.serve();
  const latencies = [], steps = [], grid = [];
  let clockInfo;
  for (let run = 0; run < runs; run++) {
    const browser = await h.launch(h.tempDir("timing"));
    try {
      const page = await h.open(browser, server.url, DESKTOP);
      await h.start(page);
      await page.waitForFunction(() => window.tingliPage.audio, { timeout: 10000 });
      await sleep(1500);
      // The countdown after a tap.
      await page.evaluate(() => window.tingliPage.audio.start());
      await tap(page, home, "闯关模式");
      await sleep(3500);
      const r = await page.evaluate(async () => {
        const x = await window.tingliPage.audio.stop();
        return { rate: x.rate, startFrame: x.startFrame, gaps: x.gaps, samples: Array.from(x.samples),
                 clock: window.tingliPage.audio.clock(), lastInput: window.tingliPage.lastInput };
      });
      if (r.gaps) throw new Error(`the recording has ${r.gaps} gaps`);
      const at = onsets(Float32Array.from(r.samples), r.rate);
      const contextTime = (i) => (r.startFrame + i) / r.rate;
      const outputMs = (i) => r.clock.performanceTime + (contextTime(i) - r.clock.contextTime) * 1000;
      latencies.push(outputMs(at[0]) - r.lastInput);
      for (let i = 1; i < Math.min(at.length, 3); i++) steps.push(((at[i] - at[i - 1]) / r.rate) * 1000);
      clockInfo = r.clock;
    } finally {
      await browser.close();
    }
    // The rhythm demonstration in free play, in a browser of its own (a profile plays in one tab).
    const browser2 = await h.launch(h.tempDir("timing"));
    try {
      const p2 = await h.open(browser2, server.url, DESKTOP);
      await h.start(p2);
      await p2.waitForFunction(() => window.tingliPage.audio, { timeout: 10000 });
      await sleep(1500);
      await tap(p2, home, "自由体验");
      await sleep(800);
      const c = h.mapping(1920, 1080).centre(rhythm1.box);
      p2.evaluate(() => window.tingliPage.audio.start());
      await p2.touchscreen.tap(c.x, c.y);
      const d = await record(p2, 8000);
      const on = onsets(Float32Array.from(d.samples), d.rate).map((i) => i / d.rate);
      // The grid through the onsets: each onset's beat number from the first, the grid's start
      // the mean of the residuals, each onset's distance from it.
      const beat = 0.23;
      const n = on.map((t) => Math.round((t - on[0]) / beat));
      const start = on.reduce((s, t, i) => s + (t - n[i] * beat), 0) / on.length;
      const dev = on.map((t, i) => Math.abs(t - (start + n[i] * beat)) * 1000);
      if (process.env.TINGLI_TIMING_DETAIL) console.log("onsets (s): " + on.map((t) => t.toFixed(4)).join(" ") + "\nfrom the grid (ms): " + dev.map((x) => x.toFixed(1)).join(" "));
      const sorted = [...dev].sort((a, b) => a - b);
      grid.push({ onsets: on.length, maxMs: sorted[sorted.length - 1], medianMs: sorted[Math.floor(sorted.length / 2)],
                  gaps: d.gaps });
    } finally {
      await browser2.close();
    }
  }
  server.close();
  console.log(`browser audio clock: baseLatency ${(clockInfo.baseLatency * 1000).toFixed(1)} ms, ` +
              `outputLatency ${(clockInfo.outputLatency * 1000).toFixed(1)} ms`);
  console.log(`tap on 闯关模式 -> first countdown beep at the output (${runs} runs): ${stats(latencies)} ms`);
  console.log(`countdown steps: ${stats(steps)} ms`);
  for (const g of grid) {
    console.log(`rhythm demonstration: ${g.onsets} onsets, distance from the 0.23 s grid: median ` +
                `${g.medianMs.toFixed(2)} ms, largest ${g.maxMs.toFixed(2)} ms` +
                `${g.gaps ? ` (${g.gaps} gaps in the recording)` : ""}`);
  }
}

main().catch((e) => {
  console.error(e && e.stack ? e.stack : e);
  process.exit(1);
});
