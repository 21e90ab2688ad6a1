// Keyboard events to the program's key codes, with no document behind it (the
// tests run it in node). A code of 0 or more is a typed character as its
// Unicode code point (below 32 a control code); below 0 an extended PC key,
// minus its scan code. null: the key is not the program's, and the browser
// keeps it (copy, find, tabs, zoom, full screen, developer tools).
(function (root) {
  "use strict";

  // F1-F10 and their Shift, Ctrl and Alt forms (Alt wins over Ctrl, Ctrl
  // over Shift, as on the terminals).
  const F1 = 59, SHIFT_F1 = 84, CTRL_F1 = 94, ALT_F1 = 104;

  // Keys whose scan code stays the same whatever modifier is held.
  const NAMED = {
    ArrowUp: -72, ArrowDown: -80, ArrowLeft: -75, ArrowRight: -77,
    Home: -71, End: -79, PageUp: -73, PageDown: -81, Insert: -82, Delete: -83,
    Enter: 13, Backspace: 8, Escape: 27, Esc: 27,
    Up: -72, Down: -80, Left: -75, Right: -77, Del: -83,  // older browsers
  };

  // Ctrl+letter stays with the browser for these: select all, copy, find,
  // address bar, new window, open, print, quit, reload, save, new tab,
  // paste, close, cut, undo. The others are control codes (Ctrl+K 11).
  const BROWSER_CTRL = "acfglnopqrstvwxz";

  function functionKey(key) {
    const m = /^F([1-9]|10)$/.exec(key);
    return m ? Number(m[1]) : 0;
  }

  function codePoints(s) {
    return Array.from(s, (c) => c.codePointAt(0));
  }

  // The key code of one keydown event, or null.
  function keyCode(e) {
    const key = e.key || "";
    const n = functionKey(key);
    if (n) {
      if (e.metaKey) return null;
      const first = e.altKey ? ALT_F1 : e.ctrlKey ? CTRL_F1 : e.shiftKey ? SHIFT_F1 : F1;
      return -(first + n - 1);
    }
    if (e.metaKey) return null;
    if (key === "Tab") {
      if (e.ctrlKey || e.altKey) return null;  // switching tabs and windows
      return e.shiftKey ? -15 : 9;
    }
    if (Object.prototype.hasOwnProperty.call(NAMED, key)) {
      const code = NAMED[key];
      // Alt with the arrows, Home and the like is the browser's history.
      if (e.altKey && !e.ctrlKey && code < 0) return null;
      return code;
    }
    let cp;
    if (e.code === "NumpadDecimal" || key === "Decimal") {
      // The point on the number pad types a point, whatever the layout puts
      // there (a comma in many locales; "Decimal" in older browsers). With
      // NumLock off the key is Delete, which NAMED has taken above.
      cp = 46;
    } else {
      const cps = codePoints(key);
      if (cps.length !== 1 || cps[0] < 32 || cps[0] === 127) return null;  // a name, not a character
      cp = cps[0];
    }
    if (e.ctrlKey && !e.altKey) {
      if (e.shiftKey) return null;
      if (cp === 32 || cp === 64) return 0;  // Ctrl+Space, Ctrl+@
      const lower = String.fromCodePoint(cp).toLowerCase();
      if (lower.length === 1 && lower >= "a" && lower <= "z") {
        return BROWSER_CTRL.includes(lower) ? null : lower.charCodeAt(0) - 96;
      }
      return null;  // Ctrl+digit, Ctrl+plus and the like: tabs and zoom
    }
    // Alt with a letter or digit is a browser menu; Ctrl+Alt is AltGr on
    // Windows and Option on a Mac gives characters of its own.
    if (e.altKey && !e.ctrlKey && /^[A-Za-z0-9]$/.test(key)) return null;
    return cp;
  }

  // Text that arrives whole (a phone's keyboard, a paste) as key codes: each
  // character one key, a line end Enter.
  function textCodes(text) {
    const codes = [];
    const cps = codePoints(text || "");
    for (let i = 0; i < cps.length; ++i) {
      const cp = cps[i];
      if (cp === 13 || cp === 10) {
        if (cp === 10 && i > 0 && cps[i - 1] === 13) continue;
        codes.push(13);
      } else if (cp === 9 || cp >= 32) {
        codes.push(cp);
      }
    }
    return codes;
  }

  const api = { keyCode, textCodes };
  if (typeof module === "object" && module.exports) {
    module.exports = api;
  } else {
    root.VxKeymap = api;
  }
})(typeof globalThis !== "undefined" ? globalThis : this);
