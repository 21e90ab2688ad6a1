// What the browser tests share: the model's screens, the page's screen read
// cell by cell, fresh pages in contexts of their own, and waits that fail
// with what the page showed and said when their deadline passes.
"use strict";
const assert = require("node:assert");
const { execFileSync } = require("child_process");
const { launch, programWaiting } = require("./browser.js");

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
    await page.waitForFunction(fn, { timeout, polling: 10 }, arg);
  } catch (err) {
    throw new Error(`${what}: not within ${timeout} ms (${err.message})\n${await pageState(page)}`);
  }
}

// The program has drawn its first screen and waits for a key.
async function firstScreen(page) {
  try {
    await programWaiting(page);
  } catch (err) {
    throw new Error(`the page's first screen: ${err.message}\n${await pageState(page)}`);
  }
}

function waitIdle(page, timeout = 10000) {
  return waitFor(page, "the program waiting for a key", () => VxPage.idle(), { timeout });
}

// Logs of a page: its console and its uncaught errors.
function listen(page) {
  page.said = [];
  page.errors = [];
  page.on("console", (m) => page.said.push(`${m.type()}: ${m.text()}`));
  page.on("pageerror", (e) => {
    page.errors.push(e.message);
    page.said.push(`error: ${e.message}`);
  });
}

let browser;
async function theBrowser() {
  if (!browser) browser = await launch();
  return browser;
}
async function closeBrowser() {
  if (browser) await browser.close();
  browser = undefined;
}

// A fresh page in a context of its own, with the keys the page saw and
// whether it kept them from the browser, and the navigations it made.
async function openPage(viewport = DESKTOP, { address = url, before } = {}) {
  const context = await (await theBrowser()).createBrowserContext();
  const page = await context.newPage();
  listen(page);
  if (viewport.isMobile) {
    await page.emulate({ viewport, userAgent: await (await theBrowser()).userAgent() });
  } else {
    await page.setViewport(viewport);
  }
  if (before) await before(page);
  await page.evaluateOnNewDocument(() => {
    window.__keys = [];
    window.addEventListener("keydown", (e) => __keys.push([e.key, e.defaultPrevented]));
  });
  page.navigations = 0;
  page.on("framenavigated", () => page.navigations++);
  await page.goto(address);
  await firstScreen(page);
  page.navigations = 0;
  return { context, page };
}

// Runs fn on a fresh page and closes its context however it ends.
async function withPage(viewport, fn, options) {
  const { context, page } = await openPage(viewport, options);
  try {
    await fn(page, context);
  } finally {
    await context.close();
  }
}

module.exports = {
  PALETTE, DESKTOP, PHONE, url, modelScreen, readScreen, rowText, assertScreenIs, pageState,
  waitFor, waitIdle, firstScreen, listen, theBrowser, closeBrowser, openPage, withPage,
};
