// The page on a phone (390x844, touch, three device pixels to the CSS pixel)
// and in an upright window too narrow for the whole screen: a whole session
// with taps only, on the keypad and on the screen, with text large enough
// to read and the prompt, the number and the answer in view; the device's
// own keyboard, which comes up only from the keypad's keyboard key; and the
// phone turned sideways.
"use strict";
const assert = require("node:assert");
const path = require("path");
const {
  PHONE, modelScreen, readScreen, assertScreenIs, waitFor, waitIdle, withPage,
} = require("../page_helpers.js");

const artifacts = process.env.VX_ARTIFACTS;
const F1 = -59, F5 = -63, F10 = -68;
const key = (code) => `#keypad button[data-code="${code}"]`;
const tapKey = (page, code) => page.tap(key(code));

// The keypad's key for each character: digits, the point, Enter.
async function tapKeys(page, text) {
  for (const ch of text) await tapKey(page, ch === "\r" ? 13 : ch.charCodeAt(0));
}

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

const textSize = (page) =>
  page.evaluate(() => parseFloat(getComputedStyle(document.getElementById("screen")).fontSize));

const endAndStartAgain = async (page, anyKey) => {
  await waitFor(page, "the exit prompt",
    () => document.querySelectorAll("#screen .row")[20].textContent.includes("Press any key"),
    { timeout: 5000 });
  await waitIdle(page);
  await anyKey();
  await waitFor(page, "the end", () => VxPage.ended(), { timeout: 5000 });
};

// The keypad's keys that show, and where they are, and where the screen is.
function keypadShown(page) {
  return page.evaluate(() => ({
    keys: Array.from(document.querySelectorAll("#keypad button"))
      .filter((b) => b.offsetWidth > 0)
      .map((b) => b.getAttribute("aria-label") || b.textContent),
    keypad: document.getElementById("keypad").getBoundingClientRect().toJSON(),
    screen: document.getElementById("screen-view").getBoundingClientRect().toJSON(),
    focus: document.activeElement.id,
    pressed: document.getElementById("device-keys").getAttribute("aria-pressed"),
  }));
}

module.exports = [
  {
    name: "a whole session on a phone with taps only",
    needs: ["touch"],
    async run() {
      await withPage(PHONE, async (page) => {
        assert.ok(await textSize(page) >= 12, "text large enough to read");
        if (artifacts) await page.screenshot(path.join(artifacts, `${page.engine}-phone-main.png`));
        const shown = await keypadShown(page);
        assert.ok(shown.keypad.top >= shown.screen.bottom - 0.5 &&
                  shown.keypad.bottom <= PHONE.height + 0.5, "the keypad under the screen, on the window");
        assert.ok(shown.keypad.height >= 0.4 * PHONE.height, `a keypad of ${shown.keypad.height} px: big keys`);

        // The prompt and the number being typed (row 10: "AXLE RATIO" in
        // columns 42-51, the number from 55).
        await tapKeys(page, "3.2");
        await waitIdle(page);
        assertScreenIs(await readScreen(page), modelScreen("t:3.2"), "typed on the keypad");
        assertColumnsInView(await inView(page), 42, 60, "the prompt and the number");

        const keys = ["t:3.23\r2500\r0\r29\r\r"];
        await tapKeys(page, "3\r2500\r0\r29\r\r");
        await waitIdle(page);
        assertScreenIs(await readScreen(page), modelScreen(...keys), "the answer");
        // "SPEED IS........" from column 22, the value in 49-54, "M.P.H." to 61.
        assertColumnsInView(await inView(page), 22, 61, "the answer");

        // The program waits for any key: a tap on the screen is one.
        const steps = [
          ["back to the fields", () => page.tap("#screen"), "c:13"],
          ["help", () => tapKey(page, F1), "x:59"],
          ["back from help", () => page.tap("#screen"), "c:13"],
          ["cleared", () => tapKey(page, F5), "x:63"],
        ];
        for (const [what, tap, more] of steps) {
          await tap();
          keys.push(more);
          await waitIdle(page);
          assertScreenIs(await readScreen(page), modelScreen(...keys), what);
          if (what !== "help" || !page.can.touchScroll) continue;
          // The help text spans the whole width: swipes reach both edges
          // (where the driver's touches pan at all).
          for (const [edge, from, to] of [["right", 330, 60], ["left", 60, 330]]) {
            let seen;
            for (let swipe = 0; swipe < 6; ++swipe) {
              seen = await inView(page);
              if (edge === "right" ? seen.last === 80 : seen.first === 1) break;
              await page.swipe(from, to, 150);
            }
            assert.ok(edge === "right" ? seen.last === 80 : seen.first === 1,
                      `swiped to the ${edge} edge: columns ${seen.first} to ${seen.last} in view`);
          }
        }
        assert.notStrictEqual((await keypadShown(page)).focus, "typing",
                              "taps on the screen left the device's keyboard down");

        await tapKey(page, F10);
        await endAndStartAgain(page, () => page.tap("#screen"));
        await page.tap("#restart");
        await waitFor(page, "the new run", () => VxPage.stats.runs === 2 && VxPage.idle(),
                      { timeout: 5000 });
        await tapKeys(page, "7");
        await waitIdle(page);
        assertScreenIs(await readScreen(page), modelScreen("t:7"), "the new run takes taps");
        assert.deepStrictEqual(page.errors, []);
      });
    },
  },
  {
    name: "the device's keyboard comes up from the keypad's key alone, with Enter in view",
    needs: ["touch", "sendText"],
    async run() {
      await withPage(PHONE, async (page) => {
        // A tap on the screen in a field brings up nothing over the keypad.
        await page.tap("#screen");
        let shown = await keypadShown(page);
        assert.notStrictEqual(shown.focus, "typing", "a tap on the screen: no device keyboard");
        assert.ok(shown.keys.includes("F10: exit") && shown.keys.length > 10, "the whole keypad");

        await page.tap("#device-keys");
        shown = await keypadShown(page);
        assert.strictEqual(shown.focus, "typing", "the keyboard key brings up the device's keyboard");
        assert.strictEqual(shown.pressed, "true");
        // Only Enter and the key that puts it away, right under the screen,
        // above where the device's keyboard covers the window.
        assert.deepStrictEqual(shown.keys, ["Device keyboard", "Enter"]);
        assert.ok(shown.keypad.top >= shown.screen.bottom - 0.5 &&
                  shown.keypad.bottom <= shown.screen.bottom + 80,
                  `the two keys right under the screen: ${JSON.stringify(shown.keypad)}`);
        if (artifacts) await page.screenshot(path.join(artifacts, `${page.engine}-phone-typing.png`));

        // Its decimal comma, as text, types a point; the keypad's Enter
        // takes the value and leaves the device's keyboard up.
        await page.sendText("3,73");
        await tapKey(page, 13);
        await waitIdle(page);
        assertScreenIs(await readScreen(page), modelScreen("t:3.73\r"), "3,73 from a comma locale");
        assert.strictEqual((await keypadShown(page)).focus, "typing", "the keyboard stays up");

        await page.tap("#device-keys");
        shown = await keypadShown(page);
        assert.notStrictEqual(shown.focus, "typing", "the same key puts it away");
        assert.strictEqual(shown.pressed, "false");
        assert.ok(shown.keys.includes("F10: exit"), "the whole keypad again");
        await tapKeys(page, "5");
        await waitIdle(page);
        assertScreenIs(await readScreen(page), modelScreen("t:3.73\r5"), "the keypad types again");
      });
    },
  },
  {
    name: "turned sideways, the whole screen shows beside the keypad",
    needs: ["touch"],
    async run() {
      await withPage({ ...PHONE, width: PHONE.height, height: PHONE.width }, async (page) => {
        const shown = await keypadShown(page);
        assertColumnsInView(await inView(page), 1, 80, "sideways");
        const screen = await page.evaluate(() =>
          document.getElementById("screen").getBoundingClientRect().toJSON());
        assert.ok(shown.keypad.left >= screen.right - 0.5 &&
                  shown.keypad.right <= PHONE.height + 0.5, "the keypad at the right of the screen");
        assert.ok(await textSize(page) >= 11.5, "text large enough to read");
        if (artifacts) await page.screenshot(path.join(artifacts, `${page.engine}-phone-sideways.png`));
      });
    },
  },
  {
    // The upright layout without a touch screen: what WebKit's driver can
    // show of the phone (its narrowest window is 447 pixels wide).
    name: "an upright window too narrow for the whole screen shows the field and the answer large",
    async run() {
      await withPage({ width: 447, height: 844 }, async (page) => {
        assert.ok(await textSize(page) >= 12, "text large enough to read");
        await page.type("3.2");
        await waitIdle(page);
        assertScreenIs(await readScreen(page), modelScreen("t:3.2"), "typed");
        assertColumnsInView(await inView(page), 42, 60, "the prompt and the number");
        await page.type("3\r2500\r0\r29\r\r");
        await waitIdle(page);
        assertScreenIs(await readScreen(page), modelScreen("t:3.23\r2500\r0\r29\r\r"), "the answer");
        assertColumnsInView(await inView(page), 22, 61, "the answer");
        if (artifacts) await page.screenshot(path.join(artifacts, `${page.engine}-upright.png`));
      });
    },
  },
];
