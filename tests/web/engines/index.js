// The browser engines the page is tested in, each behind the same kind of
// page, which the journeys (journeys/) drive:
//   goto(url), reload(), evaluate(fn, ...args), waitFor(fn, {timeout, arg}),
//   type(text) and press(key, {shift}) to what has the focus,
//   typeInto(selector, text) (key presses aimed at one element),
//   sendText(text) (text with no key presses), tap(selector), click(selector),
//   swipe(fromX, toX, y), screenshot(file), windowCount(), close(), and
//   where the driver has them accessibilityTree() and emulateReducedMotion();
//   said and errors (the page's console and uncaught errors, where the
//   driver gives them); engine (the name) and can (what the driver can do:
//   touch, touchScroll (a swipe pans), sendText, console, audio (sound that
//   plays), reducedMotion, accessibilityTree).
"use strict";
const { chromium, firefox } = require("./puppeteer.js");
const { webkit } = require("./webkit.js");

const ENGINES = { chromium, firefox, webkit };

function engine(name) {
  if (!ENGINES[name]) throw new Error(`no engine '${name}': one of ${Object.keys(ENGINES).join(", ")}`);
  return ENGINES[name]();
}

module.exports = { ENGINES: Object.keys(ENGINES), engine };
