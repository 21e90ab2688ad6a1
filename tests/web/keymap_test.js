// The page's key map: keyboard events to the program's key codes, and the
// keys it leaves to the browser. Runs in node, with no browser.
"use strict";
const test = require("node:test");
const assert = require("node:assert");
const fs = require("fs");
const path = require("path");
const { keyCode, textCodes } = require(path.join(__dirname, "../../backends/web/page/keymap.js"));

// [what, event, expected code (null: the browser's)]
const cases = [
  ["F1", { key: "F1" }, -59],
  ["F5", { key: "F5" }, -63],
  ["F10", { key: "F10" }, -68],
  ["Shift+F1", { key: "F1", shiftKey: true }, -84],
  ["Ctrl+F5", { key: "F5", ctrlKey: true }, -98],
  ["Alt+F10", { key: "F10", altKey: true }, -113],
  ["Alt wins over Ctrl and Shift", { key: "F1", altKey: true, ctrlKey: true, shiftKey: true }, -104],
  ["Ctrl wins over Shift", { key: "F2", ctrlKey: true, shiftKey: true }, -95],
  ["F11 stays full screen", { key: "F11" }, null],
  ["F12 stays the developer tools", { key: "F12" }, null],
  ["Cmd+F5 is the browser's", { key: "F5", metaKey: true }, null],
  ["digit", { key: "7", code: "Digit7" }, 55],
  ["point", { key: ".", code: "Period" }, 46],
  ["number pad point under a comma layout", { key: ",", code: "NumpadDecimal" }, 46],
  ["number pad point in an older browser", { key: "Decimal", code: "NumpadDecimal" }, 46],
  ["number pad point with NumLock off is Delete", { key: "Delete", code: "NumpadDecimal" }, -83],
  ["a typed comma stays a comma", { key: ",", code: "Comma" }, 44],
  ["letter", { key: "a", code: "KeyA" }, 97],
  ["capital", { key: "Q", shiftKey: true }, 81],
  ["space", { key: " " }, 32],
  ["accented letter", { key: "é" }, 0xe9],
  ["Enter", { key: "Enter" }, 13],
  ["Ctrl+Enter", { key: "Enter", ctrlKey: true }, 13],
  ["Backspace", { key: "Backspace" }, 8],
  ["Escape", { key: "Escape" }, 27],
  ["Tab", { key: "Tab" }, 9],
  ["Shift+Tab", { key: "Tab", shiftKey: true }, -15],
  ["Ctrl+Tab switches tabs", { key: "Tab", ctrlKey: true }, null],
  ["Left", { key: "ArrowLeft" }, -75],
  ["Ctrl+Right", { key: "ArrowRight", ctrlKey: true }, -77],
  ["Alt+Left is history", { key: "ArrowLeft", altKey: true }, null],
  ["Insert", { key: "Insert" }, -82],
  ["Delete", { key: "Delete" }, -83],
  ["Home", { key: "Home" }, -71],
  ["Page Down", { key: "PageDown" }, -81],
  ["Ctrl+K skips the exit pause", { key: "k", ctrlKey: true }, 11],
  ["Ctrl+Shift+K is the browser's", { key: "K", ctrlKey: true, shiftKey: true }, null],
  ["Ctrl+C copies", { key: "c", ctrlKey: true }, null],
  ["Ctrl+F finds", { key: "f", ctrlKey: true }, null],
  ["Ctrl+V pastes", { key: "v", ctrlKey: true }, null],
  ["Ctrl+R reloads", { key: "r", ctrlKey: true }, null],
  ["Ctrl+Space", { key: " ", ctrlKey: true }, 0],
  ["Ctrl+plus zooms", { key: "+", ctrlKey: true }, null],
  ["Alt+letter is a menu", { key: "f", altKey: true }, null],
  ["AltGr (Ctrl+Alt) types its character", { key: "@", ctrlKey: true, altKey: true }, 64],
  ["Option on a Mac types its character", { key: "µ", altKey: true }, 0xb5],
  ["Cmd+letter is the browser's", { key: "c", metaKey: true }, null],
  ["Shift alone", { key: "Shift", shiftKey: true }, null],
  ["dead key", { key: "Dead" }, null],
  ["unidentified (a phone keyboard)", { key: "Unidentified" }, null],
  ["a character outside the basic plane", { key: "😀" }, 0x1f600],
];

test("keyboard events to key codes", () => {
  for (const [what, event, want] of cases) {
    assert.strictEqual(keyCode(event), want, what);
  }
});

test("text that arrives whole", () => {
  assert.deepStrictEqual(textCodes("3.23"), [51, 46, 50, 51]);
  assert.deepStrictEqual(textCodes("29\r\n1\n"), [50, 57, 13, 49, 13]);
  assert.deepStrictEqual(textCodes("a\u0007b\tc"), [97, 98, 9, 99]);
  assert.deepStrictEqual(textCodes(""), []);
});

// The codes the core gives every backend (tests/web/key_table.cpp prints
// them; ctest names the file in VX_KEY_TABLE): the page must send the same.
const tableFile = process.env.VX_KEY_TABLE;
const noTable = !tableFile && process.env.CI !== "true";
test("the core's codes for the function keys and the editing keys", {
  skip: noTable && "VX_KEY_TABLE is not set (ctest sets it)",
}, () => {
  assert.ok(tableFile, "VX_KEY_TABLE is not set");
  const table = JSON.parse(fs.readFileSync(tableFile, "utf8"));
  for (let n = 1; n <= 10; ++n) {
    for (let mods = 0; mods < 8; ++mods) {
      const e = { key: `F${n}`, shiftKey: !!(mods & 1), altKey: !!(mods & 2), ctrlKey: !!(mods & 4) };
      assert.strictEqual(keyCode(e), -table.function[n - 1][mods], JSON.stringify(e));
    }
  }
  const named = [
    ["ArrowUp", "up"], ["ArrowDown", "down"], ["ArrowLeft", "left"], ["ArrowRight", "right"],
    ["Home", "home"], ["End", "end"], ["PageUp", "page_up"], ["PageDown", "page_down"],
    ["Insert", "insert"], ["Delete", "delete"],
  ];
  for (const [key, name] of named) {
    assert.strictEqual(keyCode({ key }), -table.keys[name], key);
  }
  assert.strictEqual(keyCode({ key: "Tab", shiftKey: true }), -table.keys.back_tab, "Shift+Tab");
});
