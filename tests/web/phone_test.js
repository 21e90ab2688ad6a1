// The web page on a phone in headless Chromium (390x844, touch, three device
// pixels to the CSS pixel): a whole session with taps only, on the keypad
// and on the screen, with text large enough to read and the prompt, the
// number and the answer in view; the device's own keyboard, whose decimal
// comma types a point; and the phone turned sideways.
// Environment: as browser_test.js.
"use strict";
const test = require("node:test");
const assert = require("node:assert");
const path = require("path");
const {
  PHONE, modelScreen, readScreen, assertScreenIs, pageState, waitFor, waitIdle, closeBrowser,
  withPage,
} = require("./page_helpers.js");

const artifacts = process.env.VX_ARTIFACTS;

test.after(closeBrowser);

// The keypad's key for each character: digits, the point, Enter.
async function tapKeys(page, text) {
  for (const ch of text) {
    const code = ch === "\r" ? 13 : ch.charCodeAt(0);
    await page.tap(`#keypad button[data-code="${code}"]`);
  }
}
const tapKey = (page, code) => page.tap(`#keypad button[data-code="${code}"]`);
const F1 = -59, F5 = -63, F10 = -68;

// The columns of the screen wholly in view, and whether all 25 rows are.
function inView(page) {
  return page.evaluate(() => {
    const screen = document.getElementById("screen").getBoundingClientRect();
    const view = document.getElementById("screen-view").getBoundingClientRect();
    const col = screen.width / 80;
    const left = Math.max(view.left, 0), right = Math.min(view.right, innerWidth);
    return {
      first: Math.ceil((left - screen.left) / col - 0.01) + 1,
      last: Math.floor((right - screen.left) / col + 0.01),
      rows: screen.top >= 0 && screen.bottom <= innerHeight + 0.5,
    };
  });
}

function assertColumnsInView(shown, first, last, what) {
  assert.ok(shown.rows, `${what}: all 25 rows on the window`);
  assert.ok(shown.first <= first && shown.last >= last,
            `${what}: columns ${first} to ${last} in view, but only ${shown.first} to ${shown.last}`);
}

test("a whole session on a phone with taps only", async () => {
  await withPage(PHONE, async (page) => {
    const size = await page.$eval("#screen", (el) => parseFloat(getComputedStyle(el).fontSize));
    assert.ok(size >= 12, `text ${size} px high`);
    if (artifacts) await page.screenshot({ path: path.join(artifacts, "phone-main.png") });
    const keypad = await page.$eval("#keypad", (el) => el.getBoundingClientRect().toJSON());
    const screenBox = await page.$eval("#screen-view", (el) => el.getBoundingClientRect().toJSON());
    assert.ok(keypad.top >= screenBox.bottom - 0.5 && keypad.bottom <= PHONE.height + 0.5,
              "the keypad under the screen, on the window");
    assert.ok(keypad.height >= 0.4 * PHONE.height, `a keypad of ${keypad.height} px: big keys`);

    // The prompt and the number being typed (row 10: "AXLE RATIO" in
    // columns 42-51, the number from 55).
    await tapKeys(page, "3.2");
    await waitIdle(page);
    assertScreenIs(await readScreen(page), modelScreen("t:3.2"), "typed on the keypad");
    assertColumnsInView(await inView(page), 42, 60, "the prompt and the number");

    let keys = ["t:3.23\r2500\r0\r29\r\r"];
    await tapKeys(page, "3\r2500\r0\r29\r\r");
    await waitIdle(page);
    assertScreenIs(await readScreen(page), modelScreen(...keys), "the answer");
    // "SPEED IS........" from column 22, the value in 49-54, "M.P.H." to 61.
    assertColumnsInView(await inView(page), 22, 61, "the answer");

    // The program waits for any key: a tap on the screen is one.
    const steps = [
      ["back to the fields", (p) => p.tap("#screen"), "c:13"],
      ["help", (p) => tapKey(p, F1), "x:59"],
      ["back from help", (p) => p.tap("#screen"), "c:13"],
      ["cleared", (p) => tapKey(p, F5), "x:63"],
    ];
    for (const [what, tap, key] of steps) {
      await tap(page);
      keys.push(key);
      await waitIdle(page);
      assertScreenIs(await readScreen(page), modelScreen(...keys), what);
      if (what === "help") {
        // The help text spans the whole width: swipes reach both edges.
        for (const [edge, from, to] of [["right", 330, 60], ["left", 60, 330]]) {
          let seen;
          for (let swipe = 0; swipe < 6; ++swipe) {
            seen = await inView(page);
            if (edge === "right" ? seen.last === 80 : seen.first === 1) break;
            await page.touchscreen.touchStart(from, 150);
            for (let i = 1; i <= 5; ++i) await page.touchscreen.touchMove(from + (to - from) * i / 5, 150);
            await page.touchscreen.touchEnd();
          }
          assert.ok(edge === "right" ? seen.last === 80 : seen.first === 1,
                    `swiped to the ${edge} edge: columns ${seen.first} to ${seen.last} in view`);
        }
      }
    }

    await tapKey(page, F10);
    await waitFor(page, "the exit prompt",
      () => document.querySelectorAll("#screen .row")[20].textContent.includes("Press any key"),
      { timeout: 5000 });
    await waitIdle(page);
    await page.tap("#screen");
    await waitFor(page, "the end", () => VxPage.ended(), { timeout: 5000 });
    await page.tap("#restart");
    await waitFor(page, "the new run", () => VxPage.stats.runs === 2 && VxPage.idle(),
                  { timeout: 5000 });
    await tapKeys(page, "7");
    await waitIdle(page);
    assertScreenIs(await readScreen(page), modelScreen("t:7"), "the new run takes taps");
    assert.deepStrictEqual(page.errors, []);
  });
});

test("the device's keyboard: its decimal comma types a point, and it comes back after a new run",
  async () => {
    await withPage(PHONE, async (page) => {
      // A tap on the screen in a field brings up the device's keyboard.
      await page.tap("#screen");
      assert.strictEqual(await page.evaluate(() => document.activeElement.id), "typing");
      for (const ch of "3,7") await page.keyboard.sendCharacter(ch);
      await page.keyboard.sendCharacter("3");
      await waitIdle(page);
      assertScreenIs(await readScreen(page), modelScreen("t:3.73"), "3,73 from a comma locale");

      // The keypad keeps the device's keyboard up.
      await tapKey(page, F10);
      assert.strictEqual(await page.evaluate(() => document.activeElement.id), "typing",
                         "the keyboard stays up");
      await waitFor(page, "the exit prompt",
        () => document.querySelectorAll("#screen .row")[20].textContent.includes("Press any key"),
        { timeout: 5000 });
      await page.keyboard.sendCharacter("x");
      await waitFor(page, "the end", () => VxPage.ended(), { timeout: 5000 });
      await page.tap("#restart");
      await waitFor(page, "the new run", () => VxPage.stats.runs === 2 && VxPage.idle(),
                    { timeout: 5000 });
      assert.strictEqual(await page.evaluate(() => document.activeElement.id), "typing",
                         "the keyboard is given back");
      await page.keyboard.sendCharacter("5");
      await waitIdle(page);
      assertScreenIs(await readScreen(page), modelScreen("t:5"), "typed after the new run");
    });
  });

test("turned sideways, the whole screen shows beside the keypad", async () => {
  await withPage({ ...PHONE, width: PHONE.height, height: PHONE.width }, async (page) => {
    const layout = await page.evaluate(() => ({
      screen: document.getElementById("screen").getBoundingClientRect().toJSON(),
      keypad: document.getElementById("keypad").getBoundingClientRect().toJSON(),
      size: parseFloat(getComputedStyle(document.getElementById("screen")).fontSize),
    }));
    assertColumnsInView(await inView(page), 1, 80, "sideways");
    assert.ok(layout.keypad.left >= layout.screen.right - 0.5 &&
              layout.keypad.right <= PHONE.height + 0.5, "the keypad at the right of the screen");
    assert.ok(layout.size >= 11.5, `text ${layout.size} px high`);
    if (artifacts) await page.screenshot({ path: path.join(artifacts, "phone-sideways.png") });
  });
});
