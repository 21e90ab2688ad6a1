// Benchmark of the web page in headless Chromium on this machine: the page's
// weight (every byte it loads) and the single-file page's, the time from
// navigation to the first drawn screen on a desktop and on a phone, the time
// from a key event to the drawn answer and to the frame after it, the main
// thread's time while the cursor blinks on the main screen, and the stack
// and heap after 10,000 transfers. Not a test: nothing asserts.
// Usage: VX_URL=... VX_WEB_DIR=... node web_bench.js OUT.md   (make bench-web runs it)
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const zlib = require("zlib");
const { launch, programWaiting } = require(path.join(__dirname, "../tests/web/browser.js"));
const { median, report } = require(path.join(__dirname, "bench_report.js"));

const LOADS = 15;
const SOLVES = 20;
const IDLE_SECONDS = 10;
const TRANSFERS = 10000;
const url = process.env.VX_URL;
const site = process.env.VX_WEB_DIR;
const out = process.argv[2];
const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

const worst = (xs) => Math.max(...xs);

// One cold load in a fresh context (nothing cached): what came over the wire
// and when the first screen was drawn.
async function load(browser, phone = false) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  if (phone) {
    await page.emulate({ viewport: PHONE, userAgent: await browser.userAgent() });
  } else {
    await page.setViewport({ width: 1280, height: 800 });
  }
  const cdp = await page.createCDPSession();
  await cdp.send("Network.enable");
  await cdp.send("Network.setCacheDisabled", { cacheDisabled: true });
  const files = new Map();
  cdp.on("Network.responseReceived", (e) => {
    // What the page could not find (icons the site lacks) is no weight.
    if (e.response.status === 200) files.set(e.requestId, { url: e.response.url, body: 0, wire: 0 });
  });
  cdp.on("Network.dataReceived", (e) => {
    const f = files.get(e.requestId);
    if (f) f.body += e.dataLength;
  });
  cdp.on("Network.loadingFinished", (e) => {
    const f = files.get(e.requestId);
    if (f) f.wire = e.encodedDataLength;
  });
  await page.goto(url, { waitUntil: "load" });
  await programWaiting(page);
  const times = await page.evaluate(() => {
    const nav = performance.getEntriesByType("navigation")[0];
    return {
      first: VxPage.stats.firstScreenAt,
      load: nav.loadEventEnd,
      textPx: parseFloat(getComputedStyle(document.getElementById("screen")).fontSize),
    };
  });
  await context.close();
  return { files: [...files.values()], ...times };
}

// Key event to answer: the values typed, then Enter on the last field; the
// time from that key's event to the drawn result line, and to the frame.
async function solves(browser) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 1280, height: 800 });
  await page.goto(url);
  await programWaiting(page);
  const toDraw = [], toFrame = [], digit = [];
  const idle = () => page.waitForFunction(() => VxPage.idle(), { polling: 5 });
  for (let i = 0; i < SOLVES; ++i) {
    // Back to the fields (after the first pass), then the values.
    if (i > 0) await page.keyboard.press("Space");
    await idle();
    await page.keyboard.press("3");
    await idle();
    const d = await page.evaluate(() => VxPage.stats.lastDrawAt - VxPage.stats.lastKeyAt);
    digit.push(d);
    await page.keyboard.type(".23\r2500\r0\r29\r");
    await idle();
    await page.keyboard.press("Enter");
    await idle();
    await page.waitForFunction(() => VxPage.stats.lastPaintAt >= VxPage.stats.lastDrawAt);
    const s = await page.evaluate(() => ({
      draw: VxPage.stats.lastDrawAt - VxPage.stats.lastKeyAt,
      frame: VxPage.stats.lastPaintAt - VxPage.stats.lastKeyAt,
      row: document.querySelectorAll("#screen .row")[15].textContent,
    }));
    if (!s.row.includes("66.8")) throw new Error(`no answer on row 16: ${s.row}`);
    toDraw.push(s.draw);
    toFrame.push(s.frame);
  }
  await context.close();
  return { toDraw, toFrame, digit };
}

// The main thread's time (CDP TaskDuration) over IDLE_SECONDS on the main
// screen, the cursor blinking in the first field.
async function idleCost(browser) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 1280, height: 800 });
  await page.goto(url);
  await programWaiting(page);
  await new Promise((resolve) => setTimeout(resolve, 1000));
  const cdp = await page.createCDPSession();
  await cdp.send("Performance.enable");
  const task = async () => (await cdp.send("Performance.getMetrics")).metrics
    .find((m) => m.name === "TaskDuration").value;
  const before = await task();
  await new Promise((resolve) => setTimeout(resolve, IDLE_SECONDS * 1000));
  const ms = (await task() - before) * 1000;
  await context.close();
  return ms;
}

// The stack pointer and the heap in use before and after TRANSFERS presses
// of F5, each once the program waits again, and the time they took.
async function transfers(browser) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.goto(url);
  await programWaiting(page);
  const result = await page.evaluate(async (n) => {
    const before = VxPage.memory();
    const start = performance.now();
    for (let i = 0; i < n; ++i) {
      const idle = VxPage.nextIdle();
      VxPage.press(-63);
      await idle;
    }
    return { before, after: VxPage.memory(), ms: performance.now() - start };
  }, TRANSFERS);
  await context.close();
  return result;
}

report(out, async () => {
  const browser = await launch();
  const version = await browser.version();
  const loads = [];
  for (let i = 0; i < LOADS; ++i) loads.push(await load(browser));
  const phoneLoads = [];
  for (let i = 0; i < LOADS; ++i) phoneLoads.push(await load(browser, true));
  const keys = await solves(browser);
  const idle = await idleCost(browser);
  const moves = await transfers(browser);
  await browser.close();
  const single = fs.readFileSync(path.join(site, "veltranox.html"));

  const files = loads[0].files;
  const body = files.reduce((n, f) => n + f.body, 0);
  const wire = files.reduce((n, f) => n + f.wire, 0);
  const first = loads.map((l) => l.first);
  const afterLoad = loads.map((l) => l.first - l.load);
  const ms = (x) => x.toFixed(1);
  const row = (what, unit, xs, aim) =>
    `| ${what} | ${unit} | ${ms(median(xs))} | ${ms(worst(xs))} | ${aim} |`;
  const lines = [
    "# Benchmark: the web page in headless Chromium",
    "",
    `One run of \`make bench-web\`, ${new Date().toISOString().slice(0, 16).replace("T", " ")}, ` +
      `${os.type()} ${os.release()} ${os.arch()}, ${os.cpus().length} CPUs, ${version} ` +
      "(headless, --disable-gpu), the page served from the loopback address.",
    "",
    `Medians and worst cases of ${LOADS} cold loads (a fresh browser context each, cache off) ` +
      `and ${SOLVES} solves (3.23, 2500, 0, 29, then Enter on the overdrive field).`,
    "",
    "| figure | unit | median | worst | aim |",
    "|---|---|---:|---:|---|",
    `| page weight: everything it loads (${files.length} files), bodies | KB | ` +
      `${(body / 1000).toFixed(1)} | ${(body / 1000).toFixed(1)} | under 300 KB |`,
    `| page weight over the wire (with headers, uncompressed) | KB | ${(wire / 1000).toFixed(1)} | ` +
      `${(wire / 1000).toFixed(1)} |  |`,
    `| single-file page veltranox.html | KB | ${(single.length / 1000).toFixed(1)} | ` +
      `${(single.length / 1000).toFixed(1)} | under 300 KB |`,
    `| single-file page, gzip-compressed | KB | ${(zlib.gzipSync(single).length / 1000).toFixed(1)} | ` +
      `${(zlib.gzipSync(single).length / 1000).toFixed(1)} |  |`,
    row("navigation to the first drawn screen", "ms", first, ""),
    row("phone (390x844, DPR 3): navigation to the first drawn screen", "ms",
        phoneLoads.map((l) => l.first), ""),
    `| phone: text height on the screen | CSS px | ${phoneLoads[0].textPx.toFixed(1)} | ` +
      `${Math.min(...phoneLoads.map((l) => l.textPx)).toFixed(1)} (least) | at least 12 |`,
    row("load event to the first drawn screen (a)", "ms", afterLoad, "within 100 ms"),
    row("digit key event to its echo drawn", "ms", keys.digit, "within one frame (16.7 ms)"),
    row("Enter key event to the answer drawn", "ms", keys.toDraw, "within one frame (16.7 ms)"),
    row("Enter key event to the next animation frame after it (b)", "ms", keys.toFrame, ""),
    `| main thread busy over ${IDLE_SECONDS} s idle on the main screen (cursor blinking) (c) | ms | ` +
      `${ms(idle)} | ${ms(idle)} | at most 20 ms |`,
    `| stack pointer before / after ${TRANSFERS} F5 | byte address | ${moves.before.stack} | ` +
      `${moves.after.stack} | the same |`,
    `| heap in use before / after ${TRANSFERS} F5 | bytes | ${moves.before.heap} | ` +
      `${moves.after.heap} | the same |`,
    `| ${TRANSFERS} F5, each once the program waits again | ms | ${ms(moves.ms)} | ${ms(moves.ms)} |  |`,
    "",
    "(a) Negative: the screen was drawn before the load event ended.",
    "(b) The frame in which the answer is painted; headless Chromium draws frames at 60 Hz.",
    "(c) CDP `Performance.getMetrics` TaskDuration, one measurement (median and worst are the same).",
    "",
    "| file | bytes |",
    "|---|---:|",
    ...files.map((f) => `| ${new URL(f.url).pathname} | ${f.body} |`),
    "",
  ];
  return lines;
});
