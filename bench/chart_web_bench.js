// Benchmark of the page's chart view in each browser engine (Chromium,
// Firefox and WebKit, through the browser tests' drivers): after a typed
// change of a gear's ratio, the time the view takes to draw the chart again
// inside the input event (the program's chart code in the WebAssembly, the
// SVG into the page, and the layout that follows), and from the change to
// the next animation frame, in which it is painted. Not a test: nothing
// asserts.
// Usage: VX_URL=... node chart_web_bench.js OUT.md   (make bench-web runs it)
// ENGINES picks engines (default: chromium firefox webkit).
"use strict";
const os = require("os");
const path = require("path");
const { engine } = require(path.join(__dirname, "../tests/web/engines/index.js"));
const { median, report } = require(path.join(__dirname, "bench_report.js"));

const CHANGES = 60;
const url = process.env.VX_URL;
const out = process.argv[2];
const names = (process.env.ENGINES || "chromium firefox webkit").split(/\s+/).filter(Boolean);

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function measure(name) {
  const e = engine(name);
  try {
    const page = await e.newPage({ width: 1280, height: 800 });
    await page.goto(url);
    for (let i = 0; !(await page.evaluate(() => !!window.VxPage && VxPage.idle() &&
                                                !document.getElementById("chart-open").disabled)); ++i) {
      if (i > 300) throw new Error(`${name}: the page did not start`);
      await sleep(20);
    }
    await page.type("3.73\r3000\r0\r28\r\r");
    await sleep(200);
    await page.click("#chart-open");
    const result = await page.evaluate(async (n) => {
      const input = document.getElementById("chart-gear-3");
      const figure = document.getElementById("chart-figure");
      const draw = [], frame = [];
      for (let i = 0; i < n; ++i) {
        input.value = (1.3 + (i % 20) / 100).toFixed(2);
        const start = performance.now();
        input.dispatchEvent(new Event("input", { bubbles: true }));
        void figure.getBoundingClientRect().height;  // the layout of the new SVG
        draw.push(performance.now() - start);
        await new Promise((resolve) => requestAnimationFrame(resolve));
        frame.push(performance.now() - start);
        await new Promise((resolve) => setTimeout(resolve, 5));
      }
      return { draw, frame, lines: figure.querySelectorAll("polyline").length };
    }, CHANGES);
    await page.close();
    if (result.lines !== 5) throw new Error(`${name}: ${result.lines} lines drawn`);
    return result;
  } finally {
    await e.close();
  }
}

report(out, async () => {
  const rows = [];
  for (const name of names) {
    const r = await measure(name);
    const ms = (x) => x.toFixed(2);
    rows.push(`| ${name} | ${ms(median(r.draw))} | ${ms(Math.max(...r.draw))} | ` +
              `${ms(median(r.frame))} | ${ms(Math.max(...r.frame))} |`);
  }
  const lines = [
    "# Benchmark: the chart view's redraw in each engine",
    "",
    `One run of \`make bench-web\`, ${new Date().toISOString().slice(0, 16).replace("T", " ")}, ` +
      `${os.type()} ${os.release()} ${os.arch()}, ${os.cpus().length} CPUs; headless Chromium and ` +
      "Firefox through puppeteer-core, WebKitGTK's MiniBrowser through WebKitWebDriver under Xvfb.",
    "",
    `${CHANGES} changes of the third gear's ratio, each an input event in the view's field; the ` +
      "chart of five gears drawn again by the program's chart code in the WebAssembly. Aim: " +
      "the new chart in the next frame (16.7 ms at 60 Hz).",
    "",
    "| engine | draw and layout, median (ms) | worst (ms) | to the next frame, median (ms) | worst (ms) |",
    "|---|---:|---:|---:|---:|",
    ...rows,
    "",
  ];
  return lines;
});
