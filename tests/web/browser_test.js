// The web page in headless Chromium: its screens, read cell by cell from the
// document (glyph, colour, background, blink), against the model's screens
// for the same keys; the function keys kept from the browser; the bell; the
// end and a new run; and a screenshot of the main screen on a desktop (kept
// beside the build, not compared).
// Environment: VX_URL (the served page), VX_MODEL (the model_screen program),
// VX_ARTIFACTS (where the screenshots go).
"use strict";
const test = require("node:test");
const assert = require("node:assert");
const fs = require("fs");
const path = require("path");
const {
  DESKTOP, modelScreen, readScreen, rowText, assertScreenIs, waitFor, waitIdle, closeBrowser,
  openPage,
} = require("./page_helpers.js");

const artifacts = process.env.VX_ARTIFACTS;
if (artifacts) fs.mkdirSync(artifacts, { recursive: true });

test.after(closeBrowser);

// Each press of these keys reached the page and was kept from the browser.
async function assertKeptFromBrowser(page, names) {
  const seen = await page.evaluate(() => __keys);
  for (const name of names) {
    const presses = seen.filter(([key]) => key === name);
    assert.ok(presses.length > 0, `the page saw ${name}`);
    assert.ok(presses.every(([, kept]) => kept), `${name} kept from the browser`);
  }
}

test("the page shows the main screen cell for cell as the model does", async () => {
  const { context, page } = await openPage();
  try {
    assertScreenIs(await readScreen(page), modelScreen(), "main screen");
    // The grid holds: every row as wide as the others, all on the window.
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
    // Text in the document, for find, copy and screen readers.
    assert.ok(await page.evaluate(() => window.find("ENTER A ZERO FOR THE UNKNOWN VALUE")));
    assert.deepStrictEqual(page.errors, []);
  } finally {
    await context.close();
  }
});

test("a typical solve shows 66.8 in columns 49 to 54 of row 16", async () => {
  const { context, page } = await openPage();
  try {
    await page.keyboard.type("3.23\r2500\r0\r29\r\r");
    await waitIdle(page);
    const shown = await readScreen(page);
    assert.strictEqual(rowText(shown, 16).slice(48, 54), "  66.8");
    assertScreenIs(shown, modelScreen("t:3.23\r2500\r0\r29\r\r"), "solved");
  } finally {
    await context.close();
  }
});

test("solves for each unknown give the model's screens, digit for digit", async () => {
  // The fields open on the values before, and a digit starts a new number.
  const solves = [
    "0\r2500\r65\r28.5\r1\r",        // axle ratio
    "3.73\r0\r70\r31.2\r0.85\r",     // engine speed
    "4.10\r3000\r55.5\r0\r1\r",      // tyre diameter
    "3.55\r1800\r62\r27.9\r0\r",     // overdrive ratio
    "2.73\r6500\r0\r33.25\r0.7\r",   // road speed
  ];
  const { context, page } = await openPage();
  try {
    let typed = "";
    for (const keys of solves) {
      await page.keyboard.type(keys);
      typed += keys;
      await waitIdle(page);
      assertScreenIs(await readScreen(page), modelScreen("t:" + typed), `after ${JSON.stringify(typed)}`);
      await page.keyboard.press("Space");  // back to the fields
      typed += " ";
    }
  } finally {
    await context.close();
  }
});

test("F1, Shift+F1 and Escape then 1 show the help screen, not the browser's help", async () => {
  const help = modelScreen("x:59");
  const ways = [
    ["F1", ["F1"], async (page) => page.keyboard.press("F1")],
    ["Shift+F1", ["F1"], async (page) => {
      await page.keyboard.down("Shift");
      await page.keyboard.press("F1");
      await page.keyboard.up("Shift");
    }],
    ["Escape then 1", ["Escape", "1"], async (page) => {
      await page.keyboard.press("Escape");
      await page.keyboard.press("1");
    }],
  ];
  for (const [what, keys, press] of ways) {
    const { context, page } = await openPage();
    try {
      const before = context.targets().length;
      await press(page);
      await waitIdle(page);
      assertScreenIs(await readScreen(page), help, `help screen after ${what}`);
      await assertKeptFromBrowser(page, keys);
      assert.strictEqual(context.targets().length, before, `${what}: no new window or tab`);
      assert.strictEqual(page.navigations, 0, `${what}: no navigation`);
    } finally {
      await context.close();
    }
  }
});

test("F5 clears the values and does not reload the page", async () => {
  const { context, page } = await openPage();
  try {
    await page.evaluate(() => {
      window.__still = "the same document";
    });
    await page.keyboard.type("3.23\r2500\r");
    await page.keyboard.press("F5");
    await waitIdle(page);
    assertScreenIs(await readScreen(page), modelScreen("t:3.23\r2500\r", "x:63"), "cleared");
    assert.strictEqual(await page.evaluate(() => window.__still), "the same document");
    assert.strictEqual(page.navigations, 0);
    await assertKeptFromBrowser(page, ["F5"]);
  } finally {
    await context.close();
  }
});

test("F10 leads to the exit screen and the end, and the page offers a new run", async () => {
  const { context, page } = await openPage();
  try {
    await page.keyboard.press("F10");
    // The prompt comes after the one-second pause.
    await waitFor(page, "the exit prompt",
      () => document.querySelectorAll("#screen .row")[20].textContent.includes("Press any key"),
      { timeout: 5000 });
    await waitIdle(page);
    assertScreenIs(await readScreen(page), modelScreen("x:68"), "exit screen");
    await assertKeptFromBrowser(page, ["F10"]);

    await page.keyboard.press("x");
    await waitFor(page, "the end", () => VxPage.ended(), { timeout: 5000 });
    assertScreenIs(await readScreen(page), modelScreen("x:68", "c:120"), "the end");
    const note = await page.$eval("#ended", (el) => !el.hidden && el.textContent);
    assert.match(note, /has ended/);

    await page.click("#restart");
    await waitFor(page, "the new run", () => VxPage.stats.runs === 2 && VxPage.idle(),
                  { timeout: 5000 });
    assertScreenIs(await readScreen(page), modelScreen(), "main screen of the new run");
    assert.strictEqual(await page.$eval("#ended", (el) => el.hidden), true);
    assert.strictEqual(await page.evaluate(() => document.activeElement.id), "screen",
                       "the keys go to the screen again");
    assert.strictEqual(page.navigations, 0);
  } finally {
    await context.close();
  }
});

test("the bell rings once the four-values message is drawn", async () => {
  const { context, page } = await openPage();
  try {
    await page.evaluate(() => {
      window.__atBell = [];
      const ring = VxPage.bell;
      VxPage.bell = () => {
        __atBell.push(document.getElementById("screen").textContent);
        ring();
      };
    });
    await page.keyboard.type("\r\r\r\r\r");
    await waitIdle(page);
    assertScreenIs(await readScreen(page), modelScreen("t:\r\r\r\r\r"), "four-values message");
    const atBell = await page.evaluate(() => __atBell);
    assert.strictEqual(atBell.length, 1, "one bell");
    assert.ok(atBell[0].includes("YOU MUST ENTER 4 OF THE VALUES"));
    // The tone itself (the audio context may take a moment to start).
    await waitFor(page, "the tone", () => VxPage.stats.tones === 1, { timeout: 3000 });
  } finally {
    await context.close();
  }
});

test("a screenshot of the main screen on a desktop", async () => {
  const { context, page } = await openPage(DESKTOP);
  try {
    assert.strictEqual(await page.$eval("#keypad", (el) => el.offsetHeight), 0,
                       "no keypad with a mouse");
    assert.strictEqual(await page.evaluate(() => document.activeElement.id), "screen",
                       "the keys go to the screen from the start");
    if (artifacts) await page.screenshot({ path: path.join(artifacts, "desktop-main.png") });
  } finally {
    await context.close();
  }
});
