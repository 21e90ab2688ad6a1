// The page over a long run, in each engine: transfers of control by the
// thousand leave the program's stack and heap where they were; a fault of
// the runtime ends in a plain message and a fresh start, not a frozen page;
// keys lost to a full queue ring the bell once a run; the blinking cursor
// stops when the user asks for less motion.
"use strict";
const assert = require("node:assert");
const {
  DESKTOP, modelScreen, readScreen, rowText, assertScreenIs, pageState, waitFor, waitIdle,
  newDocument, withPage,
} = require("../page_helpers.js");

// Presses the keys in turn, each once the program waits again, inside the
// page (one call for them all); stops when a key is not answered within
// keyDeadlineMs. Gives how many rounds were done.
function pressRounds(page, rounds, keys, keyDeadlineMs) {
  return page.evaluate(async (rounds, keys, keyDeadlineMs) => {
    for (let i = 0; i < rounds; ++i) {
      for (const code of keys) {
        const idle = VxPage.nextIdle();
        VxPage.press(code);
        let timer;
        const late = new Promise((resolve) => {
          timer = setTimeout(resolve, keyDeadlineMs, "late");
        });
        const outcome = await Promise.race([idle, late]);
        clearTimeout(timer);
        if (outcome === "late") return i;
      }
    }
    return rounds;
  }, rounds, keys, keyDeadlineMs);
}

async function solveTypical(page) {
  await page.type("3.23\r2500\r0\r29\r\r");
  await waitIdle(page);
  const shown = await readScreen(page);
  assert.strictEqual(rowText(shown, 16).slice(48, 54), "  66.8", await pageState(page));
}

// The cover over the cursor cell's text, and whether it runs.
const blinkingCells = (page) => page.evaluate(() => document.getAnimations()
  .filter((a) => a.playState === "running" && a.effect.target.classList.contains("k")).length);

module.exports = [
  {
    name: "transfers by the thousand leave the stack and the heap where they were",
    async run(t) {
      const F1 = -59, F5 = -63, ENTER = 13;
      const runs = [
        ["10,000 F5", 10000, [F5]],
        ["5,000 F1 and back", 5000, [F1, ENTER]],
      ];
      for (const [what, rounds, keys] of runs) {
        await withPage(DESKTOP, async (page) => {
          const before = await page.evaluate(() => VxPage.memory());
          const started = Date.now();
          const done = await pressRounds(page, rounds, keys, 5000);
          assert.strictEqual(done, rounds, `${what}: only ${done} rounds in time\n${await pageState(page)}`);
          t.diagnostic(`${what}: ${Date.now() - started} ms`);
          const after = await page.evaluate(() => VxPage.memory());
          assert.deepStrictEqual(after, before, `${what}: stack pointer and heap in use`);
          assertScreenIs(await readScreen(page), modelScreen(), `${what}: the main screen`);
          await solveTypical(page);
          assert.deepStrictEqual(page.errors, []);
        });
      }
    },
  },
  {
    name: "a fault of the runtime shows a plain message, and Start again gives a fresh run",
    async run() {
      // Faults made to happen inside the program's next look at the keys: an
      // abort of the runtime, and a trap of the WebAssembly itself (which
      // bypasses the runtime's abort).
      const faults = [
        ["an abort", () => abort("made by the test")],
        ["a trap", () => {
          throw new WebAssembly.RuntimeError("memory access out of bounds");
        }],
      ];
      for (const [what, fault] of faults) {
        await withPage(DESKTOP, async (page) => {
          // As a script of the page's own: the browser keeps the errors of
          // scripts the test evaluates from the page's error events.
          await page.evaluate((source) => {
            const script = document.createElement("script");
            script.textContent = source;
            document.head.append(script);
          }, `VxPage.takeKeys = ${fault.toString()};`);
          await page.press("7");
          await waitFor(page, `${what}: the message`, () => VxPage.stopped() &&
            !document.getElementById("stopped").hidden, { timeout: 5000 });
          const note = await page.evaluate(() => ({
            text: document.getElementById("stopped").textContent,
            focus: document.activeElement.textContent,
            box: document.getElementById("stopped").getBoundingClientRect().toJSON(),
          }));
          assert.match(note.text, /calculator stopped/, what);
          assert.strictEqual(note.focus, "Start again", `${what}: the button has the focus`);
          assert.ok(note.box.top >= 0 && note.box.top < DESKTOP.height, `${what}: on the screen`);

          await page.click("#reload");
          await newDocument(page, `${what}: the new load after Start again`);
          assertScreenIs(await readScreen(page), modelScreen(), `${what}: the main screen again`);
          await solveTypical(page);
        });
      }
    },
  },
  {
    name: "keys lost to a full queue ring the bell once for each run of them",
    async run() {
      await withPage(DESKTOP, async (page) => {
        // Insert by the thousand: it only switches the field's mode, so no
        // bell comes from the field; two runs, each 6 keys more than the
        // queue holds, the queue emptied between them.
        const INSERT = -82;
        const result = await page.evaluate(async (key) => {
          const runs = [];
          for (let run = 0; run < 2; ++run) {
            const idle = VxPage.nextIdle();
            for (let i = 0; i < 1030; ++i) VxPage.press(key);
            runs.push({ bells: VxPage.stats.bells, dropped: VxPage.stats.dropped });
            await idle;
          }
          return runs;
        }, INSERT);
        assert.deepStrictEqual(result, [{ bells: 1, dropped: 6 }, { bells: 2, dropped: 12 }]);
        await waitIdle(page);
        await solveTypical(page);
      });
    },
  },
  {
    name: "the cursor cell blinks",
    async run() {
      await withPage(DESKTOP, async (page) => {
        const running = await blinkingCells(page);
        assert.ok(running > 0, `${running} blinking cells`);
      });
    },
  },
  {
    name: "the cursor cell stays lit when less motion is asked for",
    needs: ["reducedMotion"],
    async run() {
      await withPage(DESKTOP, async (page) => {
        assert.strictEqual(await blinkingCells(page), 0, "blinking cells");
      }, { before: (page) => page.emulateReducedMotion() });
    },
  },
];
