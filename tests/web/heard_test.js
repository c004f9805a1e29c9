// The browser tests' ear against the keyboard's own recordings, as the browser plays them: at
// 44.1 kHz, clean and with one block in ten played again at random (what a busy machine's
// page does), every key named right. Usage: node heard_test.js ASSETS
"use strict";

const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const { onsets, noteKey } = require("./heard");

// The first channel of a 16-bit or float WAV file.
function readWav(file) {
  const b = fs.readFileSync(file);
  let off = 12, rate = 0, channels = 0, bits = 0, data = null;
  while (off + 8 <= b.length) {
    const id = b.toString("ascii", off, off + 4), n = b.readUInt32LE(off + 4);
    if (id === "fmt ") {
      channels = b.readUInt16LE(off + 10);
      rate = b.readUInt32LE(off + 12);
      bits = b.readUInt16LE(off + 22);
    } else if (id === "data") data = b.subarray(off + 8, off + 8 + n);
    off += 8 + n + (n & 1);
  }
  assert.ok(data && (bits === 16 || bits === 32), `${file}: a 16-bit or float WAV`);
  const frame = (bits / 8) * channels, samples = new Float32Array(data.length / frame);
  for (let i = 0; i < samples.length; i++)
    samples[i] = bits === 16 ? data.readInt16LE(i * frame) / 32768 : data.readFloatLE(i * frame);
  return { rate, samples };
}

const RATE = 44100;

// The recording at the browser's rate (linear interpolation), after 0.2 s of silence.
function asPlayed({ rate, samples }) {
  const lead = Math.round(RATE * 0.2), n = Math.floor((samples.length * RATE) / rate);
  const out = new Float32Array(lead + n);
  for (let i = 0; i < n; i++) {
    const p = (i * rate) / RATE, a = Math.floor(p), f = p - a;
    out[lead + i] = samples[a] * (1 - f) + (samples[a + 1] || 0) * f;
  }
  return out;
}

// Each 128-frame block replaced by the one before it with the given chance, from a seed.
function playedAgain(samples, chance, seed) {
  const out = Float32Array.from(samples);
  let s = seed;
  const random = () => (s = (s * 1103515245 + 12345) % 2147483648) / 2147483648;
  for (let b = 128; b + 128 <= out.length; b += 128) if (random() < chance) out.copyWithin(b, b - 128, b);
  return out;
}

const dir = path.join(process.argv[2], "音感");
const wrong = [];
let looks = 0;
for (let key = 1; key <= 25; key++) {
  const clean = asPlayed(readWav(path.join(dir, `${key}.wav`)));
  for (let trial = 0; trial <= 20; trial++) {
    const x = trial === 0 ? clean : playedAgain(clean, 0.1, trial * 7919 + key);
    const at = onsets(x, RATE);
    assert.ok(at.length >= 1, `key ${key}: its onset`);
    const heard = noteKey(x, RATE, at[0]);
    looks++;
    if (heard.k !== key) wrong.push(`key ${key} as ${heard.k} (${heard.f.toFixed(1)} Hz), trial ${trial}`);
  }
}
assert.deepEqual(wrong, [], "keys named wrong");
console.log(`${looks} notes, every one named right`);
