// Listening to the captured sound like a player: where notes start (onsets of the level's
// envelope) and which of the 25 keys (F3 to F5, key 17 = A4 = 440 Hz) each one is (YIN pitch).
"use strict";

function keyFrequency(k) {
  return 440 * Math.pow(2, (k - 17) / 12);
}

// Onsets: 5 ms frames whose level of change (the first difference, which a new attack fills
// and the ring of a sampled note held on under it hardly does) rises well over the quietest of
// the 100 ms before it, placed to the sample.
function onsets(samples, rate) {
  const hop = Math.round(rate * 0.005);
  const level = [];
  for (let i = 0; i + hop <= samples.length; i += hop) {
    let s = 0;
    for (let j = i; j < i + hop; j++) {
      const d = samples[j] - (j > 0 ? samples[j - 1] : 0);
      s += d * d;
    }
    level.push(Math.sqrt(s / hop));
  }
  const found = [];
  const back = 20, gap = 30; // 100 ms, 150 ms
  for (let f = back; f < level.length; f++) {
    let quiet = Infinity;
    for (let g = f - back; g < f; g++) quiet = Math.min(quiet, level[g]);
    const last = found.length ? found[found.length - 1] : -Infinity;
    if (level[f] > 0.002 && level[f] > 4 * quiet + 0.0004 && f - last > gap) found.push(f);
  }
  // To the sample: the first one in the frame before or the frame itself that reaches a third of
  // the peak of the 20 ms that follow.
  return found.map((f) => {
    const from = Math.max(0, (f - 1) * hop), to = Math.min(samples.length, f * hop + Math.round(rate * 0.02));
    let peak = 0;
    for (let i = from; i < to; i++) peak = Math.max(peak, Math.abs(samples[i]));
    for (let i = from; i < to; i++) if (Math.abs(samples[i]) >= peak / 3) return i;
    return f * hop;
  });
}

// The fundamental of samples[from, from + n) by YIN, between 150 and 800 Hz.
function pitch(samples, rate, from, n = 4096) {
  const x = samples.subarray(from, from + n);
  const maxLag = Math.floor(rate / 150), minLag = Math.floor(rate / 800);
  const w = x.length - maxLag;
  const d = new Float64Array(maxLag + 1);
  for (let lag = 1; lag <= maxLag; lag++) {
    let s = 0;
    for (let i = 0; i < w; i++) {
      const e = x[i] - x[i + lag];
      s += e * e;
    }
    d[lag] = s;
  }
  let sum = 0, best = -1;
  const cmnd = new Float64Array(maxLag + 1);
  for (let lag = 1; lag <= maxLag; lag++) {
    sum += d[lag];
    cmnd[lag] = sum > 0 ? (d[lag] * lag) / sum : 1;
  }
  for (let lag = minLag; lag < maxLag; lag++) {
    if (cmnd[lag] < 0.15) {
      while (lag + 1 < maxLag && cmnd[lag + 1] < cmnd[lag]) lag++;
      best = lag;
      break;
    }
  }
  if (best < 0) {
    best = minLag;
    for (let lag = minLag; lag < maxLag; lag++) if (cmnd[lag] < cmnd[best]) best = lag;
  }
  // An octave or a twelfth low is YIN's usual slip on a high note whose period stutters have
  // blurred (a dip of 0.2 at the note's own lag, under the 0.15 that takes a lag two or three
  // times as long). A third or a half of a note's lag never dips like that: the keyboard's own
  // recordings stay over 0.8 there.
  for (const k of [3, 2]) {
    const part = Math.round(best / k);
    if (part - 2 < minLag) continue;
    let m = part;
    for (let lag = part - 2; lag <= part + 2; lag++) if (cmnd[lag] < cmnd[m]) m = lag;
    if (cmnd[m] < 0.5) {
      best = m;
      break;
    }
  }
  // Parabolic refinement of the dip.
  const a = cmnd[best - 1], b = cmnd[best], c = cmnd[best + 1];
  const shift = (a - 2 * b + c) !== 0 ? (a - c) / (2 * (a - 2 * b + c)) : 0;
  return rate / (best + shift);
}

function nearestKey(f) {
  const k = Math.round(17 + 12 * Math.log2(f / 440));
  return Math.min(25, Math.max(1, k));
}

// The key of the note that starts at `onset`, as a listener names it from the whole note rather
// than one moment: the key most of five 85 ms looks (60 to 260 ms in) agree on, a stutter in one
// outvoted, and that look's frequency.
function noteKey(samples, rate, onset) {
  const looks = [];
  for (let ms = 60; ms <= 260; ms += 50) {
    const from = onset + Math.round((rate * ms) / 1000);
    if (from + 4096 > samples.length) break;
    const f = pitch(samples, rate, from);
    looks.push({ f, k: nearestKey(f) });
  }
  if (looks.length === 0) return { f: 0, k: 0 };
  const votes = (k) => looks.filter((l) => l.k === k).length;
  return looks.reduce((a, b) => (votes(b.k) > votes(a.k) ? b : a));
}

// The share of the recording's 128-frame blocks that are a block heard before, sample for sample
// (up to 8192 frames before, silence not counted): what the browser plays again when the page's
// sound callback comes too late, a stutter a player hears, not a note the game played.
function stutterShare(samples) {
  const block = 128;
  let again = 0, blocks = 0;
  for (let b = block; b + block <= samples.length; b += block) {
    let silent = true;
    for (let i = b; i < b + block && silent; i++) silent = samples[i] === 0;
    if (silent) continue;
    blocks++;
    for (let lag = block; lag <= 8192 && b - lag >= 0; lag += block) {
      let i = b;
      while (i < b + block && samples[i] === samples[i - lag]) i++;
      if (i === b + block) {
        again++;
        break;
      }
    }
  }
  return blocks ? again / blocks : 0;
}

// The notes heard: how many, the key of the first (the countdown's) and of the last one, and the
// share of stuttered blocks.
function heardKey(samples, rate) {
  const at = onsets(samples, rate);
  const stutters = stutterShare(samples);
  if (at.length === 0) return { onsets: 0, key: 0, frequency: 0, countdownKey: 0, stutters };
  const last = noteKey(samples, rate, at[at.length - 1]);
  return {
    onsets: at.length, key: last.k, frequency: last.f, countdownKey: noteKey(samples, rate, at[0]).k,
    onsetTimes: at.map((o) => o / rate), stutters,
  };
}

module.exports = { heardKey, onsets, pitch, noteKey, keyFrequency, nearestKey };
