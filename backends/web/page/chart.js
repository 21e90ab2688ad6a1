// The page's chart view (VxChart): the gear chart of the calculator's last
// values, in a view of the page's own over the screen. Its fields start from
// the axle ratio, tyre and overdrive the calculator has (the WebAssembly
// gives them, read-only) and take the gears, transfer case, shift speed and
// band; at each change the program's chart code (chart/, compiled into the
// WebAssembly) draws the SVG again, within the event. The SVG and a PNG
// that the browser draws from it can be downloaded. Back or Escape returns
// to the screen, where the program has been waiting all along: its keys
// are diverted here while the view is open, and nothing it holds changes.
(function () {
  "use strict";

  const $ = (id) => document.getElementById(id);
  const vx = $("vx");
  const view = $("chart-view");
  const openButton = $("chart-open");
  const backButton = $("chart-back");
  const form = $("chart-form");
  const figure = $("chart-figure");
  const problem = $("chart-problem");
  const gearFields = $("chart-gear-fields");
  const svgButton = $("chart-svg");
  const pngButton = $("chart-png");
  const screenView = $("screen-view");
  const keypad = $("keypad");

  const DEFAULT_GEARS = ["3.97", "2.34", "1.46", "1", "0.79"];
  const MOST_GEARS = 20;  // as the chart code draws at most
  const PNG_SCALE = 2;    // pixels per unit of the SVG's 800x500
  // The keypad's keys that mean nothing in the view.
  const CALCULATOR_ONLY = ["-59", "-63", "-68", "-82"];

  const stats = {
    draws: 0,
    lastDrawMs: -1,   // the time the last draw took inside its event
    lastEventAt: -1,  // the time stamp of the event that caused it
    lastPaintAt: -1,  // the animation frame after it
  };

  const encoder = new TextEncoder();
  const decoder = new TextDecoder();

  let svgText = "";  // the last chart drawn, for the downloads
  let opened = false;
  let typingField = null;  // the field that has the device's keyboard up

  const touch = () => vx.classList.contains("touch");
  const fields = () => Array.from(form.querySelectorAll("input"));

  // On a touch screen the page's keypad types; the device's keyboard comes
  // up only from the keypad's keyboard key, as for the screen. (The page
  // decides touch at each layout, so it is asked again at each opening.)
  function setInputMode(input) {
    input.inputMode = touch() ? "none" : "decimal";
  }
  // A gear field's attributes as index.html gives the fields it has.
  const FIELD_ATTRIBUTES = ["type", "autocomplete", "spellcheck", "autocapitalize", "enterkeyhint"];

  function addGear(value) {
    const n = gearFields.children.length / 2 + 1;
    if (n > MOST_GEARS) return null;
    const label = document.createElement("label");
    const input = document.createElement("input");
    input.id = "chart-gear-" + n;
    input.dataset.field = "gear-" + n;
    label.htmlFor = input.id;
    label.textContent = "Gear " + n;
    for (const name of FIELD_ATTRIBUTES) input.setAttribute(name, $("chart-axle").getAttribute(name));
    setInputMode(input);
    input.value = value;
    gearFields.append(label, input);
    return input;
  }

  function removeGear() {
    if (gearFields.children.length <= 2) return;
    const input = gearFields.lastElementChild;
    if (document.activeElement === input) backButton.focus({ preventScroll: true });
    input.remove();
    gearFields.lastElementChild.remove();
  }

  // The form as the program reads it: one field a line, the gears last
  // (backends/web/chart_form.h; index.html has the fields in that order),
  // each decimal mark the device may type as the point (as the screen reads
  // them).
  function formText() {
    return fields().map((input) => VxPage.decimalPoints(input.value.replace(/[\r\n]/g, " "))).join("\n");
  }

  // Through the program's exports; the program may be waiting for a key
  // meanwhile, which these calls leave as it is.
  function ask(text) {
    const bytes = encoder.encode(text);
    const at = Module._vx_chart_form(bytes.length);
    Module.HEAPU8.set(bytes, at);
    const answer = Module._vx_chart_draw();
    const heap = Module.HEAPU8;
    return decoder.decode(heap.subarray(answer, heap.indexOf(0, answer)));
  }

  function draw(event) {
    const started = performance.now();
    let answer;
    try {
      answer = ask(formText());
    } catch (err) {
      answer = "!\tThe chart cannot be drawn: the calculator has stopped.";
    }
    for (const input of fields()) input.removeAttribute("aria-invalid");
    if (answer.startsWith("!")) {
      const tab = answer.indexOf("\t");
      const field = answer.slice(1, tab);
      const text = answer.slice(tab + 1);
      problem.textContent = text.charAt(0).toUpperCase() + text.slice(1) + ".";
      const wrong = field && form.querySelector(`input[data-field="${field}"]`);
      if (wrong) wrong.setAttribute("aria-invalid", "true");
      figure.classList.add("stale");
      svgButton.disabled = pngButton.disabled = true;
    } else {
      problem.textContent = "";
      svgText = answer;
      figure.innerHTML = answer.slice(answer.indexOf("<svg"));
      const svg = figure.querySelector("svg");
      svg.setAttribute("role", "img");
      svg.setAttribute("aria-labelledby", "vx-chart-title");
      svg.setAttribute("aria-describedby", "vx-chart-desc");
      figure.classList.remove("stale");
      svgButton.disabled = pngButton.disabled = false;
    }
    stats.draws++;
    stats.lastDrawMs = performance.now() - started;
    stats.lastEventAt = event && event.timeStamp ? event.timeStamp : started;
    requestAnimationFrame(() => {
      stats.lastPaintAt = performance.now();
    });
  }

  // The calculator's values: each as entered, or as solved where it was the
  // unknown; blank where it has none yet.
  function startValues() {
    let v = [0, 0, 0];
    try {
      const at = Module._vx_chart_start() >> 3;
      v = Array.from(Module.HEAPF64.subarray(at, at + 3));
    } catch (err) {
      // the calculator has stopped: the fields stay as they are
      return;
    }
    const text = (x) => (x > 0 && Number.isFinite(x) ? String(x) : "");
    $("chart-axle").value = text(v[0]);
    $("chart-tire").value = text(v[1]);
    $("chart-overdrive").value = text(v[2]);
  }

  // The view covers the screen; on a touch screen the keypad stays in view,
  // under it or at its right.
  function place() {
    let right = 0, bottom = 0;
    if (touch() && keypad.offsetHeight > 0) {
      const k = keypad.getBoundingClientRect();
      if (vx.classList.contains("side")) right = Math.max(0, innerWidth - k.left);
      else bottom = Math.max(0, innerHeight - k.top);
    }
    view.style.right = right + "px";
    view.style.bottom = bottom + "px";
    // A field scrolled into view comes out below the chart, which stays at
    // the top on an upright phone (page.css).
    const sticky = getComputedStyle(figure).position === "sticky";
    view.style.scrollPaddingTop = sticky ? figure.offsetHeight + 8 + "px" : "";
  }

  function open() {
    if (opened || openButton.disabled) return;
    opened = true;
    for (const input of fields()) setInputMode(input);
    startValues();
    view.hidden = false;
    vx.classList.add("chart");
    screenView.inert = true;
    openButton.inert = true;
    for (const button of keypad.querySelectorAll("button")) {
      if (CALCULATOR_ONLY.includes(button.dataset.code)) button.disabled = true;
    }
    VxPage.divert({ keydown, keypad: keypadKey });
    draw();
    place();
    $("chart-axle").focus({ preventScroll: true });
  }

  function close() {
    if (!opened) return;
    opened = false;
    keyboardDown();
    VxPage.divert(null);
    view.hidden = true;
    vx.classList.remove("chart");
    screenView.inert = false;
    openButton.inert = false;
    for (const button of keypad.querySelectorAll("button")) button.disabled = false;
    // The keys go to the screen again.
    $("screen").focus({ preventScroll: true });
  }

  // Keys from a keyboard while the view is open: the fields take them as
  // fields do; Escape goes back, Enter to the next field.
  function keydown(e) {
    // The keys the program keeps from the browser stay kept: F5 must not
    // reload the page under the session.
    if (/^F[0-9]+$/.test(e.key)) e.preventDefault();
    if (e.key === "Escape") {
      e.preventDefault();
      close();
    } else if (e.key === "Enter" && e.target instanceof HTMLInputElement && form.contains(e.target)) {
      e.preventDefault();
      next(e.target);
    }
  }

  function next(input) {
    const all = fields();
    const after = all[(all.indexOf(input) + 1) % all.length];
    after.focus();
    after.select();
  }

  // The page's keypad types into the field that has the focus (the first,
  // if none has): digits and the point, Backspace and Delete, Left and
  // Right, Enter to the next field; its keyboard key brings up the device's
  // keyboard for that field and puts it away again.
  function keypadKey(button) {
    let input = document.activeElement;
    if (!(input instanceof HTMLInputElement) || !form.contains(input)) {
      input = typingField || $("chart-axle");
      input.focus({ preventScroll: true });
    }
    if (button.id === "device-keys") {
      if (typingField) keyboardDown();
      else keyboardUp(input);
      return;
    }
    const code = Number(button.dataset.code);
    const from = input.selectionStart ?? input.value.length;
    const to = input.selectionEnd ?? from;
    if (code === 13) {
      next(input);
      return;
    }
    if (code >= 32) {
      input.setRangeText(String.fromCharCode(code), from, to, "end");
    } else if (code === 8) {
      if (from !== to) input.setRangeText("", from, to, "end");
      else if (from > 0) input.setRangeText("", from - 1, from, "end");
    } else if (code === -83) {
      if (from !== to) input.setRangeText("", from, to, "end");
      else input.setRangeText("", from, from + 1, "end");
    } else if (code === -75 || code === -77) {
      const at = Math.max(0, Math.min(input.value.length, from + (code === -75 ? -1 : 1)));
      input.setSelectionRange(at, at);
      return;
    } else {
      return;
    }
    draw();
  }

  // The device's keyboard for one field: its input mode from none to
  // decimal, and the focus given again within the tap, as phones require.
  function keyboardUp(input) {
    typingField = input;
    input.inputMode = "decimal";
    input.blur();
    input.focus({ preventScroll: true });
    $("device-keys").setAttribute("aria-pressed", "true");
  }
  function keyboardDown() {
    if (!typingField) return;
    const input = typingField;
    typingField = null;
    setInputMode(input);
    if (document.activeElement === input) input.blur();
    $("device-keys").setAttribute("aria-pressed", "false");
  }

  // Downloads: the SVG as the program wrote it, and a PNG that the browser
  // draws from the same SVG at twice its size.
  function save(blob, name) {
    const a = document.createElement("a");
    a.href = URL.createObjectURL(blob);
    a.download = name;
    document.body.append(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 60000);
  }

  function png(svg) {
    return new Promise((resolve, reject) => {
      const image = new Image();
      image.onload = () => {
        const canvas = document.createElement("canvas");
        canvas.width = 800 * PNG_SCALE;
        canvas.height = 500 * PNG_SCALE;
        canvas.getContext("2d").drawImage(image, 0, 0, canvas.width, canvas.height);
        canvas.toBlob((blob) => (blob ? resolve(blob) : reject(new Error("no PNG"))), "image/png");
      };
      image.onerror = () => reject(new Error("the SVG could not be drawn"));
      image.src = "data:image/svg+xml;charset=utf-8," + encodeURIComponent(svg);
    });
  }

  svgButton.addEventListener("click", () => {
    if (svgText) save(new Blob([svgText], { type: "image/svg+xml" }), "veltranox-chart.svg");
  });
  pngButton.addEventListener("click", () => {
    if (!svgText) return;
    png(svgText).then((blob) => save(blob, "veltranox-chart.png"), (err) => {
      problem.textContent = "The PNG could not be made: " + err.message + ".";
    });
  });

  openButton.addEventListener("click", open);
  backButton.addEventListener("click", close);
  form.addEventListener("input", draw);
  form.addEventListener("submit", (e) => e.preventDefault());
  $("chart-add-gear").addEventListener("click", () => {
    const input = addGear("");
    if (input) input.focus();
    draw();
  });
  $("chart-remove-gear").addEventListener("click", () => {
    removeGear();
    draw();
  });
  window.addEventListener("resize", () => {
    if (opened) place();
  });

  for (const g of DEFAULT_GEARS) addGear(g);

  // The view needs the program's exports: the button works once the
  // program has drawn its first screen.
  document.addEventListener("vx-first-screen", () => {
    openButton.disabled = false;
  });

  window.VxChart = {
    open,
    close,
    isOpen: () => opened,
    svg: () => svgText,
    stats,
  };
})();
