// WebKitGTK (the engine of Safari) through WebKitWebDriver, the W3C WebDriver
// protocol over HTTP, on an Xvfb display of its own: behind the same pages
// as the other engines (engines/index.js). Each page is a session of its own,
// a fresh MiniBrowser with nothing kept from the one before.
// What this driver cannot give: touches (its touch actions arrive as a
// mouse) and a coarse pointer (Xvfb has no touch screen), the page's console,
// text that arrives with no key presses, the accessibility tree, a wish for
// less motion, and a window narrower than MiniBrowser's smallest (447 CSS
// pixels).
"use strict";
const fs = require("fs");
const net = require("net");
const os = require("os");
const path = require("path");
const { spawn } = require("child_process");

const MINIBROWSER_DIRS = ["/usr/lib/x86_64-linux-gnu", "/usr/lib/aarch64-linux-gnu", "/usr/lib"];
function miniBrowserPath() {
  if (process.env.WEBKIT_MINIBROWSER) return process.env.WEBKIT_MINIBROWSER;
  for (const dir of MINIBROWSER_DIRS) {
    const file = path.join(dir, "webkit2gtk-4.1", "MiniBrowser");
    if (fs.existsSync(file)) return file;
  }
  throw new Error("no MiniBrowser found (Debian's libwebkit2gtk-4.1-0 has it): set WEBKIT_MINIBROWSER");
}

// WebDriver's codes for the keys that are no characters.
const KEYS = {
  Enter: "\uE007", Escape: "\uE00C", Space: " ", Backspace: "\uE003", Tab: "\uE004",
  Shift: "\uE008", ArrowLeft: "\uE012", ArrowRight: "\uE014", Insert: "\uE016", Delete: "\uE017",
  F1: "\uE031", F2: "\uE032", F3: "\uE033", F4: "\uE034", F5: "\uE035", F6: "\uE036",
  F7: "\uE037", F8: "\uE038", F9: "\uE039", F10: "\uE03A",
};
const keyOf = (ch) => (ch === "\r" || ch === "\n" ? KEYS.Enter : ch);

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// A new session takes well under a second, a few under load.
const SESSION_DEADLINE_MS = 20000;

function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.on("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// Xvfb on the first free display, which it names itself.
function startXvfb(log) {
  return new Promise((resolve, reject) => {
    const x = spawn("Xvfb", ["-displayfd", "3", "-screen", "0", "1920x1200x24", "-nolisten", "tcp"],
                    { stdio: ["ignore", log, log, "pipe"] });
    let out = "";
    x.on("error", reject);
    x.on("exit", (code) => reject(new Error(`Xvfb ended (${code}) before it gave a display`)));
    x.stdio[3].on("data", (chunk) => {
      out += chunk;
      if (out.includes("\n")) resolve({ process: x, display: `:${out.trim()}` });
    });
  });
}

class WebDriverError extends Error {}

class Driver {
  constructor(base) {
    this.base = base;
  }
  async call(method, route, body) {
    const res = await fetch(this.base + route, {
      method,
      headers: { "content-type": "application/json" },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const reply = await res.json();
    if (!res.ok) {
      const v = reply.value || {};
      throw new WebDriverError(`${method} ${route}: ${v.error}: ${v.message}`);
    }
    return reply.value;
  }
}

class WebKitPage {
  constructor(engine, driver, id) {
    this.engine = engine.name;
    this.can = engine.can;
    this.driver = driver;
    this.route = `/session/${id}`;
    this.said = ["(WebKitWebDriver gives no console)"];
    this.errors = [];
    this.touch = false;
  }
  call(method, route, body) {
    return this.driver.call(method, this.route + route, body);
  }
  async goto(url) {
    await this.call("POST", "/url", { url });
  }
  async reload() {
    await this.call("POST", "/refresh", {});
  }
  // fn runs in the page, its promise (if any) awaited; what it gives must
  // be JSON.
  async evaluate(fn, ...args) {
    const script = `const done = arguments[arguments.length - 1];
      Promise.resolve().then(() => (${fn}).apply(null, Array.from(arguments).slice(0, -1)))
        .then((v) => done({ ok: v === undefined ? null : v }),
              (e) => done({ err: String((e && e.stack) || e) }));`;
    const out = await this.call("POST", "/execute/async", { script, args });
    if (out && "err" in out) throw new Error(`in the page: ${out.err}`);
    return out ? out.ok : out;
  }
  async waitFor(fn, { timeout, arg }) {
    const until = Date.now() + timeout;
    for (;;) {
      if (await this.evaluate(fn, arg)) return;
      if (Date.now() > until) throw new Error(`waited ${timeout} ms`);
      await sleep(10);
    }
  }
  async keys(sequence) {
    const actions = [];
    for (const [key, down] of sequence) actions.push({ type: down ? "keyDown" : "keyUp", value: key });
    await this.call("POST", "/actions", { actions: [{ type: "key", id: "keyboard", actions }] });
    await this.call("DELETE", "/actions");
  }
  type(text) {
    const seq = [];
    for (const ch of text) seq.push([keyOf(ch), true], [keyOf(ch), false]);
    return this.keys(seq);
  }
  press(key, { shift = false } = {}) {
    const k = KEYS[key] || key;
    const seq = [[k, true], [k, false]];
    return this.keys(shift ? [[KEYS.Shift, true], ...seq, [KEYS.Shift, false]] : seq);
  }
  async element(selector) {
    const found = await this.call("POST", "/element", { using: "css selector", value: selector });
    return Object.values(found)[0];
  }
  async typeInto(selector, text) {
    const id = await this.element(selector);
    await this.call("POST", `/element/${id}/value`, { text: Array.from(text, keyOf).join("") });
  }
  async click(selector) {
    const id = await this.element(selector);
    await this.call("POST", `/element/${id}/click`, {});
  }
  sendText() {
    throw new Error("WebKitWebDriver sends no text without key presses");
  }
  tap() {
    throw new Error("WebKitWebDriver gives no touches");
  }
  swipe() {
    throw new Error("WebKitWebDriver gives no touches");
  }
  async screenshot(file) {
    fs.writeFileSync(file, Buffer.from(await this.call("GET", "/screenshot"), "base64"));
  }
  async windowCount() {
    return (await this.call("GET", "/window/handles")).length;
  }
  // The window made so that the page gets the size asked for: the window's
  // own frame and bar are measured and added.
  async setViewport({ width, height }) {
    let frame = { w: 0, h: 0 };
    for (let i = 0; i < 2; ++i) {
      await this.call("POST", "/window/rect", { width: width + frame.w, height: height + frame.h });
      const got = await this.evaluate(() => [innerWidth, innerHeight]);
      if (got[0] === width && got[1] === height) return;
      frame = { w: frame.w + width - got[0], h: frame.h + height - got[1] };
    }
  }
  async close() {
    await this.call("DELETE", "");
  }
}

function webkit() {
  let started = null;
  const children = [];
  const logFile = path.join(process.env.VX_ARTIFACTS || os.tmpdir(), "webkit-driver.log");
  // Xvfb and the driver go with this process, however it ends.
  process.on("exit", () => {
    for (const child of children) child.kill();
  });
  async function start() {
    const log = fs.openSync(logFile, "w");
    const x = await startXvfb(log);
    children.push(x.process);
    const port = await freePort();
    const driver = spawn("WebKitWebDriver", [`--port=${port}`], {
      stdio: ["ignore", log, log],
      env: { ...process.env, DISPLAY: x.display },
    });
    children.push(driver);
    const client = new Driver(`http://127.0.0.1:${port}`);
    for (let i = 0; ; ++i) {
      try {
        await client.call("GET", "/status");
        return client;
      } catch (err) {
        if (i > 100) throw new Error(`WebKitWebDriver did not answer (see ${logFile}): ${err.message}`);
        await sleep(50);
      }
    }
  }
  const engine = {
    name: "webkit",
    can: {
      touch: false, touchScroll: false, sendText: false, console: false, audio: true,
      reducedMotion: false, accessibilityTree: false,
    },
    // Under load a new session now and then never comes: the driver's
    // MiniBrowser does not start. Then the driver and its display are
    // started afresh (pages are opened one at a time, so none is lost).
    async newPage(viewport) {
      for (let attempt = 1; ; ++attempt) {
        if (!started) started = start();
        const driver = await started;
        const asked = driver.call("POST", "/session", {
          capabilities: {
            alwaysMatch: {
              "webkitgtk:browserOptions": { binary: miniBrowserPath(), args: ["--automation"] },
            },
          },
        });
        asked.catch(() => {});  // given up on below, it fails when the driver goes
        let timer;
        const late = new Promise((resolve) => {
          timer = setTimeout(resolve, SESSION_DEADLINE_MS, null);
        });
        const session = await Promise.race([asked, late]);
        clearTimeout(timer);
        if (session) {
          const page = new WebKitPage(engine, driver, session.sessionId);
          await page.setViewport(viewport);
          return page;
        }
        await engine.close();
        if (attempt === 3) {
          throw new Error(`WebKitWebDriver gave no session within ${SESSION_DEADLINE_MS} ms, three times (see ${logFile})`);
        }
        process.stderr.write(`webkit: no session within ${SESSION_DEADLINE_MS} ms; the driver started again\n`);
      }
    },
    async close() {
      for (const child of children.reverse()) child.kill();
      children.length = 0;
      started = null;
    },
  };
  return engine;
}

module.exports = { webkit };
