// The page's side of the web backend (VxPage): it draws the rows the program
// sends as text in the document, queues keys from the keyboard, the touch keys
// and the device's own keyboard, wakes the program's wait on a key or at its
// deadline (one timer, nothing polls), rings the bell with Web Audio, and
// offers a new run once the program has ended. veltranox.js calls it.
(function () {
  "use strict";

  const ROWS = 25, COLS = 80;
  const KEY_QUEUE_LIMIT = 1024;  // keys typed ahead beyond this are dropped

  const screenEl = document.getElementById("screen");
  const touchKeys = document.getElementById("touch-keys");
  const typing = document.getElementById("typing");
  const endedEl = document.getElementById("ended");
  const restartButton = document.getElementById("restart");

  const rows = [];
  for (let r = 0; r < ROWS; ++r) {
    const row = document.createElement("div");
    row.className = "row";
    row.textContent = " ".repeat(COLS);
    rows.push(row);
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
    runs: 1,
  };

  const queue = [];  // key codes and their times, in pairs
  let waiter = null;  // the program's pending wait: { resolve, timer }
  let ended = false;
  let restartResolve = null;

  function wake() {
    if (!waiter) return;
    const w = waiter;
    waiter = null;
    if (w.timer !== null) clearTimeout(w.timer);
    w.resolve();
  }

  function push(code, time) {
    if (ended || queue.length >= 2 * KEY_QUEUE_LIMIT) return;
    const now = performance.now();
    const at = Number.isFinite(time) && time > 0 && time <= now ? time : now;
    queue.push(code, at);
    stats.lastKeyAt = at;
    wake();
  }

  function colourClass(c) {
    const fg = c & 31, bg = c >> 5;
    return "f" + (fg & 15) + " b" + bg + (fg & 16 ? " k" : "");
  }

  // The bell: a short tone. Browsers allow sound only once the page has had
  // a key or a tap, so the audio context starts after the first one; it
  // takes a while to set up, so not in the key's own handler.
  let audio = null;
  let audioPending = false;
  function startAudio() {
    audioPending = false;
    const Ctx = window.AudioContext || window.webkitAudioContext;
    if (!Ctx) return;
    try {
      if (!audio) audio = new Ctx();
      if (audio.state === "suspended") audio.resume();
    } catch (err) {
      audio = null;
    }
  }
  function unlockAudio() {
    if ((audio && audio.state === "running") || audioPending) return;
    audioPending = true;
    setTimeout(startAudio, 0);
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

  function showEnded() {
    ended = true;
    queue.length = 0;
    endedEl.hidden = false;
    restartButton.focus({ preventScroll: true });
  }

  function restart() {
    if (!ended || !restartResolve) return;
    ended = false;
    endedEl.hidden = true;
    stats.runs++;
    const resolve = restartResolve;
    restartResolve = null;
    resolve();
  }

  window.VxPage = {
    // Sixteen RGB triples, text colours 0-15, as CSS variables --c0 to --c15.
    setPalette(rgb) {
      const style = document.documentElement.style;
      for (let i = 0; i < 16; ++i) {
        const hex = (n) => n.toString(16).padStart(2, "0");
        style.setProperty("--c" + i, "#" + hex(rgb[3 * i]) + hex(rgb[3 * i + 1]) + hex(rgb[3 * i + 2]));
      }
    },
    drawRow(row, glyphs, colours) {
      const spans = [];
      for (let i = 0; i < COLS;) {
        const c = colours[i];
        let j = i + 1;
        while (j < COLS && colours[j] === c) ++j;
        const span = document.createElement("span");
        span.className = colourClass(c);
        span.textContent = String.fromCharCode.apply(null, glyphs.subarray(i, j));
        spans.push(span);
        i = j;
      }
      rows[row - 1].replaceChildren(...spans);
    },
    frameDone() {
      const t = performance.now();
      if (stats.frames++ === 0) {
        stats.firstScreenAt = t;
        performance.mark("vx-first-screen");
      }
      stats.lastDrawAt = t;
      requestAnimationFrame(() => {
        stats.lastPaintAt = performance.now();
      });
    },
    bell() {
      stats.bells++;
      tone();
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
    ended() {
      return ended;
    },
    stats,
  };

  // Keys from the keyboard. The program's keys (F1, F5 and F10 among them)
  // are kept from the browser; its own shortcuts pass.
  document.addEventListener("keydown", (e) => {
    unlockAudio();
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
    e.preventDefault();
    push(code, e.timeStamp);
  });

  document.addEventListener("paste", (e) => {
    if (ended || !e.clipboardData) return;
    e.preventDefault();
    const text = e.clipboardData.getData("text/plain").slice(0, 256);
    for (const code of VxKeymap.textCodes(text)) push(code, e.timeStamp);
  });

  // Touch keys. Taking the pointer down keeps the focus (and with it the
  // device's keyboard) where it is.
  touchKeys.addEventListener("pointerdown", (e) => {
    if (e.target.closest("button")) e.preventDefault();
    unlockAudio();
  });
  touchKeys.addEventListener("click", (e) => {
    const button = e.target.closest("button");
    if (button) push(Number(button.dataset.code), e.timeStamp);
  });

  // A tap on the screen brings up the device's keyboard, set for numbers.
  let lastPointer = "mouse";
  screenEl.addEventListener("pointerdown", (e) => {
    lastPointer = e.pointerType;
    unlockAudio();
  });
  screenEl.addEventListener("click", () => {
    if (lastPointer !== "mouse") typing.focus({ preventScroll: true });
  });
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
  typing.addEventListener("input", (e) => {
    const text = typing.value;
    typing.value = "";
    for (const code of VxKeymap.textCodes(text)) push(code, e.timeStamp);
  });

  restartButton.addEventListener("click", restart);

  // The screen keeps its 80x25 grid and scales to the window: the font size
  // follows the room there is, measured on the font the browser picked.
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
  function fit() {
    screenEl.appendChild(probe);
    const box = probe.getBoundingClientRect();
    probe.remove();
    // Per pixel of font size: the width of a row, and the height of one,
    // a shade lower than the glyphs that must join across rows.
    const width = box.width / 100;
    const height = 0.985 * Math.min(box.height / 100, glyphHeight());
    if (!(width > 0 && height > 0)) return;
    const keysHeight = touchKeys.offsetHeight;
    const roomW = document.documentElement.clientWidth;
    const roomH = window.innerHeight - keysHeight;
    const size = Math.max(4, Math.min(roomW / width, roomH / (ROWS * height)));
    // Rows on whole device pixels, so that no seam shows between them.
    const dpr = window.devicePixelRatio || 1;
    const row = Math.max(1, Math.floor(height * size * dpr)) / dpr;
    screenEl.style.setProperty("--fs", size.toFixed(3) + "px");
    screenEl.style.setProperty("--row", row.toFixed(4) + "px");
  }
  fit();
  window.addEventListener("resize", fit);
  if (document.fonts && document.fonts.ready) document.fonts.ready.then(fit);

  // The program's module settings (emscripten reads these).
  window.Module = {
    onAbort(what) {
      const note = document.createElement("p");
      note.className = "note";
      note.textContent = "Veltranox stopped: " + what;
      document.getElementById("vx").appendChild(note);
    },
  };
  // Browsers load no WebAssembly for a page opened as a file.
  const trouble =
    typeof WebAssembly !== "object"
      ? "Veltranox needs a browser with WebAssembly."
      : location.protocol === "file:"
        ? "Veltranox must come from a web server (make serve-web), not from a file."
        : "";
  if (trouble) {
    const note = document.createElement("p");
    note.className = "note";
    note.textContent = trouble;
    document.getElementById("vx").appendChild(note);
  }
})();
