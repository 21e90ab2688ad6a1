// What the page's benchmarks share: the median of their samples, and the
// run itself: the table printed and, when a file is named, written to it.
"use strict";

const fs = require("fs");

function median(xs) {
  const s = [...xs].sort((a, b) => a - b);
  const m = s.length >> 1;
  return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
}

// Runs `lines` (an async function giving the report's lines), prints the
// report and writes it to `out` if given; any failure ends the process
// with status 1.
function report(out, lines) {
  lines()
    .then((ls) => {
      const text = ls.join("\n");
      process.stdout.write(text);
      if (out) fs.writeFileSync(out, text);
    })
    .catch((err) => {
      console.error(err);
      process.exit(1);
    });
}

module.exports = { median, report };
