// The site served as a host serves it: scripts/web_serve.py (what scripts/web-serve.sh runs) on a
// free port, its per-request lines kept so that a test can add up the bytes that went out.
"use strict";

const { spawn } = require("node:child_process");
const path = require("node:path");

const SERVER = path.join(__dirname, "..", "..", "scripts", "web_serve.py");

// Resolves to { url, requests: [{ method, path, sent, range }], bytes(), close() }.
function serveAsHost(dir) {
  const child = spawn("/usr/bin/python3", [SERVER, dir, "0"], { stdio: ["ignore", "pipe", "pipe"] });
  const requests = [];
  let err = "";
  child.stderr.setEncoding("utf8");
  child.stderr.on("data", (text) => {
    err += text;
    let nl;
    while ((nl = err.indexOf("\n")) >= 0) {
      const line = err.slice(0, nl);
      err = err.slice(nl + 1);
      const m = /^tingli-serve: (\S+) (\S+) sent (\d+)(?: range (.*))?$/.exec(line);
      if (m) requests.push({ method: m[1], path: m[2], sent: Number(m[3]), range: m[4] || null });
      else process.stderr.write(line + "\n");
    }
  });
  return new Promise((resolve, reject) => {
    child.on("exit", (code) => reject(new Error(`web_serve.py ended (${code}): ${err}`)));
    child.stdout.setEncoding("utf8");
    child.stdout.once("data", (line) => {
      const m = /(http:\/\/127\.0\.0\.1:\d+\/)/.exec(line);
      if (!m) { reject(new Error("web_serve.py printed " + line)); return; }
      resolve({
        url: m[1], requests,
        bytes: () => requests.reduce((s, r) => s + r.sent, 0),
        close: () => new Promise((done) => {
          child.removeAllListeners("exit");
          if (child.exitCode !== null || child.signalCode !== null) { done(); return; }
          child.once("exit", done);
          child.kill();
        }),
      });
    });
  });
}

module.exports = { serveAsHost };
