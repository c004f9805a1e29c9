// tingli's page: checks what the browser can do, shows the loading bar while tingli.data and the
// wasm download (loader.js), takes the profile's lock (one tab at a time), mounts the data
// folder (from IndexedDB where it can, storage.js), hands the browser's languages to the game, starts the
// game on the first tap (browsers let sound start only from a user's gesture), and writes the
// data folder back after every save. window.tingliPage is what the tests read: the state, the
// storage's writes, what the game shows and a tap on the sound output.
"use strict";

(function () {
  const DATA_DIR = "/tingli";
  const LOCK = "tingli-profile";
  const cover = document.getElementById("cover");
  const message = document.getElementById("message");
  const bar = document.getElementById("bar");
  const fill = bar.firstElementChild;
  const start = document.getElementById("start");
  const canvas = document.getElementById("canvas");

  const page = {
    state: "loading", // loading, ready (waiting for the tap), running, refused, unsupported, failed,
                      // offline (a download failed: 重试 on the cover)
    get storage() { return window.tingliStorage.state; },
    get writes() { return this.storage.writes; },     // writes to IndexedDB that have finished
    get writing() { return this.storage.writing; },   // a write is under way or asked for
    // The game's scene dump (what it shows: texts, rectangles), as the desktop's "dump" writes it.
    scene() { return JSON.parse(Module.UTF8ToString(Module._tingli_dump_scene())); },
    audio: null,      // the tap on the game's sound output (below), once sound runs
    lastInput: 0,     // the time of the last touch or click on the canvas
  };
  window.tingliPage = page;

  function show(text) {
    message.textContent = text;
    cover.hidden = false;
  }
  function fail(state, text) {
    page.state = state;
    bar.hidden = true;
    start.hidden = true;
    show(text);
  }

  const AudioContextClass = window.AudioContext || window.webkitAudioContext;
  if (typeof WebAssembly !== "object" || typeof WebAssembly.instantiate !== "function") {
    fail("unsupported", "这个浏览器不支持 WebAssembly，无法运行听力训练。请换用较新的浏览器。" +
         " (This browser has no WebAssembly: the game cannot run here.)");
    return;
  }
  if (!AudioContextClass) {
    fail("unsupported", "这个浏览器不支持 Web Audio，无法播放声音，听力训练无法进行。" +
         " (This browser has no Web Audio: the game's sounds cannot play here.)");
    return;
  }

  // The sound tap: the node SDL connects to the output is also connected to a recorder (an
  // audio worklet), which keeps what it hears while recording, numbered by the audio clock's
  // frames, so that what played can be timed against the clock and the page's events.
  const TAP = `class TingliTap extends AudioWorkletProcessor {
    constructor() { super(); this.on = false; this.port.onmessage = (e) => { this.on = e.data; }; }
    process(inputs) {
      const ch = inputs[0] && inputs[0][0];
      if (this.on && ch) this.port.postMessage({ frame: currentFrame, data: ch.slice(0) });
      return true;
    }
  }
  registerProcessor("tingli-tap", TingliTap);`;
  const connect = AudioNode.prototype.connect;
  AudioNode.prototype.connect = function (target, ...rest) {
    const result = connect.call(this, target, ...rest);
    if (target instanceof AudioDestinationNode && !this.tingliTapped && !page.audio) {
      this.tingliTapped = true;
      attachTap(this, this.context).catch((e) => console.warn("tingli: no sound tap: " + e));
    }
    return result;
  };
  async function attachTap(source, context) {
    if (!context.audioWorklet) return;
    const url = URL.createObjectURL(new Blob([TAP], { type: "text/javascript" }));
    await context.audioWorklet.addModule(url);
    const node = new AudioWorkletNode(context, "tingli-tap", { numberOfOutputs: 1, outputChannelCount: [1] });
    node.tingliTapped = true;
    const tap = {
      rate: context.sampleRate,
      chunks: [],
      start() { this.chunks = []; node.port.postMessage(true); },
      // What was heard: the first channel, the audio-clock frame of its first sample, the rate.
      async stop() {
        node.port.postMessage(false);
        await new Promise((r) => setTimeout(r, 100)); // the blocks still on their way
        const n = this.chunks.reduce((s, c) => s + c.data.length, 0);
        const samples = new Float32Array(n);
        let at = 0;
        for (const c of this.chunks) { samples.set(c.data, at); at += c.data.length; }
        const first = this.chunks.length ? this.chunks[0].frame : 0;
        const gaps = this.chunks.filter((c, i) => i > 0 && c.frame !== this.chunks[i - 1].frame + this.chunks[i - 1].data.length).length;
        this.chunks = [];
        return { rate: this.rate, startFrame: first, samples, gaps };
      },
      // The audio clock against the page's clock (performance.now()), for latencies.
      clock() {
        const ts = context.getOutputTimestamp ? context.getOutputTimestamp() : {};
        return { contextTime: ts.contextTime, performanceTime: ts.performanceTime,
                 currentTime: context.currentTime, baseLatency: context.baseLatency || 0,
                 outputLatency: context.outputLatency || 0 };
      },
    };
    node.port.onmessage = (e) => tap.chunks.push(e.data);
    connect.call(source, node);
    connect.call(node, context.destination);
    page.audio = tap;
  }

  // When the last touch or click on the canvas happened (performance.now()), for latencies.
  for (const type of ["touchstart", "mousedown"]) {
    canvas.addEventListener(type, (e) => { page.lastInput = e.timeStamp; }, { capture: true, passive: true });
  }

  // The browser's languages, as a system's LANGUAGE list ("en_US:en"): the game reads its
  // catalogue from them when the player chose none.
  function languages() {
    const list = navigator.languages && navigator.languages.length ? navigator.languages
      : navigator.language ? [navigator.language] : [];
    return list.map((l) => String(l).replace(/-/g, "_")).filter((l) => /^[A-Za-z0-9_@.]+$/.test(l)).join(":");
  }

  let runtimeReady = false, storageReady = false, tapped = false;
  function maybeOfferStart() {
    if (!runtimeReady || !storageReady || page.state !== "loading") return;
    page.state = "ready";
    loader.keepOffline();
    bar.hidden = true;
    message.textContent = "听力训练";
    start.hidden = false;
  }
  function begin() {
    if (page.state !== "ready" || tapped) return;
    tapped = true;
    cover.hidden = true;
    page.state = "running";
    canvas.focus();
    // Inside the tap: SDL makes its AudioContext now, so it may start playing at once.
    Module.callMain(["--data-dir", DATA_DIR, "--assets", "/assets"]);
  }
  start.addEventListener("click", begin);

  function setProgress(loaded, total) {
    if (total > 0) fill.style.width = Math.min(100, (100 * loaded) / total).toFixed(1) + "%";
  }

  window.Module = {
    canvas,
    noInitialRun: true,
    tingliPersist: () => window.tingliStorage.persist(),
    print: (t) => console.log(t),
    printErr: (t) => console.warn(t),
    setStatus(text) {
      const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || "");
      if (m) setProgress(+m[1], +m[2]);
    },
    preRun: [function () {
      const langs = languages();
      if (langs) Module.ENV.LANGUAGE = langs;
      // The data folder is read back before the game starts.
      Module.addRunDependency("tingli-storage");
      window.tingliStorage.mount(Module, DATA_DIR, () => {
        storageReady = true;
        Module.removeRunDependency("tingli-storage");
        maybeOfferStart();
      });
    }],
    onRuntimeInitialized() {
      runtimeReady = true;
      window.tingliStorage.connect((n) => Module._tingli_page_storage(n));
      setProgress(1, 1);
      maybeOfferStart();
    },
    onAbort(what) {
      fail("failed", "听力训练出错停止了 (" + what + ")。请刷新页面。");
    },
  };

  // The big files through loader.js (retried, resumed, checked), then the game's script with the
  // wasm and the data handed over; when a file cannot be had, the cover says so and offers 重试,
  // which continues the downloads where they stopped.
  const retry = document.getElementById("retry");
  const loader = window.tingliLoader;
  const BIG = ["tingli.js", "tingli.wasm", "tingli.data"];
  Module.locateFile = (name) => loader.url(name);
  function load(again) {
    page.state = "loading";
    retry.hidden = true;
    bar.hidden = false;
    if (again) show("听力训练：正在加载…");
    loader.fetchAll(BIG, setProgress).then((got) => {
      loader.release(BIG); // the game holds the bytes from here on
      Module.wasmBinary = got["tingli.wasm"].buffer;
      let data = got["tingli.data"].buffer;
      Module.getPreloadedPackage = () => { const d = data; data = null; return d; };
      const script = document.createElement("script");
      script.src = URL.createObjectURL(new Blob([got["tingli.js"]], { type: "text/javascript" }));
      script.onerror = () => fail("failed", "无法运行游戏文件 tingli.js。");
      document.body.appendChild(script);
    }, (e) => {
      console.error("tingli: cannot load the game: " + e);
      fail("offline", "网络中断，无法加载。请检查网络后重试。 (The connection dropped: the game could not load.)");
      retry.hidden = false;
    });
  }
  retry.addEventListener("click", () => load(true));

  // One tab per profile: like the desktop's lock on the data folder, a second tab is told the
  // game is open elsewhere instead of overwriting that tab's progress with its own.
  if (navigator.locks && navigator.locks.request) {
    navigator.locks.request(LOCK, { ifAvailable: true }, (lock) => {
      if (!lock) {
        fail("refused", "听力训练已在另一个标签页或窗口中打开。请先关闭那一个，再刷新这个页面。" +
             " (The game is open in another tab.)");
        return undefined;
      }
      load(false);
      return new Promise(() => {}); // held for as long as the page lives
    });
  } else {
    load(false);
  }
})();
