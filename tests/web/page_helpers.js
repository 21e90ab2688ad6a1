// What the browser tests share: the model's screens, the page's screen read
// cell by cell, fresh pages of their own in the engine under test (VX_ENGINE:
// chromium, the default, firefox or webkit; engines/index.js), and waits that
// fail with what the page showed and said when their deadline passes.
"use strict";
const assert = require("node:assert");
const { execFileSync } = require("child_process");
const { engine: openEngine } = require("./engines/index.js");

const url = process.env.VX_URL;
const model = process.env.VX_MODEL;

// The classic text palette, as the page must paint it.
const PALETTE = [
  "#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA", "#AA5500", "#AAAAAA",
  "#555555", "#5555FF", "#55FF55", "#55FFFF", "#FF5555", "#FF55FF", "#FFFF55", "#FFFFFF",
].map((hex) => {
  const n = parseInt(hex.slice(1), 16);
  return `rgb(${n >> 16}, ${(n >> 8) & 255}, ${n & 255})`;
});

const DESKTOP = { width: 1280, height: 800 };
const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

// The model's screen after keys: t:TEXT, c:CODE, x:SCAN (see model_screen.cpp).
const modelCache = new Map();
function modelScreen(...keys) {
  const id = JSON.stringify(keys);
  if (!modelCache.has(id)) {
    modelCache.set(id, JSON.parse(execFileSync(model, keys, { encoding: "utf8" })));
  }
  return modelCache.get(id);
}

// The screen as the page shows it: per row, per cell [code point, colour,
// background, blinks]. The cover that blinks over the text changes neither.
function readScreen(page) {
  return page.evaluate(() => {
    const rows = Array.from(document.querySelectorAll("#screen .row"), (row) => {
      const cells = [];
      for (const span of row.children) {
        const style = getComputedStyle(span);
        const blinks = span.classList.contains("k");
        for (const ch of span.textContent) {
          cells.push([ch.codePointAt(0), style.color, style.backgroundColor, blinks]);
        }
      }
      return cells;
    });
    return rows;
  });
}

function rowText(screen, row) {
  return String.fromCodePoint(...screen[row - 1].map((cell) => cell[0]));
}

// Every cell as the model has it, or the first differences.
function assertScreenIs(shown, want, what) {
  const faults = [];
  assert.strictEqual(shown.length, 25, `${what}: 25 rows`);
  for (let r = 0; r < 25 && faults.length < 8; ++r) {
    if (shown[r].length !== 80) {
      faults.push(`row ${r + 1} has ${shown[r].length} cells`);
      continue;
    }
    for (let c = 0; c < 80 && faults.length < 8; ++c) {
      const [cp, fg, bg] = want[r][c];
      const expected = [cp, PALETTE[fg & 15], PALETTE[bg & 7], fg >= 16];
      const got = shown[r][c];
      if (JSON.stringify(got) !== JSON.stringify(expected)) {
        faults.push(`row ${r + 1} col ${c + 1}: ${JSON.stringify(got)}, ` +
                    `want ${JSON.stringify(expected)}`);
      }
    }
  }
  assert.deepStrictEqual(faults, [], `${what}: the page's cells differ from the model's`);
}

// The page's screen as text and what it wrote to its console: what a failed
// wait reports.
async function pageState(page) {
  let screen = "(no screen)";
  try {
    screen = await page.evaluate(() =>
      Array.from(document.querySelectorAll("#screen .row"), (r) => r.textContent).join("\n"));
  } catch (err) {
    screen = `(the page could not be read: ${err.message})`;
  }
  let notes = "";
  try {
    notes = await page.evaluate(() => ["ended", "stopped", "from-disk"]
      .filter((id) => !document.getElementById(id).hidden).join(", "));
  } catch (err) {
    // as good as none
  }
  const said = (page.said || []).slice(-20).join("\n") || "(nothing)";
  return `the screen:\n${screen}\nnotes shown: ${notes || "none"}\nthe page's console:\n${said}`;
}

// page.waitForFunction with its own deadline, failing with what the page
// showed and said.
async function waitFor(page, what, fn, { timeout = 10000, arg } = {}) {
  try {
    await page.waitFor(fn, { timeout, arg });
  } catch (err) {
    throw new Error(`${what}: not within ${timeout} ms (${err.message})\n${await pageState(page)}`);
  }
}

// The program has drawn its first screen and waits for a key.
function firstScreen(page) {
  return waitFor(page, "the page's first screen",
    () => window.VxPage && VxPage.stats.frames > 0 && VxPage.idle(), { timeout: 15000 });
}

function waitIdle(page, timeout = 10000) {
  return waitFor(page, "the program waiting for a key", () => VxPage.idle(), { timeout });
}

let engine;
function theEngine() {
  if (!engine) engine = openEngine(process.env.VX_ENGINE || "chromium");
  return engine;
}
async function closeEngine() {
  if (engine) await engine.close();
  engine = undefined;
}

// Marks the document, and notes each key the page saw and whether it kept
// it from the browser: for the checks that a key neither navigated nor was
// left to the browser.
function markDocument(page) {
  return page.evaluate(() => {
    window.__sameDocument = true;
    window.__keys = [];
    window.addEventListener("keydown", (e) => __keys.push([e.key, e.defaultPrevented]));
  });
}
const sameDocument = (page) => page.evaluate(() => window.__sameDocument === true);

// Waits for a new document in the page (a reload that it made) to draw its
// first screen, and marks that one.
async function newDocument(page, what, timeout = 10000) {
  const until = Date.now() + timeout;
  for (;;) {
    try {
      const ready = await page.evaluate(() => window.__sameDocument !== true && !!window.VxPage &&
        VxPage.stats.frames > 0 && VxPage.idle());
      if (ready) break;
    } catch (err) {
      // between two documents
    }
    if (Date.now() > until) {
      throw new Error(`${what}: not within ${timeout} ms\n${await pageState(page)}`);
    }
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
  await markDocument(page);
}

// A fresh page of its own at the address, once the program waits on its
// first screen. before(page) runs ahead of the load.
async function openPage(viewport = DESKTOP, { address = url, before } = {}) {
  const page = await theEngine().newPage(viewport);
  try {
    if (before) await before(page);
    await page.goto(address);
    await firstScreen(page);
    await markDocument(page);
  } catch (err) {
    await page.close().catch(() => {});
    throw err;
  }
  return page;
}

// Runs fn on a fresh page and closes it however it ends.
async function withPage(viewport, fn, options) {
  const page = await openPage(viewport, options);
  try {
    await fn(page);
  } finally {
    await page.close();
  }
}

module.exports = {
  PALETTE, DESKTOP, PHONE, url, modelScreen, readScreen, rowText, assertScreenIs, pageState,
  waitFor, waitIdle, firstScreen, theEngine, closeEngine, openPage, withPage, markDocument,
  sameDocument, newDocument,
};
