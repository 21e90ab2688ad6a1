// The page's side of the web backend (VxPage): it draws the rows the program
// sends as text in the document, queues keys from the keyboard, the keypad
// and the device's own keyboard, wakes the program's wait on a key or at its
// deadline (one timer, nothing polls), rings the bell with Web Audio, tells
// screen readers what is asked and answered, and offers a new run once the
// program has ended or stopped. veltranox.js calls it.
(function () {
  "use strict";

  const ROWS = 25, COLS = 80;
  const KEY_QUEUE_LIMIT = 1024;  // keys typed ahead beyond this are dropped
  const ZOOM_COLS = 52;          // columns across an upright phone
  const MIN_TEXT_PX = 12;        // below this the screen is zoomed instead

  const $ = (id) => document.getElementById(id);
  const vx = $("vx");
  const view = $("screen-view");
  const screenEl = $("screen");
  const keypad = $("keypad");
  const typing = $("typing");
  const deviceKeysButton = $("device-keys");
  const endedEl = $("ended");
  const restartButton = $("restart");
  const stoppedEl = $("stopped");
  const screenText = $("screen-text");
  const announcer = $("announce");

  // Browsers load no WebAssembly file into a page opened from disk; the
  // single-file page carries its own and works there.
  const fromDisk =
    location.protocol === "file:" && !document.documentElement.hasAttribute("data-single-file");

  const rows = [];
  const rowText = [];      // each row's characters
  const rowBlinks = [];    // whether the row holds blinking text (the cursor cell)
  const changedRows = new Set();
  for (let r = 0; r < ROWS; ++r) {
    const row = document.createElement("div");
    row.className = "row";
    row.setAttribute("aria-hidden", "true");
    row.textContent = " ".repeat(COLS);
    rows.push(row);
    rowText.push(" ".repeat(COLS));
    rowBlinks.push(false);
    screenEl.appendChild(row);
  }

  // Figures for the tests and the benchmark.
  const stats = {
    firstScreenAt: -1,  // performance.now() when the first screen was drawn
    frames: 0,          // screens drawn
    lastDrawAt: -1,
    lastPaintAt: -1,    // the animation frame after the last draw
    lastKeyAt: -1,      // the time stamp of the last key event taken
    bells: 0,
    tones: 0,           // bells that were heard (sound was allowed)
    dropped: 0,         // keys lost to a full queue
    runs: 1,
  };

  const queue = [];  // key codes and their times, in pairs
  let waiter = null;  // the program's pending wait: { resolve, timer }
  let ended = false;
  let stopped = false;
  let dropping = false;  // the last key was lost to a full queue
  let restartResolve = null;
  let idleWatchers = [];  // resolved when the program next waits with nothing to read
  // A view of the page's own over the screen (the chart) takes the keyboard's
  // and the keypad's keys while it is open: { keydown(e), keypad(button) }.
  let divert = null;

  function wake() {
    if (!waiter) return;
    const w = waiter;
    waiter = null;
    if (w.timer !== null) clearTimeout(w.timer);
    w.resolve();
  }

  function push(code, time) {
    if (ended || stopped) return;
    if (queue.length >= 2 * KEY_QUEUE_LIMIT) {
      // As the console does with its own queue: one bell for each run of
      // keys lost.
      stats.dropped++;
      if (!dropping) ring();
      dropping = true;
      return;
    }
    dropping = false;
    const now = performance.now();
    const at = Number.isFinite(time) && time > 0 && time <= now ? time : now;
    queue.push(code, at);
    stats.lastKeyAt = at;
    wake();
  }

  function colorClass(c) {
    const fg = c & 31, bg = c >> 5;
    return "f" + (fg & 15) + " b" + bg + (fg & 16 ? " k" : "");
  }

  // The bell: a short tone. Browsers allow sound only once the page has had
  // a key or a tap, and the strictest count only what is started inside
  // the handler of that event (not in a timer it sets): the audio context
  // is made and resumed there, with a silent sample played, which unlocks
  // it for good.
  let audio = null;
  function startAudio() {
    const Ctx = window.AudioContext || window.webkitAudioContext;
    if (!Ctx) return;
    try {
      if (!audio) audio = new Ctx();
      if (audio.state === "suspended") audio.resume().catch(() => {});
    } catch (err) {
      audio = null;
    }
  }
  function unlockAudio() {
    if (audio && audio.state === "running") return;
    startAudio();
    if (!audio) return;
    try {
      const silence = audio.createBufferSource();
      silence.buffer = audio.createBuffer(1, 1, audio.sampleRate);
      silence.connect(audio.destination);
      silence.start();
    } catch (err) {
      // the resume alone does it elsewhere
    }
  }
  // The events that count as the user's own (a press, not a touch that
  // may yet become a scroll); seen first, before the page's own handlers.
  for (const type of ["keydown", "pointerup", "touchend", "click"]) {
    document.addEventListener(type, unlockAudio, { capture: true, passive: true });
  }
  function tone() {
    if (!audio) startAudio();
    if (!audio) return;
    // A context just made may still be starting: the tone follows as soon
    // as it runs.
    if (audio.state !== "running") {
      audio.resume().then(playTone, () => {});
      return;
    }
    playTone();
  }
  function playTone() {
    if (audio.state !== "running") return;
    const t = audio.currentTime;
    const osc = audio.createOscillator();
    const gain = audio.createGain();
    osc.type = "square";
    osc.frequency.value = 880;
    gain.gain.setValueAtTime(0.0001, t);
    gain.gain.exponentialRampToValueAtTime(0.06, t + 0.005);
    gain.gain.setValueAtTime(0.06, t + 0.11);
    gain.gain.exponentialRampToValueAtTime(0.0001, t + 0.15);
    osc.connect(gain).connect(audio.destination);
    osc.start(t);
    osc.stop(t + 0.16);
    stats.tones++;
  }
  function ring() {
    stats.bells++;
    tone();
  }

  // For screen readers: a row's words, without box lines and dot leaders.
  function words(text) {
    return text
      .replace(/[\u2500-\u259f]/g, " ")
      .replace(/\.{2,}/g, " ")
      .replace(/\s+/g, " ")
      .trim();
  }
  let fieldRow = -1;  // the row of the field last announced
  function tellScreenReaders() {
    const lines = rowText.map(words).filter((line) => line !== "");
    const shown = Array.from(screenText.children, (p) => p.textContent);
    if (shown.join("\n") !== lines.join("\n")) {
      screenText.replaceChildren(...lines.map((line) => {
        const p = document.createElement("p");
        p.textContent = line;
        return p;
      }));
    }
    // A field asked for: its prompt and value, once when it opens (the
    // typing in it the screen reader echoes itself). Otherwise what has
    // changed: the answer, a message, the help text.
    const blinking = rowBlinks.indexOf(true);
    let say = "";
    if (blinking >= 0) {
      const others = [...changedRows].some((r) => r !== blinking);
      if (blinking !== fieldRow || others) say = words(rowText[blinking]);
      fieldRow = blinking;
    } else {
      fieldRow = -1;
      say = [...changedRows].sort((a, b) => a - b).map((r) => words(rowText[r]))
        .filter((line) => line !== "").join(" ");
    }
    changedRows.clear();
    if (say) announcer.textContent = say;
  }

  // On an upright phone the screen is wider than the window: keep the
  // cursor cell in view, a few columns from either edge; a screen with no
  // field open (the answer, help, the exit screen) starts at its middle.
  function followCursor() {
    if (!vx.classList.contains("zoom")) return;
    const cursor = screenEl.querySelector(".k");
    if (!cursor) {
      view.scrollLeft = (screenEl.offsetWidth - view.clientWidth) / 2;
      return;
    }
    const col = screenEl.offsetWidth / COLS;
    const left = cursor.offsetLeft, right = left + cursor.offsetWidth;
    const margin = 4 * col;
    if (left - margin < view.scrollLeft) {
      view.scrollLeft = Math.max(0, left - margin);
    } else if (right + margin > view.scrollLeft + view.clientWidth) {
      view.scrollLeft = right + margin - view.clientWidth;
    }
  }

  // The program waits for any key: the screen is up, nothing is read and no
  // field is open (no blinking cursor cell).
  function waitsForAnyKey() {
    return waiter !== null && queue.length === 0 && !ended && !stopped && !rowBlinks.includes(true);
  }

  let focusBeforeEnd = null;
  function showEnded() {
    ended = true;
    queue.length = 0;
    const active = document.activeElement;
    focusBeforeEnd = active === typing || active === screenEl ? active : null;
    endedEl.hidden = false;
    restartButton.focus({ preventScroll: true });
  }

  function restart() {
    if (!ended || !restartResolve) return;
    ended = false;
    endedEl.hidden = true;
    stats.runs++;
    // Back where the keys went before: the screen, or the field that holds
    // the device's keyboard (within the tap, so the keyboard comes back).
    (focusBeforeEnd || screenEl).focus({ preventScroll: true });
    const resolve = restartResolve;
    restartResolve = null;
    resolve();
  }

  // A fault of the program's runtime (an abort, memory run out, a trap of
  // the WebAssembly): the program cannot go on, so the page says so and
  // offers a fresh start rather than a screen that no longer answers.
  function stop() {
    if (stopped || fromDisk) return;
    stopped = true;
    queue.length = 0;
    if (waiter && waiter.timer !== null) clearTimeout(waiter.timer);
    waiter = null;
    endedEl.hidden = true;
    stoppedEl.hidden = false;
    $("reload").focus({ preventScroll: true });
  }
  function isFault(x) {
    return (typeof WebAssembly === "object" && x instanceof WebAssembly.RuntimeError) ||
      typeof x === "number" ||  // a C++ exception that nothing caught
      (typeof ABORT !== "undefined" && ABORT === true);
  }
  window.addEventListener("error", (e) => {
    if (isFault(e.error)) stop();
  });
  window.addEventListener("unhandledrejection", (e) => {
    if (isFault(e.reason)) stop();
  });
  $("reload").addEventListener("click", () => location.reload());

  window.VxPage = {
    // Text as a device's decimal keyboard typed it, with the point for each
    // decimal mark: for the chart view's fields too.
    decimalPoints,
    // Sixteen RGB triples, text colours 0-15, as CSS variables --c0 to --c15.
    setPalette(rgb) {
      const style = document.documentElement.style;
      for (let i = 0; i < 16; ++i) {
        const hex = (n) => n.toString(16).padStart(2, "0");
        style.setProperty("--c" + i, "#" + hex(rgb[3 * i]) + hex(rgb[3 * i + 1]) + hex(rgb[3 * i + 2]));
      }
    },
    drawRow(row, glyphs, colors) {
      const spans = [];
      let blinks = false;
      for (let i = 0; i < COLS;) {
        const c = colors[i];
        let j = i + 1;
        while (j < COLS && colors[j] === c) ++j;
        const span = document.createElement("span");
        span.className = colorClass(c);
        span.textContent = String.fromCharCode.apply(null, glyphs.subarray(i, j));
        if (c & 16) blinks = true;
        spans.push(span);
        i = j;
      }
      rows[row - 1].replaceChildren(...spans);
      rowText[row - 1] = String.fromCharCode.apply(null, glyphs);
      rowBlinks[row - 1] = blinks;
      changedRows.add(row - 1);
    },
    frameDone() {
      const t = performance.now();
      if (stats.frames++ === 0) {
        stats.firstScreenAt = t;
        performance.mark("vx-first-screen");
        setTimeout(keepForOffline, 1000);
        document.dispatchEvent(new Event("vx-first-screen"));
      }
      stats.lastDrawAt = t;
      followCursor();
      tellScreenReaders();
      requestAnimationFrame(() => {
        stats.lastPaintAt = performance.now();
      });
    },
    bell() {
      ring();
    },
    finished() {
      showEnded();
    },
    takeKeys(codes, times) {
      const n = Math.min(queue.length / 2, codes.length);
      for (let i = 0; i < n; ++i) {
        codes[i] = queue[2 * i];
        times[i] = queue[2 * i + 1];
      }
      queue.splice(0, 2 * n);
      return n;
    },
    wait(deadline) {
      if (queue.length) return Promise.resolve();
      return new Promise((resolve) => {
        const w = { resolve, timer: null };
        if (deadline >= 0) {
          const delay = Math.max(0, Math.ceil(deadline - performance.now()));
          w.timer = setTimeout(() => {
            if (waiter === w) waiter = null;
            resolve();
          }, delay);
        }
        waiter = w;
        const watchers = idleWatchers;
        idleWatchers = [];
        for (const f of watchers) f();
      });
    },
    waitRestart() {
      return new Promise((resolve) => {
        restartResolve = resolve;
      });
    },
    // The program waits and no key is left for it to read.
    idle() {
      return waiter !== null && queue.length === 0;
    },
    // Resolves when the program next waits with nothing left to read.
    nextIdle() {
      return new Promise((resolve) => idleWatchers.push(resolve));
    },
    // Keys to a view over the screen instead of the program, or (null)
    // to the program again.
    divert(to) {
      divert = to;
    },
    // A key as the keyboard would give it (its code as in keymap.js).
    press(code) {
      push(code, performance.now());
    },
    // Where the program's stack and heap stand, in bytes.
    memory() {
      return { stack: Module.stackSave(), heap: Module._vx_heap_bytes() };
    },
    ended() {
      return ended;
    },
    stopped() {
      return stopped;
    },
    stats,
  };

  // Keys from the keyboard. The program's keys (F1, F5 and F10 among them)
  // are kept from the browser; its own shortcuts pass.
  document.addEventListener("keydown", (e) => {
    if (divert) {
      divert.keydown(e);
      return;
    }
    if (stopped) return;
    if (e.isComposing || e.keyCode === 229) return;  // the typing field reads those
    const code = VxKeymap.keyCode(e);
    if (ended) {
      if (e.key === "Enter" || e.key === " ") {
        e.preventDefault();
        restart();
      } else if (code !== null) {
        e.preventDefault();
      }
      return;
    }
    if (code === null) return;
    // A character typed into the field that holds the device's keyboard
    // comes to the page as that field's input, as the same text typed
    // there without key presses does; there a decimal comma is the point
    // it stands for. (A phone's keyboard sends its keys to that field
    // alone; a keyboard's keys reach the screen, and a comma there stays a
    // comma.)
    if (e.target === typing && code >= 32) return;
    e.preventDefault();
    push(code, e.timeStamp);
  });

  document.addEventListener("paste", (e) => {
    if (divert || ended || stopped || !e.clipboardData) return;
    e.preventDefault();
    const text = e.clipboardData.getData("text/plain").slice(0, 256);
    for (const code of VxKeymap.textCodes(text)) push(code, e.timeStamp);
  });

  // The keypad. Taking the pointer down keeps the focus (and with it the
  // device's keyboard, if it is up) where it is.
  keypad.addEventListener("pointerdown", (e) => {
    if (e.target.closest("button")) e.preventDefault();
  });
  keypad.addEventListener("click", (e) => {
    const button = e.target.closest("button");
    if (button && divert) {
      divert.keypad(button);
    } else if (button === deviceKeysButton) {
      toggleDeviceKeyboard();
    } else if (button) {
      push(Number(button.dataset.code), e.timeStamp);
    }
  });

  // A tap on the screen: where the program waits for any key, that key.
  // It leaves the device's keyboard as it is, up or down.
  let lastPointer = "mouse";
  screenEl.addEventListener("pointerdown", (e) => {
    lastPointer = e.pointerType;
    if (document.activeElement === typing) e.preventDefault();
  });
  screenEl.addEventListener("click", (e) => {
    if (lastPointer !== "mouse" && waitsForAnyKey()) push(13, e.timeStamp);
  });

  // On a touch screen the keypad is the way to type, and the device's own
  // keyboard, which would cover it, comes up only when asked for with the
  // keypad's keyboard key (within the tap, as phones require) and goes with
  // the same key. While it is up, the keypad shrinks to that key and Enter,
  // under the screen, where the device's keyboard leaves them in view (a
  // phone's decimal keyboard has no Enter of its own).
  function toggleDeviceKeyboard() {
    if (document.activeElement === typing) {
      typing.blur();
    } else if (!ended && !stopped) {
      typing.focus({ preventScroll: true });
    }
  }
  function deviceKeyboardShown(up) {
    vx.classList.toggle("typing", up);
    deviceKeysButton.setAttribute("aria-pressed", String(up));
  }
  typing.addEventListener("focus", () => deviceKeyboardShown(true));
  typing.addEventListener("blur", () => deviceKeyboardShown(false));
  typing.addEventListener("beforeinput", (e) => {
    const named = {
      deleteContentBackward: 8,
      deleteContentForward: -83,
      insertLineBreak: 13,
      insertParagraph: 13,
    }[e.inputType];
    if (named !== undefined) {
      e.preventDefault();
      push(named, e.timeStamp);
    }
  });
  // The device's keyboard is a decimal one: its separator key types the
  // locale's mark ("3,73" where a comma is the decimal mark), whether it
  // comes as text or as key presses, which the fields read as the point it
  // stands for.
  // (The locale's mark is looked up at the first text: the number formats
  // take a while to load, and not before the first screen.)
  let separators = null;
  function localeSeparators() {
    const marks = new Set([",", "\u066b"]);
    try {
      const part = new Intl.NumberFormat(navigator.language)
        .formatToParts(1.5).find((p) => p.type === "decimal");
      if (part && part.value !== ".") marks.add(part.value);
    } catch (err) {
      // the comma and the Arabic mark are enough
    }
    return marks;
  }
  function decimalPoints(text) {
    if (!separators) separators = localeSeparators();
    return Array.from(text, (c) => (separators.has(c) ? "." : c)).join("");
  }
  typing.addEventListener("input", (e) => {
    const text = decimalPoints(typing.value);
    typing.value = "";
    for (const code of VxKeymap.textCodes(text)) push(code, e.timeStamp);
  });

  restartButton.addEventListener("click", restart);

  // The screen keeps its 80x25 grid and scales to the window: the font size
  // follows the room there is, measured on the font the browser picked. On
  // an upright phone, where the whole width would give text too small to
  // read, it shows the middle columns large and scrolls sideways.
  const probe = document.createElement("div");
  probe.className = "row";
  probe.setAttribute("aria-hidden", "true");
  probe.style.cssText =
    "position:absolute;visibility:hidden;height:auto;line-height:normal;font-size:100px";
  probe.textContent = "\u2588".repeat(COLS);
  // How tall the box-drawing glyphs are, as the canvas measures them.
  function glyphHeight() {
    try {
      const ctx = document.createElement("canvas").getContext("2d");
      ctx.font = "100px " + getComputedStyle(screenEl).fontFamily;
      const m = ctx.measureText("\u2551\u2588");
      const h = m.actualBoundingBoxAscent + m.actualBoundingBoxDescent;
      return h > 0 ? h / 100 : Infinity;
    } catch (err) {
      return Infinity;
    }
  }
  // The keypad is for devices whose main pointer is a finger; a laptop with a
  // touch screen as well has its keyboard.
  const coarse = window.matchMedia("(pointer: coarse)");
  const KEYPAD_MIN_HEIGHT = 5 * 48 + 4 * 6 + 16;  // five rows of keys a thumb can hit
  const CHART_BAR_HEIGHT = 40 + 2 * 6;  // the chart's button and its margins (page.css)
  function fit() {
    screenEl.appendChild(probe);
    const box = probe.getBoundingClientRect();
    probe.remove();
    // Per pixel of font size: the width of a row, and the height of one,
    // a shade lower than the glyphs that must join across rows.
    const width = box.width / 100;
    const height = 0.985 * Math.min(box.height / 100, glyphHeight());
    if (!(width > 0 && height > 0)) return;
    const touch = coarse.matches;
    const winW = document.documentElement.clientWidth, winH = window.innerHeight;
    const fitIn = (w, h) => Math.max(4, Math.min(w / width, h / (ROWS * height)));
    // With the keypad: under the screen, or at its right, whichever leaves
    // the larger text (at the right on a phone turned sideways).
    const keypadWidth = Math.round(Math.min(360, Math.max(200, winW * 0.32)));
    // The chart's button goes under the screen (over the keypad, at its
    // right).
    let size = fitIn(winW, winH - CHART_BAR_HEIGHT - (touch ? KEYPAD_MIN_HEIGHT : 0));
    const side = touch && winW > winH && fitIn(winW - keypadWidth, winH) > size;
    if (side) size = fitIn(winW - keypadWidth, winH);
    const roomW = side ? winW - keypadWidth : winW;
    const zoom = size < MIN_TEXT_PX && winH > winW;
    if (zoom) size = Math.max(MIN_TEXT_PX, roomW / (width * ZOOM_COLS / COLS));
    const wasZoomed = vx.classList.contains("zoom");
    vx.classList.toggle("touch", touch);
    vx.classList.toggle("side", side);
    vx.classList.toggle("zoom", zoom);
    vx.style.setProperty("--keypad-width", keypadWidth + "px");
    // Rows on whole device pixels, so that no seam shows between them.
    const dpr = window.devicePixelRatio || 1;
    const setSize = () => {
      const row = Math.max(1, Math.floor(height * size * dpr)) / dpr;
      screenEl.style.setProperty("--fs", size.toFixed(3) + "px");
      screenEl.style.setProperty("--row", row.toFixed(4) + "px");
    };
    setSize();
    // Some engines round the glyphs' advance at the size set, so a screen
    // fitted to the room can come out a fraction of a pixel wider than it:
    // then a shade smaller.
    const drawn = screenEl.getBoundingClientRect().width;
    if (!zoom && drawn > roomW) {
      size *= roomW / drawn - 0.001;
      setSize();
    }
    if (zoom && !wasZoomed) followCursor();
  }
  fit();
  window.addEventListener("resize", fit);
  coarse.addEventListener?.("change", fit);
  if (document.fonts && document.fonts.ready) document.fonts.ready.then(fit);

  // A desktop's keys go to the screen from the start.
  if (!coarse.matches) screenEl.focus({ preventScroll: true });

  if (fromDisk) $("from-disk").hidden = false;

  // The program's module settings (emscripten reads these).
  window.Module = {
    onAbort() {
      stop();
    },
  };
  if (typeof WebAssembly !== "object") {
    const note = document.createElement("p");
    note.className = "note";
    note.textContent = "Veltranox needs a browser with WebAssembly.";
    vx.prepend(note);
  }

  // Kept for use with no network: the service worker holds the site's
  // files after the first visit (not for the single-file page, which has
  // no manifest and needs none). It fetches them all once more, so it
  // starts a second after the first screen, not while the page loads.
  function keepForOffline() {
    if ("serviceWorker" in navigator && /^https?:$/.test(location.protocol) &&
        document.querySelector('link[rel="manifest"]')) {
      navigator.serviceWorker.register("sw.js").catch(() => {});
    }
  }
})();
