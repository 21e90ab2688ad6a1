// The system's Chromium, headless, driven by puppeteer-core over the DevTools
// protocol: shared by the browser tests and the page's benchmark.
"use strict";
const path = require("path");
const { execFileSync } = require("child_process");
const puppeteer = require(path.join(__dirname, "node_modules", "puppeteer-core"));

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).trim();
    } catch (err) {
      // not this one
    }
  }
  throw new Error("no Chromium found: set CHROMIUM to its path");
}

async function launch() {
  const args = [
    // The network is closed: no background requests, updates or sync.
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--no-first-run",
    "--disable-gpu",
    "--autoplay-policy=no-user-gesture-required",
  ];
  // Chromium will not start as root with its sandbox on.
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  return puppeteer.launch({
    executablePath: chromiumPath(),
    headless: true,
    args,
    protocolTimeout: 60000,
  });
}

// Resolves once the program has drawn its first screen and waits for a key.
async function programWaiting(page) {
  await page.waitForFunction(
    () => window.VxPage && VxPage.stats.frames > 0 && VxPage.idle(),
    { timeout: 15000, polling: 10 },
  );
}

module.exports = { launch, programWaiting };
