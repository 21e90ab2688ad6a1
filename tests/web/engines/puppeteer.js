// Chromium (DevTools protocol) and Firefox (WebDriver BiDi) through
// puppeteer-core, behind the pages the browser journeys drive (engines/index.js
// says what a page offers).
"use strict";
const fs = require("fs");
const path = require("path");
const { launch: launchChromium } = require("../browser.js");
const puppeteer = require(path.join(__dirname, "..", "node_modules", "puppeteer-core"));

class PuppeteerPage {
  constructor(engine, context, page, touch) {
    this.engine = engine.name;
    this.can = engine.can;
    this.context = context;
    this.raw = page;  // for the tests that need Chromium's own protocol
    this.touch = touch;
    this.said = [];
    this.errors = [];
    page.on("console", (m) => this.said.push(`${m.type()}: ${m.text()}`));
    page.on("pageerror", (e) => {
      this.errors.push(e.message);
      this.said.push(`error: ${e.message}`);
    });
  }
  goto(url) {
    return this.raw.goto(url);
  }
  reload() {
    return this.raw.reload();
  }
  evaluate(fn, ...args) {
    return this.raw.evaluate(fn, ...args);
  }
  async waitFor(fn, { timeout, arg }) {
    await this.raw.waitForFunction(fn, { timeout, polling: 10 }, arg);
  }
  // Keys to whatever has the focus: characters, "\r" for Enter.
  type(text) {
    return this.raw.keyboard.type(text);
  }
  // A named key ("F1", "Escape", "Space"), with Shift held if asked.
  async press(key, { shift = false } = {}) {
    if (shift) await this.raw.keyboard.down("Shift");
    // Firefox's driver knows the space bar by its character only.
    await this.raw.keyboard.press(key === "Space" ? " " : key);
    if (shift) await this.raw.keyboard.up("Shift");
  }
  // Key presses aimed at one element, as a device's keyboard sends them to
  // the field that brought it up.
  async typeInto(selector, text) {
    await this.raw.$eval(selector, (el) => el.focus());
    await this.raw.keyboard.type(text);
  }
  // Text that arrives as input, with no key presses (a phone's keyboard
  // that composes, a dictation).
  async sendText(text) {
    for (const ch of text) await this.raw.keyboard.sendCharacter(ch);
  }
  tap(selector) {
    return this.raw.tap(selector);
  }
  click(selector) {
    return this.raw.click(selector);
  }
  // A finger drawn across the page at height y, in steps.
  async swipe(fromX, toX, y) {
    const screen = this.raw.touchscreen;
    await screen.touchStart(fromX, y);
    for (let i = 1; i <= 5; ++i) await screen.touchMove(fromX + ((toX - fromX) * i) / 5, y);
    await screen.touchEnd();
  }
  screenshot(file) {
    return this.raw.screenshot({ path: file });
  }
  async windowCount() {
    return (await this.context.pages()).length;
  }
  // The tree a screen reader is given, every node (Chromium).
  accessibilityTree() {
    return this.raw.accessibility.snapshot({ interestingOnly: false });
  }
  // The user asks for less motion (Chromium), before the page loads.
  emulateReducedMotion() {
    return this.raw.emulateMediaFeatures([{ name: "prefers-reduced-motion", value: "reduce" }]);
  }
  close() {
    return this.context.close();
  }
}

// Firefox takes a touch screen from its preferences, for the whole browser:
// a second one is started for the phone's pages. Pointer capabilities: 1 is
// coarse (a finger), with no hover.
const FIREFOX_TOUCH_PREFS = {
  "ui.primaryPointerCapabilities": 1,
  "ui.allPointerCapabilities": 1,
  "dom.w3c_touch_events.enabled": 1,
};
const FIREFOX_PREFS = {
  // The network is closed: nothing in the background.
  "app.update.enabled": false,
  "browser.safebrowsing.malware.enabled": false,
  "browser.safebrowsing.phishing.enabled": false,
  "network.captive-portal-service.enabled": false,
  "network.connectivity-service.enabled": false,
  "media.autoplay.default": 0,
};

function firefoxPath() {
  if (process.env.FIREFOX) return process.env.FIREFOX;
  for (const dir of (process.env.PATH || "").split(":")) {
    for (const name of ["firefox-esr", "firefox"]) {
      const file = path.join(dir, name);
      if (fs.existsSync(file)) return file;
    }
  }
  throw new Error("no Firefox found: set FIREFOX to its path");
}

function launchFirefox(touch) {
  return puppeteer.launch({
    browser: "firefox",
    executablePath: firefoxPath(),
    headless: true,
    protocolTimeout: 60000,
    extraPrefsFirefox: { ...FIREFOX_PREFS, ...(touch ? FIREFOX_TOUCH_PREFS : {}) },
  });
}

function puppeteerEngine(name, can, start) {
  const browsers = new Map();  // desktop or touch: the browser for it
  const browser = (touch) => {
    const kind = name === "firefox" && touch ? "touch" : "desktop";
    if (!browsers.has(kind)) browsers.set(kind, start(touch));
    return browsers.get(kind);
  };
  const engine = {
    name,
    can,
    async newPage(viewport) {
      const touch = !!viewport.hasTouch;
      const b = await browser(touch);
      const context = await b.createBrowserContext();
      const page = await context.newPage();
      if (name === "chromium" && viewport.isMobile) {
        await page.emulate({ viewport, userAgent: await b.userAgent() });
      } else {
        const { width, height, deviceScaleFactor = 1 } = viewport;
        await page.setViewport({ width, height, deviceScaleFactor });
      }
      return new PuppeteerPage(engine, context, page, touch);
    },
    async close() {
      const all = [...browsers.values()];
      browsers.clear();
      for (const b of all) await (await b).close();
    },
  };
  return engine;
}

module.exports = {
  chromium: () =>
    puppeteerEngine(
      "chromium",
      {
        touch: true, touchScroll: true, sendText: true, console: true, audio: true,
        reducedMotion: true, accessibilityTree: true,
      },
      () => launchChromium(),
    ),
  firefox: () =>
    puppeteerEngine(
      "firefox",
      // Headless, with no sound server, its audio contexts never start; the
      // touches its driver gives do not pan.
      {
        touch: true, touchScroll: false, sendText: true, console: true, audio: false,
        reducedMotion: false, accessibilityTree: false,
      },
      (touch) => launchFirefox(touch),
    ),
};
