// The web page kept for use without a server or a network, in headless
// Chromium: veltranox.html opened from disk solves; the page that needs a
// server, opened from disk, says so in the first screenful; the served page,
// once visited, loads and solves again with the network cut (its service
// worker), and it can be installed (its manifest).
// Environment: as browser_test.js, and VX_WEB_DIR (the built site).
"use strict";
const test = require("node:test");
const assert = require("node:assert");
const path = require("path");
const { pathToFileURL } = require("url");
const {
  DESKTOP, url, modelScreen, readScreen, rowText, assertScreenIs, pageState, waitFor, waitIdle,
  firstScreen, theBrowser, listen, closeBrowser, withPage,
} = require("./page_helpers.js");

const site = process.env.VX_WEB_DIR;
const fileUrl = (name) => pathToFileURL(path.join(site, name)).href;

test.after(closeBrowser);

async function solves(page, what) {
  await page.keyboard.type("3.23\r2500\r0\r29\r\r");
  await waitIdle(page);
  const shown = await readScreen(page);
  assert.strictEqual(rowText(shown, 16).slice(48, 54), "  66.8", `${what}\n${await pageState(page)}`);
}

test("veltranox.html opened from disk solves", async () => {
  await withPage(DESKTOP, async (page) => {
    assertScreenIs(await readScreen(page), modelScreen(), "the main screen from disk");
    await solves(page, "from disk");
    assert.deepStrictEqual(page.errors, []);
  }, { address: fileUrl("veltranox.html") });
});

test("the served page opened from disk says, in the first screenful, what to open instead",
  async () => {
    const context = await (await theBrowser()).createBrowserContext();
    try {
      const page = await context.newPage();
      listen(page);
      await page.setViewport(DESKTOP);
      await page.goto(fileUrl("index.html"));
      await waitFor(page, "the note", () => !document.getElementById("from-disk").hidden,
                    { timeout: 5000 });
      const note = await page.$eval("#from-disk p", (p) => ({
        text: p.textContent.replace(/\s+/g, " "),
        box: p.getBoundingClientRect().toJSON(),
      }));
      assert.match(note.text, /open veltranox\.html/);
      assert.doesNotMatch(note.text, /make|serve-web|wasm|WebAssembly/, "in a user's words");
      assert.ok(note.box.top >= 0 && note.box.bottom <= DESKTOP.height, "in the first screenful");
      assert.strictEqual(await page.$eval("#stopped", (el) => el.hidden), true,
                         "no fault is claimed");
    } finally {
      await context.close();
    }
  });

test("the served page, once visited, loads and solves with the network cut", async () => {
  await withPage(DESKTOP, async (page) => {
    await waitFor(page, "the service worker in control",
      () => navigator.serviceWorker && navigator.serviceWorker.controller !== null,
      { timeout: 10000 });
    const manifest = await page.evaluate(async () => {
      const link = document.querySelector('link[rel="manifest"]');
      return (await fetch(link.href)).json();
    });
    assert.strictEqual(manifest.short_name, "Veltranox");
    assert.ok(manifest.icons.some((i) => i.sizes === "512x512" && i.purpose === "any"));

    await page.setOfflineMode(true);
    try {
      await page.reload();
      await firstScreen(page);
      assert.strictEqual(await page.evaluate(() => navigator.onLine), false, "offline");
      await solves(page, "offline");
    } finally {
      await page.setOfflineMode(false);
    }
  }, { address: url });
});
