// The page kept for use without a server or a network: veltranox.html
// opened from disk solves; the page that needs a server, opened from disk,
// says so in the first screenful; the served page, once visited, loads and
// solves again with its server gone (its service worker), and it can be
// installed (its manifest).
// Environment: as page_helpers.js, and VX_WEB_DIR (the built site).
"use strict";
const assert = require("node:assert");
const path = require("path");
const { spawn } = require("child_process");
const { pathToFileURL } = require("url");
const {
  DESKTOP, modelScreen, readScreen, rowText, assertScreenIs, pageState, waitFor, waitIdle,
  firstScreen, theEngine, withPage,
} = require("../page_helpers.js");

const site = process.env.VX_WEB_DIR;
const fileUrl = (name) => pathToFileURL(path.join(site, name)).href;

async function solves(page, what) {
  await page.type("3.23\r2500\r0\r29\r\r");
  await waitIdle(page);
  const shown = await readScreen(page);
  assert.strictEqual(rowText(shown, 16).slice(48, 54), "  66.8", `${what}\n${await pageState(page)}`);
}

// A server of the site's own for one journey, which it can stop.
function serveSite() {
  const server = spawn(process.execPath, [path.join(__dirname, "../../../tools/serve-web.js"), site, "0"],
                       { stdio: ["ignore", "pipe", "inherit"] });
  return new Promise((resolve, reject) => {
    let out = "";
    server.on("error", reject);
    server.on("exit", (code) => reject(new Error(`the page server ended (${code})`)));
    server.stdout.on("data", (chunk) => {
      out += chunk;
      const line = out.split("\n");
      if (line.length > 1) resolve({ url: line[0], stop: () => server.kill() });
    });
  });
}

module.exports = [
  {
    name: "veltranox.html opened from disk solves",
    async run() {
      await withPage(DESKTOP, async (page) => {
        assertScreenIs(await readScreen(page), modelScreen(), "the main screen from disk");
        await solves(page, "from disk");
        assert.deepStrictEqual(page.errors, []);
      }, { address: fileUrl("veltranox.html") });
    },
  },
  {
    name: "the served page opened from disk says, in the first screenful, what to open instead",
    async run() {
      const page = await theEngine().newPage(DESKTOP);
      try {
        await page.goto(fileUrl("index.html"));
        await waitFor(page, "the note", () => !document.getElementById("from-disk").hidden,
                      { timeout: 5000 });
        const note = await page.evaluate(() => {
          const p = document.querySelector("#from-disk p");
          return {
            text: p.textContent.replace(/\s+/g, " "),
            box: p.getBoundingClientRect().toJSON(),
            stopped: document.getElementById("stopped").hidden,
          };
        });
        assert.match(note.text, /open veltranox\.html/);
        assert.doesNotMatch(note.text, /make|serve-web|wasm|WebAssembly/, "in a user's words");
        assert.ok(note.box.top >= 0 && note.box.bottom <= DESKTOP.height, "in the first screenful");
        assert.strictEqual(note.stopped, true, "no fault is claimed");
      } finally {
        await page.close();
      }
    },
  },
  {
    name: "the served page, once visited, loads and solves with its server gone",
    async run() {
      const server = await serveSite();
      try {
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

          server.stop();
          await page.reload();
          await firstScreen(page);
          await solves(page, "with the server gone");
        }, { address: server.url });
      } finally {
        server.stop();
      }
    },
  },
];
