// The page on a desktop, in each engine: a whole session against the
// model's screens, cell for cell (a calculation, help, clear, the exit and
// a new run); every solve; each way to help kept from the browser; the
// bell; and a screenshot of the main screen (kept beside the build, not
// compared).
"use strict";
const assert = require("node:assert");
const path = require("path");
const {
  DESKTOP, modelScreen, readScreen, rowText, assertScreenIs, waitFor, waitIdle, sameDocument,
  withPage,
} = require("../page_helpers.js");

const artifacts = process.env.VX_ARTIFACTS;

// Each press of these keys reached the page and was kept from the browser.
async function assertKeptFromBrowser(page, names) {
  const seen = await page.evaluate(() => __keys);
  for (const name of names) {
    const presses = seen.filter(([key]) => key === name);
    assert.ok(presses.length > 0, `the page saw ${name}`);
    assert.ok(presses.every(([, kept]) => kept), `${name} kept from the browser`);
  }
}

const exitPrompt = (page) => waitFor(page, "the exit prompt",
  () => document.querySelectorAll("#screen .row")[20].textContent.includes("Press any key"),
  { timeout: 5000 });

// The grid holds: every row as wide as the others, all on the window.
async function assertGridOnWindow(page) {
  const layout = await page.evaluate(() => {
    const rows = Array.from(document.querySelectorAll("#screen .row"), (row) => {
      let w = 0;
      for (const span of row.children) w += span.getBoundingClientRect().width;
      return w;
    });
    const box = document.getElementById("screen").getBoundingClientRect();
    return { rows, box: [box.left, box.top, box.right, box.bottom], w: innerWidth, h: innerHeight };
  });
  const widest = Math.max(...layout.rows), narrowest = Math.min(...layout.rows);
  assert.ok(widest - narrowest < 1, `rows of unequal width: ${narrowest} to ${widest}`);
  assert.ok(layout.box[0] >= 0 && layout.box[1] >= 0, "the screen starts on the window");
  assert.ok(layout.box[2] <= layout.w + 0.5 && layout.box[3] <= layout.h + 0.5,
            "the screen ends on the window");
}

module.exports = [
  {
    name: "a whole session: a calculation, help, clear, the exit and a new run",
    session: true,
    async run() {
      await withPage(DESKTOP, async (page) => {
        assertScreenIs(await readScreen(page), modelScreen(), "main screen");
        await assertGridOnWindow(page);
        // Text in the document, for find, copy and screen readers.
        assert.ok(await page.evaluate(() => window.find("ENTER A ZERO FOR THE UNKNOWN VALUE")));

        const keys = ["t:3.23\r2500\r0\r29\r\r"];
        await page.type("3.23\r2500\r0\r29\r\r");
        await waitIdle(page);
        let shown = await readScreen(page);
        assert.strictEqual(rowText(shown, 16).slice(48, 54), "  66.8");
        assertScreenIs(shown, modelScreen(...keys), "solved");

        const windows = await page.windowCount();
        const steps = [
          ["back to the fields", () => page.press("Space"), ["c:32"]],
          ["help after F1", () => page.press("F1"), ["x:59"]],
          ["back from help", () => page.press("Enter"), ["c:13"]],
          ["help after Escape then 1", async () => {
            await page.press("Escape");
            await page.press("1");
          }, ["x:59"]],
          ["back from help again", () => page.press("Enter"), ["c:13"]],
          ["a value typed", () => page.type("4.1"), ["t:4.1"]],
          ["cleared by F5", () => page.press("F5"), ["x:63"]],
        ];
        for (const [what, step, more] of steps) {
          await step();
          keys.push(...more);
          await waitIdle(page);
          assertScreenIs(await readScreen(page), modelScreen(...keys), what);
        }
        await assertKeptFromBrowser(page, ["F1", "Escape", "F5"]);
        assert.strictEqual(await page.windowCount(), windows, "no new window or tab");
        assert.ok(await sameDocument(page), "no navigation or reload");

        await page.press("F10");
        await exitPrompt(page);  // after the one-second pause
        await waitIdle(page);
        assertScreenIs(await readScreen(page), modelScreen(...keys, "x:68"), "exit screen");
        await page.press("x");
        await waitFor(page, "the end", () => VxPage.ended(), { timeout: 5000 });
        const note = await page.evaluate(() => !document.getElementById("ended").hidden &&
          document.getElementById("ended").textContent);
        assert.match(note || "", /has ended/);

        await page.click("#restart");
        await waitFor(page, "the new run", () => VxPage.stats.runs === 2 && VxPage.idle(),
                      { timeout: 5000 });
        assertScreenIs(await readScreen(page), modelScreen(), "main screen of the new run");
        const after = await page.evaluate(() => ({
          noteHidden: document.getElementById("ended").hidden,
          focus: document.activeElement.id,
        }));
        assert.deepStrictEqual(after, { noteHidden: true, focus: "screen" },
                               "the note gone, the keys to the screen again");
        await page.type("7");
        await waitIdle(page);
        assertScreenIs(await readScreen(page), modelScreen("t:7"), "the new run takes keys");
        assert.ok(await sameDocument(page), "the new run in the same document");
        assert.deepStrictEqual(page.errors, []);
      });
    },
  },
  {
    name: "solves for each unknown give the model's screens, digit for digit",
    async run() {
      // The fields open on the values before, and a digit starts a new number.
      const solves = [
        "0\r2500\r65\r28.5\r1\r",        // axle ratio
        "3.73\r0\r70\r31.2\r0.85\r",     // engine speed
        "4.10\r3000\r55.5\r0\r1\r",      // tyre diameter
        "3.55\r1800\r62\r27.9\r0\r",     // overdrive ratio
        "2.73\r6500\r0\r33.25\r0.7\r",   // road speed
      ];
      await withPage(DESKTOP, async (page) => {
        let typed = "";
        for (const keys of solves) {
          await page.type(keys);
          typed += keys;
          await waitIdle(page);
          assertScreenIs(await readScreen(page), modelScreen("t:" + typed),
                         `after ${JSON.stringify(typed)}`);
          await page.press("Space");  // back to the fields
          typed += " ";
        }
      });
    },
  },
  {
    name: "Shift+F1 shows the help screen, not the browser's help",
    async run() {
      await withPage(DESKTOP, async (page) => {
        const windows = await page.windowCount();
        await page.press("F1", { shift: true });
        await waitIdle(page);
        assertScreenIs(await readScreen(page), modelScreen("x:59"), "help screen after Shift+F1");
        await assertKeptFromBrowser(page, ["F1"]);
        assert.strictEqual(await page.windowCount(), windows, "no new window or tab");
        assert.ok(await sameDocument(page), "no navigation");
      });
    },
  },
  {
    name: "the bell rings once the four-values message is drawn",
    async run() {
      await withPage(DESKTOP, async (page) => {
        await page.evaluate(() => {
          window.__atBell = [];
          const ring = VxPage.bell;
          VxPage.bell = () => {
            __atBell.push(document.getElementById("screen").textContent);
            ring();
          };
        });
        await page.type("\r\r\r\r\r");
        await waitIdle(page);
        assertScreenIs(await readScreen(page), modelScreen("t:\r\r\r\r\r"), "four-values message");
        const atBell = await page.evaluate(() => __atBell);
        assert.strictEqual(atBell.length, 1, "one bell");
        assert.ok(atBell[0].includes("YOU MUST ENTER 4 OF THE VALUES"));
        // The tone itself (the audio context may take a moment to start),
        // where the engine plays sound.
        if (page.can.audio) {
          await waitFor(page, "the tone", () => VxPage.stats.tones === 1, { timeout: 3000 });
        }
      });
    },
  },
  {
    name: "a screenshot of the main screen on a desktop",
    async run() {
      await withPage(DESKTOP, async (page) => {
        const seen = await page.evaluate(() => ({
          keypad: document.getElementById("keypad").offsetHeight,
          focus: document.activeElement.id,
        }));
        assert.deepStrictEqual(seen, { keypad: 0, focus: "screen" },
                               "no keypad with a mouse; the keys go to the screen from the start");
        if (artifacts) await page.screenshot(path.join(artifacts, `${page.engine}-desktop-main.png`));
      });
    },
  },
];
