// The chart view, in each engine: it opens on the calculator's last values
// and draws one line per gear where the axes put it; a typed gear ratio
// redraws it; both downloads give their file; Back and Escape return to the
// screen and the session exactly as they were, also when the program waited
// in a field or on the help screen meanwhile. The program's own SVG drawn
// by the engine shows each gear's colour on its line. On a phone the keypad
// types into the view's fields; opened from disk the single-file page draws
// it too; every control has a name a screen reader reads.
"use strict";
const assert = require("node:assert");
const fs = require("fs");
const path = require("path");
const { pathToFileURL } = require("url");
const {
  DESKTOP, PHONE, modelScreen, readScreen, assertScreenIs, waitFor, waitIdle, withPage,
} = require("../page_helpers.js");

const artifacts = process.env.VX_ARTIFACTS;
const site = process.env.VX_WEB_DIR;
const example = path.join(__dirname, "../../../doc/chart-example.svg");

const K = Math.fround(0.2618);  // the relation's constant, as the program has it
const mphAt = (rpm, tire, axle, reduction) => (rpm * tire * K) / (88 * axle * reduction);

async function openChart(page, how = (p) => p.click("#chart-open")) {
  await waitFor(page, "the chart button ready",
    () => !document.getElementById("chart-open").disabled, { timeout: 5000 });
  await how(page);
  await waitFor(page, "the chart view open", () => VxChart.isOpen() && VxChart.stats.draws > 0,
                { timeout: 5000 });
}

// What the view shows: its fields, its problem line, and the chart read
// back through its own axis labels (each gear's end in mph and rpm).
function chartShown(page) {
  return page.evaluate(() => {
    const svg = document.querySelector("#chart-figure svg");
    const ticks = (id, coordinate) => Array.from(svg.querySelectorAll(`#${id} text`),
      (t) => [Number(t.getAttribute(coordinate)), Number(t.textContent)]);
    const scale = (ticks) => {
      const [a, b] = [ticks[0], ticks[ticks.length - 1]];
      return (at) => a[1] + ((at - a[0]) / (b[0] - a[0])) * (b[1] - a[1]);
    };
    const mph = scale(ticks("mph-axis", "x")), rpm = scale(ticks("rpm-axis", "y"));
    const ends = Array.from(svg.querySelectorAll("polyline.gear"), (line) => {
      const [x, y] = line.getAttribute("points").split(" ")[1].split(",").map(Number);
      return { id: line.id, mph: mph(x), rpm: rpm(y) };
    });
    const field = (id) => document.getElementById(id).value;
    return {
      ends,
      axle: field("chart-axle"), tire: field("chart-tire"), overdrive: field("chart-overdrive"),
      problem: document.getElementById("chart-problem").textContent,
      legend: svg.querySelector("#legend").textContent,
    };
  });
}

function assertEnds(shown, redline, tire, axle, reductions, what) {
  assert.deepStrictEqual(shown.ends.map((e) => e.id), reductions.map((_, g) => `gear-${g + 1}`),
                         `${what}: one line per gear`);
  shown.ends.forEach((end, g) => {
    const want = mphAt(redline, tire, axle, reductions[g]);
    assert.ok(Math.abs(end.mph - want) < 0.05, `${what}: gear ${g + 1} ends at ${end.mph} mph, not ${want}`);
    assert.ok(Math.abs(end.rpm - redline) < 1, `${what}: gear ${g + 1} ends at ${end.rpm} rpm`);
  });
}

// Downloads as the page starts them (a link with a download name, clicked):
// noted instead of saved, with what the link holds.
function catchDownloads(page) {
  return page.evaluate(() => {
    window.__saved = [];
    HTMLAnchorElement.prototype.click = function () {
      if (this.download) __saved.push({ name: this.download, href: this.href });
    };
  });
}
function savedFiles(page) {
  return page.evaluate(async () => Promise.all(__saved.map(async ({ name, href }) => {
    const bytes = new Uint8Array(await (await fetch(href)).arrayBuffer());
    return { name, head: Array.from(bytes.subarray(0, 24)), text: new TextDecoder().decode(bytes) };
  })));
}

async function typeIntoField(page, id, text) {
  await page.evaluate((id) => {
    const input = document.getElementById(id);
    input.focus();
    input.select();
  }, id);
  await page.type(text);
}

// The program's stack pointer: a call into the WebAssembly while it waits
// must leave it where it was.
const stack = (page) => page.evaluate(() => VxPage.memory().stack);

const DEFAULT_GEARS = [3.97, 2.34, 1.46, 1, 0.79];

// Where to look for each gear's colour in an SVG: a point on its line, away
// from every other line and step.
function probes(svg) {
  const lines = [...svg.matchAll(/<polyline id="gear-(\d+)" class="gear" points="([^"]+)" stroke="#([0-9a-f]{6})"/g)]
    .map((m) => ({ gear: Number(m[1]), points: m[2].split(" ").map((p) => p.split(",").map(Number)), rgb: m[3] }));
  const steps = [...svg.matchAll(/class="shift" x1="([-0-9.]+)" y1="([-0-9.]+)" x2="[-0-9.]+" y2="([-0-9.]+)"/g)]
    .map((m) => [[Number(m[1]), Number(m[2])], [Number(m[1]), Number(m[3])]]);
  const distance = ([px, py], [[ax, ay], [bx, by]]) => {
    const dx = bx - ax, dy = by - ay;
    const t = Math.max(0, Math.min(1, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy || 1)));
    return Math.hypot(px - (ax + t * dx), py - (ay + t * dy));
  };
  return lines.map((line) => {
    const others = [...lines.filter((l) => l !== line).map((l) => l.points), ...steps];
    let best = null;
    for (let t = 0.3; t <= 0.9; t += 0.02) {
      const [[ax, ay], [bx, by]] = line.points;
      const at = [ax + t * (bx - ax), ay + t * (by - ay)];
      const room = Math.min(...others.map((o) => distance(at, o)));
      if (!best || room > best.room) best = { at, room };
    }
    return { gear: line.gear, rgb: line.rgb, at: best.at, room: best.room };
  });
}

// The pixels around each point once the engine has drawn the SVG.
function drawnPixels(page, svg, points) {
  return page.evaluate(async (svg, points) => {
    const image = new Image();
    image.src = "data:image/svg+xml;charset=utf-8," + encodeURIComponent(svg);
    await image.decode();
    const canvas = document.createElement("canvas");
    canvas.width = 800;
    canvas.height = 500;
    const g = canvas.getContext("2d");
    g.drawImage(image, 0, 0, 800, 500);
    return points.map(([x, y]) => Array.from(g.getImageData(Math.round(x) - 2, Math.round(y) - 2, 5, 5).data));
  }, svg, points);
}

function near(pixels, rgb) {
  const want = [0, 2, 4].map((i) => parseInt(rgb.slice(i, i + 2), 16));
  for (let i = 0; i < pixels.length; i += 4) {
    if (want.every((v, c) => Math.abs(pixels[i + c] - v) <= 48)) return true;
  }
  return false;
}

module.exports = [
  {
    name: "the chart view: the last values, a typed gear, both downloads, and Back to the same screen",
    session: true,
    async run() {
      await withPage(DESKTOP, async (page) => {
        const keys = ["t:3.73\r3000\r0\r28\r\r"];
        await page.type("3.73\r3000\r0\r28\r\r");
        await waitIdle(page);
        assertScreenIs(await readScreen(page), modelScreen(...keys), "solved");
        const before = await stack(page);

        await openChart(page);
        let shown = await chartShown(page);
        assert.deepStrictEqual([shown.axle, shown.tire, shown.overdrive], ["3.73", "28", "1"],
                               "the calculator's values");
        assertEnds(shown, 6000, 28, 3.73, DEFAULT_GEARS, "opened");
        if (artifacts) await page.screenshot(path.join(artifacts, `${page.engine}-chart.png`));

        // A typed change redraws at once: third becomes 1.3, and the ratio
        // shows in the legend.
        await typeIntoField(page, "chart-gear-3", "1.3");
        await waitFor(page, "the chart redrawn",
          () => document.querySelector("#legend").textContent.includes("1.3"), { timeout: 2000 });
        shown = await chartShown(page);
        assertEnds(shown, 6000, 28, 3.73, [3.97, 2.34, 1.3, 1, 0.79], "gear 3 changed");
        assert.strictEqual(shown.problem, "");
        // A shift speed and a band.
        await typeIntoField(page, "chart-shift", "5500");
        await typeIntoField(page, "chart-band-low", "2000");
        await typeIntoField(page, "chart-band-high", "3000");
        await waitFor(page, "the steps and the band",
          () => document.querySelectorAll("#chart-figure line.shift").length === 4 &&
                document.querySelector("#chart-figure #band") !== null, { timeout: 2000 });

        await catchDownloads(page);
        await page.click("#chart-svg");
        await page.click("#chart-png");
        await waitFor(page, "both downloads", () => __saved.length === 2, { timeout: 5000 });
        const [svg, png] = await savedFiles(page);
        assert.strictEqual(svg.name, "veltranox-chart.svg");
        assert.strictEqual(svg.text, await page.evaluate(() => VxChart.svg()), "the SVG as drawn");
        assert.ok(svg.text.startsWith("<?xml") && svg.text.includes("<polyline id=\"gear-5\""));
        assert.strictEqual(png.name, "veltranox-chart.png");
        assert.deepStrictEqual(png.head.slice(0, 8), [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a],
                               "a PNG");
        const size = (at) => (png.head[at] << 24) | (png.head[at + 1] << 16) | (png.head[at + 2] << 8) | png.head[at + 3];
        assert.deepStrictEqual([size(16), size(20)], [1600, 1000], "twice the SVG's size");

        await page.press("Escape");
        await waitFor(page, "the screen again", () => !VxChart.isOpen(), { timeout: 2000 });
        assertScreenIs(await readScreen(page), modelScreen(...keys), "the screen as it was");
        assert.strictEqual(await page.evaluate(() => document.activeElement.id), "screen",
                           "the keys go to the screen again");
        assert.strictEqual(await stack(page), before, "the program's stack as it was");
        // The session goes on from where it was.
        await page.press("Space");
        keys.push("c:32");
        await waitIdle(page);
        assertScreenIs(await readScreen(page), modelScreen(...keys), "back to the fields");
        assert.deepStrictEqual(page.errors, []);
      });
    },
  },
  {
    name: "the program's SVG, drawn by the engine, has each gear's colour on its line",
    async run() {
      const svg = fs.readFileSync(example, "utf8");
      const found = probes(svg);
      assert.strictEqual(found.length, 5, "five gears in the example");
      await withPage(DESKTOP, async (page) => {
        const at = found.map((p) => p.at);
        // Beside each point, off every line, the colour is not there.
        const beside = found.map((p) => [p.at[0] + 14, p.at[1] + 14]);
        const [on, off] = await Promise.all([drawnPixels(page, svg, at), drawnPixels(page, svg, beside)]);
        found.forEach((p, i) => {
          assert.ok(p.room >= 6, `gear ${p.gear}: a point ${p.room} units from the others`);
          assert.ok(near(on[i], p.rgb), `gear ${p.gear}: #${p.rgb} on its line at ${p.at}: ${on[i]}`);
          assert.ok(!near(off[i], p.rgb), `gear ${p.gear}: #${p.rgb} beside its line too`);
        });
      });
    },
  },
  {
    name: "the chart view while the program waits in a field or on the help screen leaves it as it was",
    async run() {
      // [where the program waits, the keys that bring it there, the model's
      // keys for that screen, a key after the chart and the model's keys then]
      const cases = [
        ["in a field", "3.2", ["t:3.2"], "3\r", ["t:3.23\r"]],
        ["on the help screen", null, ["x:59"], "\r", ["x:59", "c:13"]],
      ];
      for (const [where, keys, model, after, modelAfter] of cases) {
        await withPage(DESKTOP, async (page) => {
          if (keys) await page.type(keys);
          else await page.press("F1");
          await waitIdle(page);
          assertScreenIs(await readScreen(page), modelScreen(...model), where);
          const before = await stack(page);
          await openChart(page);
          await typeIntoField(page, "chart-axle", "4.10");
          await typeIntoField(page, "chart-tire", "31");
          await waitFor(page, "the chart of the typed values",
            () => document.querySelector("#vx-chart-desc").textContent.includes("Axle 4.1, tyre 31"),
            { timeout: 2000 });
          await page.click("#chart-back");
          await waitFor(page, "the screen again", () => !VxChart.isOpen(), { timeout: 2000 });
          await waitIdle(page);
          assertScreenIs(await readScreen(page), modelScreen(...model), `${where}, after the chart`);
          assert.strictEqual(await stack(page), before, `${where}: the stack as it was`);
          await page.type(after);
          await waitIdle(page);
          assertScreenIs(await readScreen(page), modelScreen(...modelAfter), `${where}: the session goes on`);
        });
      }
    },
  },
  {
    name: "the view's problems name the field; a keyboard reaches every control, and each has a name",
    async run() {
      await withPage(DESKTOP, async (page) => {
        await openChart(page, (p) => p.evaluate(() => document.getElementById("chart-open").click()));
        // No values in the calculator yet: the view says what it needs.
        let shown = await page.evaluate(() => ({
          problem: document.getElementById("chart-problem").textContent,
          invalid: document.querySelector("[aria-invalid=true]")?.id,
          svgDisabled: document.getElementById("chart-svg").disabled,
        }));
        assert.deepStrictEqual(shown, { problem: "Type the axle ratio.", invalid: "chart-axle", svgDisabled: true });
        await typeIntoField(page, "chart-axle", "3.73");
        await typeIntoField(page, "chart-tire", "abc");
        await waitFor(page, "the tyre named",
          () => document.querySelector("[aria-invalid=true]")?.id === "chart-tire", { timeout: 2000 });
        await typeIntoField(page, "chart-tire", "28");
        await waitFor(page, "the chart drawn", () => document.getElementById("chart-problem").textContent === "" &&
          !document.getElementById("chart-figure").classList.contains("stale"), { timeout: 2000 });
        assert.match(await page.evaluate(() => document.querySelector("#vx-chart-desc").textContent), /Axle 3\.73,/);
        // The marks a device's decimal keyboard types for the point, as on
        // the screen: a comma, or the Arabic decimal mark.
        for (const typed of ["4,1", "4\u066b1"]) {
          await typeIntoField(page, "chart-axle", typed);
          await waitFor(page, `the chart of ${typed}`, () => document.getElementById("chart-problem").textContent === "" &&
            document.querySelector("#vx-chart-desc").textContent.includes("Axle 4.1,"), { timeout: 2000 });
          await typeIntoField(page, "chart-axle", "3.73");
        }

        const named = await page.evaluate(() => Array.from(
          document.querySelectorAll("#chart-view input, #chart-view button, #chart-open"), (el) => {
            const label = el.id && document.querySelector(`label[for="${el.id}"]`);
            return [el.id, ((label && label.textContent) || el.getAttribute("aria-label") || el.textContent).trim()];
          }));
        for (const [id, name] of named) assert.ok(name.length > 1, `${id} has no name`);
        const svg = await page.evaluate(() => {
          const s = document.querySelector("#chart-figure svg");
          return [s.getAttribute("role"), document.getElementById(s.getAttribute("aria-labelledby")).textContent];
        });
        assert.deepStrictEqual(svg, ["img", "Gear chart: engine speed against road speed in 5 gears"]);
        // Enter in a field goes on to the next; Add a gear makes a sixth.
        await page.evaluate(() => document.getElementById("chart-axle").focus());
        await page.press("Enter");
        assert.strictEqual(await page.evaluate(() => document.activeElement.id), "chart-tire");
        await page.click("#chart-add-gear");
        await page.type("0.63");
        await waitFor(page, "a sixth gear", () => document.querySelectorAll("#chart-figure polyline").length === 6,
                      { timeout: 2000 });
        // Every field, the added gear's too, is a plain text field with the
        // decimal keyboard.
        const kinds = await page.evaluate(() => Array.from(document.querySelectorAll("#chart-form input"), (i) =>
          [i.id, i.type, i.autocomplete, i.spellcheck, i.getAttribute("autocapitalize"), i.getAttribute("enterkeyhint"), i.inputMode].join(" ")));
        assert.strictEqual(kinds.length, 14, "eight fields and six gears");
        for (const kind of kinds) assert.match(kind, /^chart-\S+ text off false off next decimal$/);
        await page.press("Escape");
        await waitFor(page, "the screen again", () => !VxChart.isOpen(), { timeout: 2000 });
        assertScreenIs(await readScreen(page), modelScreen(), "the main screen, untouched");
      });
    },
  },
  {
    name: "on a phone the chart view leaves the keypad in view, and the keypad types into it",
    needs: ["touch"],
    async run() {
      await withPage(PHONE, async (page) => {
        for (const ch of "3.73\r3000\r0\r28\r\r") {
          await page.tap(`#keypad button[data-code="${ch === "\r" ? 13 : ch.charCodeAt(0)}"]`);
        }
        await waitIdle(page);
        const layout = () => page.evaluate(() => {
          const box = (id) => document.getElementById(id).getBoundingClientRect().toJSON();
          return { button: box("chart-open"), keypad: box("keypad"), view: box("chart-view"),
                   figure: box("chart-figure"), screen: box("screen-view") };
        });
        let seen = await layout();
        assert.ok(seen.button.top >= seen.screen.bottom - 0.5 && seen.button.bottom <= seen.keypad.top + 0.5,
                  `the chart button between the screen and the keypad: ${JSON.stringify(seen)}`);
        await openChart(page, (p) => p.tap("#chart-open"));
        seen = await layout();
        assert.ok(seen.view.bottom <= seen.keypad.top + 0.5, "the view above the keypad");
        assert.ok(seen.keypad.height > 200, "the keypad in view");
        assert.ok(seen.figure.width <= PHONE.width && seen.figure.top >= 0 && seen.figure.bottom <= seen.keypad.top + 0.5,
                  `the chart in view: ${JSON.stringify(seen.figure)}`);
        if (artifacts) await page.screenshot(path.join(artifacts, `${page.engine}-phone-chart.png`));

        // In view first (not every driver's tap scrolls to its element).
        await page.evaluate(() => document.getElementById("chart-gear-3").scrollIntoView({ block: "end" }));
        await page.tap("#chart-gear-3");
        assert.deepStrictEqual(await page.evaluate(() => [document.activeElement.id, document.activeElement.inputMode]), ["chart-gear-3", "none"],
                           "no device keyboard over the keypad");
        await page.evaluate(() => document.getElementById("chart-gear-3").select());
        for (const code of [49, 46, 51, 51, 8]) await page.tap(`#keypad button[data-code="${code}"]`);
        await waitFor(page, "gear 3 from the keypad",
          () => document.getElementById("chart-gear-3").value === "1.3" &&
                document.querySelector("#legend").textContent.includes("1.3"), { timeout: 2000 });
        await page.tap('#keypad button[data-code="13"]');
        assert.strictEqual(await page.evaluate(() => document.activeElement.id), "chart-gear-4", "Enter: the next field");
        await page.tap("#chart-back");
        await waitFor(page, "the screen again", () => !VxChart.isOpen(), { timeout: 2000 });
        await page.tap("#screen");  // any key, on the answer
        await page.tap('#keypad button[data-code="55"]');
        await waitIdle(page);
        assertScreenIs(await readScreen(page), modelScreen("t:3.73\r3000\r0\r28\r\r", "c:13", "t:7"),
                       "the keypad types on the screen again");
      });
    },
  },
  {
    name: "the single-file page opened from disk draws the chart",
    async run() {
      await withPage(DESKTOP, async (page) => {
        await page.type("3.73\r3000\r0\r28\r\r");
        await waitIdle(page);
        await openChart(page);
        assertEnds(await chartShown(page), 6000, 28, 3.73, DEFAULT_GEARS, "from disk");
      }, { address: pathToFileURL(path.join(site, "veltranox.html")).href });
    },
  },
];
