// What Safari's users meet and the other engines let pass: a decimal comma
// sent as key presses by the device's keyboard (a point) beside one typed
// on a keyboard (a comma, as the program takes it); and the bell's audio
// started inside the handler of the user's first key or tap, which the
// strictest autoplay rule requires (a timer set there does not count).
"use strict";
const assert = require("node:assert");
const { DESKTOP, PHONE, modelScreen, readScreen, assertScreenIs, waitFor, waitIdle, withPage } =
  require("../page_helpers.js");

// Notes each audio context the page makes or resumes, with the event being
// handled at that moment (none in a timer).
function watchAudio(page) {
  return page.evaluate(() => {
    window.__audio = [];
    const Real = window.AudioContext || window.webkitAudioContext;
    class Watched extends Real {
      constructor(...args) {
        super(...args);
        window.__context = this;
        __audio.push(["made", window.event ? window.event.type : "no event"]);
      }
      resume() {
        __audio.push(["resumed", window.event ? window.event.type : "no event"]);
        return super.resume();
      }
    }
    window.AudioContext = Watched;
    if (window.webkitAudioContext) window.webkitAudioContext = Watched;
  });
}

const GESTURES = ["keydown", "pointerup", "touchend", "click"];

async function assertAudioStartedInGesture(page, what) {
  const seen = await page.evaluate(() => __audio);
  assert.ok(seen.length > 0 && seen[0][0] === "made", `${what}: an audio context made: ${JSON.stringify(seen)}`);
  for (const [step, during] of seen) {
    assert.ok(GESTURES.includes(during), `${what}: ${step} during ${during}, not the user's event`);
  }
  if (page.can.audio) {
    await waitFor(page, `${what}: the audio running`, () => __context.state === "running",
                  { timeout: 3000 });
  }
}

const audioCases = [
  ["a key", DESKTOP, [], (page) => page.type("7")],
  ["a tap on the keypad", PHONE, ["touch"], (page) => page.tap('#keypad button[data-code="55"]')],
];

module.exports = [
  {
    name: "a comma sent as key presses to the device keyboard's field types a point; on the screen it stays a comma",
    async run() {
      // [where, how the keys are sent, the model's keys for what must show]
      const cases = [
        ["the device keyboard's field", (page) => page.typeInto("#typing", "3,73\r"), "t:3.73\r"],
        ["the screen, from a keyboard", (page) => page.type("3,73\r"), "t:3,73\r"],
      ];
      for (const [where, send, want] of cases) {
        await withPage(DESKTOP, async (page) => {
          await send(page);
          await waitIdle(page);
          assertScreenIs(await readScreen(page), modelScreen(want), `3,73 and Enter typed into ${where}`);
        });
      }
    },
  },
  ...audioCases.map(([first, viewport, needs, gesture]) => ({
    name: `the bell's audio starts inside the handler of the first gesture: ${first}`,
    needs,
    async run() {
      await withPage(viewport, async (page) => {
        await watchAudio(page);
        await gesture(page);
        await waitIdle(page);
        await assertAudioStartedInGesture(page, first);
      });
    },
  })),
];
